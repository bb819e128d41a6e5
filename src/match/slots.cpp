// Slot set-up, the control-mode hooks, the ball's release and the gesture
// state.
#include "match/slots.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/prand.h"

// Puts player slots into a known state, reacts to changes of control mode, lets go of the ball and
// runs the gesture, set-piece aim and catch states. PlayerSlotReset clears timers, turn and
// gesture but leaves state and control mode alone, so callers set those themselves. The enter
// hooks choose their action from PrevControlMode, which must still hold the old mode when they
// run. The ball's owner and the slots' control modes describe the same fact and have to change
// together.
void PlayerSlotReset(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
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
        PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
        PlayerBody& b = PlayerBodies[s];
        pm.goalAngleArmed = 0;
        pm.state = PS_STAND;
        // Both modes start equal, so the previous mode the enter hooks read is off the ball from
        // the start.
        PlayerFrame.ControlMode[s] = PlayerFrame.PrevControlMode[s] = CONTROL_OFF_BALL;
        b.Rec.Row = 27;
        b.StandAnim = 27;
        pm.frameContact = 0;
        // Zero means that no animation is waiting; a queued one is stored as its row plus 1.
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
    BallControl.BallOwner = -1;
    RunTablesInit();
}

void LostBallEnter() { PlayerFrame.LostBallFlag = 1; }

// Does nothing for a slot that already was the owner. Coming from off the ball it raises
// GainBallFlag and keeps the slot's timers; coming from another mode, such as a set piece, it
// resets the slot instead.
void OwnerEnter(int32_t slot) {
    CheckSlot(slot);
    if (PlayerFrame.PrevControlMode[slot] == CONTROL_OWNER) return;
    PlayerWords.SecondSlotDone[slot] = 0;
    if (PlayerFrame.PrevControlMode[slot] == CONTROL_OFF_BALL) PlayerFrame.GainBallFlag = 1;
    else PlayerSlotReset(slot);
}

void SetPieceEnter(int32_t slot) {
    PlayerSlotReset(slot);
    if (PlayerFrame.PrevControlMode[slot] == CONTROL_OFF_BALL) PlayerFrame.GainBallFlag = 1;
    // Starts the aiming phase again, which SteerControl runs while this is 0.
    PlayerWords.SetPieceAimDone = 0;
}

// Without an owner the call has no effect, so the ball's launch data is left as it was.
void BallRelease() {
    if (BallControl.BallOwner < 0) return;
    const int32_t owner = BallControl.BallOwner;
    CheckSlot(owner);
    PlayerFrame.ControlMode[owner] = CONTROL_OFF_BALL;
    BallControl.BallOwner = -1;
    // The ball goes on as a free ball from where it is, at rest.
    Ball.launch.command = 2;
    std::memcpy(Ball.launch.freeBall.pos, Ball.pos, sizeof Ball.launch.freeBall.pos);
    Ball.launch.freeBall.vel[0] = Ball.launch.freeBall.vel[1] = Ball.launch.freeBall.vel[2] = 0.0f;
    Ball.pendingState = 3;
    BallControl.BallContactTouch = 1;
    // With both positions equal, the release itself does not look like ball travel.
    std::memcpy(Ball.prevPos, Ball.pos, sizeof Ball.prevPos);
}

void StateGestureHandler(int32_t slot) {
    CheckSlot(slot);
    PlayerBody& b = PlayerBodies[slot];
    if (PlayerCommandGait(slot) != 4) HeadingTurn(slot);
    PlayerFrame.SlotFlags[slot].acted = 1;
    b.StandAnim = GaitRow(4, 0);
    // The state ends when the animation has ended and nothing else is queued; without the second
    // test a queued follow-up would start in the standing state.
    if (b.AnimEnded && b.PendingAnim == 0) PlayerFrame.PlayerMatches[slot].state = PS_STAND;
    b.PosCheck = CharMoveCheck;
}

// Lets the set-piece taker aim for as long as he owns the ball. Once the ball is gone he drops to
// off-ball control and the rest is skipped.
void SteerControl(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    b.PosCheck = CharMoveCheckRun;
    // No aim camera is ever made current, so none is handed back here.
    if (BallControl.BallOwner != slot) {
        PlayerFrame.ControlMode[slot] = CONTROL_OFF_BALL;
        return;
    }
    if (!PlayerWords.SetPieceAimDone) {
        // The taker turns on the spot at a quarter turn per second.
        constexpr float kAimRate = 0.0015707964f;
        pm.state = PS_STAND;
        const int8_t turn = HumanCtl.ControlSlots[slot].turn;
        // The rate is in radians per millisecond, so a frame of 20 ms turns him by about 0.031.
        // WrapAngle keeps the heading in range over repeated turns.
        if (turn == -1) b.Rec.Heading = WrapAngle(b.Rec.Heading - kAimRate * FrameMs);
        else if (turn == 1) b.Rec.Heading = WrapAngle(b.Rec.Heading + kAimRate * FrameMs);
        // The camera follows the taker with the opposite sign of his heading.
        CameraHost.AimYaw = -b.Rec.Heading;
    } else if (b.GestureVariant == 1) {
        PlayerFrame.SlotFlags[slot].busyAnim = PlayerFrame.SlotFlags[slot].busy = 0;
    }
}

void CatchHoldCallback(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    b.StandAnim = GaitRow(4, 0);
    // This comes after the default stand row was set, so the holding row replaces it just for the
    // slot that has the ball.
    if (BallControl.BallOwner == slot) {
        pm.inHands = 1;
        b.StandAnim = GaitSets.GaitSetKeeperHolding.rows[12].anim;
    }
    if (b.AnimEnded) {
        PlayerSlotReset(slot);
        pm.state = PS_STAND;
    }
    // The row indexes PlayerAnims on the next line, so it must be checked first.
    QASSERT(b.Rec.Row < NPAnimations, "Fatal Error!", "Range Error");
    // Past the animation's leave time the slot no longer counts as acted, even though the
    // animation may still be running.
    if (b.Rec.Time > ScenePlayerAnimLength2(PlayerAnims[b.Rec.Row].Anim)) PlayerFrame.SlotFlags[slot].acted = 0;
}
