// The ball-contact moves: the animations in which a player meets a moving
// ball (first-touch passes, first-time shots and crosses, the keeper's
// catches, dives and parries), with where in the animation the ball is met,
// how far from the meeting point the player may stand and how high the ball
// may be. Built once per match; read-only during play.
#pragma once
#include <cstdint>

constexpr int32_t NUM_CONTACT_MOVES = 59;
// First move of each group.
constexpr int32_t MOVE_FIRST_SHOT = 21;
constexpr int32_t MOVE_CROSS = 39;
constexpr int32_t MOVE_FIRST_KEEPER = 40;
constexpr int32_t MOVE_FIRST_DIVE = 43;
constexpr int32_t MOVE_FIRST_PARRY = 51;
constexpr int32_t MOVE_NO_CONTACT = 54;
constexpr int32_t MOVE_FIRST_HEIGHT_PARRY = 55;

using MoveHook = void (*)(int32_t slot);

struct ContactMove {
    int32_t longTurn;     // a turn above 2.0 rad is made the other way round
    int32_t animEntry;    // animation entry (its number is entry + 1)
    int32_t actionState;  // 10 for the field players' moves, 20 for the keeper's
    float contactTime;    // ms from the start to the contact key
    float contactHeading;
    float turnTime;         // ms over which the body turns
    float contactPoint[4];  // where the ball is met, relative to the body
    float reach[3];         // per variant: half-length of the box along the facing
    float sideMax[3];       // per variant: reach to the positive side
    float sideMin[3];       // per variant: reach to the negative side (negative)
    float margin[3];
    float reachExt[3], sideMaxExt[3], sideMinExt[3];  // the boxes widened by 0.8 x margin
    float above;                                      // how far the ball may be above the contact point
    float below;                                      // and below it
    MoveHook onContact;
    MoveHook onEnd;
    int32_t variantAnim[3];   // per variant: entry played from the contact key on, -1 none
    int32_t takesBall;        // the last variant brings the ball under control
    int32_t faceWanted;       // faces the wanted heading rather than the ball
    float minSpeedSq;         // a ball this fast or faster is faced against its motion
    int32_t recoveryAnim[3];  // per variant: entry queued after the contact, -1 none
    float decay;              // per-frame step of the collision allowance after the contact
    int32_t variants;         // 0, 1 or 2: the last variant that exists
    int32_t earlyContact;     // the ball may be met as soon as the body part reaches it
    int32_t noContact;        // the move never plays the ball
    int8_t sideBias;          // -1 / +1: the box reaches farther to that side
};

extern ContactMove ContactMoves[NUM_CONTACT_MOVES];

// Builds the table from the authored values and the loaded animations, and
// clears the per-slot requests.
void MoveInit();
void MoveTableBuild();
void MoveTurnTimeInit();
// Sets the hooks of moves first..last in place of the table's own; they
// survive the next MoveInit.
void MoveSetHooks(int32_t first, int32_t last, MoveHook onContact, MoveHook onEnd);
// Back to the table's own hooks.
void MoveHooksReset();
