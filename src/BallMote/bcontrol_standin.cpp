// Provisional: ball control replaces this. The record is only kept; a
// requested state is taken as it stands.
#include "BallMote/BControl.h"

#include <cstring>

BallRecord Ball;
int8_t BallOwner = -1;
int32_t BallContactTouch = 0;
int32_t BallContactSlot = -1;
int32_t BallContactPart = 0;
int32_t BallContactStrength = 0;
int32_t BControlFrameWord = 0;

void BControlCommitState() {
    if (Ball.pendingState == BALL_STATE_NONE) return;
    if (Ball.state == BALL_STATE_HELD && Ball.pendingState != BALL_STATE_HELD) BallOwner = -1;
    Ball.state = Ball.pendingState;
    Ball.pendingState = BALL_STATE_NONE;
}

void BControlReset() {
    std::memset(&Ball, 0, sizeof Ball);
    Ball.state = BALL_STATE_DEAD;
    Ball.pendingState = BALL_STATE_NONE;
    Ball.rollFactor = 1.0f;
    Ball.effect = Ball.effectNext = -1;
    BallOwner = -1;
    BallContactTouch = 0;
    BallContactSlot = -1;
    BallContactPart = 0;
    BallContactStrength = 0;
    BControlFrameWord = 0;
}
