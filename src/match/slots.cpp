// Slot set-up, the control-mode hooks, the ball's release and the gesture
// state.
#include "match/slots.h"

#include <cstring>

#include "BallMote/BControl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/position.h"

int32_t SetPieceAimDone = 0;

void PlayerSlotReset(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerMatches[slot];
    pm.turnSide = 0;
    pm.timerA = pm.timerB = pm.timerC = pm.timerD = pm.timerE = 700.0f;
    pm.gaitStep = 0.0f;
    pm.timerG = 0.0f;
    pm.timerF = 0.0f;
    pm.turn = -2;
    pm.gesture = 0;
    pm.gestureIdle = 0.0f;
    pm.gestureAnim = -1;
    pm.holdMs = 0.0f;
    pm.releaseTurned = 0;
    pm.velocityWord = 0;
}

void PlayerSlotsInit() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        PlayerSlotReset(s);
        PlayerMatch& pm = PlayerMatches[s];
        PlayerBody& b = PlayerBodies[s];
        pm.goalAngleArmed = 0;
        pm.state = PS_STAND;
        ControlMode[s] = PrevControlMode[s] = CONTROL_OFF_BALL;
        b.Rec.Row = 27;
        b.StandAnim = 27;
        pm.frameContact = 0;
        b.PendingAnim = 0;
        b.PendingImmediate = 0;
        b.PendingKeys = nullptr;
        b.AnimEnded = 0;
        b.SecondAnim = 0;
        b.SecondDone = nullptr;
        b.Rec.Time = 0.0f;
        b.Started = 0;
        b.ReturnAnim = 0;
    }
    BallOwner = -1;
    RunTablesInit();
}

void LostBallEnter() { LostBallFlag = 1; }

void OwnerEnter(int32_t slot) {
    CheckSlot(slot);
    if (PrevControlMode[slot] == CONTROL_OWNER) return;
    SecondSlotDone[slot] = 0;
    if (PrevControlMode[slot] == CONTROL_OFF_BALL) GainBallFlag = 1;
    else PlayerSlotReset(slot);
}

void SetPieceEnter(int32_t slot) {
    PlayerSlotReset(slot);
    if (PrevControlMode[slot] == CONTROL_OFF_BALL) GainBallFlag = 1;
    SetPieceAimDone = 0;
}

void BallRelease() {
    if (BallOwner < 0) return;
    const int32_t owner = BallOwner;
    CheckSlot(owner);
    ControlMode[owner] = CONTROL_OFF_BALL;
    BallOwner = -1;
    // The ball goes on as a free ball from where it is, at rest.
    Ball.launch.command = 2;
    std::memcpy(Ball.launch.freeBall.pos, Ball.pos, sizeof Ball.launch.freeBall.pos);
    Ball.launch.freeBall.vel[0] = Ball.launch.freeBall.vel[1] = Ball.launch.freeBall.vel[2] = 0.0f;
    Ball.pendingState = 3;
    BallContactTouch = 1;
    std::memcpy(Ball.prevPos, Ball.pos, sizeof Ball.prevPos);
}

void StateGestureHandler(int32_t slot) {
    CheckSlot(slot);
    PlayerBody& b = PlayerBodies[slot];
    if (PlayerCommandGait(slot) != 4) HeadingTurn(slot);
    SlotFlags[slot].acted = 1;
    b.StandAnim = GaitRow(4, 0);
    if (b.AnimEnded && b.PendingAnim == 0) PlayerMatches[slot].state = PS_STAND;
    b.PosCheck = CharMoveCheck;
}
