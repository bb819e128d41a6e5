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
#include "platform/prand.h"
#include "present/camera.h"
#include "present/viewer.h"
#include "rules/match_state.h"
#include "rules/touch.h"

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

void SteerControl(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    b.PosCheck = CharMoveCheckRun;
    // No aim camera is ever made current, so none is handed back here.
    if (BallOwner != slot) {
        ControlMode[slot] = CONTROL_OFF_BALL;
        return;
    }
    if (!SetPieceAimDone) {
        // The taker turns on the spot at a quarter turn per second.
        constexpr float kAimRate = 0.0015707964f;
        pm.state = PS_STAND;
        const int8_t turn = ControlSlots[slot].turn;
        if (turn == -1) b.Rec.Heading = WrapAngle(b.Rec.Heading - kAimRate * FrameMs);
        else if (turn == 1) b.Rec.Heading = WrapAngle(b.Rec.Heading + kAimRate * FrameMs);
        AimCameraYaw = -b.Rec.Heading;
    } else if (b.GestureVariant == 1) {
        SlotFlags[slot].busyAnim = SlotFlags[slot].busy = 0;
    }
}

void CatchHoldCallback(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    b.StandAnim = GaitRow(4, 0);
    if (BallOwner == slot) {
        pm.inHands = 1;
        b.StandAnim = GaitSetKeeperHolding.rows[12].anim;
    }
    if (b.AnimEnded) {
        PlayerSlotReset(slot);
        pm.state = PS_STAND;
    }
    QASSERT(b.Rec.Row < NPAnimations, "Fatal Error!", "Range Error");
    if (b.Rec.Time > ScenePlayerAnimLength2(PlayerAnims[b.Rec.Row].Anim)) SlotFlags[slot].acted = 0;
}

SaveBands KeeperSaveBands(int32_t a, int32_t b, bool easy, bool otherHuman, bool penalty, bool longShot,
                          int32_t difficulty) {
    QASSERT(difficulty >= 0 && difficulty <= 2, "Fatal Error!", "Range Error");
    SaveBands out{};
    if (easy) {
        out.p0 = otherHuman ? 0 : std::min(a / 2, 10);
        out.p1 = otherHuman ? b + a / 2 : (a - out.p0) / 2;
        return out;
    }
    if (otherHuman) {
        static const int32_t kPenalty[3][2] = {{1, 4}, {1, 2}, {0, 1}};  // a x num / den
        static const int32_t kOther[3][2] = {{1, 2}, {2, 3}, {1, 4}};
        const int32_t* f = penalty ? kPenalty[difficulty] : kOther[difficulty];
        out.p0 = a * f[0] / f[1];
        out.p1 = (a - out.p0) / 2;
    } else if (!penalty) {
        out.p0 = a;
        out.p1 = b;
    }
    if (longShot) {
        out.p0 = std::clamp(out.p0 * 2, 50, 80);
        out.p1 = 100 - out.p0;
    }
    return out;
}

int32_t KeeperSaveChoose(int32_t slot) {
    CheckSlot(slot);
    const int32_t team = SlotTeam(slot), other = 1 - team;
    // The dive command is the request human control writes: its side flags,
    // its button bits as the mask, held while it counts down, and the save
    // wanted in the frame it fires.
    DiveRequest& dive = DiveRequests[slot];
    // 1. No save while play is stopped, while he owns the ball, or while
    // someone owns it and no dive has fired; a long shot comes from afar.
    if (!PlayActive || BallOwner == slot) return 0;
    if (BallOwner >= 0 && !dive.fired) return 0;
    QASSERT(lastKicker >= -1 && lastKicker < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    const bool kickerTouched = lastKicker >= 0 && lastKicker == lastToucher;
    const bool longShot = kickerTouched && std::fabs(kickPos[0] - PlayerBodies[slot].Rec.X) > 750.0f;
    const bool otherHuman = TeamWithoutHuman[other] == 0, ownHuman = TeamWithoutHuman[team] == 0;
    // 2. A computer keeper: no save while the ball is in the half his team
    // attacks, nor in the first 0.1 s after a human side's kick; up to 0.4 s
    // (or after a special move) the save is an easy one.
    const bool ai = SlotChannel[slot] < 0;
    bool easy = false;
    if (ai) {
        const bool inAttackedHalf = TeamEnd[team] ? Ball.pos[0] < 0.0f : Ball.pos[0] >= 0.0f;
        if (inAttackedHalf) return 0;
        if ((lastKickClass & 0xFFFF) != 1 && kickerTouched) {
            if (otherHuman) {
                if (looseSeconds < 0.1f) return 0;
                if (looseSeconds < 0.4f) easy = true;
            } else if (looseSeconds < 0.0f) {
                return 0;
            }
        }
        if (SpecialMoveFlag) easy = true;
    }
    // 3. How well he reacts.
    const FootballerParams& p = SlotParams(slot);
    const bool second = SkillLevel == 1 || (ownHuman && !otherHuman);
    const int32_t a = second ? p.pctMid : p.pctLow, b = second ? p.pctHigh : p.pctMid;
    const int32_t difficulty = SkillHard ? 2 : SkillLevel;
    const SaveBands bands = KeeperSaveBands(a, b, easy, otherHuman, stateAtKick == MATCH_PENALTY, longShot, difficulty);
    const int32_t r = GameRand() % 100;
    const int32_t outcome = r < bands.p0 ? 0 : (r >= bands.p0 + bands.p1 ? 2 : 1);
    static const float kComputerTeam[3] = {1.5f, 3.0f, 6.0f};
    static const float kHumanTeam[3] = {1.0f, 2.0f, 4.0f};
    MoveSearchRecord& rec = MoveSearchRecords[slot];
    rec.sideFactor = ownHuman ? kHumanTeam[outcome] : kComputerTeam[outcome];
    // 4. Which saves the search may use.
    int32_t mask;
    if (ai) {
        dive.dirNeg = dive.dirPos = dive.dirCentre = 1;
        float exit[4];
        mask = BallMoteGetExit(exit) != BEXIT_STAYS ? 3 : 0;
        if (Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2] < 1.44e6f) mask |= 4;
        dive.buttonBits = mask;
    } else {
        mask = (dive.buttonBits | 1) & 7;
        if (!dive.active) {
            // A human keeper who only asked to save may only hold the ball:
            // a short dive to the side he leans to, started at once.
            if (!dive.fired || dive.dirCentre) return 0;
            std::memset(rec.allowed + MOVE_FIRST_KEEPER, 0, NUM_SAVE_MOVES);
            const int32_t m = dive.dirNeg ? 47 : 48;
            rec.allowed[m] = MOVE_ALLOW_DIRECT | MOVE_ALLOW_VARIANT1 | MOVE_ALLOW_INEXACT;
            rec.first = m;
            rec.end = m + 1;
            return MoveSearch(slot) || PlayerMatches[slot].state == PS_KEEPER_MOVE ? 1 : 0;
        }
    }
    rec.first = MOVE_FIRST_KEEPER;
    rec.end = NUM_CONTACT_MOVES;
    for (int32_t m = MOVE_FIRST_KEEPER; m < NUM_CONTACT_MOVES; ++m) {
        const int8_t side = ContactMoves[m].sideBias;
        const int32_t bit = side < 0 ? dive.dirNeg : side > 0 ? dive.dirPos : dive.dirCentre;
        rec.allowed[m] = bit ? SaveMaskTable[m - MOVE_FIRST_KEEPER][mask] : 0;
    }
    // 5. Search the allowed saves.
    return MoveSearch(slot) || PlayerMatches[slot].state == PS_KEEPER_MOVE ? 1 : 0;
}
