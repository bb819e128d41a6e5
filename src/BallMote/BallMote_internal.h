// The BallMote folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "BallMote/BControl.h"
#include "BallMote/ballobject.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "BallMote/plinter.h"

// ballobject.cpp
extern BallSoundFn BallObjectSound;

// bmcoll.cpp
// The face list: its first face, its length and the ground's face.
struct BallBoxesState {
    CollisionBox* BallBoxFirst = nullptr;
    int32_t BallBoxCount = 0;
    CollisionBox* BallGround = nullptr;
};
extern BallBoxesState BallBoxes;

// bmflight.cpp
struct KickTableState {
    KickTableEntry KickTables[KICK_TABLE_KINDS][KICK_TABLE_SIZE];
    KickHeightEntry KickHeights[KICK_TABLE_SIZE];
    float KickHeightLimit = 0.0f;
    float KickDMin = 0.0f;  // longest table distance whose cross never reaches the limit
};
extern KickTableState KickTableData;

// bmintercept.cpp
extern InterceptPath BallIntercept;

// bmpitch.cpp
extern PitchRecord PitchTable[NUM_PITCHES];

// plinter.cpp
// One per height band.
extern InterceptCandidates InterceptCandidateLists[2];
