// Per team, what a pass from its designated passer to each outfield mate
// would be: on the ground, lofted or off the wall, and which mate is best.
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
// Both records empty: no mate chosen, every flag clear.
void PassRecordsReset();

// The speed (units per second) at which a running mate is taken to cover his
// run while the ball travels.
constexpr float PASS_LEAD_SPEED = 250.0f;

// Arrays of three are indexed by the mate's index 0-2 (slot = the team's
// first slot + index); a passer of -1 means the team has none this frame.
void PassRecordResetMate(PassRecord* r, int32_t index, int32_t slot);
void PassRecordLeads(PassRecord* r, int32_t passer);
void PassRecordRoutes(PassRecord* r, int32_t passer);
bool PassPointClear(const PassRecord* r, int32_t passer, int32_t mate, const float* point);
// Markers near each outfield mate other than exceptSlot, and near his pass
// point.
void CountMarkers(PassRecord* r, int32_t exceptSlot);
// The point a pass to the mate would be played to (ground, lofted, off the
// wall, in that preference); null when none is possible or index is -1.
const float* PassLaneOf(const PassRecord* r, int32_t index);
void PassRecordChooseMate(PassRecord* r);
void PassRecordComplete(PassRecord* r, int32_t slot);
// The strategy pass's rebuild: the team in possession's record for the AI
// ball holder, and the other team's for its player of interest when it has
// one.
void PassRecordsRebuild();
