// Player locomotion: the heading turn, the gait variant, the owner's run,
// stopping, the feint and the keeper's runs.
#include <cmath>

#include "BallMote/BControl.h"
#include "engine/anim.h"
#include "engine/fatal.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/position.h"

namespace {

constexpr float kNominalFrame = 33.33f;
constexpr float kSharpTurn = 2.4f;

// Scratch of one slot's frame, shared by the turn, the variant choice and
// the owner's animation choice.
float TurnHigh = 0.0f, TurnLow = 0.0f;
bool RunChange = false, RunUp = false, RunDown = false;

float HeadingToBall(int32_t slot) {
    const SceneRecord& r = PlayerBodies[slot].Rec;
    return WrapAngle(TabHeading(Ball.pos[2] - r.Z, Ball.pos[0] - r.X));
}

uint32_t TurnIndex(int32_t slot) {
    const uint32_t state = PlayerFrame.PlayerMatches[slot].state;
    QASSERT(state < uint32_t(TURN_TABLE_SIZE), "Fatal Error!", "Range Error");
    return state;
}

// The heading error of this frame, kept for the variant choice.
float TurnError(int32_t slot, const float* high, const float* low) {
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    // A broken command heading is wrapped before it reaches a table.
    c.heading = WrapAngle(c.heading);
    const uint32_t i = TurnIndex(slot);
    PlayerWords.LastHeadingError = WrapAngle(PlayerBodies[slot].Rec.Heading - c.heading);
    TurnHigh = high[i] * kNominalFrame;
    TurnLow = low[i] * kNominalFrame;
    return PlayerWords.LastHeadingError;
}

void TurnBy(int32_t slot, float e, float maxTurn) {
    SceneRecord& r = PlayerBodies[slot].Rec;
    if (std::fabs(e) >= maxTurn) r.Heading = WrapAngle(r.Heading + (e <= 0.0f ? maxTurn : -maxTurn));
    else r.Heading = HumanCtl.ControlSlots[slot].heading;
}

void TurnAround(int32_t slot, int32_t row) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    pm.state = PS_START;
    b.PendingAnim = row + 1;
    b.PendingKeys = nullptr;
    PlayerFrame.SlotFlags[slot].busyAnim = 1;
    for (float& v : pm.velocityCopy) v = -v;
    pm.headingCopy = WrapAngle(pm.headingCopy + MathPi);
    pm.turnSide = 0;
    b.ReturnAnim = 27;
}

void Request(int32_t slot, int32_t row, const int32_t* keys) {
    PlayerBody& b = PlayerBodies[slot];
    b.PendingAnim = row + 1;
    b.PendingKeys = keys;
    if (b.PendingAnim != 0) b.Started = 1;
}

// A fast run stops in the braking row, standing again after it.
void RunBrake(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    pm.state = PS_BRAKE;
    Request(slot, 5, nullptr);
    pm.turnSide = 0;
    PlayerBodies[slot].ReturnAnim = 27;
    pm.timerB = 700.0f;
}
}  // namespace

int32_t HeadingTurn(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const float e = TurnError(slot, Turns.TurnBandHigh, Turns.TurnBandLow);
    const float maxTurn = Turns.TurnRate[TurnIndex(slot)] * FrameMs;
    if (std::fabs(e) > kSharpTurn) {
        if (pm.state == PS_GAIT2) {
            pm.state = PS_GAIT1;
            RunChange = RunDown = true;
            pm.gaitStep = 0.0f;
            return 0;
        }
        if (pm.state == PS_GAIT3 && pm.timerB < 150.0f) {
            TurnAround(slot, 10);
            return 1;
        }
    }
    TurnBy(slot, e, maxTurn);
    return 0;
}

int32_t OwnerHeadingTurn(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const float e = TurnError(slot, Turns.OwnerTurnBandHigh, Turns.OwnerTurnBandLow);
    const float maxTurn = Turns.OwnerTurnRate[TurnIndex(slot)] * FrameMs;
    if ((pm.state == PS_GAIT2 || pm.state == PS_GAIT3) && std::fabs(e) > kSharpTurn && pm.timerB < 150.0f) {
        const bool slow = pm.timerD < 300.0f;
        TurnAround(slot, e >= 0.0f ? (slow ? 26 : 39) : (slow ? 13 : 38));
        return 1;
    }
    TurnBy(slot, e, maxTurn);
    return 0;
}

int32_t OwnerHeadingTurnHalf(int32_t slot) {
    CheckSlot(slot);
    const float e = TurnError(slot, Turns.OwnerTurnBandHigh, Turns.OwnerTurnBandLow);
    TurnBy(slot, e, Turns.OwnerTurnRate[TurnIndex(slot)] * 0.5f * FrameMs);
    return 0;
}

void GaitVariantChoose(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const float e = PlayerWords.LastHeadingError, ae = std::fabs(e);
    const bool stop = PlayerCommandGait(slot) == GAIT_STOP;
    const uint32_t before = pm.turnSide;
    const bool matching = (pm.turnSide == 1 && e > 0.0f) || (pm.turnSide == 2 && e < 0.0f);
    if (pm.state <= PS_GAIT3) {
        if (pm.timerG < 200.0f) {
            pm.turnSide = 0;
        } else if (stop || ae <= TurnLow || (ae <= TurnHigh && !matching)) {
            pm.turnSide = 0;
            pm.timerG = 0.0f;
        } else if (ae > TurnHigh) {
            pm.turnSide = e >= 0.0f ? 1 : 2;
        }
        return;
    }
    if (pm.state != PS_STAND) return;
    if (stop || ae <= TurnLow) pm.turnSide = 0;
    else if (ae > TurnHigh || !matching) pm.turnSide = ae > TurnHigh ? (e >= 0.0f ? 1 : 2) : 0;
    if (pm.turnSide != 0) PlayerBodies[slot].StandAnim = -2;
    if (pm.turnSide != before) {
        RunChange = true;
        pm.savedGait = PS_STAND;
    }
    pm.timerG = 0.0f;
}

void RunStop(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerFrame.SlotFlags[slot].frameFlag = 1;
    if (pm.state == PS_STAND || pm.state == PS_BRAKE) {
        pm.turnSide = 0;
        pm.timerE = 0.0f;
        return;
    }
    const bool keeper = SlotIsKeeper(slot);
    int32_t row;
    if (BallControl.BallOwner != slot) {
        if (pm.state == PS_GAIT3) {
            pm.state = PS_BRAKE;
            row = 19;
        } else {
            pm.state = PS_STAND;
            row = keeper ? 108 : 27;
        }
    } else if (keeper) {
        pm.state = PS_STAND;
        row = pm.inHands ? 109 : 27;
    } else if (pm.timerB < 150.0f) {
        pm.state = PS_BRAKE;
        row = 5;
    } else {
        pm.state = PS_STAND;
        row = 27;
    }
    PlayerBodies[slot].PendingAnim = row + 1;
    PlayerBodies[slot].PendingKeys = nullptr;
    pm.turnSide = 0;
}

int32_t FeintStart(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const int8_t side = HumanCtl.ControlSlots[slot].sideStep;
    if (side != -1 && side != 1) return 0;
    int32_t row;
    switch (pm.state) {
    case PS_STAND: row = 40; break;
    case PS_GAIT2: row = 42; break;
    case PS_GAIT3: row = 44; break;
    default: return 0;
    }
    if (side > 0) row += 1;
    QASSERT(row < NPAnimations, "Fatal Error!", "Range Error");
    // The ball ends at the feint's contact point.
    const float* ball = PlayerAnimRefPointB(PlayerAnims[row].Anim);
    float over[2];
    const int32_t outside = FeintEndCheck(slot, row, over, ball, nullptr);
    PlayerFrame.SlotFlags[slot].frameFlag = uint32_t(outside);
    if (outside) return 0;
    pm.savedGait = pm.state;
    pm.state = PS_OWNER_TURN;
    pm.turnSide = 0;
    PlayerBodies[slot].PendingAnim = row + 1;
    PlayerBodies[slot].PendingKeys = nullptr;
    PlayerFrame.SlotFlags[slot].busyAnim = PlayerFrame.SlotFlags[slot].busy = 1;
    return 1;
}

void RunStateOnBall(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    RunChange = RunUp = RunDown = false;
    b.PosCheck = CharMoveCheckRun;
    QASSERT(pm.state <= PS_STAND && pm.turnSide <= 2, "Fatal Error!", "Range Error");
    // 1. Just gained the ball: the gait runs on without a jump.
    if (PlayerFrame.GainBallFlag) {
        pm.savedGait = pm.state;
        Request(slot, GaitRow(int32_t(pm.state), int32_t(pm.turnSide)), KeyMaps.KeyMapKeep);
        return;
    }
    // 2. A change made through the second slot has completed.
    if (PlayerWords.SecondSlotDone[slot]) {
        PlayerWords.SecondSlotDone[slot] = 0;
        pm.state = pm.savedGait;
        pm.side = 0;
    }
    // 3. A feint that starts ends the frame.
    if (FeintStart(slot)) return;
    // 4. Just after a block the slot stands.
    int32_t cmd = PlayerCommandGait(slot);
    bool blocked = false;
    if (pm.timerE >= 75.0f) {
        pm.timerE = 700.0f;
    } else {
        if (cmd != GAIT_STOP) {
            blocked = RunDirSlide(slot) == 1;
            if (!blocked) pm.timerE += FrameMs;
        }
        cmd = GAIT_STOP;
    }
    uint32_t next = pm.state;
    // 5. Turn toward a running command; on a stand command, run on a while,
    // then stop, or brake when the slot has just been fast.
    if (cmd != GAIT_STOP) {
        if (OwnerHeadingTurn(slot)) return;
        pm.timerC = 0.0f;
    } else if (pm.timerB >= 150.0f) {
        if (pm.timerC < 700.0f) pm.timerC += FrameMs;
        if (pm.state != PS_STAND) {
            if (pm.timerC < 200.0f) {
                // The run keeps its gait and heading a while.
                cmd = int32_t(pm.state);
                c.gait = uint8_t(cmd);
                c.heading = b.Rec.Heading;
            } else {
                next = PS_STAND;
                RunChange = RunDown = true;
                pm.timerC = 700.0f;
            }
        }
    } else if (pm.state != PS_STAND) {
        pm.timerB = 0.0f;
        if (pm.timerC < 700.0f) pm.timerC += FrameMs;
        if (pm.timerC <= 200.0f) {
            cmd = int32_t(pm.state);
        } else {
            RunBrake(slot);
            return;
        }
    }
    bool atEdge = false;
    if (pm.state != PS_STAND && !RunChange) {
        // 6. A slow runner heading straight into the pitch edge is held to gait 1;
        // a fast one waits out the recently-fast time before changing gait.
        if (pm.state <= PS_GAIT1 && (cmd == 2 || cmd == 3) && PlayerEdgeFlags(slot, 30.0f) &&
            RunDirSlideAlt(slot) == 1) {
            pm.timerB = 700.0f;
            cmd = 1;
            atEdge = true;
        } else if (pm.state >= PS_GAIT2) {
            pm.timerA = 0.0f;
            if (cmd != 2 && cmd != 3) {
                if (pm.timerB < 150.0f) return;
            } else {
                pm.timerB = 0.0f;
            }
        }
        // 7. Shift one gait up or down toward the command.
        if (!atEdge) {
            if (cmd < GAIT_STOP && cmd > int32_t(pm.state)) {
                next = pm.state + 1;
                RunChange = RunUp = true;
            } else if (cmd < int32_t(pm.state)) {
                next = pm.state - 1;
                RunChange = RunDown = true;
            } else if (cmd == int32_t(pm.state)) {
                pm.gaitStep = 0.0f;
            }
        }
        // 8. Straight into the edge while fast: brake.
        if (pm.timerB < 150.0f && PlayerEdgeFlags(slot, 30.0f) && RunDirSlideAlt(slot) == 1) {
            PlayerFrame.SlotFlags[slot].frameFlag = 1;
            RunBrake(slot);
            return;
        }
    } else if (pm.state == PS_STAND && cmd <= 3) {
        if (std::fabs(PlayerWords.LastHeadingError) < 0.4f || blocked || b.WallX || b.WallZ) {
            next = PS_GAIT1;
            RunChange = RunUp = true;
        }
    }
    // 9. The lean variant from the heading error.
    GaitVariantChoose(slot);
    // 10. Request the new gait's animation; the shift from 3 down to 2 goes
    // through the second animation slot.
    if (RunChange) {
        if (RunDown && pm.state == PS_GAIT3 && next == PS_GAIT2) {
            b.SecondAnim = GaitRow(2, int32_t(pm.turnSide)) + 1;
            b.SecondDone = &PlayerWords.SecondSlotDone[slot];
            pm.savedGait = PS_GAIT2;
        } else {
            pm.state = next;
            const MoveAnimRow& e = GaitEntry(int32_t(pm.state), int32_t(pm.turnSide));
            Request(slot, e.anim, RunUp ? e.upKeys : (RunDown ? e.downKeys : nullptr));
        }
    } else {
        b.Rec.Row = uint8_t(GaitRow(int32_t(pm.state), int32_t(pm.turnSide)));
    }
    // 11. The position check, and the alternate gait in the second slot.
    b.PosCheck = CharMoveCheckRun;
    if (b.AltGaitRequest && (pm.state == PS_GAIT2 || pm.state == PS_GAIT3)) {
        b.SecondAnim = GaitSets.GaitSetOwnerAlt.rows[2 * 3 + pm.turnSide].anim + 1;
        b.SecondDone = &b.AltGaitActive;
    }
}

void KeeperFaceRun(int32_t slot) {
    CheckSlot(slot);
    constexpr float kRate = 0.00628f;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    c.heading = WrapAngle(c.heading);
    b.BodyFlags |= BODY_FORCED_HEADING;
    pm.savedHeading = c.heading;
    RunDirSlide(slot);
    const float toBall = HeadingToBall(slot);
    const float a = WrapAngle(c.heading - toBall), aa = std::fabs(a);
    const bool ready = pm.timerF >= 100.0f;
    bool change = false;
    // The word says the keeper waits this frame to stand or to start; it is
    // not a latch (the team AI reads it as "keeper busy" and shoots).
    pm.motionWord = 0;
    if (PlayerCommandGait(slot) == GAIT_STOP) {
        if (pm.state != PS_STAND) {
            if (ready) {
                pm.state = PS_STAND;
                pm.side = 0;
                change = true;
            } else {
                pm.motionWord = 1;
            }
        }
    } else if (pm.state == PS_STAND) {
        if (ready) {
            pm.state = PS_GAIT0;
            change = true;
        } else {
            pm.motionWord = 1;
        }
    }
    float forced = b.Rec.Heading;
    if (pm.state != PS_STAND) {
        const int8_t s = pm.side;
        const bool keep = (s == 0 && aa <= 1.2853982f) ||
                          ((s == 1 || s == -1) && aa >= 0.3926991f && aa <= 2.8561945f) ||
                          (s == -2 && aa >= 1.8561945f);
        if (!keep && ready) {
            const int8_t chosen = aa < 0.7853982f ? 0 : (aa <= 2.3561945f ? (a >= 0.0f ? 1 : -1) : -2);
            if (chosen != s) {
                pm.side = chosen;
                change = true;
            }
        }
        const float offset = pm.side == 1 ? -MathHalfPi : pm.side == -1 ? MathHalfPi : pm.side == -2 ? -MathPi : 0.0f;
        forced = WrapAngle(c.heading + offset);
    }
    b.ForcedHeading = forced;
    // The body keeps turning toward the ball.
    const float d = WrapAngle(toBall - b.Rec.Heading), maxTurn = kRate * FrameMs;
    b.Rec.Heading = WrapAngle(b.Rec.Heading + (std::fabs(d) >= maxTurn ? (d >= 0.0f ? maxTurn : -maxTurn) : d));
    int32_t row = 112;
    if (pm.state != PS_STAND) row = pm.side == -2 ? 119 : pm.side == -1 ? 116 : pm.side == 1 ? 117 : 118;
    if (change) {
        Request(slot, row, nullptr);
        pm.timerF = 0.0f;
    } else {
        b.Rec.Row = uint8_t(row);
    }
    if (pm.state <= PS_STAND) b.PosCheck = CharMoveCheckRun;
}

void KeeperBackpedalCheck(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (BallControl.BallOwner != slot || PlayerFrame.SlotChannel[slot] >= 0) {
        pm.turnSide = 0;
        return;
    }
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    c.heading = WrapAngle(c.heading);
    if (std::fabs(WrapAngle(PlayerBodies[slot].Rec.Heading - c.heading)) > 1.8207964f) {
        pm.turnSide = 2;
        c.heading = WrapAngle(c.heading + MathPi);
    }
}

namespace {
// The row a running keeper plays. Keepers have one gait; only a computer
// keeper out of his goal sent to run for a loose ball that is his runs in the
// field set's faster rows: at the one gait he trotted behind a ball rolling
// away from him as fast as he went. He turns into his way at the one gait
// first: the fast rows carried him off the way he faced, away from the ball.
constexpr float kKeeperFastRunTurn = 0.5f;

int32_t KeeperRunRowWanted(int32_t slot) {
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const float off = WrapAngle(HumanCtl.ControlSlots[slot].heading - PlayerBodies[slot].Rec.Heading);
    if (pm.turnSide == 0 && PlayerFrame.SlotChannel[slot] < 0 && BallControl.BallOwner != slot &&
        PlayerWords.CurrentGaitSet == &GaitSets.GaitSetKeeperField && std::fabs(off) < kKeeperFastRunTurn) {
        const int32_t g = PlayerCommandGait(slot);
        if (g == 2 || g == 3) return GaitRow(g, 0);
    }
    return GaitRow(0, int32_t(pm.turnSide));
}

// Whether the row is one a keeper plays standing or running in this set.
bool KeeperGaitRow(int32_t row) {
    for (int32_t g = 0; g <= 4; ++g)
        if (row == GaitRow(g, 0)) return true;
    return false;
}

// A running keeper, backpedalling or not: his run row asked anew when he
// starts running, changes to or from backpedalling or to another pace. A
// kick played out hands him the run state while its follow-through already
// went on into the standing row: that row is changed too, else he "ran" on
// the spot beside a ball that was his.
void KeeperRunRow(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    const PlayerBody& b = PlayerBodies[slot];
    const uint32_t before = pm.turnSide;
    KeeperBackpedalCheck(slot);
    const int32_t row = KeeperRunRowWanted(slot);
    const bool otherRow = b.PendingAnim == 0 && b.Rec.Row != row && KeeperGaitRow(b.Rec.Row);
    if (pm.turnSide != before || pm.state != PS_GAIT0 || otherRow) Request(slot, row, nullptr);
    pm.state = PS_GAIT0;
}
}  // namespace

void KeeperRunAi(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    if (PlayerCommandGait(slot) == GAIT_STOP) {
        if (pm.state != PS_STAND || b.Rec.Row != GaitRow(4, 0)) Request(slot, GaitRow(4, 0), nullptr);
        pm.state = PS_STAND;
        b.PosCheck = CharMoveCheck;
        return;
    }
    KeeperRunRow(slot);
    HeadingTurn(slot);
    b.PosCheck = pm.turnSide != 0 ? CharMoveCheck : CharMoveCheckRun;
}

void KeeperRunHuman(int32_t slot) {
    CheckSlot(slot);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    if (PlayerCommandGait(slot) == GAIT_STOP) {
        if (c.turnOnly) {
            if (pm.inHands) OwnerHeadingTurnHalf(slot);
            else HeadingTurn(slot);
        } else {
            c.heading = HeadingToBall(slot);
        }
        if (pm.state != PS_STAND) Request(slot, GaitRow(4, 0), nullptr);
        pm.state = PS_STAND;
        b.PosCheck = CharMoveCheck;
        return;
    }
    KeeperRunRow(slot);
    if (BallControl.BallOwner != slot) HeadingTurn(slot);
    b.PosCheck = CharMoveCheckRun;
}
