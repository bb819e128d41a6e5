// Tackles and challenges: the standing and sliding tackle, the body check,
// and plain body contact between players.
#pragma once
#include <cstdint>

struct TackleMove {
    float heading;
    float length;   // ms
    float length2;  // ms after which the move may be left
    float refPoint[3];
    float turnLimit;
    float speedLimit;
    float contactRadius;
    int32_t anim;
};

struct TackleRecord {
    int32_t phase;  // 0 standing, 1 sliding, 2 short body check, 3 long body check
    int32_t move;
    int32_t resolved;
    int32_t starting;
    float contactPoint[3];
    float lastTry;
    int32_t victim;
    uint8_t approach;  // 1 from in front, 0 from behind, 2 a reach contact
    int32_t target;
    int32_t ballInRange;
    int32_t holdA, holdB;
};

constexpr int32_t TACKLE_MOVES = 8;

// The tackles' state: the move table, each slot's tackle, the predicted
// point the tackler steers to and the last body-contact roll.
struct TackleState {
    TackleMove TackleMoves[TACKLE_MOVES] = {};
    TackleRecord TackleRecords[8] = {};
    float TacklePredicted[3] = {};
    int32_t BodyContactRoll = 0;
};
extern TackleState Tackles;

// The tackle of a slot in state 12 has met its man or the ball.
int32_t TackleInContact(int32_t slot);
// The man a running move is aimed at: a body check's target, a tackle's
// victim; -1 none.
int32_t TackleTargetOf(int32_t slot);
int32_t TackleMoveCheck(int32_t slot, float dx, float dz);
// Steers the tackler so that the move's contact point meets the predicted
// point within T ms; 0 when this frame's steering had to be dropped.
int32_t TackleMotion(int32_t move, float T, int32_t slot);
// Every record back to zero (tests).
void TackleStateReset();
