// The player frame: the per-slot records, match-play start, and the update
// that runs every slot once per frame in a fixed order and dispatches it to
// the handler of its control mode and action state.
#include "match/match.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "BallMote/BControl.h"
#include "engine/fatal.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/collide.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/locomotion.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "match/slots.h"
#include "match/supershot.h"
#include "match/touchwrite.h"
#include "matchstate/host.h"
#include "matchstate/touches.h"

// ------------------------------------------------------------------ helpers

float WrapAngle(float a) {
    // NaN and infinity come back as 0, since fmod and the comparisons below could not bring them
    // into range.
    if (!std::isfinite(a)) return 0.0f;
    // fmod keeps the sign and leaves a value strictly inside one full turn either way, so the
    // single correction that follows is enough. For example 7.0 becomes about 0.717 and needs no
    // more, while 4.0 skips fmod and becomes about -2.283.
    if (std::fabs(a) >= MathTwoPi) a = std::fmod(a, MathTwoPi);
    if (a > MathPi) a -= MathTwoPi;
    else if (a < -MathPi) a += MathTwoPi;
    return a;
}

void CheckSlot(int32_t slot) { QASSERT(slot >= 0 && slot < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error"); }

// Two range checks guard two tables: the slot must be valid before PlayerBodies is read, and the
// footballer number before a caller uses it as an index.
int32_t SlotFootballer(int32_t slot) {
    CheckSlot(slot);
    const int32_t f = PlayerBodies[slot].Footballer;
    QASSERT(f >= 0 && f < NUM_FOOTBALLERS, "Fatal Error!", "Range Error");
    return f;
}

// Gives a gait from 0 to GAIT_STOP whatever the command is. Callers store the result directly as
// an action state and pass it to GaitRow, so gait numbers and the first state numbers have to stay
// the same.
int32_t PlayerCommandGait(int32_t slot) {
    CheckSlot(slot);
    const ControlSlot& c = HumanCtl.ControlSlots[slot];
    if (c.cmdClass == CMD_BALL_ACTION) return GAIT_STOP;
    if (c.cmdClass == CMD_MOVE) QASSERT(c.gait <= GAIT_STOP, "Fatal Error!", "Range Error");
    // Without a command the byte may hold the low byte of an action state.
    return c.gait <= GAIT_STOP ? c.gait : GAIT_STOP;
}

namespace {

bool IsMove(int32_t slot) { return HumanCtl.ControlSlots[slot].cmdClass == CMD_MOVE; }

// The requested row has started and has run to its end.
bool AnimDone(int32_t slot) {
    const PlayerBody& b = PlayerBodies[slot];
    // While a request is still pending, AnimEnded may describe the row before it. Without the
    // second test a state that has just asked for its animation could end at once.
    return b.AnimEnded != 0 && b.PendingAnim == 0;
}

// Asks for a row unless it already runs and nothing else is pending.
void PlayRow(int32_t slot, int32_t row, const int32_t* keys = nullptr) {
    PlayerBody& b = PlayerBodies[slot];
    // PendingAnim holds the row plus one, so that 0 can mean no request and row 0 can still be
    // asked for. A repeated request returns here before the keys are touched, so the keys of the
    // first request stand.
    if (b.PendingAnim == row + 1) return;
    if (b.PendingAnim == 0 && b.Rec.Row == row) return;
    b.PendingAnim = row + 1;
    b.PendingKeys = keys;
}

// The usual way out of a state: the state changes at once, while the row goes through PlayRow and
// is not asked for again if it is already running.
void EndTo(int32_t slot, uint32_t state, int32_t row) {
    PlayerFrame.PlayerMatches[slot].state = state;
    PlayRow(slot, row);
}

// Length of the running row, ms.
float RunningLength(int32_t slot) {
    const uint8_t row = PlayerBodies[slot].Rec.Row;
    QASSERT(row < NPAnimations, "Fatal Error!", "Range Error");
    return PlayerAnims[row].Duration;
}

// The running row ends within this frame.
bool RunsOutNow(int32_t slot) { return PlayerBodies[slot].Rec.Time + FrameMs > RunningLength(slot); }

float MatchHeadingToBall(int32_t slot) {
    // TabHeading takes the z difference first, then x. The height of the ball plays no part.
    const SceneRecord& r = PlayerBodies[slot].Rec;
    return WrapAngle(TabHeading(Ball.pos[2] - r.Z, Ball.pos[0] - r.X));
}

void MatchTimer700(float& t) {
    // The timer stops at the first value at or above 700, so it may overshoot by part of a frame:
    // 695 plus 16 gives 711 and stays there. Setting a timer to 700 therefore marks its event as
    // long past.
    if (t < 700.0f) t += FrameMs;
}

// ------------------------------------------------------------------ shared state handlers

void SharedFallback(int32_t s) {
    PlayerBodies[s].PosCheck = CharMoveCheck;
    // Both branches wait for the animation to end. Only the state that follows differs: standing
    // without a move command, otherwise the commanded gait.
    if (!IsMove(s)) {
        if (AnimDone(s)) EndTo(s, PS_STAND, GaitRow(4, 0));
        return;
    }
    const int32_t g = PlayerCommandGait(s);
    if (AnimDone(s)) EndTo(s, uint32_t(g), GaitRow(g, 0));
}

void StandUpHandler(int32_t s) {
    PlayerBodies[s].PosCheck = CharMoveCheck;
    // OutfieldSlotUpdate moves this flag to actedBefore on the next frame, which keeps an outfield
    // slot from counting as idle and so from deciding on a tackle or a chase.
    PlayerFrame.SlotFlags[s].acted = 1;
    if (AnimDone(s)) EndTo(s, PS_STAND, GaitRow(4, 0));
}

void KeeperBallHitHandler(int32_t s) {
    PlayerBody& b = PlayerBodies[s];
    b.PosCheck = CharMoveCheck;
    PlayerFrame.SlotFlags[s].acted = 1;
    // The handler has two phases, told apart by MoveSearchHit. When the first animation ends, a
    // second one is requested and the flag is set; when that one ends too, the keeper stands. The
    // pending request keeps AnimDone false in between, so the second phase cannot end early.
    if (KeeperSaves.MoveSearchHit[s]) {
        if (AnimDone(s)) EndTo(s, PS_STAND, GaitRow(4, 0));
    } else if (AnimDone(s)) {
        b.PendingAnim = 10148;
        b.PendingKeys = nullptr;
        KeeperSaves.MoveSearchHit[s] = 1;
    }
}

void PlayOutHandler(int32_t s) {
    PlayerBody& b = PlayerBodies[s];
    b.PosCheck = CharMoveCheckMoveAlt;
    if (AnimDone(s)) {
        const int32_t g = PlayerCommandGait(s);
        // Only a real move command leads straight back into a gait. The request is written
        // directly rather than through PlayRow, so it is made even if that row is the one running.
        if (IsMove(s) && g != GAIT_STOP) {
            PlayerFrame.PlayerMatches[s].state = uint32_t(g);
            b.PendingAnim = GaitRow(g, 0) + 1;
            b.PendingKeys = nullptr;
        } else {
            EndTo(s, PS_STAND, GaitRow(4, 0));
        }
    }
    // Animation 80 is the long fall: the slot stays busy instead.
    if (b.Rec.Row == 79) {
        // OutfieldSlotUpdate clears acted on every frame but leaves busy alone. Either flag stops
        // the slot from counting as idle.
        PlayerFrame.SlotFlags[s].busy = 1;
        PlayerFrame.SlotFlags[s].busyAnim = 1;
    } else {
        PlayerFrame.SlotFlags[s].acted = 1;
    }
}

void StartHandler(int32_t s, bool offBall) {
    PlayerBody& b = PlayerBodies[s];
    b.PosCheck = CharMoveCheck;
    PlayerFrame.SlotFlags[s].busyAnim = 1;
    if (!IsMove(s)) {
        // With no move command the start still leads into running: gait 2 off the ball, gait 1
        // with it. The gait step or the owner's handler slows the player afterwards.
        const int32_t target = offBall ? 2 : 1;
        if (AnimDone(s)) EndTo(s, uint32_t(target), GaitRow(target, 0));
        return;
    }
    const int32_t g = PlayerCommandGait(s);
    // The start runs out this frame: the commanded gait follows on at once.
    if (offBall && g != GAIT_STOP && b.PendingAnim == 0 && !b.AnimEnded && RunsOutNow(s)) {
        // This early change applies off the ball only. It needs no pending request, because the
        // running time would otherwise belong to a row that is about to be replaced.
        PlayerFrame.PlayerMatches[s].state = uint32_t(g);
        b.PendingAnim = GaitRow(g, 0) + 1;
        b.PendingKeys = nullptr;
        return;
    }
    if (AnimDone(s)) EndTo(s, uint32_t(g), GaitRow(g, 0));
}

void RejoinHandler(int32_t s) {
    PlayerBodies[s].PosCheck = CharMoveCheck;
    // The turn's answer is ignored here: the heading may change, but the state still plays to its
    // end and always leaves in gait 1, whatever gait is commanded.
    if (PlayerCommandGait(s) != GAIT_STOP) HeadingTurn(s);
    PlayerFrame.SlotFlags[s].busyAnim = 1;
    if (AnimDone(s)) EndTo(s, PS_GAIT1, GaitRow(1, 0));
}

// Returns the answer of the wall slide when it ended the braking.
int32_t BrakeHandler(int32_t s, bool owner) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    b.PosCheck = CharMoveCheck;
    const int32_t g = PlayerCommandGait(s);
    if (AnimDone(s)) {
        if (owner) {
            EndTo(s, PS_STAND, GaitRow(4, 0));
            // OffBallGaitStep reads a timerB below 150 as a recent sprint. Setting it to 700 keeps
            // the finished braking from leading into another one.
            pm.timerA = pm.timerB = 700.0f;
        } else {
            // Off the ball a braked player leaves at gait 1 at most. A command of 3 gives 1, a
            // command of 0 gives 0, and a stop gives 4, the standing state.
            const int32_t next = g == GAIT_STOP ? 4 : (g == 0 ? 0 : 1);
            EndTo(s, uint32_t(next), GaitRow(next, 0));
        }
        return 0;
    }
    if (PlayerEdgeFlags(s, 40.0f)) {
        const int32_t slide = RunDirSlideAlt(s);
        if (slide != 0) return slide;
    }
    // An owner with a ball action command keeps braking until the animation ends. This must come
    // before the next test, where the lack of a move command would cut the braking short.
    if (owner && HumanCtl.ControlSlots[s].cmdClass == CMD_BALL_ACTION) return 0;
    // A new gait command ends the braking early for anyone, and an owner also stops braking when
    // there is no move command. A move command with GAIT_STOP lets the animation play out.
    const bool ends = (IsMove(s) && g != GAIT_STOP) || (owner && !IsMove(s));
    if (ends) {
        // The way out is through standing, not directly into the commanded gait, so the next run
        // builds up from the start.
        pm.state = PS_STAND;
        pm.timerA = pm.timerB = 700.0f;
        b.PendingAnim = GaitRow(4, 0) + 1;
        b.PendingKeys = nullptr;
    }
    return 0;
}

void OwnerTurnBackHandler(int32_t s) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    b.PosCheck = CharMoveCheckRun;
    PlayerFrame.SlotFlags[s].busyAnim = 1;
    // PS_STAND in savedGait means there is no gait to return to. Otherwise the saved gait, 0 to 3,
    // is resumed after the animation and the current command is ignored.
    if (pm.savedGait != PS_STAND) {
        QASSERT(pm.savedGait <= 3, "Fatal Error!", "Range Error");
        if (AnimDone(s)) EndTo(s, pm.savedGait, GaitRow(int32_t(pm.savedGait), 0));
        return;
    }
    const int32_t g = PlayerCommandGait(s);
    if (IsMove(s) && g < GAIT_STOP && b.PendingAnim == 0 && RunsOutNow(s)) {
        pm.state = uint32_t(g);
        b.PendingAnim = GaitRow(1, 0) + 1;
        b.PendingKeys = nullptr;
        return;
    }
    if (AnimDone(s)) EndTo(s, PS_STAND, GaitRow(4, 0));
}

void KeeperStanceHandler(int32_t s) {
    PlayerBodies[s].PosCheck = CharMoveCheck;
    if (AnimDone(s)) EndTo(s, PS_STAND, GaitRow(4, 0));
}

void KeeperReleaseHandler(int32_t s) {
    PlayerBodies[s].PosCheck = CharMoveCheck;
    PlayerFrame.SlotFlags[s].busy = PlayerFrame.SlotFlags[s].busyAnim = 1;
    // The row is read from the owner's set directly, so it does not depend on where CurrentGaitSet
    // points.
    if (AnimDone(s)) EndTo(s, PS_STAND, GaitSets.GaitSetOwner.rows[12].anim);
}

// ------------------------------------------------------------------ off-ball gait step

void OffBallGaitStep(int32_t s) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    b.PosCheck = pm.state == PS_STAND ? CharMoveCheck : CharMoveCheckRun;

    // 1. A slot that has just lost the ball picks up its gait animation again.
    if (PlayerFrame.LostBallFlag) {
        // The row is requested even if it is already running, and the rest of the step is skipped,
        // so the gait itself does not change on this frame.
        pm.savedGait = pm.state;
        b.PendingAnim = GaitRow(int32_t(pm.state), int32_t(pm.turnSide)) + 1;
        b.PendingKeys = nullptr;
        return;
    }
    const int32_t given = PlayerCommandGait(s);
    int32_t cmd = given;
    // 2. Just after a stop or a block the slot stands.
    if (pm.timerE < 75.0f) {
        // timerE grows only while a gait is commanded and the slide reports 0, so a blocked player
        // goes on standing. From 0 with 16 ms frames it reaches 80 on the fifth frame, and the
        // command is obeyed on the sixth.
        cmd = GAIT_STOP;
        if (given != GAIT_STOP && RunDirSlide(s) == 0) pm.timerE += FrameMs;
    } else {
        pm.timerE = 700.0f;
    }
    // 3, 4.
    if (cmd != GAIT_STOP) {
        // timerC measures how long the stop has lasted after a sprint, so any gait command starts
        // it afresh.
        pm.timerC = 0.0f;
        if (b.WallX || b.WallZ) RunDirSlide(s);
        if (HeadingTurn(s)) {
            b.PosCheck = CharMoveCheckRun;
            return;
        }
    } else if (pm.state != PS_STAND) {
        // timerB counts the time since the sprint was last commanded. Once 150 ms have passed, a
        // stop leads straight to standing.
        if (pm.timerB >= 150.0f) {
            pm.state = PS_STAND;
        } else {
            // Recently sprinting: run on, then brake.
            pm.timerB = 0.0f;
            // Resetting timerB on each frame keeps the player in this branch while timerC counts.
            // With 16 ms frames the braking starts on the thirteenth, at 208 ms.
            MatchTimer700(pm.timerC);
            if (pm.timerC > 200.0f) {
                b.PendingAnim = 20;
                b.PendingKeys = nullptr;
                pm.state = PS_BRAKE;
                pm.turnSide = 0;
                b.StandAnim = 27;
                pm.timerB = 700.0f;
                b.PosCheck = CharMoveCheck;
                return;
            }
        }
    }
    if (cmd == GAIT_STOP && pm.state == PS_STAND) {
        // A standing player faces the ball, so the heading in the control slot is overwritten
        // before the turn reads it.
        c.heading = MatchHeadingToBall(s);
        HeadingTurn(s);
    }
    // 5, 6. One gait step per frame.
    bool up = false, down = false;
    if (pm.state <= PS_GAIT3) {
        const bool wall = b.WallX || b.WallZ;
        // A heading error above 1.6 radians, about 92 degrees, or a wall holds the player in gait
        // 1. Clearing gaitStep makes the wait for gait 2 begin again afterwards.
        if (pm.state == PS_GAIT1 && cmd >= 1 && cmd <= 3 && (std::fabs(PlayerWords.LastHeadingError) > 1.6f || wall)) {
            pm.gaitStep = 0.0f;
        } else {
            // Near the edge of the pitch a slide that takes effect refuses the sprint: the command
            // is lowered to 2, so the player stays in gait 2.
            if (pm.state == PS_GAIT2 && cmd == 3 && PlayerEdgeFlags(s, 40.0f) && RunDirSlideAlt(s) != 0) {
                cmd = 2;
                pm.timerB = 700.0f;
            }
            if (pm.state == PS_GAIT3) {
                pm.timerA = 0.0f;
                // A sprint outlasts its command. If the command drops from 3 to 1 with 16 ms
                // frames, timerB runs from 16 to 144 over nine frames that return here, and the
                // tenth, at 160, steps down to gait 2.
                if (cmd != 3 && pm.timerB < 150.0f) return;  // the sprint goes on
                if (cmd == 3) pm.timerB = 0.0f;
            } else if (pm.state == PS_GAIT2) {
                pm.timerA = 0.0f;
            }
            if (cmd < int32_t(pm.state)) {
                // One step down per frame, with no delay. GAIT_STOP never arrives here as a lower
                // command, because it is the highest gait number.
                pm.state -= 1;
                pm.gaitStep = 0.0f;
                down = true;
            } else if (cmd <= 3 && cmd > int32_t(pm.state)) {
                if (pm.state == PS_GAIT1) {
                    // Only the step from 1 to 2 has to wait for more than 50 ms. With 16 ms
                    // frames, 48 is too little and the fourth frame, at 64, makes the change; 0 to
                    // 1 and 2 to 3 happen at once.
                    pm.gaitStep += FrameMs;
                    if (pm.gaitStep > 50.0f) {
                        pm.state = PS_GAIT2;
                        pm.gaitStep = 0.0f;
                        up = true;
                    }
                } else {
                    pm.state += 1;
                    up = true;
                }
            } else {
                pm.gaitStep = 0.0f;
            }
        }
    } else if (pm.state == PS_STAND && cmd <= 3) {
        // A start from standing never goes beyond gait 1. With 16 ms frames and gaitStep at 0, a
        // steady command of 3 gives gait 1 on the first frame, gait 2 on the fifth and gait 3 on
        // the sixth.
        pm.state = cmd == 0 ? PS_GAIT0 : PS_GAIT1;
        up = true;
    }
    // 7. The gait variant and the gait's animation.
    const uint32_t oldSide = pm.turnSide;
    if (cmd != GAIT_STOP) GaitVariantChoose(s);
    else pm.turnSide = 0;
    QASSERT(pm.turnSide <= 2, "Fatal Error!", "Range Error");
    if (pm.state == PS_STAND && pm.turnSide != oldSide) pm.savedGait = PS_STAND;
    if (pm.turnSide == 0) pm.timerG = 0.0f;
    const MoveAnimRow& e = GaitEntry(int32_t(pm.state), int32_t(pm.turnSide));
    // The keys differ for speeding up and slowing down. They are dropped if PlayRow finds the row
    // already running or requested.
    PlayRow(s, e.anim, up ? e.upKeys : (down ? e.downKeys : nullptr));
    // Set again because the state may have changed since the top of the step.
    b.PosCheck = pm.state == PS_STAND ? CharMoveCheck : CharMoveCheckRun;
}

// ------------------------------------------------------------------ the slot update

void MatchCopyInputWord(int32_t s) {
    const int32_t channel = PlayerFrame.SlotChannel[s];
    // A slot without a channel keeps the input word it has.
    if (channel < 0) return;
    QASSERT(channel < MAX_DEVICE_SLOTS, "Fatal Error!", "Range Error");
    const uint8_t word = DeviceChoice.SlotTable[channel].Indicator;
    QASSERT(word < MAX_DEVICE_SLOTS, "Fatal Error!", "Range Error");
    PlayerBodies[s].InputWord = DeviceChoice.IndicatorShown[word];
}

void OutfieldSlotUpdate(int32_t s) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    SlotFrameFlags& f = PlayerFrame.SlotFlags[s];
    PlayerFrame.BallActionThisFrame = 0;
    MatchCopyInputWord(s);
    pm.inHands = 0;
    int32_t mode = PlayerFrame.ControlMode[s];
    QASSERT(mode >= CONTROL_OFF_BALL && mode <= CONTROL_SET_PIECE, "Fatal Error!", "Range Error");
    if (mode != CONTROL_SET_PIECE) AiCommandIssue(s);
    // The old value is saved before it is cleared, so the decisions below see whether the slot
    // acted on the previous frame.
    f.actedBefore = f.acted;
    f.acted = 0;
    f.frameFlag = 0;
    pm.frameWord = 0;
    pm.frameStart = 1;
    MatchTimer700(pm.timerA);
    MatchTimer700(pm.timerB);
    MatchTimer700(pm.timerF);
    MatchTimer700(pm.timerG);
    // timerD measures the time since the slot was last in gait 3, whereas timerB follows the
    // sprint command.
    if (pm.state == PS_GAIT3) pm.timerD = 0.0f;
    else MatchTimer700(pm.timerD);
    // A request made during gait 2 or 3 waits until the slot leaves those gaits.
    if (b.AltGaitRequest && pm.state != PS_GAIT2 && pm.state != PS_GAIT3) b.AltGaitActive = 1;
    if (pm.goalAngleArmed && pm.goalAngleReady) GoalAngleAdjust(s);
    // Set again after the test, so clearing it suppresses the adjustment for a single update.
    // MatchPlayInit zeroes the record, which makes the first update after a start one of these.
    pm.goalAngleReady = 1;
    if (b.WallX || b.WallZ) {
        RunDirSlide(s);
        b.WallX = b.WallZ = 0;
    }
    // These flags are shared by all slots. One left over from the slot before would make
    // OffBallGaitStep treat this player as having just lost the ball.
    PlayerFrame.LostBallFlag = 0;
    PlayerFrame.GainBallFlag = 0;
    PlayerFrame.MoveStarted = 0;
    GestureUpdate(s);
    // Decisions.
    mode = PlayerFrame.ControlMode[s];
    if (mode == CONTROL_OFF_BALL || mode == CONTROL_OWNER) {
        const bool idle = !f.actedBefore && !f.busy;
        const bool ballLoose = BallControl.BallOwner < 0;
        // The order sets the priority: a kick, then a tackle, then going for a loose ball. The
        // empty body is deliberate in effect: a kick that was decided on ends the chain.
        if ((idle || (pm.state == PS_STATE11 && pm.mayDecideInState11)) && PlayerFrame.MayTouchLoose[s] &&
            KickAiDecide(s)) {
        } else if (idle && TackleDecide(s)) {
        } else if (idle && PlayerFrame.MayChaseLoose[s] && ballLoose && (pm.state < PS_START || pm.state == PS_BRAKE) &&
                   !Reception.BallOutOfPitch && pm.mayChaseNow) {
            ReceptionChoose(s);
        }
        pm.mayChaseNow = 1;
    }
    // Runs after the decisions and before the switch, so a slot that no longer owns the ball is
    // not handled as its owner.
    ControlModeUpdate(s);
    switch (PlayerFrame.ControlMode[s]) {
    case CONTROL_OFF_BALL:
        PlayerControlOffBall(s);
        KickUpdate(s);
        break;
    case CONTROL_OWNER:
        // KickUpdate comes first in this mode, so the gait set is chosen here already;
        // PlayerControlOnBall may then switch to the alternate one.
        PlayerWords.CurrentGaitSet = &GaitSets.GaitSetOwner;
        KickUpdate(s);
        PlayerControlOnBall(s);
        break;
    default:
        PlayerControlSetPiece(s);
        KickUpdate(s);
        break;
    }
    BodyContactUpdate(s);
    PlayerPostUpdate(s);
    // Cleared at the end rather than with the flags at the top, so marks made before this update
    // can be read throughout it.
    pm.frameContact = 0;
    pm.frameKick = 0;
    MatchRecordHoldEvent(s);
}

// An alternate gait is active: its request is served, no sprint.
void VariantHandling(int32_t s) {
    PlayerBody& b = PlayerBodies[s];
    if (!b.AltGaitActive) return;
    b.AltGaitRequest = 0;
    ControlSlot& c = HumanCtl.ControlSlots[s];
    // The command itself is lowered, so everything that reads the control slot later sees gait 2
    // as well.
    if (c.cmdClass == CMD_MOVE && c.gait == 3) c.gait = 2;
}

}  // namespace

// ------------------------------------------------------------------ dispatch

void PlayerStateDispatch(int32_t s, int32_t mode, bool keeper) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    const bool offBall = mode == CONTROL_OFF_BALL;
    if (keeper) {
        switch (pm.state) {
        case PS_GAIT1:
        case PS_GAIT2:
        // A keeper has no faster gaits: the state drops to gait 0 and nothing else runs, so the
        // keeper's own run handler takes over on the next dispatch.
        case PS_GAIT3: pm.state = PS_GAIT0; break;
        case PS_GAIT0:
        case PS_STAND:
            if (PlayerFrame.SlotChannel[s] >= 0) KeeperRunHuman(s);
            else KeeperRunAi(s);
            break;
        case PS_KICK: break;
        case PS_STATE11:
            if (mode == CONTROL_OWNER) pm.inHands = 0;
            ReceptionPlay(s);
            break;
        case PS_FALLEN:
        case PS_CELEBRATE: PlayOutHandler(s); break;
        case PS_BALL_HIT: KeeperBallHitHandler(s); break;
        case PS_RECOVER: StandUpHandler(s); break;
        case PS_STANCE: KeeperStanceHandler(s); break;
        case PS_RELEASE: KeeperReleaseHandler(s); break;
        case PS_KEEPER_MOVE:
            MoveStatePlay(s);
            PlayerBodies[s].Steered = 1;
            break;
        case PS_GESTURE: StateGestureHandler(s); break;
        default: SharedFallback(s); break;
        }
        return;
    }
    switch (pm.state) {
    case PS_GAIT0:
    case PS_GAIT1:
    case PS_GAIT2:
    case PS_GAIT3:
    case PS_STAND:
        if (offBall) {
            OffBallGaitStep(s);
        } else {
            // Gait 0 is not used with the ball, so it is raised to 1 before the handler sees it.
            if (pm.state == PS_GAIT0) pm.state = PS_GAIT1;
            RunStateOnBall(s);
        }
        break;
    case PS_START: StartHandler(s, offBall); break;
    case PS_BRAKE: BrakeHandler(s, !offBall); break;
    case PS_OWNER_TURN:
        // Some states belong to one control mode. If the mode changes in the middle of one,
        // SharedFallback lets the animation finish and then picks standing or the commanded gait.
        if (offBall) SharedFallback(s);
        else OwnerTurnBackHandler(s);
        break;
    case PS_REJOIN:
        if (offBall) RejoinHandler(s);
        else SharedFallback(s);
        break;
    // Nothing to do here for outfield slots: OutfieldSlotUpdate calls KickUpdate in every control
    // mode.
    case PS_KICK: break;
    case PS_MOVE: MoveStatePlay(s); break;
    case PS_STATE11: ReceptionPlay(s); break;
    case PS_TACKLE: TackleStatePlay(s); break;
    case PS_CHALLENGE:
        if (offBall) ChallengeStatePlay(s);
        else SharedFallback(s);
        break;
    case PS_FALLEN:
    case PS_CELEBRATE: PlayOutHandler(s); break;
    case PS_BALL_HIT:
        if (offBall) StandUpHandler(s);
        else SharedFallback(s);
        break;
    case PS_RECOVER: StandUpHandler(s); break;
    case PS_GESTURE: StateGestureHandler(s); break;
    default: SharedFallback(s); break;
    }
}

void PlayerControlOffBall(int32_t s) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    pm.nearBall = 0;
    PlayerWords.CurrentGaitSet = PlayerBodies[s].AltGaitActive ? &GaitSets.GaitSetOffBallAlt : &GaitSets.GaitSetOffBall;
    VariantHandling(s);
    // Struck by the ball.
    QASSERT(BallControl.BallContactPart >= 0 && BallControl.BallContactPart <= 3, "Fatal Error!", "Range Error");
    // Only states below PS_START are interrupted, so a tackle or a fall is not replaced by the
    // hit. The dispatch below already sees the new state, and the pending request keeps it from
    // ending on the same frame.
    if (BallControl.BallContactSlot == s && BallControl.BallContactPart != 0 && pm.state < PS_START) {
        pm.state = PS_BALL_HIT;
        PlayerBodies[s].PendingAnim = (BallControl.BallContactPart == 2 || BallControl.BallContactPart == 3) ? 73 : 72;
        PlayerBodies[s].PendingKeys = nullptr;
        PlayerFrame.SlotFlags[s].acted = 1;
    }
    PlayerStateDispatch(s, CONTROL_OFF_BALL, false);
}

void PlayerControlOnBall(int32_t s) {
    CheckSlot(s);
    Ball.state = BALL_STATE_HELD;
    PlayerWords.CurrentGaitSet = PlayerBodies[s].AltGaitActive ? &GaitSets.GaitSetOwnerAlt : &GaitSets.GaitSetOwner;
    VariantHandling(s);
    PlayerStateDispatch(s, CONTROL_OWNER, false);
}

void PlayerControlSetPiece(int32_t s) {
    CheckSlot(s);
    PlayerWords.CurrentGaitSet = &GaitSets.GaitSetOwner;
    const ControlSlot& c = HumanCtl.ControlSlots[s];
    // The first ball action ends the aiming and is otherwise swallowed; later ones reach
    // SteerControl. Under this command class the gait byte is not a gait, and the values 7 and 9
    // pass through without ending the aiming.
    if (!PlayerWords.SetPieceAimDone && c.cmdClass == CMD_BALL_ACTION && c.gait != 7 && c.gait != 9) {
        PlayerWords.SetPieceAimDone = 1;
        return;
    }
    SteerControl(s);
}

void ControlModeUpdate(int32_t s) {
    CheckSlot(s);
    if (PlayerFrame.ControlMode[s] == CONTROL_OWNER && BallControl.BallOwner != s)
        PlayerFrame.ControlMode[s] = CONTROL_OFF_BALL;
    const int32_t mode = PlayerFrame.ControlMode[s];
    // The enter functions run once per change of mode, not on every frame. PrevControlMode is
    // updated after them, so they still find the old mode there.
    if (mode == PlayerFrame.PrevControlMode[s]) return;
    switch (mode) {
    case CONTROL_OFF_BALL: LostBallEnter(); break;
    case CONTROL_OWNER: OwnerEnter(s); break;
    case CONTROL_SET_PIECE: SetPieceEnter(s); break;
    default: FatalError("ControlMode<3", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
    }
    PlayerFrame.PrevControlMode[s] = mode;
}

void PlayerPostUpdate(int32_t s) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    // In later states the copies keep the last values from running or standing, except that
    // braking zeroes the velocity below.
    if (pm.state <= PS_STAND) {
        std::memcpy(pm.velocityCopy, b.Velocity, sizeof pm.velocityCopy);
        pm.headingCopy = b.Rec.Heading;
    }
    if (pm.state == PS_STAND || pm.state == PS_BRAKE)
        pm.velocityCopy[0] = pm.velocityCopy[1] = pm.velocityCopy[2] = 0.0f;
    b.ApplyMotion = 1;
    if (BallControl.BallOwner != s && pm.state != PS_FALLEN && pm.state != PS_BALL_HIT) {
        b.LookAtBall = 1;
        b.LookAngle = MatchHeadingToBall(s);
    } else {
        b.LookAtBall = 0;
    }
    switch (pm.state) {
    case PS_GAIT0:
    case PS_GAIT1:
    case PS_GAIT2:
    case PS_GAIT3:
    case PS_OWNER_TURN:
    case PS_REJOIN: pm.moving = 1; break;
    case PS_MOVE:
    case PS_KEEPER_MOVE:
    case PS_GESTURE:
        // The three animation-driven states leave moving to the test at the end, which clears it
        // and switches ApplyMotion off.
        PlayerFrame.BallActionThisFrame = 1;
        pm.animMoving = 1;
        break;
    case PS_FALLEN:
        PlayerFrame.BallActionThisFrame = 1;
        pm.moving = b.MotionHold ? 0 : 1;
        break;
    default: pm.moving = 0; break;
    }
    // This comes last because it overrides what the switch chose, and the ApplyMotion set above.
    if (PlayerFrame.BallActionThisFrame && pm.animMoving) {
        pm.moving = 0;
        b.ApplyMotion = 0;
    }
}

// ------------------------------------------------------------------ small services

void GoalAngleAdjust(int32_t s) {
    CheckSlot(s);
    ControlSlot& c = HumanCtl.ControlSlots[s];
    const SceneRecord& r = PlayerBodies[s].Rec;
    const float goalX = r.X >= 0.0f ? 625.0f : -625.0f;
    // The angle runs from the centre of the nearer goal to the player, so a difference of 0 means
    // heading straight away from that goal.
    const float a = WrapAngle(TabHeading(r.Z, r.X - goalX));
    c.heading = WrapAngle(c.heading);
    float d = WrapAngle(c.heading - a);
    const float sign = d >= 0.0f ? 1.0f : -1.0f;
    if (SlotIsKeeper(s)) {
        // Keepers and outfielders are held to opposite half circles. With an angle of 1.0, an
        // outfielder heading 3.0 differs by 2.0 and is turned back to 2.571; a keeper heading 1.5
        // differs by 0.5 and is pushed out to 2.571.
        if (std::fabs(d) < MathHalfPi) d = sign * MathHalfPi;
    } else if (std::fabs(d) > MathHalfPi) {
        d = sign * MathHalfPi;
    }
    const float adjusted = WrapAngle(a + d);
    if (std::fabs(a) >= 0.2f && std::fabs(WrapAngle(a + MathPi)) >= 0.2f) {
        c.heading = adjusted;
        return;
    }
    // In line with the goal centre: a heading clearly along the line stays.
    constexpr float kTwentieth = 0.15707964f;
    const float h = c.heading;
    // The limit is a twentieth of pi, 9 degrees, measured from both directions along x = constant.
    // At X -300 a heading of -1.0 is 1.0 from one and about 2.14 from the other, so it stays. The
    // next line mirrors this for positive X.
    if (r.X < 0.0f && h < 0.0f && std::fabs(h) > kTwentieth && std::fabs(WrapAngle(h - MathPi)) > kTwentieth) return;
    if (r.X > 0.0f && h > 0.0f && std::fabs(h) > kTwentieth && std::fabs(WrapAngle(h + MathPi)) > kTwentieth) return;
    c.heading = adjusted;
}

void LooseBallChaseFlags() {
    // Cleared before the owner test, so while someone has the ball no slot may touch or chase it
    // as loose.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.MayTouchLoose[s] = PlayerFrame.MayChaseLoose[s] = 0;
    if (BallControl.BallOwner >= 0) return;
    QASSERT(Possession.lastContact >= -1 && Possession.lastContact < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    QASSERT(Possession.lastKicker >= -1 && Possession.lastKicker < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    const float t = Possession.looseSeconds;
    for (int32_t team = 0; team < 2; ++team) {
        // With no contact recorded, both teams get the short touch delay here but the long chase
        // delay below.
        const bool ownTouch = Possession.lastContact < 0 || SlotTeam(Possession.lastContact) == team;
        int32_t touch;
        if (HumanCtl.TeamWithoutHuman[team] == 0) touch = 1;
        else touch = ownTouch ? t > 0.15f : t > 0.6f;
        const bool otherOrNone = Possession.lastContact < 0 || SlotTeam(Possession.lastContact) != team;
        const int32_t chase = otherOrNone ? t > 0.45f : 1;
        for (int32_t s = team * 4; s < team * 4 + 4; ++s) {
            PlayerFrame.MayTouchLoose[s] = touch;
            PlayerFrame.MayChaseLoose[s] = chase;
        }
    }
    // Must follow the team loop, because it overrides the team's answer: the last kicker waits
    // 0.45 s even where team-mates may chase at once.
    if (Possession.lastKicker >= 0) PlayerFrame.MayChaseLoose[Possession.lastKicker] = t > 0.45f;
}

void BallPredictPosition(float* out, float t) {
    // A straight line from the current velocity, without gravity or bounces, so it suits short
    // times only.
    for (int k = 0; k < 3; ++k) out[k] = Ball.pos[k] + Ball.vel[k] * t;
}

void PlayerPredictPosition(float* x, float* z, int32_t slot, float t) {
    CheckSlot(slot);
    const PlayerBody& b = PlayerBodies[slot];
    *x = b.Rec.X + b.Velocity[0] * t;
    *z = b.Rec.Z + b.Velocity[2] * t;
}

void PlayerDistSqUpdate() {
    for (int32_t i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        const SceneRecord& a = PlayerBodies[i].Rec;
        const float bx = a.X - Ball.pos[0], bz = a.Z - Ball.pos[2];
        // The diagonal has no use as a distance between players, so it holds each player's squared
        // distance to the ball. All entries are squared and leave out height.
        PlayerFrame.PlayerDistSq[i][i] = bx * bx + bz * bz;
        for (int32_t j = i + 1; j < NUM_PLAYER_SLOTS; ++j) {
            const SceneRecord& o = PlayerBodies[j].Rec;
            const float dx = a.X - o.X, dz = a.Z - o.Z;
            PlayerFrame.PlayerDistSq[i][j] = PlayerFrame.PlayerDistSq[j][i] = dx * dx + dz * dz;
        }
    }
}

// ------------------------------------------------------------------ entry points

void MatchPlayInit() {
    SkillInit();
    // Every player's record starts afresh, at a restart and at a new match
    // alike: nothing of the play before is read again.
    std::memset(PlayerFrame.PlayerMatches, 0, sizeof PlayerFrame.PlayerMatches);
    // Control modes are outside these two arrays, so clearing them does not touch the modes;
    // MatchPlayReset is what clears the whole of PlayerFrame.
    std::memset(PlayerFrame.SlotFlags, 0, sizeof PlayerFrame.SlotFlags);
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.MayTouchLoose[s] = PlayerFrame.MayChaseLoose[s] = 0;
    PositionReset();
    CollideStateReset();
    CollideReset();
    PlayerSlotsInit();
    RunTablesInit();
    KickInit();
    ReceptionInit();
    TackleInit();
    MoveInit();
    SaveMaskInit();
    OneTwoCancel();
    KeeperReset();
    PlayerFrame.MatchPlayClock = 0.0f;
    PlayerFrame.MatchLastFrameMs = 0.0f;
    PlayerFrame.PendingRelease = 0;
    PlayerWords.RunFirstFrame = 1;
    PlayerFrame.KeeperPlaced[0] = PlayerFrame.KeeperPlaced[1] = 0;
    PlayerFrame.BallActionThisFrame = PlayerFrame.LostBallFlag = PlayerFrame.GainBallFlag = PlayerFrame.MoveStarted = 0;
    PlayerWords.SetPieceAimDone = 0;
    // Comes last so that the first frame's decisions find distances that match the positions after
    // the setup above.
    PlayerDistSqUpdate();
}

void MatchPlayFrame() {
    // While play is suspended nothing advances, the match clock and the pending release included.
    if (PlaySuspended) return;
    PlayerFrame.MatchPlayClock += FrameSeconds;
    Kicks.KickFrameWord = 0;
    // Done before LooseBallChaseFlags, so the flags are worked out from the ball's owner after the
    // release.
    if (PlayerFrame.PendingRelease) {
        BallRelease();
        PlayerFrame.PendingRelease = 0;
    }
    PlayerFrame.KeeperPlaced[0] = PlayerFrame.KeeperPlaced[1] = 0;
    BallLookAheadUpdate();
    LooseBallChaseFlags();
    SkillFieldUpdate();
    SpecialMoveQuery();
    // An owned ball cannot be received, so the old target is dropped before any slot decides.
    if (BallControl.BallOwner >= 0) Reception.ReceptionTarget = -1;
    // Slots 3 and 7 are the keepers and follow after BControlCommitState. The outfielders run one
    // after another, so a later slot sees what an earlier one changed in the same frame.
    for (int32_t s : {0, 1, 2, 4, 5, 6}) OutfieldSlotUpdate(s);
    BallControl.BControlFrameWord = 0;
    BControlCommitState();
    KeeperSlotUpdate(3);
    KeeperSlotUpdate(7);
    PlayerFrame.MatchLastFrameMs = FrameMs;
    // Taken after the slots have run, so the updates above worked with the distances from before.
    PlayerDistSqUpdate();
}

void MatchPlayReset() {
    PlayerFrame = PlayerFrameState{};
    // The reset leaves a valid set behind, so code that reads the pointer before the first slot
    // update has something to follow.
    PlayerWords.CurrentGaitSet = &GaitSets.GaitSetOffBall;
    PlayerWords.SetPieceAimDone = 0;
    PositionReset();
    KeeperReset();
}
