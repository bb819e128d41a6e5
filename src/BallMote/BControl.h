// Ball control: the one ball record, who holds the ball, and the words the
// players and the ball exchange each frame.
#pragma once
#include <cstdint>

#include "BallMote/ballmote.h"

// Ball states: 0-4 in play along its path (0 shot, 1 driven kick, 2 pass or
// cross, 3 in flight or deflected, 4 rolling), 5 dead, 6 held by BallOwner.
constexpr uint32_t BALL_STATE_DEAD = 5;
constexpr uint32_t BALL_STATE_HELD = 6;
constexpr uint32_t BALL_STATE_NONE = 8;  // no requested state

struct BallRecord {
    uint32_t state;
    float vel[3];
    float spin[3];
    float prevPos[3];
    uint32_t rollFromMove;
    float rollFactor;
    float pos[4];
    int32_t orientation;
    uint32_t pendingState;  // BALL_STATE_NONE: no request
    BallLaunch launch;
    uint32_t rebuilt;
    uint32_t belowFast;
    uint32_t lowApex;
    uint32_t nearlyStill;
    uint32_t launched;
    uint32_t skipAdvance;
    const float* hitPoint;
    int32_t effect;
    int32_t effectNext;
    uint32_t effectStop;
    uint32_t pauseRequest;
};

extern BallRecord Ball;
// The slot holding the ball; -1 (stored as 255) nobody.
extern int8_t BallOwner;
// The player code touched the ball this frame with a contact move or tackle.
extern int32_t BallContactTouch;
// What the ball struck this frame: the slot (-1 none), the body part (0 none,
// 1-3) and the strength of the impact (0-2).
extern int32_t BallContactSlot;
extern int32_t BallContactPart;
extern int32_t BallContactStrength;
// Cleared by the player frame before the ball state is committed.
extern int32_t BControlFrameWord;

// Applies the ball state the players requested during their updates.
void BControlCommitState();
// Back to no ball and no owner (tests).
void BControlReset();
