// The match folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "match/collide.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/kick.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/reception.h"
#include "match/skill.h"
#include "match/slots.h"
#include "match/tackle.h"

// locomotion.cpp
// The key maps of the gait rows' changes, and the gait sets.
struct KeyMapTables {
    int32_t KeyMapA[KEY_MAP_ENTRIES];
    int32_t KeyMapB[KEY_MAP_ENTRIES];
    int32_t KeyMapI[KEY_MAP_ENTRIES];
    int32_t KeyMapKeep[1];
};
extern const KeyMapTables KeyMaps;
struct GaitSetTables {
    MoveAnimTable GaitSetOffBall;
    MoveAnimTable GaitSetOffBallAlt;
    MoveAnimTable GaitSetOwner;
    MoveAnimTable GaitSetOwnerAlt;
    MoveAnimTable GaitSetKeeperField;
    MoveAnimTable GaitSetKeeperHolding;
    MoveAnimTable GaitSetKeeperGoal;
};
extern const GaitSetTables GaitSets;
// The words the players' handlers leave each other between and within
// frames.
struct PlayerWordState {
    // The set the control handlers chose for the slot being updated.
    const MoveAnimTable* CurrentGaitSet = &GaitSets.GaitSetOffBall;
    // The heading error kept by the last heading turn (for the gait choice).
    float LastHeadingError = 0.0f;
    // Raised at match start; the owner's run reads it.
    int32_t RunFirstFrame = 0;
    // Per slot: the completion byte of the owner's second-slot changes.
    uint8_t SecondSlotDone[8] = {};
    // The ball will come to rest inside the goal circle: refreshed by the
    // computer keeper's control every frame.
    int32_t KeeperBallComesToRest = 0;
    // The last draw of SkillRollFactor.
    int32_t SkillRollValue = 0;
    // The set-piece taker has given his kick (clear while he aims).
    int32_t SetPieceAimDone = 0;
};
extern PlayerWordState PlayerWords;

// movesearch.cpp
extern uint8_t SaveMaskTable[NUM_SAVE_MOVES][8];
// The keepers' saves.
struct KeeperSaveState {
    // Per slot: the ball has struck the keeper and his reaction is under way.
    int32_t MoveSearchHit[8] = {};
    // The keepers' dive requests from human control.
    DiveRequest DiveRequests[8] = {};
};
extern KeeperSaveState KeeperSaves;

// reception.cpp
extern ReceptionSoundFn ReceptionSound;
