// Human control: binds input channels to player slots, moves them between
// footballers, and turns each channel's buttons and stick into the slot's
// command through small per-action state machines.
#include "match/humanctl.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "BallMote/BControl.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/recorder.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "match/devsel.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"

// Once per frame HumanCtlTick takes last frame's bindings, moves input channels to the players who
// should have them, reads the switch buttons, and then lets each bound slot's action table fill
// its ControlSlot before CommandFilter sees it. An action that needs several frames locks its slot
// through ActionLocks, and its step routine is called each frame until it ends itself.
// HumanCtlAfterAi then writes the receiver's return pass of a give-and-go. The tables must be
// filled by HumanCtlInitActions before the first tick; both HumanCtlReadChannels and HumanCtlReset
// do so.
HumanCtlState HumanCtl;
// Outfield off-ball, owner, set piece, keeper off-ball.
static ActionTable ActionTables[4];

namespace {

// Indexes into ActionTables. The keeper table serves a keeper only while he is neither owner nor
// set-piece taker; with the ball he uses the same tables as everyone else.
constexpr int32_t TABLE_OFF_BALL = 0;
constexpr int32_t TABLE_OWNER = 1;
constexpr int32_t TABLE_SET_PIECE = 2;
constexpr int32_t TABLE_KEEPER = 3;

// Joysticks of this kind give aftertouch from the stick's position rather
// than from how long it was pushed.
constexpr uint8_t KIND_ANALOG = 5;

// A charge ends on the first frame past its limit, so the power can slightly exceed 1: with 25 ms
// frames a shot held too long stops at 425 ms and gets 425 / 400 = 1.0625.
constexpr float kShotChargeMs = 400.0f;
constexpr float kPassChargeMs = 500.0f;

// ------------------------------------------------------------------ channels

bool ChannelValid(int32_t ch) { return ch >= 0 && ch < TotInputChannelCount() && TotInputCurrent != nullptr; }
// Indexes without a check, as do the helpers built on it: ask ChannelValid first. The action
// routines may rely on HumanCtlTick having done that.
const TotInputData& Rec(int32_t ch) { return TotInputCurrent[ch]; }
bool Held(int32_t ch, uint8_t bits) { return (Rec(ch).Action & bits) != 0; }
int32_t StickX(int32_t ch) { return Rec(ch).X; }
int32_t StickY(int32_t ch) { return Rec(ch).Y; }
bool Centred(int32_t ch) { return StickX(ch) == 0 && StickY(ch) == 0; }
uint8_t Kind(int32_t ch) { return vTotInpChn ? vTotInpChn[ch].Kind : 0; }

// A consumed button is not seen again this frame, nor until it is pressed anew.
void Consume(int32_t ch, uint8_t bits) {
    if (!ChannelValid(ch)) return;
    TotInputCurrent[ch].Action = uint8_t(TotInputCurrent[ch].Action & ~bits);
    TotInputClearBits(ch, 0, 0, bits, 0);
}

int32_t Sign(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

// The stick acts as seen on the screen: cameras that look along the pitch
// from one end mirror it for the side that plays toward the other.
float SignRule(int32_t slot, float v) {
    // Example: with camera 4 a team whose end is 0 gets 0.5 turned into -0.5, while the other team
    // keeps 0.5. Cameras outside 4 to 8 leave the value alone.
    const int32_t cam = CameraHost.Current;
    const uint32_t end = MatchFlow.TeamEnd[SlotTeam(slot)];
    if (((cam == 4 || cam == 6 || cam == 8) && end == 0) || ((cam == 5 || cam == 7) && end != 0)) return -v;
    return v;
}

// The stick's direction as a world heading through the active camera.
float StickHeading(int32_t ch) {
    // The stick must not be centred: the general case divides by its length. Callers test Centred
    // first or go through AimFromStick.
    const float x = float(StickX(ch)), y = float(StickY(ch));
    float h;
    // Cameras 6 and 7 take the heading straight from the two axes, half a turn apart from each
    // other. The rest scale the push to a fixed length of 0.1, so only its direction counts, and
    // turn it through the camera.
    if (CameraHost.Current == 6) {
        h = TabHeading(y, x);
    } else if (CameraHost.Current == 7) {
        h = TabHeading(-y, -x);
    } else {
        const float len = std::sqrt(x * x + y * y);
        const float dir[2] = {x * 0.1f / len, -y * 0.1f / len};
        float out[4];
        CameraDirToWorld(dir, out);
        h = TabHeading(out[2], out[0]);
    }
    return WrapAngle(h);
}

float AimFromStick(int32_t ch) { return Centred(ch) ? AIM_NONE : StickHeading(ch); }

void EndAction(int32_t slot) {
    // Only the lock is released. The ActionState keeps its old values, so each start routine must
    // set the fields its step reads.
    HumanCtl.ActionLocks[slot].running = 0;
    HumanCtl.ActionLocks[slot].step = nullptr;
}

bool KeeperHasBallInHands(int32_t slot) { return SlotIsKeeper(slot) && PlayerFrame.PlayerMatches[slot].inHands; }

// ------------------------------------------------------------------ one-shot entries

int32_t RunStart(ActionState*, int32_t s, int32_t ch) {
    // Stands last in its tables and returns 0, so it never locks the slot: the movement command is
    // made afresh on each frame in which no earlier entry takes over.
    ControlSlot& c = HumanCtl.ControlSlots[s];
    c.cmdClass = CMD_MOVE;
    c.turn = 0;
    const bool sprint = Held(ch, BTN_SPRINT);
    if (Centred(ch)) {
        // The heading is left as it was, so a player who stops keeps his last direction.
        c.gait = GAIT_STOP;
        c.confirmed = sprint;
    } else {
        c.gait = sprint ? 3 : 1;
        c.confirmed = sprint;
        c.heading = StickHeading(ch);
        // Each axis is judged alone. X 850 with Y 0 gives gait 2, but 600 on both gives gait 1,
        // although that push is about 849 long.
        if (c.gait == 1 && (std::abs(StickX(ch)) > 800 || std::abs(StickY(ch)) > 800)) c.gait = 2;
    }
    // The near button wins when both are held. SlotButtons has normally used these buttons up by
    // now, except for the ball owner and the keepers.
    c.sideStep = Held(ch, BTN_NEAR) ? -1 : (Held(ch, BTN_FAR) ? 1 : 0);
    // A keeper's moving gaits all become 0; the heading from the stick still stands.
    if (SlotIsKeeper(s) && c.gait < GAIT_STOP) c.gait = 0;
    return 0;
}

int32_t AimStart(ActionState*, int32_t s, int32_t ch) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    // Only the direction of the push counts: X 640 and X 90 both give 1. The taker turns on the
    // spot and no heading is written.
    c.turn = int8_t(Sign(float(StickX(ch))));
    c.gait = GAIT_STOP;
    c.cmdClass = CMD_MOVE;
    return 0;
}

int32_t TackleRequestStart(ActionState*, int32_t s, int32_t ch) {
    // ShotStart comes earlier in the table and leaves the shot button alone when another player
    // has the ball close by; that press arrives here. Consuming it keeps a held button from asking
    // for a tackle every frame, and returning 0 lets RunStart still command the movement.
    if (!PlayerFrame.SlotFlags[s].acted && !PlayerFrame.SlotFlags[s].busy && Held(ch, BTN_SHOOT)) {
        HumanCtl.TackleRequestStanding[s] = 1;
        Consume(ch, BTN_SHOOT);
    }
    return 0;
}

// ------------------------------------------------------------------ shots and long passes

// The owner and first-time rules shared by the kicks; false refuses.
bool KickStartRules(ActionState* st, int32_t s) {
    // An owner who has already acted this frame may not begin a kick unless a request is pending.
    // A player without the ball may always begin one: it is marked as a first-time kick and leaves
    // a request pending.
    if (BallControl.BallOwner == s) {
        if (PlayerFrame.SlotFlags[s].acted && !ActionRequests.AiRequestPending[s]) return false;
        st->firstTime = 0;
    } else {
        ActionRequests.AiRequestPending[s] = 1;
        st->firstTime = 1;
    }
    return true;
}

void ChargeStart(ActionState* st, int32_t s, int32_t ch) {
    HumanCtl.ControlSlots[s].altButton = 0;
    st->phase = 0;
    st->charge = 0.0f;
    st->phaseMs = 0.0f;
    // Devices without an analog stick add up how long it is pushed, so those sums must start from
    // zero. ShotStep reads an analog stick's position directly. firstTime was set by
    // KickStartRules just before and must not be cleared here.
    if (Kind(ch) != KIND_ANALOG) {
        st->stickXUsed = st->stickYUsed = 0;
        st->stickXTime = st->stickYTime = 0.0f;
    }
}

int32_t ShotStart(ActionState* st, int32_t s, int32_t ch) {
    if (!Held(ch, BTN_SHOOT) || KeeperHasBallInHands(s)) return 0;
    if (BallControl.BallOwner != s && BallControl.BallOwner >= 0 && Reception.ReceptionTarget != s) {
        // Close to an opponent's ball the button tackles instead.
        const SceneRecord& r = PlayerBodies[s].Rec;
        // The distance is the largest of the three axis differences, a box rather than a sphere.
        // Differences of 100, 20 and 140 give 140 and refuse the shot, though the straight
        // distance is about 173.
        const float d = std::fmax(std::fabs(Ball.pos[0] - r.X),
                                  std::fmax(std::fabs(Ball.pos[1] - r.Y), std::fabs(Ball.pos[2] - r.Z)));
        if (d < 150.0f) return 0;
    }
    if (!KickStartRules(st, s)) return 0;
    ChargeStart(st, s, ch);
    return 1;
}

int32_t LongPassStart(ActionState* st, int32_t s, int32_t ch) {
    // Unlike a shot, this is refused neither to a keeper with the ball in his hands nor near
    // another player's ball.
    if (!Held(ch, BTN_LONG)) return 0;
    if (!KickStartRules(st, s)) return 0;
    ChargeStart(st, s, ch);
    return 1;
}

// Phases 1 and 2 after a kick: a short pause, then the stick's X spins the
// ball for up to 200 ms.
int32_t Aftertouch(ActionState* st, int32_t s, int32_t ch) {
    // The lock stays on through both phases, so no other action of this slot, running included,
    // can start until the spin has been sent.
    ControlSlot& c = HumanCtl.ControlSlots[s];
    st->phaseMs += FrameMs;
    if (st->phase == 1) {
        if (st->phaseMs > 50.0f) {
            st->phase = 2;
            // The time starts again from zero, so the window for the stick does not include the
            // pause.
            st->phaseMs = 0.0f;
            c.spin = 0.0f;
        }
        return 1;
    }
    const int32_t x = StickX(ch);
    if (Kind(ch) == KIND_ANALOG) {
        // An analog stick is read once, on the first frame past 100 ms: X 500 gives a spin of 0.5
        // before mirroring.
        if (st->phaseMs <= 100.0f) return 1;
        c.spin = float(x) / 1000.0f;
    } else {
        // Other devices add up the push time, and opposite pushes cancel out. Pushed one way for
        // 150 ms of the window and centred for the rest, the spin is 150 / 200 = 0.75 in size.
        if (st->phaseMs <= 200.0f) {
            if (x > 0) c.spin -= FrameMs;
            else if (x < 0) c.spin += FrameMs;
            return 1;
        }
        c.spin /= 200.0f;
    }
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = KICK_SPIN;
    // Mirrored once, on the finished value; doing it while the time adds up would flip the sum
    // again on every frame.
    c.spin = SignRule(s, c.spin);
    EndAction(s);
    return 0;
}

// Charging phase of a shot or long pass; true while it goes on.
bool Charging(ActionState* st, int32_t s, int32_t ch, uint8_t button, bool recordStick) {
    st->charge += FrameMs;
    // The bar stops at full, while the charge itself is not capped.
    Hud.PowerBarValue[s] = std::fmin(st->charge / kShotChargeMs, 1.0f);
    // Only the first 100 ms of the charge count for the stick. ShotStep divides these sums by the
    // whole charge, so a push of 60 ms in a shot of 240 ms gives 0.25, and a longer charge weakens
    // the effect.
    if (recordStick && Kind(ch) != KIND_ANALOG && st->charge <= 100.0f) {
        const int32_t x = StickX(ch), y = StickY(ch);
        if (x != 0) {
            st->stickXUsed = int8_t(Sign(float(x)));
            st->stickXTime += x > 0 ? FrameMs : -FrameMs;
        }
        if (y != 0) {
            st->stickYUsed = int8_t(Sign(float(y)));
            st->stickYTime += y > 0 ? FrameMs : -FrameMs;
        }
    }
    ActionRequests.ShotRequests[s].charging = Held(ch, button);
    // Ends on release or on the first frame past the limit, whichever comes first.
    if (st->charge <= kShotChargeMs && Held(ch, button)) return true;
    ActionRequests.ShotRequests[s].charging = 0;
    // A button still held after the limit would otherwise start a new action as soon as this one
    // ends.
    Consume(ch, button);
    // Only the class of the command is set here; the caller must fill in the kick kind and its
    // values in the same frame.
    HumanCtl.ControlSlots[s].cmdClass = CMD_BALL_ACTION;
    return false;
}

int32_t ShotStep(ActionState* st, int32_t s, int32_t ch) {
    if (st->phase != 0) return Aftertouch(st, s, ch);
    if (Charging(st, s, ch, BTN_SHOOT, true)) return 1;
    ControlSlot& c = HumanCtl.ControlSlots[s];
    const uint32_t state = PlayerFrame.PlayerMatches[s].state;
    // A tap by an owner who stands or brakes is a feint and ends at once, without aftertouch. The
    // same 80 ms tap on the run is a shot with power 0.2.
    if (BallControl.BallOwner == s && PlayerFrame.ControlMode[s] == CONTROL_OWNER &&
        (state == PS_STAND || state == PS_BRAKE) && st->charge < 100.0f) {
        c.gait = KICK_FEINT;
        EndAction(s);
        return 0;
    }
    c.gait = KICK_SHOT;
    c.power = st->charge / kShotChargeMs;
    // A loose ball is never struck weakly.
    if (c.power <= 0.7f && BallControl.BallOwner < 0) c.power = 0.7f;
    // An analog stick gives lift and curve by its position at the moment of the kick; other
    // devices give the share of the charge spent pushing. Only the curve is then mirrored for the
    // camera.
    if (Kind(ch) == KIND_ANALOG) {
        c.lift = -float(StickY(ch)) / 1000.0f;
        c.curve = float(StickX(ch)) / 1000.0f;
    } else {
        c.lift = st->stickYTime / st->charge;
        c.curve = st->stickXTime / st->charge;
    }
    c.curve = SignRule(s, c.curve);
    // The kick is commanded, but the lock stays: from the next frame on, the phase leads to
    // Aftertouch.
    st->phase = 1;
    st->phaseMs = 0.0f;
    return 1;
}

int32_t LongPassStep(ActionState* st, int32_t s, int32_t ch) {
    if (st->phase != 0) return Aftertouch(st, s, ch);
    if (Charging(st, s, ch, BTN_LONG, false)) return 1;
    ControlSlot& c = HumanCtl.ControlSlots[s];
    c.gait = KICK_CROSS;
    c.power = st->charge / kShotChargeMs;
    // A tap of less than 100 ms asks for the short form: 80 ms gives power 0.2 and the flag, 120
    // ms gives 0.3 without it.
    c.shortFlag = st->charge < 100.0f;
    c.aimHeading = AimFromStick(ch);
    st->phase = 1;
    st->phaseMs = 0.0f;
    return 1;
}

// ------------------------------------------------------------------ passes

int32_t PassStart(ActionState* st, int32_t s, int32_t ch) {
    const bool b4 = Held(ch, BTN_PASS), b8 = Held(ch, BTN_PASS2);
    if (!b4 && !b8) return 0;
    // A keeper passes only with BTN_PASS, and so does a player without the ball. When somebody
    // else owns the ball, only the player it is meant for may prepare a first-time pass.
    if (SlotIsKeeper(s) && !b4) return 0;
    if (BallControl.BallOwner == s) {
        if (PlayerFrame.SlotFlags[s].acted && !ActionRequests.AiRequestPending[s]) return 0;
        st->firstTime = 0;
    } else {
        if (!b4) return 0;
        if (BallControl.BallOwner >= 0 && Reception.ReceptionTarget != s) return 0;
        ActionRequests.AiRequestPending[s] = 1;
        st->firstTime = 1;
    }
    // Remembers which button to watch for release; BTN_PASS wins when both are down.
    HumanCtl.ControlSlots[s].altButton = b4 ? 0 : 1;
    st->phase = 0;
    st->charge = 0.0f;
    st->phaseMs = 0.0f;
    return 1;
}

void PassCommand(int32_t s, int32_t ch, uint8_t kind, float aim) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = kind;
    c.aimHeading = aim;
    // Both pass buttons are used up, whichever began the pass, so the other one cannot start a
    // second pass right after. Callers must set power and flags themselves and return at once,
    // since the action is over.
    Consume(ch, BTN_PASS | BTN_PASS2);
    EndAction(s);
}

int32_t PassStep(ActionState* st, int32_t s, int32_t ch) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    // An owner who has acted by other means meanwhile loses the pass he was preparing. First-time
    // passes are exempt until their button is released.
    if (!st->firstTime && PlayerFrame.SlotFlags[s].acted && !ActionRequests.AiRequestPending[s]) {
        EndAction(s);
        return 0;
    }
    if (st->phase == 3) {
        // The direction wait: a push of the stick names the mate to pass to.
        Hud.PowerBarValue[s] = 1.0f;
        st->phaseMs += FrameMs;
        if (!Centred(ch) && st->phaseMs <= 200.0f) {
            // A chosen direction is sent as the heading plus AIM_MATE. If 200 ms go by with the
            // stick centred, the pass below goes out with a plain 0 instead.
            PassCommand(s, ch, KICK_MATE_PASS, StickHeading(ch) + AIM_MATE);
            return 0;
        }
        if (st->phaseMs > 200.0f) {
            PassCommand(s, ch, KICK_MATE_PASS, 0.0f);
            return 0;
        }
        return 1;
    }
    st->charge += FrameMs;
    // This bar runs down while the button is held: 125 ms shows 0.75 and 500 ms shows 0.
    Hud.PowerBarValue[s] = std::fabs(1.0f - st->charge / kPassChargeMs);
    const bool hands = KeeperHasBallInHands(s);
    // Held past the limit, the pass becomes a drive without waiting for release. A keeper with the
    // ball in his hands is excepted: for him the limit counts as a release further down.
    if (st->charge > kPassChargeMs && !hands) {
        c.power = st->charge / kPassChargeMs;
        c.altButton = 0;
        PassCommand(s, ch, KICK_DRIVE, AimFromStick(ch));
        return 0;
    }
    const uint8_t button = c.altButton ? BTN_PASS2 : BTN_PASS;
    if (Held(ch, button) && !(st->charge > kPassChargeMs && hands)) return 1;
    c.power = st->charge / kPassChargeMs;
    // From here the pass is treated as an ordinary one, so the test at the top can also drop it
    // during the direction wait.
    st->firstTime = 0;
    ActionRequests.AiRequestPending[s] = 0;
    if (!c.altButton) {
        if (!Centred(ch)) {
            c.aimHeading = StickHeading(ch);
            // With the stick pushed, a charge of 250 ms passes at once along the heading. After
            // 120 ms the direction wait comes first, and if the stick is still pushed on the next
            // frame it becomes a pass to a mate.
            if (st->charge >= 200.0f) {
                PassCommand(s, ch, KICK_PASS, c.aimHeading);
                return 0;
            }
        }
        st->phase = 3;
        st->phaseMs = 0.0f;
        return 1;
    }
    const uint32_t state = PlayerFrame.PlayerMatches[s].state;
    // The second button gives a short cross when the player has just begun to brake, or is in a
    // state up to PS_GAIT3 with the stick centred; otherwise it passes to a mate with no
    // direction.
    if ((state == PS_BRAKE && PlayerBodies[s].Rec.Time < 200.0f) || (state <= PS_GAIT3 && Centred(ch))) {
        c.shortFlag = 1;
        PassCommand(s, ch, KICK_CROSS, AIM_NONE);
    } else {
        PassCommand(s, ch, KICK_MATE_PASS, 0.0f);
    }
    return 0;
}

// ------------------------------------------------------------------ tackles and dives

int32_t TimedTackleStart(ActionState* st, int32_t s, int32_t ch) {
    if (PlayerFrame.SlotFlags[s].acted || PlayerFrame.SlotFlags[s].busy || !Held(ch, BTN_PASS2)) return 0;
    st->phaseMs = 0.0f;
    return 1;
}

int32_t TimedTackleStep(ActionState* st, int32_t s, int32_t ch) {
    st->phaseMs += FrameMs;
    // Winning the ball while the button is down calls the tackle off, and the press must not go on
    // to start a pass.
    if (BallControl.BallOwner == s) {
        Consume(ch, BTN_PASS2);
        EndAction(s);
        return 0;
    }
    if (st->phaseMs <= 400.0f && Held(ch, BTN_PASS2)) return 1;
    // The length of the press chooses the tackle: released after 180 ms it slides, after 300 ms it
    // is a body check. Past 400 ms it goes off by itself. The request lasts one frame, since
    // HumanCtlTick clears it before the actions run.
    if (st->phaseMs >= 250.0f) HumanCtl.TackleRequestBodyCheck[s] = 1;
    else HumanCtl.TackleRequestSliding[s] = 1;
    Consume(ch, BTN_PASS2);
    EndAction(s);
    return 0;
}

int32_t DiveStart(ActionState* st, int32_t s, int32_t ch) {
    if (PlayerFrame.SlotFlags[s].acted || PlayerFrame.SlotFlags[s].busy) return 0;
    if (!Held(ch, BTN_LONG | BTN_PASS)) return 0;
    // Here phase holds the button that began the dive, not a stage; DiveStep uses it for the
    // request bits and to consume that button. BTN_PASS wins over BTN_LONG.
    st->phase = Held(ch, BTN_PASS) ? BTN_PASS : BTN_LONG;
    st->phaseMs = 0.0f;
    return 1;
}

int32_t DiveStep(ActionState* st, int32_t s, int32_t ch) {
    st->phaseMs += FrameMs;
    if (BallControl.BallOwner == s) {
        EndAction(s);
        return 0;
    }
    if (st->phaseMs <= 100.0f && Held(ch, BTN_LONG | BTN_PASS)) return 1;
    // The stick is read only now, at release or after 100 ms, so a direction pushed just after the
    // button still counts. Cameras 2 and 3 turn it round once more. Just one of the three
    // direction flags ends up set.
    float x = SignRule(s, float(StickX(ch)));
    if (CameraHost.Current == 2 || CameraHost.Current == 3) x = -x;
    DiveRequest& d = KeeperSaves.DiveRequests[s];
    d.active = 1;
    d.countdownMs = 200.0f;
    d.dirNeg = x < 0.0f;
    d.dirCentre = x == 0.0f;
    d.dirPos = x > 0.0f;
    d.buttonBits = st->phase == BTN_PASS ? 2 : 4;
    Consume(ch, uint8_t(st->phase));
    EndAction(s);
    return 0;
}

// ------------------------------------------------------------------ the tables

void RunActionTable(int32_t s, int32_t ch) {
    ActionLock& lock = HumanCtl.ActionLocks[s];
    if (lock.running) {
        // The step's return value is not used. A step that is finished must call EndAction, or it
        // will be called again next frame.
        if (lock.step) lock.step(lock.state, s, ch);
        else lock.running = 0;
        return;
    }
    int32_t t;
    switch (PlayerFrame.ControlMode[s]) {
    case CONTROL_OWNER: t = TABLE_OWNER; break;
    case CONTROL_SET_PIECE: t = TABLE_SET_PIECE; break;
    default: t = SlotIsKeeper(s) ? TABLE_KEEPER : TABLE_OFF_BALL; break;
    }
    const ActionTable& table = ActionTables[t];
    // The order of the entries is their priority. The first start that answers yes and has a step
    // locks the slot, and that step runs from the next frame on. Entries without a step do their
    // work in the start and let the search go on.
    for (int32_t i = 0; i < table.count; ++i) {
        const ActionEntry& e = table.entries[i];
        if (e.start(&HumanCtl.ActionStates[s], s, ch) && e.step) {
            lock.running = 1;
            lock.step = e.step;
            lock.state = &HumanCtl.ActionStates[s];
            return;
        }
    }
}

// ------------------------------------------------------------------ channel moves

// A slot's binding (its device's place in the device table) moves; the
// device's input goes with it.
void MoveChannel(int32_t from, int32_t to) {
    // The target must have no channel, or its binding would be overwritten and that device would
    // drive nobody. Each caller picks a slot whose entry is negative.
    PlayerFrame.SlotChannel[to] = PlayerFrame.SlotChannel[from];
    PlayerFrame.SlotChannel[from] = -1;
}

// The channel moves with everything its player had started.
void MoveChannelWithRecords(int32_t from, int32_t to) {
    MoveChannel(from, to);
    HumanCtl.ControlSlots[to] = HumanCtl.ControlSlots[from];
    HumanCtl.ActionStates[to] = HumanCtl.ActionStates[from];
    HumanCtl.ActionLocks[to] = HumanCtl.ActionLocks[from];
    // The copied lock still points at the old slot's state; left so, the step would work on a
    // record that no longer belongs to it.
    HumanCtl.ActionLocks[to].state = &HumanCtl.ActionStates[to];
    for (ActionRequest* table : {ActionRequests.PassRequests, ActionRequests.ShotRequests}) {
        table[to] = table[from];
        // A kick request under way gets a fresh 700 ms for the new player, and the old slot's copy
        // is switched off so that it is not played twice.
        if (table[to].active) table[to].countdownMs = 700.0f;
        table[from].active = 0;
    }
    HumanCtlResetSlot(from);
}

int32_t KeeperOf(int32_t team) { return team * 4 + 3; }

// A restart a human does not take within the penalty taker's time is taken
// for him as the computer would take it: his slot is the computer's until
// the ball is played, and then his again.
constexpr float kRestartWaitMs = 10000.0f;
// A kick he began before then is his: a press takes about half a second to
// become a kick (the charge, the aim, the run-up). So that no kick keeps the
// restart waiting for ever, it has this long after the ten seconds.
constexpr float kRestartKickGraceMs = 2000.0f;
// Kept apart from HumanCtl, so HumanCtlReset has to clear it separately.
struct RestartHandOverState {
    int32_t slot = -1;     // the taker handed over, -1 none
    int32_t channel = -1;  // his slot's channel word, given back after the kick
    float waitMs = 0.0f;   // how long a human taker has held the restart
} RestartHandOver;

// The taker has a kick under way: a button's action running, a kick
// commanded and not yet played, or the kick's own movement.
bool RestartKickBegun(int32_t s) {
    // This runs before SlotButtons clears the commands, so cmdClass is still the one from the last
    // frame.
    return HumanCtl.ActionLocks[s].running || HumanCtl.ControlSlots[s].cmdClass == CMD_BALL_ACTION ||
           PlayerFrame.PlayerMatches[s].state == PS_KICK;
}

void RestartHandOverFrame() {
    RestartHandOverState& h = RestartHandOver;
    const int32_t taker = BallControl.BallOwner;
    const bool held = MatchStateIsRestart(MatchFlow.MatchStateCur) && taker >= 0 && taker < NUM_PLAYER_SLOTS &&
                      PlayerFrame.ControlMode[taker] == CONTROL_SET_PIECE;
    if (h.slot >= 0) {
        if (held && taker == h.slot) return;
        // The channel goes back only if the slot is still unbound, so a binding made in the
        // meantime is not overwritten.
        if (PlayerFrame.SlotChannel[h.slot] < 0) PlayerFrame.SlotChannel[h.slot] = h.channel;
        h = RestartHandOverState{};
        return;
    }
    if (!held || PlayerFrame.SlotChannel[taker] < 0) {
        h.waitMs = 0.0f;
        return;
    }
    h.waitMs += FrameMs;
    if (h.waitMs <= kRestartWaitMs) return;
    // A kick begun at 9.9 seconds delays the hand-over, but at 12 seconds at the latest the slot
    // is handed over even if the kick is still under way.
    if (h.waitMs <= kRestartWaitMs + kRestartKickGraceMs && RestartKickBegun(taker)) return;
    h.slot = taker;
    h.channel = PlayerFrame.SlotChannel[taker];
    // Without a channel the slot reads no device; the saved value is the only way back to it.
    PlayerFrame.SlotChannel[taker] = -1;
}

void KeeperHandBack() {
    for (int32_t team = 0; team < 2; ++team) {
        const int32_t k = KeeperOf(team);
        // A keeper keeps his channel while he has the ball or is marked as played by a human.
        // Otherwise it goes to the unbound outfield mate nearest the ball; if all three are bound,
        // it stays with him.
        if (PlayerFrame.SlotChannel[k] < 0 || BallControl.BallOwner == k || DeviceChoice.KeeperHuman[team]) continue;
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t m = HumanCtl.TeamOrder[team][i];
            if (PlayerFrame.SlotChannel[m] < 0) {
                MoveChannel(k, m);
                break;
            }
        }
    }
}

void OwnerTakesChannel() {
    if (BallControl.BallOwner >= 0 || !MatchFlow.PlayActive) {
        const int32_t owner = BallControl.BallOwner;
        if (owner < 0 || owner >= NUM_PLAYER_SLOTS || PlayerFrame.SlotChannel[owner] >= 0) return;
        const int32_t team = SlotTeam(owner);
        const int32_t k = KeeperOf(team);
        // The keeper's channel is the first choice for an unbound owner. Failing that, the mate
        // farthest from the ball gives up his, so that those near the play stay under control.
        if (PlayerFrame.SlotChannel[k] >= 0 && owner != k && !DeviceChoice.KeeperHuman[team]) {
            MoveChannel(k, owner);
            return;
        }
        for (int32_t i = 2; i >= 0; --i) {
            const int32_t m = HumanCtl.TeamOrder[team][i];
            if (m != owner && PlayerFrame.SlotChannel[m] >= 0) {
                MoveChannel(m, owner);
                return;
            }
        }
        return;
    }
    // A loose ball: the channels gather on the players nearest to it.
    for (int32_t team = 0; team < 2; ++team) {
        const int32_t* order = HumanCtl.TeamOrder[team];
        for (int32_t i = 0; i < 3; ++i) {
            // Example: with the order 2, 0, 1 and only slot 1 bound, its channel moves to slot 2.
            // The farthest bound player is taken first, and what he had started goes along, so a
            // button already down still counts.
            if (PlayerFrame.SlotChannel[order[i]] >= 0) continue;
            for (int32_t j = 2; j > i; --j) {
                if (PlayerFrame.SlotChannel[order[j]] >= 0) {
                    MoveChannelWithRecords(order[j], order[i]);
                    break;
                }
            }
        }
    }
}

// Buttons read before the commands: the display and the switches. Answers
// false when a switch ended the scan for this frame.
bool SlotButtons(int32_t s) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    // Cleared before the channel is checked, so slots without a device lose last frame's commands
    // too.
    c.aiFlag = 0;
    c.turnOnly = 0;
    c.cmdClass = CMD_NONE;
    c.kickNow = 0;
    c.switchRequest = 0;
    const int32_t ch = SlotDeviceChannel(s);
    if (!ChannelValid(ch)) return true;
    const int32_t team = SlotTeam(s);
    if (Held(ch, BTN_DISPLAY)) {
        HumanCtl.SideDisplayMode[team] = (HumanCtl.SideDisplayMode[team] + 1) % 3;
        if (MatchHost.PowerBarLabelsOn) MatchHost.PowerBarLabelsOn(HumanCtl.SideDisplayMode[team] != 0);
        if (MatchHost.PowerBarPlayerName) MatchHost.PowerBarPlayerName(team, HumanCtl.SideDisplayMode[team]);
        Consume(ch, BTN_DISPLAY);
    }
    if (SlotIsKeeper(s)) return true;
    const bool nearBtn = Held(ch, BTN_NEAR), farBtn = Held(ch, BTN_FAR);
    if (!nearBtn && !farBtn) return true;
    // With a loose ball OwnerTakesChannel already places the channels by distance, so the press is
    // only passed on as a request and no binding moves.
    if (BallControl.BallOwner < 0) {
        c.switchRequest = 1;
        Consume(ch, BTN_NEAR | BTN_FAR);
        return true;
    }
    if (BallControl.BallOwner == s) return true;
    const int32_t* order = HumanCtl.TeamOrder[team];
    int32_t to = -1;
    // Near takes the unbound mate closest to the ball, far the one farthest away; near wins when
    // both are pressed.
    if (nearBtn) {
        for (int32_t i = 0; i < 3 && to < 0; ++i)
            if (PlayerFrame.SlotChannel[order[i]] < 0) to = order[i];
        Consume(ch, BTN_NEAR | BTN_FAR);
    } else {
        for (int32_t i = 2; i >= 0 && to < 0; --i)
            if (PlayerFrame.SlotChannel[order[i]] < 0) to = order[i];
        Consume(ch, BTN_FAR);
    }
    if (to < 0) return true;
    MoveChannel(s, to);
    HumanCtlResetSlot(s);
    // The device may now sit on a slot the scan has not reached yet; going on would read its
    // buttons a second time in the same frame.
    return false;
}

bool ForcedToStand(int32_t s) {
    // Slots without a device are included, so their commands are wiped to a stand on every tick.
    if (!ChannelValid(SlotDeviceChannel(s)) || !MatchFlow.PlayActive) return true;
    if (MatchFlow.PlayRunning) return false;
    const uint32_t cur = MatchFlow.MatchStateCur;
    return cur == MATCH_PENALTY || (MatchFlow.MatchStateNextSet && MatchFlow.MatchStateNext == MATCH_PENALTY) ||
           MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT || cur == MATCH_KICK_OFF || cur == MATCH_PREPARE_TO_PLAY ||
           cur == MATCH_BEFORE_KICK_OFF || cur == MATCH_BEFORE_PENALTY_SHOOTOUT;
}

void StandCommand(ControlSlot& c) {
    // Zeroing alone would leave targetSlot at 0, which is a real player; hence the -1 below.
    std::memset(&c, 0, sizeof c);
    c.cmdClass = CMD_NONE;
    c.gait = GAIT_STOP;
    c.targetSlot = -1;
}

// ------------------------------------------------------------------ give-and-go

void OneTwoWatch() {
    if (!HumanCtl.OneTwo.active) return;
    const int32_t receiver = HumanCtl.OneTwo.receiver;
    // The first frame is excepted because the passer may still own the ball then.
    if (!HumanCtl.OneTwo.firstFrame && BallControl.BallOwner >= 0 && BallControl.BallOwner != receiver) {
        OneTwoCancel();
        return;
    }
    // Only a change of toucher matters. With passer 1 and receiver 2, the change to 2 marks the
    // ball as touched, and the next change, such as back to 1, ends the give-and-go. Anyone else
    // touching it before the receiver also ends it.
    if (Possession.lastToucher != HumanCtl.OneTwoSeenToucher) {
        HumanCtl.OneTwoSeenToucher = Possession.lastToucher;
        if (HumanCtl.OneTwo.touched) {
            OneTwoCancel();
            return;
        }
        if (Possession.lastToucher == receiver) {
            HumanCtl.OneTwo.touched = 1;
        } else if (!HumanCtl.OneTwo.firstFrame) {
            OneTwoCancel();
            return;
        }
    }
    const uint32_t st = PlayerFrame.PlayerMatches[receiver].state;
    // Once the receiver moves into his kick, OneTwoCommand stops repeating the pass order.
    if (st == PS_KICK || st == PS_MOVE) HumanCtl.OneTwo.kickSeen = 1;
    HumanCtl.OneTwo.firstFrame = 0;
}

void OneTwoCommand() {
    if (!HumanCtl.OneTwo.active || HumanCtl.OneTwo.kickSeen || HumanCtl.OneTwo.touched) return;
    const int32_t passer = HumanCtl.OneTwo.passer;
    ControlSlot& c = HumanCtl.ControlSlots[HumanCtl.OneTwo.receiver];
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[passer];
    const SceneRecord& r = PlayerBodies[passer].Rec;
    c.cmdClass = CMD_BALL_ACTION;
    c.gait = KICK_PASS;
    c.altButton = 0;
    c.targetSlot = passer;
    // The ball is aimed 50 units ahead of the passer along his present heading, worked out anew
    // each frame, while velocityRef points at the velocity saved when the give-and-go began.
    c.targetX = r.X + 50.0f * TabSin(pm.headingCopy);
    c.targetZ = r.Z + 50.0f * TabCos(pm.headingCopy);
    c.velocityRef = HumanCtl.OneTwo.passerVel;
    c.kickNow = 1;
}

}  // namespace

// The test for a negative slot is needed: with nobody handed over the record holds -1, and asking
// about slot -1 would otherwise answer yes.
bool RestartTakenForHuman(int32_t slot) { return slot >= 0 && slot == RestartHandOver.slot; }

// Answers the taker's team, or -1 when there is nothing to show, in which case msLeft is not
// written. After 4000 ms of waiting it gives 6000.
int32_t RestartHumanWait(float* msLeft) {
    const RestartHandOverState& h = RestartHandOver;
    // Handed over: the hand-over's own record, until the ball is played.
    if (h.slot >= 0) {
        if (msLeft) *msLeft = 0.0f;
        return SlotTeam(h.slot);
    }
    // His ten seconds are over once the wait reaches them, but the hand-over
    // comes only past them, and not while a kick he began is under way:
    // from that frame on there is nothing to count and nothing yet to say.
    const int32_t taker = BallControl.BallOwner;
    if (taker < 0 || taker >= NUM_PLAYER_SLOTS || h.waitMs <= 0.0f || h.waitMs >= kRestartWaitMs) return -1;
    if (msLeft) *msLeft = kRestartWaitMs - h.waitMs;
    return SlotTeam(taker);
}

// ------------------------------------------------------------------ entry points

void HumanCtlInitActions() {
    // Each table is its entry count, then {step, start} pairs in order of priority. The count must
    // match the list, since the search stops there.
    ActionTables[TABLE_OFF_BALL] = {6,
                                    {{ShotStep, ShotStart},
                                     {LongPassStep, LongPassStart},
                                     {PassStep, PassStart},
                                     {nullptr, TackleRequestStart},
                                     {TimedTackleStep, TimedTackleStart},
                                     {nullptr, RunStart}}};
    ActionTables[TABLE_OWNER] = {
        4, {{ShotStep, ShotStart}, {PassStep, PassStart}, {LongPassStep, LongPassStart}, {nullptr, RunStart}}};
    ActionTables[TABLE_SET_PIECE] = {
        4, {{ShotStep, ShotStart}, {PassStep, PassStart}, {LongPassStep, LongPassStart}, {nullptr, AimStart}}};
    ActionTables[TABLE_KEEPER] = {2, {{DiveStep, DiveStart}, {nullptr, RunStart}}};
}

void HumanCtlResetSlot(int32_t slot) {
    CheckSlot(slot);
    ControlSlot& c = HumanCtl.ControlSlots[slot];
    // Gait, turn and heading outlive the reset, so a player who loses his channel does not lose
    // the movement he was in.
    const uint8_t gait = c.gait;
    const int8_t turn = c.turn;
    const float heading = c.heading;
    std::memset(&c, 0, sizeof c);
    c.gait = gait;
    c.turn = turn;
    c.heading = heading;
    EndAction(slot);
}

void HumanCtlReadChannels() {
    HumanCtl.ReRead = 0;
    HumanCtl.HumanCtlKeyboardChannel = HumanCtl.HumanCtlJoystick5Channel = HumanCtl.HumanCtlJoystick4Channel = -1;
    int32_t players[MAX_DEVICE_SLOTS];
    int32_t count = 0;
    const int32_t n = TotInputCurrent ? TotInputChannelCount() : 0;
    for (int32_t ch = 0; ch < n; ++ch) {
        TotInputEnable(ch, 1);
        TotInputSetChannelMode(ch, INPUT_MODE_GAME);
        const uint8_t kind = vTotInpChn[ch].Kind;
        if (vTotInpChn[ch].MachineId == RemoteMachineId()) {
            if (kind == 1 && HumanCtl.HumanCtlKeyboardChannel < 0) HumanCtl.HumanCtlKeyboardChannel = ch;
            if (kind == 5 && HumanCtl.HumanCtlJoystick5Channel < 0) HumanCtl.HumanCtlJoystick5Channel = ch;
            if (kind == 4 && HumanCtl.HumanCtlJoystick4Channel < 0) HumanCtl.HumanCtlJoystick4Channel = ch;
        }
        if (kind != 2 && count < MAX_DEVICE_SLOTS) players[count++] = ch;
    }
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        // Every binding is about to change, so no running action may carry on with another
        // device's buttons.
        EndAction(s);
        PlayerFrame.SlotFlags[s].busyAnim = 0;
        HumanCtl.PrevChannel[s] = -1;
        PlayerFrame.SlotChannel[s] = -1;
        StandCommand(HumanCtl.ControlSlots[s]);
    }
    HumanCtlInitActions();
    // The device choice bound to the slots: every slot unbound, then the
    // order rows applied.
    DevSelSetPlayers(players, count);
    // Afterwards SlotChannel holds positions in the device table, not channel numbers;
    // SlotDeviceChannel gives the channel for a slot.
    DevSelClear();
    for (int32_t t = 0; t < 2; ++t) HumanCtl.TeamWithoutHuman[t] = DevSelCountAssigned(t) == 0 ? 1 : 0;
}

int32_t HumanCtlTick() {
    if (PlaySuspended) {
        // Channels are read again on the first tick after the pause, since the devices may have
        // changed.
        HumanCtl.ReRead = 1;
        return 0;
    }
    RestartHandOverFrame();
    // Reading again would rebind every slot, the one handed over included, so it waits with ReRead
    // still set until the hand-over is finished.
    if (HumanCtl.ReRead && RestartHandOver.slot < 0) HumanCtlReadChannels();
    // Must come before the ranking, which places the passer and receiver specially while the
    // give-and-go is active. The channel moves below in turn need this frame's ranking.
    OneTwoWatch();
    TeamRankByBallDistance();
    // While a restart is taken for a human, his channel waits for the kick.
    if (RestartHandOver.slot < 0) {
        KeeperHandBack();
        OwnerTakesChannel();
    }
    // Every slot, keepers included, starts the frame without last frame's
    // one-frame commands.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s)
        if (!SlotButtons(s)) {
            // After a switch the remaining slots are not scanned, but their one-frame commands
            // must still be cleared.
            for (int32_t r = s + 1; r < NUM_PLAYER_SLOTS; ++r) {
                ControlSlot& c = HumanCtl.ControlSlots[r];
                c.aiFlag = c.turnOnly = c.kickNow = c.switchRequest = 0;
                c.cmdClass = CMD_NONE;
            }
            break;
        }
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        SlotFrameFlags& f = PlayerFrame.SlotFlags[s];
        // busy shows what was marked in busyAnim since the last tick, and the mark then starts
        // afresh.
        f.busy = f.busyAnim;
        f.busyAnim = 0;
        ControlSlot& c = HumanCtl.ControlSlots[s];
        const int32_t mode = PlayerFrame.ControlMode[s];
        if (mode != HumanCtl.LastMode[s]) {
            // Changing between owner and off-ball does not reset the slot: a kicker loses the ball
            // during his own kick, and the aftertouch must go on. Other changes of mode drop the
            // running action.
            const bool offOwner = (mode == CONTROL_OFF_BALL && HumanCtl.LastMode[s] == CONTROL_OWNER) ||
                                  (mode == CONTROL_OWNER && HumanCtl.LastMode[s] == CONTROL_OFF_BALL);
            if (!offOwner) HumanCtlResetSlot(s);
            HumanCtl.LastMode[s] = mode;
        }
        const bool forced = ForcedToStand(s);
        if (forced) StandCommand(c);
        c.extra1 = 0;
        c.velocityRef = nullptr;
        c.targetSlot = -1;
        // The bar is full by default; a charging action below overwrites it.
        Hud.PowerBarValue[s] = 1.0f;
        HumanCtl.TackleRequestStanding[s] = HumanCtl.TackleRequestBodyCheck[s] = HumanCtl.TackleRequestSliding[s] = 0;
        const int32_t ch = SlotDeviceChannel(s);
        const bool live = ChannelValid(ch);
        // A hold skips the player's input for one frame and is cleared below. A running action is
        // only paused: its charge does not grow.
        if (live && !forced && !c.aiHold) {
            ActionRequests.AiRequestPending[s] = 0;
            RunActionTable(s, ch);
        }
        // When the device goes away its action ends too; otherwise the lock would resume an old
        // charge if a device came back.
        if (!live && HumanCtl.PrevChannel[s] >= 0) EndAction(s);
        HumanCtl.PrevChannel[s] = live ? ch : -1;
        c.aiHold = 0;
        CommandFilter(s);
    }
    return 1;
}

// Must be called after HumanCtlTick, which clears targetSlot and velocityRef on every slot each
// frame.
void HumanCtlAfterAi() { OneTwoCommand(); }

void TeamRankByBallDistance() {
    for (int32_t team = 0; team < 2; ++team) {
        float key[3];
        int32_t slot[3];
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t s = team * 4 + i;
            const SceneRecord& r = PlayerBodies[s].Rec;
            float x = r.X, z = r.Z;
            if (HumanCtl.OneTwo.active) {
                // The passer counts as at the ball and the receiver as far
                // away: the channel stays with the passer.
                if (s == HumanCtl.OneTwo.passer) x = Ball.pos[0], z = Ball.pos[2];
                else if (s == HumanCtl.OneTwo.receiver) x = 1875.0f;
            }
            const float dx = x - Ball.pos[0], dz = z - Ball.pos[2];
            // Squared distance on the ground is enough for ordering. Keepers, slots 3 and 7, are
            // not ranked.
            key[i] = dx * dx + dz * dz;
            slot[i] = s;
        }
        // Insertion sort: equal distances keep slot order.
        for (int32_t i = 1; i < 3; ++i)
            for (int32_t j = i; j > 0 && key[j] < key[j - 1]; --j) {
                std::swap(key[j], key[j - 1]);
                std::swap(slot[j], slot[j - 1]);
            }
        for (int32_t i = 0; i < 3; ++i) HumanCtl.TeamOrder[team][i] = slot[i];
    }
}

void OneTwoStart(int32_t passer, int32_t receiver) {
    CheckSlot(passer);
    CheckSlot(receiver);
    HumanCtl.OneTwo = OneTwoRecord{};
    HumanCtl.OneTwo.passer = passer;
    HumanCtl.OneTwo.receiver = receiver;
    // A copy, so the return pass uses the passer's speed at this moment even if he changes pace
    // later.
    std::memcpy(HumanCtl.OneTwo.passerVel, PlayerFrame.PlayerMatches[passer].velocityCopy,
                sizeof HumanCtl.OneTwo.passerVel);
    HumanCtl.OneTwo.active = 1;
    HumanCtl.OneTwo.firstFrame = 1;
    // Starting from the present toucher keeps the passer's own last touch from counting as a
    // change.
    HumanCtl.OneTwoSeenToucher = Possession.lastToucher;
}

void OneTwoCancel() {
    const bool had = HumanCtl.OneTwo.active;
    const int32_t receiver = HumanCtl.OneTwo.receiver;
    HumanCtl.OneTwo.active = 0;
    // The receiver's pass order is wiped only if a give-and-go was really active, so cancelling
    // with none running does not disturb a player's command.
    if (had && receiver >= 0 && receiver < NUM_PLAYER_SLOTS) StandCommand(HumanCtl.ControlSlots[receiver]);
}

void HumanCtlReset() {
    HumanCtl = HumanCtlState{};
    // A reset slot stands with no command, unlike the zeros of the program's
    // start; so does the give-and-go, with nobody passing or receiving.
    for (ControlSlot& c : HumanCtl.ControlSlots) StandCommand(c);
    HumanCtl.OneTwo.passer = HumanCtl.OneTwo.receiver = -1;
    RestartHandOver = RestartHandOverState{};
    HumanCtlInitActions();
}
