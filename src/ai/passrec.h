// Per team, what a pass from its designated passer to each outfield mate
// would be: on the ground, lofted or off the wall.
#pragma once
#include <cstdint>

#include "ai/aigeom.h"

struct PassRecord {
    int32_t team;
    int32_t bestMate;
    float bestQuality;
    uint8_t loftedOk[3];
    uint8_t groundOk[3];
    uint8_t wallOk[3];
    uint8_t running[3];
    int32_t markersNear[3];
    int32_t markersAtPoint[3];
    float groundLead[3][2];
    float loftedLead[3][2];
    float wallPoint[3][2];
    float groundAim[3][2];
    float loftedAim[3][2];
    float quality[3];
    ShotWindows windowsAll[3];
    ShotWindows windowsOpp[3];
};
extern PassRecord PassRecords[2];
void PassRecordsReset();
