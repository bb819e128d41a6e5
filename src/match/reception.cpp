// Loose-ball reception and take-over. Every frame the ball's path is sampled
// at each reception's contact time; a player standing where a sample fits
// starts that reception, glides into place during it and takes the ball at
// the contact, when it is within his reach there (or where it first touches
// him within that reach). A ball that anybody kicks, touches or turns before
// the contact ends the reception, and he decides again. A slow ball within
// reach is taken over without an animation.
#include "match/reception.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "engine/anim.h"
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
#include "match/teamquery.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

static const int32_t ReceptionRows[NUM_RECEPTIONS] = {64, 60, 61, 62, 63, 70};
ReceptionState Reception;

namespace {

void PlayControlSound(uint32_t scene, uint32_t sound, uint32_t volume) {
    SndPlay(SndScnGetSound(scene, sound), 0, nullptr, volume, 0);
}

// Indices into the tables.
constexpr int32_t R64 = 0, R60 = 1, R61 = 2, R62 = 3, R63 = 4, R70 = 5;

// The farthest a ball taken over may lie from where he will carry it.
constexpr float kTakeOverReach = 30.0f;

// Largest glide error, in glide steps, at which a glide snaps onto its target.
constexpr float kSnapSteps = 1.5f;
// The held ball's centre at or below this is down at the taker's feet.
constexpr float kHeldBallDown = 20.0f;

// Receptions are played only while the ball is live.
bool ReceptionsAllowed() { return MatchFlow.PlayRunning != 0; }

// Once somebody holds the ball it is no longer loose.
bool LooseBallTaken() { return BallControl.BallOwner >= 0; }

float GroundSpeed(const float* v) { return std::fmax(std::fabs(v[0]), std::fabs(v[2])); }

float HeadingFromTo(float fx, float fz, float tx, float tz) { return WrapAngle(TabHeading(tz - fz, tx - fx)); }

float ReceptionHeadingToBall(int32_t s) {
    const SceneRecord& r = PlayerBodies[s].Rec;
    return HeadingFromTo(r.X, r.Z, Ball.pos[0], Ball.pos[2]);
}

// A shot (or special shot) was the last kick: its ball is not received.
bool ShotWasLastKick() {
    const uint32_t input = Possession.lastKickClass >> 16;
    return input == SHOTINPUT_SHOT || input == SHOTINPUT_SUPER;
}

void TakeBall(int32_t s) {
    // He plays the ball in this frame: it is his, not a body in its way.
    PlayerFrame.PlayerMatches[s].frameStart = 0;
    BallControl.BallOwner = int8_t(s);
    Ball.pendingState = BALL_STATE_HELD;
    PlayerFrame.ControlMode[s] = CONTROL_OWNER;
    for (PlayerMatch& pm : PlayerFrame.PlayerMatches) pm.frameContact = 1;
}

// One axis of the take-over distance: zero when the ball passed the player
// between the two frames, else the nearer of the two differences.
float PassDistance(float ballNow, float ballBefore, float bodyNow, float bodyBefore) {
    const float now = ballNow - bodyNow, before = ballBefore - bodyBefore;
    if ((now < 0.0f) != (before < 0.0f)) return 0.0f;
    return std::fmin(std::fabs(now), std::fabs(before));
}

// The shared take-over; standing adds the standing player's rules.
int32_t TakeOver(int32_t s, bool standing) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    // A ball lying still (dead, or going nowhere whatever its state) is taken
    // also standing, as any take: where his carry holds it, at his feet.
    const bool still = Ball.state == BALL_STATE_DEAD || Ball.lyingStill;
    const float speed = still ? 0.0f : GroundSpeed(Ball.vel);
    if (!ReceptionsAllowed() || LooseBallTaken()) return 0;
    if (standing) {
        if (SlotIsKeeper(s) || (!Reception.ReceptionSwitch && !still) || speed > 480.0f) return 0;
    } else if (!Reception.ReceptionSwitch && speed > 720.0f) {
        return 0;
    }
    // A player kicking or in a contact move plays the ball by his move; one
    // felled to the ground cannot take it.
    if (pm.state == PS_KICK || pm.state == PS_MOVE || pm.state == PS_FALLEN) return 0;
    const SceneRecord& r = b.Rec;
    const float dx = PassDistance(Ball.pos[0], Ball.prevPos[0], r.X, b.PrevPos[0]);
    const float dz = PassDistance(Ball.pos[2], Ball.prevPos[2], r.Z, b.PrevPos[2]);
    if (!(dx < 80.0f && dz < 80.0f && Ball.pos[1] - r.Y < 40.0f)) return 0;
    const float toBall = ReceptionHeadingToBall(s);
    const float off = std::fabs(WrapAngle(toBall - r.Heading));
    if (off < 2.0f) HumanCtl.ControlSlots[s].heading = toBall;
    // A still ball beyond where a player may stand (against the boards) is
    // reached from as near as he may come: by what it lies beyond.
    float over[2] = {0.0f, 0.0f};
    if (still) PointOutsideInner(Ball.pos, over);
    if (!(dx < 20.0f + std::fabs(over[0]) && dz < 20.0f + std::fabs(over[1]))) return 0;
    if (!still && (off >= 2.0f || (SlotIsKeeper(s) && off >= 0.78f))) {
        if (!(std::fabs(Ball.pos[0] - r.X) < 20.0f && std::fabs(Ball.pos[2] - r.Z) < 20.0f)) return 0;
        if (standing && off >= 2.0f) {
            const float before = HeadingFromTo(r.X, r.Z, Ball.prevPos[0], Ball.prevPos[2]);
            if (std::fabs(WrapAngle(before - r.Heading)) >= 2.0f) return 0;
        }
    }
    if (!(speed < (Reception.FastBallSwitch ? 1200.0f : 600.0f))) return 0;
    // He carries the ball where his running clip holds it: a ball farther
    // from that point (one behind a runner, or bouncing over his feet) is out
    // of his reach.
    float held[3];
    if (b.Rec.Row < NPAnimations && BonePositionAt(s, held)) {
        const float hx = Ball.pos[0] - held[0], hy = Ball.pos[1] - held[1], hz = Ball.pos[2] - held[2];
        const float reach = kTakeOverReach + std::sqrt(over[0] * over[0] + over[1] * over[1]);
        if (hx * hx + hy * hy + hz * hz > reach * reach) return 0;
    }
    TakeBall(s);
    if (pm.state == PS_BRAKE) pm.state = PS_GAIT1;
    else if (pm.state == PS_START) pm.state = PS_GAIT3;
    return 1;
}

// The target and wanted heading for sample i; 1 when the slot stands close
// enough to start that reception.
bool SampleFits(int32_t s, int32_t i, bool ahead) {
    const ReceptionSample& smp = Reception.ReceptionSamples[i];
    const ReceptionAnim& a = Reception.ReceptionAnims[i];
    if (!smp.valid || !a.loaded) return false;
    const PlayerBody& b = PlayerBodies[s];
    const SceneRecord& r = b.Rec;
    const float here[3] = {r.X, r.Y, r.Z};
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(smp.pos[k] - here[k]) < 70.0f)) return false;
    float wanted;
    const bool velocityMatches =
        std::fabs(b.Velocity[0] - smp.vel[0]) < 4.0f && std::fabs(b.Velocity[2] - smp.vel[2]) < 4.0f;
    if ((GroundSpeed(smp.vel) >= 800.0f || !ahead) && !velocityMatches) {
        // Met against its flight.
        wanted = WrapAngle(TabHeading(-smp.vel[2], -smp.vel[0]) - a.endAngle);
    } else {
        wanted = WrapAngle(HeadingFromTo(r.X, r.Z, smp.pos[0], smp.pos[2]) - a.endAngle);
    }
    const float c = std::cos(wanted), sn = std::sin(wanted);
    const float* p = a.contactPoint;
    const float target[3] = {smp.pos[0] - (p[0] * c + p[2] * sn), smp.pos[1] - p[1],
                             smp.pos[2] - (-p[0] * sn + p[2] * c)};
    const float d[3] = {target[0] - here[0], target[1] - here[1], target[2] - here[2]};
    bool fits;
    switch (i) {
    case R64: fits = std::fabs(d[0]) < 20.0f && std::fabs(d[1]) < 8.0f && std::fabs(d[2]) < 20.0f; break;
    case R60:
    case R61: fits = std::fabs(d[0]) < 20.0f && std::fabs(d[1]) < 25.0f && std::fabs(d[2]) < 20.0f; break;
    case R62:
    case R63: fits = std::fabs(d[0]) < 35.0f && std::fabs(d[2]) < 35.0f && d[1] > -13.0f && d[1] < 10.0f; break;
    default: fits = std::fabs(d[0]) < 35.0f && std::fabs(d[2]) < 35.0f && d[1] > -25.0f && d[1] < 10.0f; break;
    }
    if (!fits) return false;
    ReceptionSlot& rs = Reception.ReceptionSlots[s];
    rs.wantedHeading = wanted;
    std::memcpy(rs.target, target, sizeof rs.target);
    return true;
}

bool TryReception(int32_t s, int32_t i, bool ahead) {
    if (!SampleFits(s, i, ahead)) return false;
    PlayerFrame.PlayerMatches[s].mayDecideInState11 = (i == R64 || i == R60 || i == R61) ? 1 : 0;
    ReceptionStart(s, ReceptionRows[i], Reception.ReceptionAnims[i].contactTime);
    return true;
}

// How far from a reception's contact point the ball may be at the contact and
// still be taken, by reception: along the ground, and below and above the
// point. They hold what the fit at the start allows and a frame's move of
// the ball more; a ball farther off is not his.
struct Reach {
    float ground, below, above;
};
constexpr Reach kReach[NUM_RECEPTIONS] = {
    {30.0f, 12.0f, 12.0f},  // 64, the sole
    {30.0f, 25.0f, 25.0f},  // 60, the inside of the foot
    {30.0f, 25.0f, 25.0f},  // 61, the same running
    {40.0f, 20.0f, 20.0f},  // 62, the thigh
    {40.0f, 20.0f, 20.0f},  // 63, the same running
    {40.0f, 30.0f, 30.0f},  // 70, the chest
};

// The sound of the ball brought under control, by its speed.
void ControlSound() {
    const float v = TabLength3D(Ball.vel);
    if (v > 600.0f) ReceptionSound(3, 8, 100);
    else if (v > 120.0f) ReceptionSound(3, 8, 50);
}

// Whether the loose ball is where the reception meets it now: near his
// contact point along the ground, at a height that part of him can play.
bool BallWithinReach(int32_t s, int32_t i, const float* ball = Ball.pos) {
    const PlayerBody& b = PlayerBodies[s];
    const float* p = Reception.ReceptionAnims[i].contactPoint;
    const float c = std::cos(b.Rec.Heading), sn = std::sin(b.Rec.Heading);
    const float at[3] = {b.Rec.X + p[0] * c + p[2] * sn, b.Rec.Y + p[1], b.Rec.Z - p[0] * sn + p[2] * c};
    const float dx = ball[0] - at[0], dz = ball[2] - at[2], dy = ball[1] - at[1];
    const Reach& r = kReach[i];
    return dx * dx + dz * dz <= r.ground * r.ground && dy >= -r.below && dy <= r.above;
}

// Moves value toward target by rate x seconds; snaps when within 1.5 steps.
// Returns true when it snapped.
// The step goes toward the target even when a push carried the player past
// it.
bool Glide(float& value, float target, float rate) {
    const float step = std::fabs(rate) * FrameSeconds;
    const float rest = target - value;
    if (std::fabs(rest) <= kSnapSteps * step) {
        value = target;
        return true;
    }
    value += rest > 0.0f ? step : -step;
    return false;
}

// Time into the reception: 0 until the body has switched to its row, so
// the time of the animation it leaves never counts as the contact.
float RowTime(int32_t s) {
    const PlayerBody& b = PlayerBodies[s];
    return b.Rec.Row == Reception.ReceptionSlots[s].row ? b.Rec.Time : 0.0f;
}

// A mate's pass that comes onto a running or standing player within the
// frame, untouched since it was played, is taken over where it touches him
// when the take-over takes it there and it touches him near where he carries
// it: his own take-over looks at the ball where the frame starts, and a pass
// reaching him within the frame struck him first and bounced off (a keeper's
// throw to a mate running to meet it came back off him into the keeper's
// goal). Near enough that the ball goes on to his carry in a step no longer
// than a take-over's, from where the frame found it as well.
constexpr float kTouchTakeReach = 22.0f;
constexpr float kTouchTakeFrom = 24.0f;

// The ball is a mate's pass (no shot) that nobody has touched since.
bool MatesUntouchedPass(int32_t s) {
    const int32_t kicker = Possession.lastKicker;
    return kicker >= 0 && kicker < NUM_PLAYER_SLOTS && kicker != s && SlotTeam(kicker) == SlotTeam(s) &&
           Possession.lastToucher == kicker && !ShotWasLastKick();
}

int32_t PassTakenAtTouch(int32_t s, const float* at) {
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    if (!MatesUntouchedPass(s) || !(st <= PS_STAND || st == PS_BRAKE) || PlayerFrame.PlayerMatches[s].frameContact ||
        !(std::isfinite(at[0]) && std::isfinite(at[1]) && std::isfinite(at[2])))
        return 0;
    float held[3];
    if (PlayerBodies[s].Rec.Row >= NPAnimations || !BonePositionAt(s, held)) return 0;
    const auto within = [&held](const float* p, float r) {
        const float dx = p[0] - held[0], dy = p[1] - held[1], dz = p[2] - held[2];
        return dx * dx + dy * dy + dz * dz < r * r;
    };
    if (!within(at, kTouchTakeReach) || !within(Ball.pos, kTouchTakeFrom)) return 0;
    // Untaken, the ball and his command stay as the frame left them.
    float from[3];
    std::memcpy(from, Ball.pos, sizeof from);
    const float heading = HumanCtl.ControlSlots[s].heading;
    std::memcpy(Ball.pos, at, sizeof from);
    const int32_t taken = TakeOver(s, st == PS_STAND);
    if (!taken) {
        std::memcpy(Ball.pos, from, sizeof from);
        HumanCtl.ControlSlots[s].heading = heading;
    }
    return taken;
}

}  // namespace

ReceptionSoundFn ReceptionSound = PlayControlSound;

int32_t ReceptionIndex(int32_t row) {
    for (int32_t i = 0; i < NUM_RECEPTIONS; ++i)
        if (ReceptionRows[i] == row) return i;
    return -1;
}

void ReceptionInit() {
    Reception = ReceptionState{};
    for (int32_t s = 0; s < 8; ++s) {
        // Unlike the zeros of the program's start, no slot has a row.
        Reception.ReceptionSlots[s].row = -1;
        PlayerFrame.PlayerMatches[s].frameWord = 0;
    }
    for (int32_t i = 0; i < NUM_RECEPTIONS; ++i) {
        ReceptionAnim& a = Reception.ReceptionAnims[i];
        a = ReceptionAnim{};
        const int32_t row = ReceptionRows[i];
        if (row >= NPAnimations) continue;
        const int32_t obj = PlayerAnims[row].Anim;
        if (obj < 0 || obj >= NPlayerObjects || !PlayerObjects[obj]) continue;
        a.contactTime = ScenePlayerAnimLength(obj);
        a.length2 = ScenePlayerAnimLength2(obj);
        a.duration = PlayerAnims[row].Duration;
        if (const float* b = PlayerAnimRefPointB(obj)) std::memcpy(a.contactPoint, b, sizeof a.contactPoint);
        const float* e = PlayerAnimRefPointA(obj);
        if (e && (e[0] != 0.0f || e[2] != 0.0f)) a.endAngle = WrapAngle(TabHeading(-e[2], -e[0]));
        // A reception without a contact key could never meet the ball.
        a.loaded = a.contactTime > 0.0f ? 1 : 0;
    }
    BallSetHeight(1, Reception.ReceptionAnims[R70].contactPoint[1]);
}

void BallLookAheadUpdate() {
    Reception.ReceptionStartedSlot = -1;
    const float x = std::fabs(Ball.pos[0]), z = std::fabs(Ball.pos[2]);
    Reception.BallOutOfPitch = (x > 625.0f || z > 437.5f) ? 1 : 0;
    Reception.BallNearLine = (x > 617.0f || z > 429.5f) ? 1 : 0;
    if (BallControl.BallOwner >= 0) {
        for (ReceptionSample& smp : Reception.ReceptionSamples) smp.valid = 0;
        return;
    }
    const bool shot = ShotWasLastKick();
    Reception.FastBallSwitch = shot ? 0 : 1;
    Reception.ReceptionSwitch = (Ball.lowApex && !(shot && Possession.lastKicker == Possession.lastToucher)) ? 1 : 0;
    const float limit = Reception.FastBallSwitch ? 1200.0f : 800.0f;
    for (int32_t i = 0; i < NUM_RECEPTIONS; ++i) {
        ReceptionSample& smp = Reception.ReceptionSamples[i];
        const ReceptionAnim& a = Reception.ReceptionAnims[i];
        smp.valid = 0;
        if (!a.loaded) continue;
        const float t = (a.contactTime + FrameMs) * 0.001f;
        if (!BallMoteGetState(t, 0, smp.pos, smp.vel, nullptr, nullptr)) continue;
        const float fastest = std::fmax(std::fabs(smp.vel[0]), std::fmax(std::fabs(smp.vel[1]), std::fabs(smp.vel[2])));
        smp.valid = (fastest < limit && !Reception.BallNearLine && MatchFlow.PlayActive) ? 1 : 0;
    }
}

int32_t ReceptionChoose(int32_t s) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (pm.state == PS_STATE11) return 1;
    const float heading = PlayerBodies[s].Rec.Heading;
    const bool ahead = std::fabs(WrapAngle(ReceptionHeadingToBall(s) - heading)) < MathHalfPi && Ball.vel[1] < 800.0f;
    const float speed = GroundSpeed(Ball.vel);
    const bool standing = pm.state == PS_STAND;
    if (Reception.ReceptionSwitch) {
        if (standing) {
            if (BallTakeOverStanding(s)) return 1;
            if (speed < 480.0f) return 0;
        } else {
            if (BallTakeOver(s)) return 1;
            if (speed < 720.0f) return 0;
        }
    }
    for (int32_t i : {R64, R60, R61})
        if (TryReception(s, i, ahead)) return 1;
    const bool running = pm.state <= PS_GAIT3 || pm.state == PS_START || pm.state == PS_BRAKE;
    if (standing) {
        for (int32_t i : {R62, R70})
            if (TryReception(s, i, ahead)) return 1;
        return 0;
    }
    if (running) {
        for (int32_t i : {R63, R70})
            if (TryReception(s, i, ahead)) return 1;
        return BallTakeOver(s);
    }
    return 0;
}

void ReceptionStart(int32_t s, int32_t row, float contactTime) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (LooseBallTaken() || pm.frameContact || !ReceptionsAllowed()) return;
    const int32_t i = ReceptionIndex(row);
    if (i < 0 || !(contactTime > 0.0f)) return;
    PlayerBody& b = PlayerBodies[s];
    ReceptionSlot& rs = Reception.ReceptionSlots[s];
    b.PosCheck = CharMoveCheck;
    rs.row = row;
    rs.contactTime = contactTime;
    // The glide takes two thirds of the time to the contact.
    const float k = 1500.0f / contactTime;
    const float here[3] = {b.Rec.X, b.Rec.Y, b.Rec.Z};
    for (int a = 0; a < 3; ++a) rs.rate[a] = (rs.target[a] - here[a]) * k;
    rs.turnRate = WrapAngle(rs.wantedHeading - (b.Rec.Heading + pm.AnimHeading)) * k;
    b.PendingAnim = row + 1;
    b.PendingKeys = nullptr;
    b.PendingImmediate = 1;
    b.Started = 1;
    pm.state = PS_STATE11;
    pm.frameWord = 1;
    rs.arrivedX = rs.arrivedZ = rs.arrivedCount = 0;
    rs.failed = rs.contactPassed = 0;
    rs.path = BallControl.BallPathServed;
    Reception.ReceptionStartedSlot = s;
    pm.circleAllowance = -10.0f;
    // An animation that ends at its contact has no time left to spend the
    // allowance in.
    const float after = Reception.ReceptionAnims[i].duration - contactTime;
    rs.allowanceRate = after > 0.0f ? -15.0f / after : 0.0f;
}

void ReceptionPlay(int32_t s) {
    CheckSlot(s);
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    PlayerBody& b = PlayerBodies[s];
    SlotFrameFlags& f = PlayerFrame.SlotFlags[s];
    ReceptionSlot& rs = Reception.ReceptionSlots[s];
    // 1. The reception fails once the ball is taken, he was hit, or receptions
    // are off.
    if (LooseBallTaken() || pm.frameContact || !ReceptionsAllowed()) rs.failed = 1;
    b.PosCheck = CharMoveCheckMove;
    pm.moveInnerWalls = 0;
    const int32_t i = ReceptionIndex(rs.row);
    if (i < 0) {
        // Not a reception this module started: back to standing.
        pm.state = PS_STAND;
        return;
    }
    // A ball kicked, touched or turned by anybody (or by the stands) before
    // the contact is no longer on the way he went to meet: he stops and
    // decides again.
    if (!rs.contactPassed && !rs.failed && BallControl.BallPathServed != rs.path) {
        rs.failed = 1;
        rs.arrivedCount = -1;
        pm.state = PS_STAND;
        b.PendingAnim = GaitRow(4, 0) + 1;
        b.PendingKeys = nullptr;
        b.PendingImmediate = 0;
        return;
    }
    // 2. Glide into place before the contact.
    if (!rs.contactPassed) {
        const float step = std::fabs(rs.turnRate) * FrameSeconds;
        const float rest = WrapAngle(rs.wantedHeading - b.Rec.Heading);
        if (std::fabs(rest) <= kSnapSteps * step) b.Rec.Heading = rs.wantedHeading;
        else b.Rec.Heading = WrapAngle(b.Rec.Heading + (rest > 0.0f ? step : -step));
        if (Glide(b.Rec.X, rs.target[0], rs.rate[0]) && !rs.arrivedX) {
            rs.arrivedX = 1;
            ++rs.arrivedCount;
        }
        if (Glide(b.Rec.Z, rs.target[2], rs.rate[2]) && !rs.arrivedZ) {
            rs.arrivedZ = 1;
            ++rs.arrivedCount;
        }
    }
    // 3. Nothing more in the frame the reception started.
    if (Reception.ReceptionStartedSlot == s) return;
    const ReceptionAnim& a = Reception.ReceptionAnims[i];
    if (RowTime(s) + FrameMs <= rs.contactTime) {
        // 4. Before the contact: busy unless he may decide.
        if (!pm.mayDecideInState11) f.busyAnim = 1;
    } else {
        // 5. From the contact on: take the ball when he reached his place, else miss.
        rs.contactPassed = 1;
        float far = 0.0f;
        const float here[3] = {b.Rec.X, b.Rec.Y, b.Rec.Z};
        for (int k = 0; k < 3; ++k) far = std::fmax(far, std::fabs(rs.target[k] - here[k]));
        // He takes it only where it is: within his reach at the contact.
        if (!rs.failed && ((rs.arrivedX && rs.arrivedZ) || (rs.row == 64 && far < 10.0f)) && BallWithinReach(s, i)) {
            ControlSound();
            TakeBall(s);
        } else {
            rs.arrivedCount = -1;
        }
        // 6. After the animation's second measure he is busy; before it a run
        // command leaves the reception, once a ball taken above the knee has
        // come down to his feet (the take's own drop), so that it does not
        // jump there.
        if (RowTime(s) >= a.length2) {
            if (!pm.mayDecideInState11) f.busyAnim = 1;
        } else if (BallControl.BallOwner == s && Ball.pos[1] > kHeldBallDown) {
            f.busyAnim = 1;
        } else {
            const ControlSlot& c = HumanCtl.ControlSlots[s];
            if (c.cmdClass == CMD_MOVE && c.gait <= 3) {
                // A run command leaves the reception early.
                pm.state = c.gait;
                b.PendingAnim = GaitRow(c.gait == 0 ? 0 : 1, 0) + 1;
                b.PendingKeys = nullptr;
                b.PendingImmediate = 0;
                return;
            }
        }
        pm.circleAllowance = std::fmax(pm.circleAllowance + rs.allowanceRate * FrameMs, -25.0f);
        pm.moveInnerWalls = 1;
    }
    // 7. Stand when the animation has ended.
    b.StandAnim = GaitRow(4, 0);
    if (b.AnimEnded && b.PendingAnim == 0) pm.state = PS_STAND;
}

int32_t ReceptionTakeAtTouch(int32_t s, const float* at) {
    if (s < 0 || s >= NUM_PLAYER_SLOTS || !at) return 0;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    if (pm.state == PS_MOVE) return MoveTouchAtBody(s, at);
    if (pm.state != PS_STATE11) return PassTakenAtTouch(s, at);
    const ReceptionSlot& rs = Reception.ReceptionSlots[s];
    const int32_t i = ReceptionIndex(rs.row);
    if (i < 0 || rs.failed || pm.frameContact || LooseBallTaken() || !ReceptionsAllowed()) return 0;
    if (!BallWithinReach(s, i, at)) return 0;
    ControlSound();
    TakeBall(s);
    return 1;
}

int32_t ReceptionCushions(int32_t s) {
    if (s < 0 || s >= NUM_PLAYER_SLOTS) return 0;
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    // A mate's pass nobody has touched since, met by a player on his feet
    // playing for the ball: running, standing, in a reception or a move.
    const bool playing = st <= PS_BRAKE || st == PS_MOVE || st == PS_STATE11;
    return playing && MatesUntouchedPass(s) ? 1 : 0;
}

int32_t BallTakeOver(int32_t s) {
    CheckSlot(s);
    return TakeOver(s, false);
}

int32_t BallTakeOverStanding(int32_t s) {
    CheckSlot(s);
    return TakeOver(s, true);
}

void ReceptionReset() {
    ReceptionInit();
    std::memset(Reception.ReceptionAnims, 0, sizeof Reception.ReceptionAnims);
    ReceptionSound = PlayControlSound;
}
