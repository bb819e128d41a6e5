// The search for a contact move that meets the ball: the per-slot record it
// works on, the allowance of moves by turn, the keepers' save masks and the
// dive request human control gives.
#pragma once
#include <cstdint>

#include "match/movetable.h"

// Bits of an allowed byte (read by moves with variants only).
constexpr uint8_t MOVE_ALLOW_INEXACT = 1;  // an inexact match is taken at once
constexpr uint8_t MOVE_ALLOW_VARIANT1 = 2;
constexpr uint8_t MOVE_ALLOW_VARIANT2 = 4;
constexpr uint8_t MOVE_ALLOW_DIRECT = 8;  // started without any geometric test

struct MoveSearchRecord {
    int32_t first;  // first move of the range
    int32_t end;    // the search stops before this move
    uint8_t allowed[NUM_CONTACT_MOVES];
    float target[4];
    float slide[3];
    int32_t arrivedZ, arrivedX;
    float heading;
    float turnRate;
    int32_t turnDone;
    float wantedHeading;
    int32_t move;
    int32_t arrivalOff;
    int32_t noTouch;
    int32_t contactDone;
    int32_t recoveryDone;
    int32_t ballAway;
    int32_t variant;
    int32_t keyPassed;
    int32_t touched;
    float sideFactor;
    int32_t deferredAnim;
    float deferMs;
    int32_t direct;
};
// The move search's state.
struct MoveSearchState {
    MoveSearchRecord MoveSearchRecords[8] = {};
    // Per slot: a contact move has touched the ball since this slot started
    // its own move; the slot's move may then touch it only through the early
    // test.
    int32_t MoveTouchLock[8] = {};
    // Per slot: where the latest early-contact test met the ball's path.
    float MoveContactPoint[8][4] = {};
    // How far the ball's nearest point to the contact bone is from it (3D),
    // as the slot's contact test last found it.
    float MoveContactGap[8] = {};
};
extern MoveSearchState MoveSearches;

// Per keeper move (40-58) and 3-bit save mask: the allowed byte of the move.
constexpr int32_t NUM_SAVE_MOVES = NUM_CONTACT_MOVES - MOVE_FIRST_KEEPER;

// Looks through the slot's range of moves for one whose contact point meets
// the ball's predicted path and whose box holds the step still to make;
// starts the first that fits. 1 when a move started.
int32_t MoveSearch(int32_t slot);
// The handler of action states 10 and 20: the wind-up, the contact and the
// recovery of the slot's contact move.
void MoveStatePlay(int32_t slot);
// Whether the contact part of the body meets the loose ball within the next
// frame; the meeting point is kept in MoveSearches.MoveContactPoint.
int32_t MoveContactTest(int32_t slot);
// A field player's move whose animation has come to its contact key in this
// frame's step plays the ball where it meets his body within the frame, when
// that is within the move's reach of the part that plays it: the ball that
// arrives as his contact key comes is his move's, not a bounce off his shin.
// 1 when played.
int32_t MoveTouchAtBody(int32_t slot, const float* at);
// A point the slot may not play the ball in: an outfield player's own goal
// circle, or for a keeper anywhere outside his.
int32_t KeeperBoxTest(int32_t slot, const float* point);

// The hooks of the table.
void FirstTouchPassHook(int32_t slot);
void FirstTimeShotHook(int32_t slot);
void FirstTimeCrossHook(int32_t slot);
void KickEndHook(int32_t slot);
void DeflectHook(int32_t slot);
void DeflectAtHeightHook(int32_t slot);

// Allows the moves of the 17-move block from base by the turn the kick needs.
void MoveAllowByTurn(int32_t slot, int32_t base, float turn);
// The dive request's countdown; it fires for one frame when it runs out.
void DiveRequestTick(int32_t slot);
