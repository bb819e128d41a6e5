// Kicks of the ball holder: accepting a ball-action command, the set-up of
// each kind, the turn toward the aim, the ball request at the contact instant
// and the follow-through back into a gait.
#include "match/kick.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmpitch.h"
#include "engine/anim.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/skill.h"
#include "match/slots.h"
#include "match/supershot.h"
#include "match/teamquery.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"

// Carries out the kicks of each player slot, from an accepted ball-action command to the return
// into a gait or standing. A command is latched in the slot's kick record, which the set-up then
// fills with an animation, a contact time and a turn toward the aim. Later updates turn the body,
// and once the animation reaches the contact time the launch request goes into Ball.launch, which
// all slots share. KickUpdate advances the running kick before it looks at the command, so a kick
// accepted in one update takes its first step in the next. KickInit has to run first, because
// zeroed records would name slot 0 as receiver.
KickState Kicks;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSpinStep = 0.5235988f;  // one spin unit: pi / 6
// Radians per second, like KickRecord::turnRate: TurnStep multiplies the rate by FrameSeconds.
constexpr float kMinTurnRate = 10.0f;

bool Moving(int32_t s) {
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    return st >= PS_GAIT1 && st <= PS_GAIT3;
}

bool KickHuman(int32_t s) { return PlayerFrame.SlotChannel[s] >= 0; }

// Heading from a point to another, x and z.
float KickHeadingTo(float fx, float fz, float tx, float tz) { return TabHeading(tz - fz, tx - fx); }

float KickBodyHeading(int32_t s) { return PlayerBodies[s].Rec.Heading; }

// The animation object of a wanted animation number, -1 when the number is
// no loaded row.
int32_t AnimObject(int32_t n) {
    // Animation numbers count from 1 and rows from 0, so number 50 reads row 49, and number 0
    // gives row -1 and is refused.
    const int32_t row = n - 1;
    if (row < 0 || row >= NPAnimations) return -1;
    const int32_t a = PlayerAnims[row].Anim;
    if (a < 0 || a >= NPlayerObjects || !PlayerObjects[a]) return -1;
    return a;
}

// The number stays in PendingAnim until the animation is taken up. KickExecute holds the contact
// back while it is nonzero, since Rec.Time would still belong to the previous animation.
void WantAnim(int32_t s, int32_t n) {
    PlayerBody& b = PlayerBodies[s];
    b.PendingAnim = n;
    b.PendingKeys = nullptr;
    b.Started = 1;
}

// The kick's animation, its contact time and the heading of the foot's
// contact point. Without the animation the kick still runs: a short contact
// time and the foot straight ahead.
void TakeAnim(KickRecord& k, int32_t n, bool storeHeading) {
    k.anim = AnimObject(n);
    k.contactTime = k.anim >= 0 ? ScenePlayerAnimLength(k.anim) : 0.0f;
    // Written as a negated test so that a NaN length also falls back to 100. SetupTurn divides by
    // this time, so it must not be zero.
    if (!(k.contactTime > 0.0f)) k.contactTime = 100.0f;
    if (!storeHeading) return;
    k.contactHeading = 0.0f;
    if (k.anim >= 0) {
        const float* a = PlayerAnimRefPointA(k.anim);
        // The reference point is negated before its heading is taken. A point at x = z = 0 has no
        // direction and leaves the heading at 0.
        if (a && (a[0] != 0.0f || a[2] != 0.0f)) k.contactHeading = TabHeading(-a[2], -a[0]);
    }
}

// Settles the heading, picks the animation and sets the turn toward the aim.
void SetupTurn(int32_t s, int32_t kind, float heading) {
    KickRecord& k = Kicks.KickRecords[s];
    // A heading above AIM_NO_DIRECTION means that no direction was given: the animation is chosen
    // for a turn of 0 and the body's own heading becomes the aim.
    const float turnAim = heading > AIM_NO_DIRECTION ? 0.0f : WrapAngle(heading - KickBodyHeading(s));
    if (heading > AIM_NO_DIRECTION) heading = KickBodyHeading(s);
    const int32_t n = KickChooseAnim(s, kind, turnAim);
    WantAnim(s, n);
    // A shot keeps the contact heading it had: its aim is a point in the
    // goal, and the wind-up's re-aim turns the body toward it.
    TakeAnim(k, n, kind != KICK_SHOT);
    // The foot's contact point, not the body, has to face the aim. With an aim of 1.0 and a
    // contact heading of 0.2 the body turns to 0.8.
    k.bodyHeading = WrapAngle(heading - k.contactHeading);
    float turn = WrapAngle(k.bodyHeading - KickBodyHeading(s));
    // A shot with more than a quarter turn to the positive side goes round the other way: a turn
    // of 2.0 becomes about -4.28, which over 400 ms gives a rate of about -10.7.
    if (kind == KICK_SHOT && turn > kPi / 2.0f) turn -= 2.0f * kPi;
    // The turn is spread over the time to the contact, then raised to the minimum rate. A turn of
    // 2.0 in 400 ms would be 5 per second, so it runs at 10 and is done after 200 ms.
    k.turnRate = turn * 1000.0f / k.contactTime;
    if (std::fabs(k.turnRate) < kMinTurnRate) k.turnRate = turn >= 0.0f ? kMinTurnRate : -kMinTurnRate;
    k.turnDone = 0;
}

void KickSpecialLook(int32_t s, int32_t on) {
    if (PlayerBodies[s].SceneObject) ScenePlayerSetAnim(s, on);
}

// Aims a lofted kick by heading and distance. Clearing hasTarget matters because the record is
// reused and may still hold the point of an earlier kick.
void Lofted(float heading, float distance) {
    BallLaunch& l = Ball.launch;
    l.lofted.heading = heading;
    l.lofted.distance = distance;
    l.lofted.hasTarget = 0;
}

void LoftedTarget(float x, float z) {
    BallLaunch& l = Ball.launch;
    l.lofted.targetX = x;
    l.lofted.targetZ = z;
    l.lofted.hasTarget = 1;
}

void SetupShot(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    k.spinOpen = 1;
    KickSpecialLook(s, SuperShotTeamFlag(s) || SpecialMoveForCharacter(s, 0) ? 1 : 0);
    // The aim is settled before the turn because the heading is taken from the target it writes.
    // For a computer player it can draw a random number, so a second call could give another
    // point.
    KickShotAim(s, Ball.launch.shot.target);
    const PlayerBody& b = PlayerBodies[s];
    SetupTurn(s, KICK_SHOT,
              KickHeadingTo(b.CurPos[0], b.CurPos[2], Ball.launch.shot.target[0], Ball.launch.shot.target[2]));
}

void SetupDrive(int32_t s) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    if (c.aimHeading > AIM_NO_DIRECTION) c.aimHeading = KickBodyHeading(s);
    SetupTurn(s, KICK_DRIVE, c.aimHeading);
    KickSpecialLook(s, 0);
    // Power scales the distance linearly: 0.5 gives 400.
    Lofted(c.aimHeading, c.power * 800.0f);
    Ball.launch.lofted.curl = 0.0f;
    Ball.launch.lofted.targetHeight = 0.0f;
}

// Aims a pass along a heading, with its length from the power, or at the command's target point.
// toPoint records which was used, so that TurnAndAim refreshes the same form while the aim is
// still being changed.
void SetupPass(int32_t s, bool byHeading) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    KickRecord& k = Kicks.KickRecords[s];
    if (byHeading) {
        if (c.aimHeading > AIM_NO_DIRECTION) c.aimHeading = KickBodyHeading(s);
        Lofted(c.aimHeading, c.power * 800.0f);
        k.toPoint = 0;
    } else {
        const PlayerBody& b = PlayerBodies[s];
        c.aimHeading = KickHeadingTo(b.CurPos[0], b.CurPos[2], c.targetX, c.targetZ);
        LoftedTarget(c.targetX, c.targetZ);
        k.toPoint = 1;
    }
    SetupTurn(s, KICK_PASS, c.aimHeading);
    Ball.launch.lofted.curl = 0.0f;
    Ball.launch.lofted.targetHeight = 0.0f;
}

void SetupCross(int32_t s) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    KickRecord& k = Kicks.KickRecords[s];
    const PlayerBody& b = PlayerBodies[s];
    k.spinOpen = 1;
    // Only a human's charged cross follows the stick. A computer player, or a human command with
    // kickNow set, crosses to the target point, while a lob takes aimHeading as it stands in
    // either case.
    const bool byHeading = KickHuman(s) && !c.kickNow;
    if (!k.lob && !byHeading) c.aimHeading = KickHeadingTo(b.CurPos[0], b.CurPos[2], c.targetX, c.targetZ);
    if (c.aimHeading > AIM_NO_DIRECTION) c.aimHeading = KickBodyHeading(s);
    SetupTurn(s, KICK_CROSS, c.aimHeading);
    BallLaunch& l = Ball.launch;
    if (k.lob) {
        l.lob.apex = 140.0f;
        l.lob.distance = 180.0f;
        l.lob.heading = c.aimHeading;
        return;  // the lob's words are not the lofted kick's
    }
    if (byHeading) {
        // The 150 is a floor that even zero power reaches. Half power gives 556.25 from the foot
        // and 600 from the hands.
        Lofted(c.aimHeading, c.power * (PlayerFrame.PlayerMatches[s].inHands ? 900.0f : 812.5f) + 150.0f);
        l.lofted.leadTime = 0.0f;
        l.targetVel = nullptr;
        k.toPoint = 0;
    } else {
        LoftedTarget(c.targetX, c.targetZ);
        k.toPoint = 1;
    }
    l.lofted.curlAim = KickHuman(s) ? 1 : 0;
}

// The receiver point a mate pass leads: 20 units ahead of the receiver.
void ReceiverPoint(int32_t r, float* x, float* z) {
    const PlayerBody& b = PlayerBodies[r];
    const float h = PlayerFrame.PlayerMatches[r].headingCopy;
    *x = b.CurPos[0] + 20.0f * TabSin(h);
    *z = b.CurPos[2] + 20.0f * TabCos(h);
}

void SetupMatePass(int32_t s) {
    ControlSlot& c = HumanCtl.ControlSlots[s];
    KickRecord& k = Kicks.KickRecords[s];
    const PlayerBody& b = PlayerBodies[s];
    float tx = c.targetX, tz = c.targetZ;
    if (!KickHuman(s)) {
        c.aimHeading = KickHeadingTo(b.CurPos[0], b.CurPos[2], tx, tz);
    } else {
        int32_t r = -1;
        // A heading from 1000 up to AIM_NO_DIRECTION is a stick direction with AIM_MATE added to
        // it. Subtracting AIM_MATE gives back the plain heading for the search among the mates.
        if (c.aimHeading >= 1000.0f && c.aimHeading < AIM_NO_DIRECTION)
            r = TeamMateInDirection(s, c.aimHeading - AIM_MATE);
        else if (c.altButton) r = TeamNearestOutfieldMate(s);
        else r = TeamNearestMate(s);
        k.receiver = r;
        if (r < 0) {
            // Nobody to pass to: an ordinary pass along the stick's direction,
            // or the body's when the stick named none, carried by the charged
            // power. With no receiver there is no give-and-go to play.
            if (c.aimHeading >= 1000.0f && c.aimHeading < AIM_NO_DIRECTION)
                c.aimHeading = WrapAngle(c.aimHeading - AIM_MATE);
            else c.aimHeading = KickBodyHeading(s);
            // The kind is changed in the record itself, so the turn, the contact and the end all
            // treat it as a pass. With oneTwo left set, KickExecute would take the KickTurn path
            // for it.
            k.kind = KICK_PASS;
            k.oneTwo = 0;
            SetupPass(s, true);
            return;
        }
        tx = PlayerBodies[r].CurPos[0];
        tz = PlayerBodies[r].CurPos[2];
        c.aimHeading = KickHeadingTo(b.CurPos[0], b.CurPos[2], tx, tz);
    }
    // The pass's target is kept with the kick until its contact: the ball's
    // launch record is shared, and what moves the ball while he turns to the
    // pass writes over it (a pass went off toward his own goal).
    k.aim[0] = tx;
    k.aim[1] = 0.0f;
    k.aim[2] = tz;
    k.aim[3] = 0.0f;
    SetupTurn(s, KICK_MATE_PASS, c.aimHeading);
    const bool keeper = SlotIsKeeper(s);
    // A velocity supplied with the command takes precedence, together with its lead time, and
    // trackReceiver then stays 0 as KickAcceptCommand set it.
    if (c.velocityRef) {
        k.receiverVel = c.velocityRef;
        k.lead = float(c.extra1);
    } else {
        const int32_t r = k.receiver;
        // This is a pointer, so the launch reads the velocity as it stands at the contact and not
        // at the command. The range test keeps a missing receiver (-1) from indexing the slots.
        k.receiverVel =
            (KickHuman(s) || keeper) && r >= 0 && r < 8 ? PlayerFrame.PlayerMatches[r].velocityCopy : nullptr;
        k.trackReceiver = KickHuman(s) || keeper || c.aiWord ? 1 : 0;
    }
}

// Gives a shot or a cross its spin, once per kick, since spinOpen closes here. Before the contact
// the value waits in the record for Contact. While the launch request is still pending it is
// written into that request, and after that it goes out as a re-aim of the flying ball. A spin of
// 2 units is a curl of about 1.05.
void ApplySpin(int32_t s, bool cross) {
    KickRecord& k = Kicks.KickRecords[s];
    if (k.spinOpen != 1) return;
    k.spinOpen = 0;
    const float v = HumanCtl.ControlSlots[s].spin * kSpinStep;
    BallLaunch& l = Ball.launch;
    if (!k.launched) {
        k.spin = v;
    } else if (Ball.pendingState != BALL_STATE_NONE && l.command != LAUNCH_NONE) {
        k.spin = v;
        if (cross) l.lofted.curl = v;
        else l.shot.curl = v;
    } else {
        l.command = LAUNCH_REAIM;
        l.reaim.curl = v;
        l.reaim.arcHigh = 0;
    }
}

// Back into a gait or standing once the running animation has finished.
void ResetInto(int32_t s, uint32_t state) {
    PlayerSlotReset(s);
    // Written after the reset so that the wanted state stands whatever PlayerSlotReset leaves
    // behind. Clearing the kind below is what tells KickExecute that the kick is over.
    PlayerFrame.PlayerMatches[s].state = state;
    Kicks.KickRecords[s].kind = KICK_NONE;
}

// Names the animation to follow the kick on every frame, so a movement command given during the
// swing still counts. The state changes only when the running animation has ended, and the gait
// number is then used directly as the player state.
void FollowThrough(int32_t s) {
    const ControlSlot& c = HumanCtl.ControlSlots[s];
    PlayerBody& b = PlayerBodies[s];
    if (c.cmdClass == CMD_MOVE && c.gait < 5) {
        b.SecondAnim = GaitRow(c.gait, 0) + 1;
        if (b.AnimEnded) ResetInto(s, c.gait);
    } else {
        b.SecondAnim = GaitRow(4, 0) + 1;
        if (b.AnimEnded) ResetInto(s, PS_STAND);
    }
}

// One turn step toward bodyHeading.
void TurnStep(KickRecord& k, PlayerBody& b) {
    const float step = k.turnRate * FrameSeconds;
    const float rest = WrapAngle(k.bodyHeading - b.Rec.Heading);
    // When the step would reach or pass the goal, the heading is set exactly, so the body cannot
    // swing back and forth round it. At a rate of 10 and a frame of 0.02 s the step is 0.2, and a
    // rest of 0.15 is closed at once.
    if (std::fabs(step) >= std::fabs(rest)) {
        b.Rec.Heading = k.bodyHeading;
        k.turnDone = 1;
    } else {
        b.Rec.Heading = WrapAngle(b.Rec.Heading + step);
    }
}

// A body re-aimed turns the nearer way to its new heading when that is less
// than a quarter turn away (nearer a half turn either way will do).
void TurnNearWay(KickRecord& k, const PlayerBody& b) {
    const float rest = WrapAngle(k.bodyHeading - b.Rec.Heading);
    // Only the sign changes, the speed stays. With 0.5 left to turn and a rate of -10 the body
    // would otherwise go almost the whole way round.
    if (std::fabs(rest) < kPi / 2.0f) k.turnRate = rest > 0.0f ? std::fabs(k.turnRate) : -std::fabs(k.turnRate);
}

// Moves the kept aim to where the receiver is now. Without a valid receiver the aim and the
// heading stay as they were set up.
void MateAim(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    if (k.receiver < 0 || k.receiver >= 8) return;
    float x, z;
    ReceiverPoint(k.receiver, &x, &z);
    k.aim[0] = x;
    k.aim[2] = z;
    const PlayerBody& b = PlayerBodies[s];
    c.aimHeading = KickHeadingTo(b.CurPos[0], b.CurPos[2], x, z);
}

void TurnAndAim(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    PlayerBody& b = PlayerBodies[s];
    PlayerFrame.PlayerMatches[s].state = PS_KICK;
    // The turn stops at the contact or once it is done, but turnOnly keeps the aim and the body
    // following the command until the contact.
    if (!k.launched && !(k.turnDone && !c.turnOnly)) {
        if (c.turnOnly) {
            const PlayerBody& kb = PlayerBodies[s];
            BallLaunch& l = Ball.launch;
            if (k.kind == KICK_MATE_PASS) {
                MateAim(s);
            } else if (k.kind == KICK_PASS && !k.toPoint) {
                Lofted(c.aimHeading, c.power * 800.0f);
            } else if (k.kind == KICK_CROSS && !k.toPoint) {
                Lofted(c.aimHeading, c.power * (PlayerFrame.PlayerMatches[s].inHands ? 900.0f : 812.5f) + 150.0f);
                l.lofted.leadTime = 0.0f;
                l.targetVel = nullptr;
            } else {
                LoftedTarget(c.targetX, c.targetZ);
                l.lofted.leadTime = float(c.extra1);
                l.targetVel = c.velocityRef;
                // The lead and the velocity are kept in the record as well, because Contact writes
                // the launch from there and would otherwise bring back the old values.
                k.lead = float(c.extra1);
                k.receiverVel = c.velocityRef;
                c.aimHeading = KickHeadingTo(kb.CurPos[0], kb.CurPos[2], c.targetX, c.targetZ);
            }
            if (c.aimHeading <= AIM_NO_DIRECTION) {
                k.bodyHeading = WrapAngle(c.aimHeading - k.contactHeading);
                TurnNearWay(k, b);
            }
        } else if (k.kind == KICK_MATE_PASS && k.trackReceiver) {
            // Following a running receiver, too: a keeper turned the long way
            // round toward a mate behind him and threw as he faced his own
            // goal, the ball striking him and rolling in.
            MateAim(s);
            k.bodyHeading = WrapAngle(c.aimHeading - k.contactHeading);
            TurnNearWay(k, b);
        }
        TurnStep(k, b);
    }
    // If the ball is no longer his, the kick is marked as launched without a request. That keeps
    // Contact from kicking a ball he has lost, and lets KickCheckEnd finish the animation.
    if (BallControl.BallOwner != s) k.launched = 1;
    FollowThrough(s);
}

// The turn for a pass or mate pass with oneTwo set. It keeps the aim from the set-up and returns
// to standing only on a stop command with the animation ended.
void KickTurn(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    PlayerBody& b = PlayerBodies[s];
    if (!k.launched && !k.turnDone) TurnStep(k, b);
    if (HumanCtl.ControlSlots[s].gait == GAIT_STOP) {
        b.SecondAnim = GaitRow(4, 0) + 1;
        if (b.AnimEnded) ResetInto(s, PS_STAND);
    }
}

// Fills three components only. The shot, the lob and the ground pass clear the fourth themselves.
void StartPoint(float* p) {
    p[0] = Ball.pos[0];
    p[1] = Ball.pos[1];
    p[2] = Ball.pos[2];
}

// The ball request at the contact instant.
void Contact(int32_t s) {
    KickRecord& k = Kicks.KickRecords[s];
    ControlSlot& c = HumanCtl.ControlSlots[s];
    BallLaunch& l = Ball.launch;
    const bool hands = PlayerFrame.PlayerMatches[s].inHands != 0;
    const int32_t kind = k.kind;
    // Other kinds leave before KickTouchSource, so they do not register a touch of the ball.
    if (kind != KICK_SHOT && kind != KICK_DRIVE && kind != KICK_PASS && kind != KICK_CROSS && kind != KICK_MATE_PASS)
        return;
    // The touch's source first: a special shot started below marks its own.
    KickTouchSource(s);
    switch (k.kind) {
    case KICK_SHOT:
        Ball.pendingState = 0;
        l.command = LAUNCH_SHOT;
        if (!KickHuman(s)) c.power = k.power;
        // Zero power still shoots at 800, half power at 1100 and full power at 1400.
        l.shot.speed = k.power * 600.0f + 800.0f;
        // spinOpen still set means that no spin came during the wind-up. k.spin may then be left
        // from an earlier kick and must not be used.
        l.shot.curl = k.spinOpen ? 0.0f : k.spin;
        l.shot.arcHigh = 0;
        l.shot.bend = 0.0f;
        StartPoint(l.shot.start);
        l.shot.start[3] = 0.0f;
        if (SpecialMoveForCharacter(s, 0)) SuperShotFrame(s);
        else if (SuperShotTeamFlag(s)) SuperShotStart(s);
        break;
    case KICK_DRIVE:
        Ball.pendingState = 1;
        l.command = LAUNCH_LOFTED;
        l.lofted.elevation = 0.15f;
        l.lofted.leadTime = 0.0f;
        l.targetVel = nullptr;
        StartPoint(l.lofted.start);
        l.lofted.hasTarget = 0;
        break;
    case KICK_PASS:
        Ball.pendingState = 2;
        l.command = LAUNCH_LOFTED;
        l.lofted.elevation = 0.15f;
        l.lofted.leadTime = k.lead;
        l.targetVel = k.receiverVel;
        StartPoint(l.lofted.start);
        break;
    case KICK_CROSS:
        Ball.pendingState = 2;
        if (k.lob) {
            l.command = LAUNCH_LOB;
            StartPoint(l.lob.pos);
            l.lob.pos[3] = 0.0f;
        } else {
            l.command = LAUNCH_LOFTED;
            l.lofted.targetHeight = hands ? 40.0f : 60.0f;
            l.lofted.elevation = hands ? 0.4f : 0.5233f;
            l.lofted.curl = k.spinOpen ? 0.0f : k.spin;
            StartPoint(l.lofted.start);
            l.lofted.leadTime = k.lead;
        }
        l.targetVel = k.receiverVel;
        break;
    case KICK_MATE_PASS: {
        KickMatePassLaunch(s, l);
        StartPoint(l.ground.start);
        l.ground.start[3] = 0.0f;
        const int32_t r = k.receiver;
        // A give-and-go starts only when none is running and the receiver is a valid slot that no
        // human controls and that is not a keeper.
        if (k.oneTwo && !HumanCtl.OneTwo.active && r >= 0 && r < 8 && PlayerFrame.SlotChannel[r] < 0 &&
            !SlotIsKeeper(r))
            OneTwoStart(s, r);
        break;
    }
    default: return;
    }
    // From here on the kick cannot reach the contact again, and the animation is allowed to end.
    k.launched = 1;
    PlayerFrame.ControlMode[s] = CONTROL_OFF_BALL;
}

// A movement command breaks the feint off at once, while without one it plays to its end. The
// standing animation is requested after the reset, so the reset cannot discard it.
void FakeStep(int32_t s) {
    const ControlSlot& c = HumanCtl.ControlSlots[s];
    PlayerBody& b = PlayerBodies[s];
    if (c.cmdClass == CMD_MOVE && c.gait != GAIT_STOP) {
        ResetInto(s, PS_STAND);
        b.PendingAnim = GaitRow(4, 0) + 1;
        return;
    }
    if (b.AnimEnded) ResetInto(s, PS_STAND);
}

}  // namespace

void KickMatePassLaunch(int32_t s, BallLaunch& l) {
    CheckSlot(s);
    KickRecord& k = Kicks.KickRecords[s];
    // The ball gets the aim without any lead, with the velocity and lead time passed beside it.
    // Only afterwards is the record's own aim moved ahead, so the order of the two matters.
    l.ground.target[0] = k.aim[0];
    l.ground.target[1] = 0.0f;
    l.ground.target[2] = k.aim[2];
    l.ground.target[3] = 0.0f;
    const float dx = k.aim[0] - Ball.pos[0], dz = k.aim[2] - Ball.pos[2];
    const float t = KickTableTime(TABLE_AUTOPASS, std::sqrt(dx * dx + dz * dz));
    Ball.pendingState = 2;
    l.command = LAUNCH_GROUND;
    l.ground.leadTime = k.lead;
    // The computer's own goal line, on the side opposite to the one KickShotAim shoots at. A
    // human's pass gets 0 instead.
    l.ground.ownGoalX = KickHuman(s) ? 0.0f : (MatchFlow.TeamEnd[SlotTeam(s)] ? PITCH_HALF_X : -PITCH_HALF_X);
    l.targetVel = k.receiverVel;
    k.aim[1] = 0.0f;
    k.aim[3] = 0.0f;
    // The aim moves by the receiver's velocity over the ball's table time: 100 per second for 0.5
    // s is 50 units. A time that is not finite would spoil the aim, so it is left alone then.
    if (k.receiverVel && std::isfinite(t)) {
        k.aim[0] += k.receiverVel[0] * t;
        k.aim[2] += k.receiverVel[2] * t;
    }
}

void KickShotAim(int32_t s, float* out) {
    const ControlSlot& c = HumanCtl.ControlSlots[s];
    const bool endPlus = MatchFlow.TeamEnd[SlotTeam(s)] != 0;
    out[0] = endPlus ? -625.0f : 625.0f;
    out[3] = 0.0f;
    if (KickHuman(s)) {
        // A human's curve is a fraction of 113.5 across the goal, and its sign flips with the end
        // played toward, so the same stick side stays the same side for the shooter.
        out[2] = c.curve * 113.5f;
        if (!endPlus) out[2] = -out[2];
        // Two slopes meet at 34.5 for a lift of 0: a lift of -1 gives 15.5 and a lift of 1 gives
        // 103.5.
        out[1] = c.lift <= 0.0f ? c.lift * 19.0f + 34.5f : c.lift * 69.0f + 34.5f;
        return;
    }
    // The footballer's scatter of this frame: the aim error across the goal
    // and the aim height offset.
    const FootballerParams& skill = SlotParams(s);
    // For a computer player curve and lift are already a position across the goal and a height,
    // not fractions.
    float z = c.curve;
    out[1] = c.lift + skill.fieldFactorScaled;
    const float e = skill.fieldFactor;
    // An error that would carry the shot further from the middle is turned inward about half the
    // time: 80 with an error of 20 gives 60 or 100. The random number is drawn only when both
    // signs agree, so changing this test also shifts the later draws.
    if (((z > 0.0f && e > 0.0f) || (z < 0.0f && e < 0.0f)) && GameRand() % 100 < 50) z -= e;
    else z += e;
    out[2] = z;
}

// Picks the animation number, counted from 1, from the kind, the movement and the turn still to
// make. Holding the ball is tested before movement, as the hand animations serve both cases. For a
// mate pass, turns below 1.0 go ahead, those above 2.3 go behind, and the sign picks the side
// between: -1.5 gives 54 standing and 56 moving.
int32_t KickChooseAnim(int32_t s, int32_t kind, float turn) {
    const bool moving = Moving(s);
    const bool hands = PlayerFrame.PlayerMatches[s].inHands != 0;
    const KickRecord& k = Kicks.KickRecords[s];
    const float t = std::fabs(turn);
    switch (kind) {
    case KICK_SHOT:
        // Reads the power kept in the record, so KickAcceptCommand has to copy it before the
        // set-up runs.
        if (moving) return k.power >= 0.5f ? 49 : 48;
        return k.power >= 0.5f ? 47 : 19;
    case KICK_DRIVE: return moving ? 49 : 47;
    case KICK_PASS:
        if (hands) return 122;
        if (moving) return t <= 2.3f ? 51 : 57;
        return t <= 2.3f ? 50 : 52;
    case KICK_CROSS:
        if (hands) return 121;
        if (HumanCtl.ControlSlots[s].altButton && k.lob) return 108;
        if (moving) return k.lob ? 68 : 59;
        return k.lob ? 69 : 58;
    case KICK_MATE_PASS:
        if (hands) return 122;
        if (!moving) {
            if (t < 1.0f || k.oneTwo) return 50;
            if (t > 2.3f) return 52;
            return turn >= 0.0f ? 53 : 54;
        }
        if (t < 1.0f) return 51;
        if (t > 2.3f) return 57;
        return turn >= 0.0f ? 55 : 56;
    default: return 60;
    }
}

void KickTouchSource(int32_t s) {
    // The kicker plays the ball in this frame: his body does not turn it.
    PlayerFrame.PlayerMatches[s].frameStart = 0;
    Ball.launch.source = PlayerFrame.PlayerMatches[s].inHands ? LAUNCH_SOURCE_HANDS : 1;
    Ball.effectNext = -1;
    BControlKickRequested();
}

void KickCheckEnd(int32_t s) {
    PlayerBody& b = PlayerBodies[s];
    const int32_t row = b.Rec.Row;
    const int32_t a = row < NPAnimations ? PlayerAnims[row].Anim : -1;
    // A missing animation counts as length 0, so such a kick ends on the first check after its
    // launch with time on the clock.
    const float end = a >= 0 && a < NPlayerObjects && PlayerObjects[a] ? ScenePlayerAnimLength2(a) : 0.0f;
    // A kick ends only after its contact.
    if (Kicks.KickRecords[s].launched && b.Rec.Time > end) {
        const ControlSlot& c = HumanCtl.ControlSlots[s];
        if (c.cmdClass == CMD_MOVE && c.gait < GAIT_STOP) {
            ResetInto(s, c.gait);
            WantAnim(s, GaitRow(c.gait, 0) + 1);
        }
        PlayerFrame.SlotFlags[s].acted = 0;
    } else {
        // While this is set KickAcceptCommand refuses a new kick.
        PlayerFrame.SlotFlags[s].acted = 1;
    }
}

void KickRecordsReset() {
    for (KickRecord& k : Kicks.KickRecords) {
        k = KickRecord{};
        // An idle record is skipped until a command comes. The -1 values are needed because 0 is a
        // valid animation object and a valid slot.
        k.idle = 1;
        k.anim = -1;
        k.receiver = -1;
    }
}

void KickInit() {
    Kicks = KickState{};
    KickRecordsReset();
    for (int32_t s = 0; s < 8; ++s) {
        ActionRequests.PassRequests[s] = ActionRequest{};
        ActionRequests.ShotRequests[s] = ActionRequest{};
        // Requests begin as done, so nothing is waiting to be carried out at the start.
        ActionRequests.PassRequests[s].done = ActionRequests.ShotRequests[s].done = 1;
        ActionRequests.AiRequestPending[s] = 0;
    }
}

void KickReset() { KickInit(); }

void KickUpdate(int32_t s) {
    CheckSlot(s);
    KickExecute(s);
    KickAcceptCommand(s);
}

// Latches a ball-action command and starts it as soon as the slot is free and play is running. The
// command's gait field carries the kind of kick here. A spin command leaves the latched kind alone
// and only marks spin as pending, so it can reach a kick already under way.
void KickAcceptCommand(int32_t s) {
    CheckSlot(s);
    ControlSlot& c = HumanCtl.ControlSlots[s];
    KickRecord& k = Kicks.KickRecords[s];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    SlotFrameFlags& f = PlayerFrame.SlotFlags[s];
    const bool action = c.cmdClass == CMD_BALL_ACTION;
    if (!action && k.idle == 1) return;
    if (action) {
        if (c.gait != KICK_SPIN) {
            if (pm.state == PS_KICK || pm.state == PS_MOVE || f.acted || f.actedBefore) return;
            // A target slot of -1 keeps the receiver already recorded, while any other number
            // outside 0 to 7 clears it.
            if (c.targetSlot != -1) k.receiver = c.targetSlot >= 0 && c.targetSlot < 8 ? c.targetSlot : -1;
            k.spinPending = 0;
            k.requestedKind = c.gait;
            k.oneTwo = c.altButton ? 1 : 0;
            k.lob = c.shortFlag ? 1 : 0;
            k.savedKickNow = int32_t(c.kickNow);
        } else {
            k.spinPending = 1;
        }
    }
    if (f.busy || !MatchFlow.PlayRunning) {
        // A blocked request stays open for a human, or for a computer at a set piece, and is tried
        // again on later updates without a new command. In open play the computer's record goes
        // idle and needs a fresh command.
        k.idle = !KickHuman(s) && PlayerFrame.ControlMode[s] != CONTROL_SET_PIECE ? 1 : 0;
        return;
    }
    k.ballAway = 0;
    k.idle = 1;
    // Restores the flag as it was when the request was latched, since the control slot may have
    // changed during a wait.
    c.kickNow = uint32_t(k.savedKickNow);
    const int32_t kind = k.requestedKind;
    switch (kind) {
    case KICK_SHOT:
    case KICK_DRIVE:
    case KICK_PASS:
    case KICK_CROSS:
    case KICK_MATE_PASS:
        if (BallControl.BallOwner != s) return;
        pm.ballAway = 0;
        k.kind = kind;
        // These fields are cleared before the set-up because the set-up fills some of them again.
        // A velocity pointer left from the last kick would lead this one after the wrong player.
        k.launched = 0;
        k.toPoint = 0;
        k.trackReceiver = 0;
        k.receiverVel = nullptr;
        k.lead = 0.0f;
        f.acted = 1;
        if (kind == KICK_SHOT) k.power = c.power;
        switch (kind) {
        case KICK_SHOT: SetupShot(s); break;
        case KICK_DRIVE: SetupDrive(s); break;
        case KICK_PASS: SetupPass(s, KickHuman(s) && !c.kickNow); break;
        case KICK_CROSS: SetupCross(s); break;
        default: SetupMatePass(s); break;
        }
        pm.state = PS_KICK;
        if (kind == KICK_DRIVE || kind == KICK_PASS || kind == KICK_MATE_PASS) k.spinPending = 0;
        // k.kind, not kind: a mate pass with no receiver has become a pass.
        if (k.kind == KICK_PASS || k.kind == KICK_CROSS) {
            k.lead = float(c.extra1);
            k.receiverVel = c.velocityRef;
        }
        break;
    case KICK_FEINT:
        if (BallControl.BallOwner != s) return;
        pm.ballAway = 0;
        k.kind = KICK_FEINT;
        pm.state = PS_KICK;
        f.acted = 1;
        WantAnim(s, 60);
        TakeAnim(k, 60, false);
        break;
    default: break;
    }
    // The request is used up, so a later update cannot start the same kick twice.
    k.requestedKind = KICK_NONE;
    // A spin that comes during a kick finds no requested kind, passes through the switch untouched
    // and acts on the kick in progress.
    if (k.spinPending) {
        ApplySpin(s, k.kind == KICK_CROSS);
        k.spinPending = 0;
    }
}

void KickExecute(int32_t s) {
    CheckSlot(s);
    KickRecord& k = Kicks.KickRecords[s];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    // When something else has changed the player's state, the kick is dropped here, before it can
    // reach its contact.
    if (k.kind == KICK_NONE || pm.state != PS_KICK) {
        k.kind = KICK_NONE;
        return;
    }
    b.PosCheck = CharMoveCheck;
    if (k.launched && !k.ballAway) {
        const float dx = b.Rec.X - Ball.pos[0], dz = b.Rec.Z - Ball.pos[2];
        // Set once the ball is more than 50 units from the kicker, and then kept for the rest of
        // the kick even if the ball comes back.
        if (dx * dx + dz * dz > 2500.0f) k.ballAway = 1;
    }
    pm.ballAway = uint32_t(k.ballAway);
    // A copy, because the turn functions below can end the kick and clear k.kind.
    const int32_t kind = k.kind;
    if (kind == KICK_FEINT) {
        b.SecondAnim = GaitRow(4, 0) + 1;
        // Keeps the slot busy until one frame before the feint's contact time. After that the flag
        // is left as it is.
        PlayerFrame.SlotFlags[s].acted = b.Rec.Time + FrameMs < k.contactTime ? 1 : PlayerFrame.SlotFlags[s].acted;
        FakeStep(s);
        return;
    }
    if (kind == KICK_MATE_PASS) Kicks.PassReceiver = k.receiver;
    if ((kind == KICK_PASS || kind == KICK_MATE_PASS) && k.oneTwo) KickTurn(s);
    else TurnAndAim(s);
    // The contact waits for the kick's own animation to run.
    if (!k.launched && b.PendingAnim == 0 && b.Rec.Time + FrameMs > k.contactTime) Contact(s);
    if (k.kind == KICK_NONE) return;
    // A pass with oneTwo set stays busy and skips KickCheckEnd, so its normal way out is KickTurn.
    if (kind == KICK_PASS && k.oneTwo) PlayerFrame.SlotFlags[s].acted = 1;
    else KickCheckEnd(s);
}
