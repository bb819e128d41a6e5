/*
 * Builds the ball's path as a chain of segments whose position and velocity can be computed for a
 * given time, then moves the ball along it. A launch clears the path and builds the first segment.
 * FinishSegment settles where that one ends, Extend chains on bounces and rolls until the ball
 * rests or the array is full, and ExitSearch and InterceptBuild then read the finished chain. The
 * per-frame advance walks this chain and, on meeting a face inside a segment, relaunches the ball
 * from the contact point. The path is shared state, so a launch replaces what earlier queries were
 * based on.
 */
#include "BallMote/ballpath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "matchstate/prgtrace.h"
#include "matchstate/touches.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

// The chain is segments[0] up to count, with the ball in segments[current]. localTime is counted
// from the start of that segment, not from the launch, which is why dropping passed segments
// leaves it unchanged.
BallPath BallMotePath;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kHalfG = BALL_GRAVITY * 0.5f;
constexpr float kFloor = 5.5f;        // the ball's centre on the ground
constexpr float kKickStart = 5.9f;    // a kicked ball starts at least this high
constexpr float kMinTarget = 110.0f;  // kicks aim at least this far
constexpr float kDefaultBend = 3.0f;
constexpr float kMaxKickSpeed = 1600.0f;
constexpr float kMergeTime = 0.005f;  // shorter segments are merged away
constexpr int32_t kMaxDepth = 4;      // nested hits in one advance
// The segment-end events for which a look-ahead in BallMoteGetState reports a hit point. Landing
// on the ground is not among them.
constexpr uint32_t kHitEvents = BEV_FRAME | BEV_BOARD | BEV_NET;

// Stored by one launch for a later re-aim.
float gStoredBend = kDefaultBend;
// A shot sets this to 0 and a lofted kick to its own flag; LAUNCH_REAIM reads it back, since the
// re-aim launch carries just a curl and an arc.
int32_t gStoredCurlAim = 0;
// The last ground pass: offset to the target, distance, heading.
float gPassDx = 0, gPassDz = 0, gPassDist = 0, gPassHeading = 0;
// Sounds of the segment ends passed in one advance.
BallSound gSoundQueue[3][5];
// Rows of gSoundQueue in use. BallMoteGetState zeroes it before an advance and again after playing
// the rows.
int32_t gSoundCount = 0;

BallPath& P = BallMotePath;

// Brings an angle into -pi to pi. The fmod first leaves less than one full turn, so a single
// correction is enough: 4.0 becomes 4.0 - 6.283 = -2.283.
float Wrap(float a) {
    if (std::fabs(a) >= kTwoPi) a = std::fmod(a, kTwoPi);
    if (a > kPi) a -= kTwoPi;
    else if (a < -kPi) a += kTwoPi;
    return a;
}

// A null out is skipped, so callers can hand their own optional output pointers straight through.
void BallmoteCopy3(float* out, const float* in) {
    if (out)
        for (int k = 0; k < 3; ++k) out[k] = in[k];
}

[[noreturn]] void EvalFailed() { FatalError("bGetMoteValues", "ballmote", __LINE__, "General Error", nullptr); }

// The earliest positive time at which origin + speed t + accel t^2 / 2
// reaches the target; 0 when it never does.
float RootChoice(const AxisMotion& m, float target) { return AxisTimeTo(m, target); }

// Zeroing alone would leave snapAxis at 0, which FinishSegment reads as "set x to snapValue"; -1
// means no coordinate is snapped.
void ResetSegment(BallSegment& s) {
    std::memset(&s, 0, sizeof s);
    s.spinTilt = 0.0f;
    s.surface = nullptr;
    s.snapAxis = -1;
    s.eventBits = 0;
}

// The height of a ball from y0 at rate vy over the floor F: whether it flies,
// with its landing time as the limit.
bool VerticalBuilder(AxisMotion& y, float y0, float vy, float floorY) {
    // The ball counts as flying if it is still more than 1 above the floor after 0.01 s. From 5.9
    // over a floor of 5.5 it therefore needs to rise faster than 60; anything slower is left to
    // roll or rest, which stops the chain from filling with tiny hops.
    y = {y0, vy, -BALL_GRAVITY, BALL_REST_TIME};
    if (y0 >= floorY && y0 + vy * 0.01f - kHalfG * 0.0001f > floorY + 1.0f) {
        const float t = RootChoice(y, floorY);
        if (t > 0.0f) {
            y.limit = t;
            return true;
        }
        y.limit = 0.0f;
        return false;
    }
    // The limit of 0 marks a ball that does not fly. Callers must replace this axis or try again,
    // because AxisEval refuses times beyond the limit.
    y = {floorY, vy, -BALL_GRAVITY, 0.0f};
    return false;
}

// Speeds and accelerations are zero and the limits are BALL_REST_TIME, so evaluating the segment
// gives the same point for any time up to that limit. The BALL_AT_REST bit is what ends the chain
// in Extend.
void RestSegment(BallSegment& s, const float* pos) {
    s.horizKind = HORIZ_AXES;
    s.onGround = 1;
    s.stateBits = BALL_AT_REST;
    s.duration = BALL_REST_TIME;
    s.horizTime = BALL_REST_TIME;
    s.axes.axisX = {pos[0], 0, 0, BALL_REST_TIME};
    s.axes.axisZ = {pos[2], 0, 0, BALL_REST_TIME};
    s.axisY = {pos[1], 0, 0, BALL_REST_TIME};
    s.snapAxis = -1;
}

// Takes the landing time first and lets the side walls shorten it. snapAxis and snapValue record
// which plane ended the flight, so FinishSegment can put the ball exactly on it. A false return
// tells NextSegment to set the ball on the floor and try again.
bool FlightSegment(BallSegment& s, float floorY, const float* pos, const float* vel) {
    s.stateBits = BALL_FLYING;
    if (!VerticalBuilder(s.axisY, pos[1], vel[1], floorY)) return false;
    s.snapAxis = 1;
    s.snapValue = floorY;
    float duration = s.axisY.limit;
    // Outside the clamp box the walls are left out and the flight ends by landing alone.
    if (!OutsideClampBox(pos, vel)) {
        // Landing, then the x wall, then the z wall: a later equal time wins.
        int32_t axis = 1;
        float value = floorY;
        if (std::fabs(vel[0]) > 0.4f) {
            const float wall = vel[0] > 0.0f ? BALL_CLAMP_X : -BALL_CLAMP_X;
            const float t = RootChoice({pos[0], vel[0], 0, 0}, wall);
            if (t > 0.0f && t <= duration) duration = t, axis = 0, value = wall;
        }
        if (std::fabs(vel[2]) > 0.4f) {
            const float wall = vel[2] > 0.0f ? BALL_CLAMP_Z : -BALL_CLAMP_Z;
            const float t = RootChoice({pos[2], vel[2], 0, 0}, wall);
            if (t > 0.0f && t <= duration) duration = t, axis = 2, value = wall;
        }
        s.snapAxis = axis;
        s.snapValue = value;
    }
    if (!(duration > 0.0f)) return false;
    s.duration = duration;
    s.axes.axisX = {pos[0], vel[0], 0, duration};
    s.axes.axisZ = {pos[2], vel[2], 0, duration};
    // The vertical limit must be cut along with the duration. NextSegment takes the larger of
    // horizTime and this limit, so a leftover landing time would carry the ball on through the
    // wall it has just reached.
    s.axisY.limit = duration;
    s.horizTime = duration;
    return true;
}

// Builds a roll that ends either when the ball slows to the floor's minimum speed or when it
// reaches an edge, whichever comes first. A ball too slow to roll gets a rest segment instead,
// which still counts as success.
bool RollingSegment(BallSegment& s, CollisionBox* floor, const float* pos, const float* vel) {
    s.stateBits = BALL_ROLLING;
    s.surface = floor;
    float minSpeed = 0.4f, decel = -8.0f;
    if (floor && (floor->flags & BEV_GROUND) && floor->params) {
        minSpeed = floor->params->minSpeed;
        decel = floor->params->rollDecel;
    }
    const float h = std::atan2(vel[2], vel[0]);
    // A positive deceleration is split along the heading, so both axes slow in proportion and the
    // roll stays straight. With velocity (30, 40) and a deceleration of 50, the accelerations are
    // (-30, -40).
    const float accel[2] = {decel != 0.0f ? -decel * std::cos(h) : 0.0f, decel != 0.0f ? -decel * std::sin(h) : 0.0f};
    const float v[2] = {vel[0], vel[2]};
    const float origin[2] = {pos[0], pos[2]};
    AxisMotion m[2];
    float stopAt[2] = {0, 0};
    bool moving[2];
    for (int i = 0; i < 2; ++i) {
        // An axis must be above the minimum speed both now and after 0.01 s of its acceleration;
        // otherwise it is held still. This avoids segments that would end almost at once.
        moving[i] = !(std::fabs(v[i]) <= minSpeed || std::fabs(v[i]) - 0.01f * std::fabs(accel[i]) <= minSpeed);
        if (moving[i]) {
            m[i] = {origin[i], v[i], accel[i], 0};
            if (accel[i] != 0.0f) stopAt[i] = ((v[i] > 0 ? minSpeed : -minSpeed) - v[i]) / accel[i];
        } else {
            m[i] = {origin[i], 0, 0, 0};
        }
    }
    if (!moving[0] && !moving[1]) {
        RestSegment(s, pos);
        return true;
    }
    // The earliest positive stop time ends the roll for both axes, so neither runs on into
    // reverse. A still axis keeps 0 and is ignored. With velocity (30, 40), accelerations (-30,
    // -40) and a minimum of 0.4, x stops at 0.987 s and z at 0.990 s, so 0.987 is used.
    float stop = 0.0f;
    for (float t : stopAt)
        if (t > 0.0f && (stop == 0.0f || t < stop)) stop = t;
    // This also takes in a stop still at 0, where neither axis gave a positive stopping time.
    if (stop <= 0.01f) {
        RestSegment(s, pos);
        return true;
    }
    // The edges the ball may reach before it stops.
    bool edges = true;
    float lo[2] = {-BALL_CLAMP_X, -BALL_CLAMP_Z}, hi[2] = {BALL_CLAMP_X, BALL_CLAMP_Z};
    // Outside the clamp box, a ball on a raised face is bounded by that face's own extent widened
    // by 5.6, so it can roll off the edge. On the ground out there no edge applies and the roll
    // ends by stopping.
    if (OutsideClampBox(pos, vel)) {
        if (floor && !(floor->flags & BEV_GROUND)) {
            lo[0] = floor->min[0] - 5.6f, hi[0] = floor->max[0] + 5.6f;
            lo[1] = floor->min[2] - 5.6f, hi[1] = floor->max[2] + 5.6f;
        } else {
            edges = false;
        }
    }
    float edgeTime = 0.0f, edgeValue = 0.0f;
    int32_t edgeAxis = -1;
    if (edges)
        for (int i = 0; i < 2; ++i) {
            if (!moving[i]) continue;
            const float e = v[i] > 0.0f ? hi[i] : lo[i];
            const float t = RootChoice(m[i], e);
            if (t > 0.0f && (edgeAxis < 0 || t < edgeTime)) edgeTime = t, edgeAxis = i * 2, edgeValue = e;
        }
    float duration;
    // An equal time counts as stopping. BEV_REST makes FinishSegment zero the end velocity, so the
    // segment that follows comes out at rest.
    if (edgeAxis < 0 || stop <= edgeTime) {
        duration = stop;
        s.eventBits |= BEV_REST;
        s.snapAxis = -1;
    } else {
        duration = edgeTime;
        s.snapAxis = edgeAxis;
        s.snapValue = edgeValue;
    }
    if (!(duration > 0.0f)) return false;
    s.duration = duration;
    s.horizTime = duration;
    m[0].limit = m[1].limit = duration;
    s.axes.axisX = m[0];
    s.axes.axisZ = m[1];
    s.axisY = {pos[1], 0, 0, duration};
    return true;
}

// The next segment from a ball state: it rolls on its floor, flies, or rests.
void NextSegment(BallSegment& s, const float* pos0, const float* vel0, bool freeBall) {
    ResetSegment(s);
    s.horizKind = HORIZ_AXES;
    s.onGround = 1;
    float pos[3] = {pos0[0], pos0[1], pos0[2]}, vel[3] = {vel0[0], vel0[1], vel0[2]};
    // A free ball is lifted to at least 5.9, a little over its resting height of 5.5. Segments
    // chained by Extend pass false and keep the height the collision left them.
    if (freeBall && pos[1] < kKickStart) pos[1] = kKickStart;
    // Each failed attempt takes something away: a failed roll loses its horizontal speed, and a
    // failed flight loses its vertical speed and is put on the floor. The next attempt therefore
    // falls to a simpler kind of motion.
    for (int attempt = 0; attempt < 4; ++attempt) {
        CollisionBox* floor = BoxFloorUnder(pos);
        const float floorY = (floor ? floor->min[1] : 0.0f) + kFloor;
        const float limit = (floor && floor->params) ? floor->params->bounceLimit : 40.0f;
        s.eventBits = 0;
        s.snapAxis = -1;
        // Within 1 of the floor, a vertical speed under the bounce limit is dropped and the ball
        // rolls. With the fallback limit of 40, a ball at 6.0 over a floor of 5.5 rolls when it
        // moves up or down at 30, while one at 60 is tried as a flight first.
        if (pos[1] <= floorY + 1.0f && std::fabs(vel[1]) < limit) {
            pos[1] = floorY;
            vel[1] = 0.0f;
            if (RollingSegment(s, floor, pos, vel)) break;
            vel[0] = vel[2] = 0.0f;
            continue;
        }
        s.surface = floor;
        if (FlightSegment(s, floorY, pos, vel)) break;
        vel[1] = 0.0f;
        pos[1] = floorY;
    }
    s.duration = std::max(s.horizTime, s.axisY.limit);
}

// ------------------------------------------------------------------ kicks

struct CurveGeometry {
    float target[3];
    float p1[3], p2[3];
    // L is the length of the curve's last handle and m * L that of its first, so m is also the
    // ratio of launch speed to arrival speed along the ground. d is the straight distance from
    // start to target.
    float m, L, d, spinHeading;
};

// Finds the inner control points of a cubic Bezier from start to target. The ball leaves turned by
// delta from the straight line and arrives turned by curl, on the other side of it. The target in
// g may differ from the one passed in, so callers must use the one in g.
void Curve(const float* start, const float* target, float curl, float bend, int32_t curlAim, CurveGeometry& g) {
    for (int k = 0; k < 3; ++k) g.target[k] = target[k];
    float dx = g.target[0] - start[0], dz = g.target[2] - start[2];
    float d = std::sqrt(dx * dx + dz * dz);
    float h = Wrap(std::atan2(dz, dx));
    // A nearer target is pushed out to 110 along the same heading, so one 30 away becomes one 110
    // away. This also keeps d above zero for the lengths derived from it.
    if (d < kMinTarget) {
        g.target[0] = start[0] + kMinTarget * std::cos(h);
        g.target[2] = start[2] + kMinTarget * std::sin(h);
        d = kMinTarget;
    }
    // m grows with distance, so long kicks lose more of their speed on the way. With a bend of
    // 0.0016 and d = 1000, m is 2.6; a straight kick then has L = 1000 / 4.6 = 217.4, a first
    // handle of 565.2 and a middle leg of 217.4.
    const float m = bend * d + 1.0f;
    const float c = std::fabs(curl);
    float L, delta = 0.0f;
    if (curl != 0.0f) {
        // u is the tangent of the leaving angle, and L places p2 where the leaving line and the
        // arrival line cross. With curl 0.3 and m = 2.6, u is 0.083 and the ball leaves 0.083 rad
        // to the other side. At zero curl the formula for L would be 0 / 0, hence the separate
        // straight case.
        const float u = std::sin(c) / (std::cos(c) + m);
        const float a = std::atan(u);
        L = d * u / ((u + std::tan(c)) * std::cos(c));
        delta = curl > 0.0f ? -a : a;
    } else {
        L = d / (m + 2.0f);
    }
    if (curlAim && delta != 0.0f) {
        // Turned so that the ball arrives where the player aimed.
        const float cs = std::cos(-delta), sn = std::sin(-delta);
        // The target is turned about the start by -delta, so the leaving direction h + delta falls
        // on the original line to the target. A rotation keeps the distance, so d, m and L still
        // hold, but h must be taken again.
        const float rx = g.target[0] - start[0], rz = g.target[2] - start[2];
        g.target[0] = start[0] + rx * cs - rz * sn;
        g.target[2] = start[2] + rx * sn + rz * cs;
        h = Wrap(std::atan2(g.target[2] - start[2], g.target[0] - start[0]));
    }
    g.p1[0] = start[0] + m * L * std::cos(h + delta);
    g.p1[1] = start[1];
    g.p1[2] = start[2] + m * L * std::sin(h + delta);
    // This is the arrival heading reversed, because p2 is laid out backward from the target.
    const float arrive = Wrap(Wrap(h + curl) + kPi);
    g.p2[0] = g.target[0] + L * std::cos(arrive);
    g.p2[1] = g.target[1];
    g.p2[2] = g.target[2] + L * std::sin(arrive);
    g.spinHeading = curl < 0.0f ? arrive - kPi / 2 : (curl > 0.0f ? arrive + kPi / 2 : 0.0f);
    g.m = m;
    g.L = L;
    g.d = d;
}

// Low and high elevation that carry a ball of speed v over reach R to a
// height difference dy; d is the straight start-target distance.
void Elevations(float R, float v, float dy, float d, float* low, float* high) {
    // The height reached over R is R * t - A * (1 + t * t), where t is the tangent of the
    // elevation; setting that to dy gives this quadratic. When it has no roots, the speed cannot
    // carry the ball there, and both angles become the direct line to the target.
    const float A = kHalfG * R * R / (v * v);
    float q1, q2;
    if (QuadRoots(A, -R, A + dy, &q1, &q2)) {
        *low = std::atan(q1);
        *high = std::atan(q2);
    } else {
        *low = *high = Wrap(std::atan2(dy, d));
    }
}

// The kicked flight from its curve and vertical speed. It holds for its
// whole duration: past the curve's time the ball goes on straight, and a
// ball that lands before the curve ends ends there; one that never leaves
// the floor keeps its height.
void KickedFlight(BallSegment& s, const float* start, const CurveGeometry& g, float curl, float vy, float horizTime) {
    // Joins the horizontal curve to a vertical motion that is independent of it. The two may end
    // at different times, which is why curveTime is kept apart from the segment's duration.
    s.horizKind = HORIZ_CURVE;
    for (int k = 0; k < 3; ++k) {
        s.curve.p0[k] = start[k];
        s.curve.p1[k] = g.p1[k];
        s.curve.p2[k] = g.p2[k];
        s.curve.p3[k] = g.target[k];
    }
    s.horizTime = horizTime;
    s.curve.curveTime = horizTime;
    // The spin runs between the same two lengths as the curve's handles, so it weakens as the ball
    // slows.
    s.spinFrom = g.m * g.L;
    s.spinTo = g.L;
    s.spinHeading = g.spinHeading;
    s.swerve = curl != 0.0f ? 1 : 0;
    s.onGround = 0;
    s.stateBits = BALL_KICKED;
    // The tangent of this tilt is 1, so a curled kick gets as much spin about the vertical as
    // about its horizontal axis.
    s.spinTilt = curl != 0.0f ? kQuarterPi : 0.0f;
    if (VerticalBuilder(s.axisY, start[1], vy, kFloor)) {
        s.duration = s.axisY.limit;
    } else {
        s.duration = horizTime;
        s.axisY = {kFloor, 0, 0, horizTime};
    }
}

void ShotSegment(BallSegment& s, const float* start0, const float* target, float speed, float curl, bool high,
                 float bend, int32_t curlAim) {
    ResetSegment(s);
    // The start is raised to 5.9, and the speed below is kept at 1 or more because it is used as a
    // divisor.
    float start[3] = {start0[0], std::max(start0[1], kKickStart), start0[2]};
    const float v = std::max(speed, 1.0f);
    CurveGeometry g;
    // The default bend of 3 gives 2 / 1250 = 0.0016, the same rate LoftedSegment uses. A bend of 1
    // gives equal handles and so no loss of speed.
    Curve(start, target, curl, (bend - 1.0f) / 1250.0f, curlAim, g);
    // The curve starts at a speed of 3 * m * L divided by its time, so R is the distance the ball
    // would cover in that time if it kept its launch speed. The elevation is solved over R, not
    // over the shorter distance d, to meet the target's height when the curve ends.
    const float R = 3.0f * g.m * g.L;
    float low, hi;
    Elevations(R, v, g.target[1] - start[1], g.d, &low, &hi);
    // The elevation is capped at 0.4 rad, about 23 degrees, for the high arc as well as the low
    // one. A capped shot passes under the height it was aimed at.
    const float e = std::min(high ? hi : low, 0.4f);
    // Dividing by the horizontal part of the speed makes the curve start at exactly that speed.
    // For a nearly flat straight shot at 800 with R = 1696, the curve lasts 2.12 s.
    KickedFlight(s, start, g, curl, std::sin(e) * v, R / (std::cos(e) * v));
}

struct LoftedArgs {
    float start[3];
    float target[3];
    float elevation, curl, targetHeight;
    int32_t curlAim;
};

// Works the other way round from ShotSegment: the elevation is given and the speed is derived from
// it. A speed cut to 1600 or below makes the curve last longer, so such a ball can land before
// reaching its target.
void LoftedSegment(BallSegment& s, const LoftedArgs& a) {
    ResetSegment(s);
    CurveGeometry g;
    Curve(a.start, a.target, a.curl, 0.0016f, a.curlAim, g);
    const float R = 3.0f * g.m * g.L;
    const float e = a.elevation;
    float v;
    // A target height of 0 means the ball comes back to its starting height, and the plain range
    // formula gives the speed. Any other height is raised to at least 5.5 and solved for directly.
    if (a.targetHeight == 0.0f) {
        const float s2 = std::sin(2.0f * e);
        v = s2 > 0.0f ? std::sqrt(R * BALL_GRAVITY / s2) : kMaxKickSpeed;
    } else {
        const float th = std::max(a.targetHeight, kFloor);
        // D is how far the ball must fall below its launch line by the time it has covered R. If D
        // is not positive, that line does not rise above the target, no speed fits, and the
        // maximum is used.
        const float D = std::tan(e) * R - (th - a.start[1]);
        const float ce = std::cos(e);
        v = D > 0.0f && ce != 0.0f ? std::sqrt(R * R * BALL_GRAVITY / (2.0f * D * ce * ce)) : kMaxKickSpeed;
    }
    v = std::min(v, kMaxKickSpeed);
    const float ce = std::cos(e);
    const float horizTime = ce * v > 0.0f ? R / (v * ce) : 0.0f;
    KickedFlight(s, a.start, g, a.curl, v * std::sin(e), horizTime);
}

// A pass led to where its receiver runs takes his run into its way: one to
// a mate running back toward his own goal was led past the keeper into it.
// Such a lead is not taken when the led way, held straight, would cross the
// passer's own goal line within the goal's frame; the pass then goes to the
// receiver's spot.
bool LeadIntoOwnGoal(float goalX, const float* start, float vx, float vz) {
    // A goalX of 0 switches the test off. The product also rules out a ball that moves away from
    // the line or along it, so vx is not zero in the division. From x = -400, z = 50 with velocity
    // (-200, -50) and a line at -600, the crossing is at z = 0.
    if (goalX == 0.0f || !((goalX - start[0]) * vx > 0.0f)) return false;
    return GoalInsideWidth(start[2] + vz * (goalX - start[0]) / vx);
}

// Builds a pass to a standing spot and then, if the receiver has a velocity, turns it to meet his
// run. With a lead accepted, it writes the new target back into the launch, so the caller's record
// changes.
void GroundPassSegment(BallSegment& s, BallLaunch& launch) {
    ResetSegment(s);
    float start[3] = {launch.ground.start[0], launch.ground.start[1], launch.ground.start[2]};
    float target[3] = {launch.ground.target[0], kFloor, launch.ground.target[2]};
    const float* lead = launch.targetVel;
    if (lead) {
        const float dx = target[0] - start[0], dz = target[2] - start[2];
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < kMinTarget) {
            const float h = std::atan2(dz, dx);
            target[0] = start[0] + kMinTarget * std::cos(h);
            target[2] = start[2] + kMinTarget * std::sin(h);
        } else {
            PitchClampMove(start, target);
        }
    }
    float dx = target[0] - start[0], dz = target[2] - start[2];
    float d = std::sqrt(dx * dx + dz * dz);
    const float h = std::atan2(dz, dx);
    // Stored for BallGroundPassGeometry before the lead is added and before a long pass is
    // shortened below.
    gPassDx = dx, gPassDz = dz, gPassDist = d, gPassHeading = h;
    s.horizKind = HORIZ_AXES;
    s.onGround = 1;
    const float ch = std::cos(h), sh = std::sin(h);
    bool rolled = false;
    // Short passes from near the ground roll and reach the target at 340; 115600 is 340 squared.
    // With a deceleration of 64 and d = 300, the ball starts at 392.4 and takes 0.82 s.
    if (d <= 350.0f && start[1] <= 6.5f) {
        const float a = CurrentPitch ? CurrentPitch->rollDecel : 64.0f;
        const float s0 = std::sqrt(2.0f * a * d + 115600.0f);
        const float duration = std::fabs(340.0f - s0) / a;
        s.axes.axisX = {start[0], ch * s0, -ch * a, duration};
        s.axes.axisZ = {start[2], sh * s0, -sh * a, duration};
        s.axisY = {kFloor, 0, 0, duration};
        s.horizTime = s.duration = duration;
        s.stateBits = BALL_ROLLING;
        rolled = true;
    } else {
        start[1] = std::max(start[1], kKickStart);
        // Longer or higher passes go as a low hop. The first landing is at most 700 away, and the
        // chain carries the ball on from there. The hop's height grows with distance: 14.3 up to
        // 350, 20.4 at 500 and 28.6 at 700.
        if (d > 700.0f) d = 700.0f;
        const float apex = d > 350.0f ? 14.3f * d / 350.0f : 14.3f;
        const float vy = start[1] <= apex ? std::sqrt(2.0f * BALL_GRAVITY * apex) : 0.0f;
        VerticalBuilder(s.axisY, start[1], vy, kFloor);
        const float duration = s.axisY.limit > 0.0f ? s.axisY.limit : 0.01f;
        // VerticalBuilder refused the flight, so the height is held for a nominal 0.01 s instead
        // of leaving a segment without length.
        if (!(s.axisY.limit > 0.0f)) s.axisY = {start[1], 0, 0, duration};
        s.axes.axisX = {start[0], ch * d / duration, 0, duration};
        s.axes.axisZ = {start[2], sh * d / duration, 0, duration};
        s.horizTime = s.duration = duration;
        s.stateBits = BALL_FLYING;
    }
    s.duration = std::max(s.horizTime, s.axisY.limit);
    if (lead) {
        // A positive lead time is used as given, a negative one adds its size to the pass's own
        // time, and zero uses that time alone. A pass of 0.8 s with -0.3 leads by 1.1 s.
        const float lt = launch.ground.leadTime;
        const float t = lt > 0.0f ? lt : (lt < 0.0f ? s.duration - lt : s.duration);
        float point[3] = {target[0] + lead[0] * t, target[1], target[2] + lead[2] * t};
        float lv[2] = {lead[0], lead[2]};
        float startCopy[3] = {start[0], start[1], start[2]};
        // If the led point is moved by the clamp, the receiver's velocity is replaced by the one
        // that takes the target to the clamped point in t, so the pass is not aimed beyond where
        // the ball may go.
        const bool clampedLead = PitchClampBall(point) != 0;
        const bool clampedStart = PitchClampBall(startCopy) != 0;
        if ((clampedLead || clampedStart) && t > 0.0f) {
            lv[0] = (point[0] - target[0]) / t;
            lv[1] = (point[2] - target[2]) / t;
        }
        // Adding his velocity to the ball's keeps the timing, since both are carried along by the
        // same amount. The result keeps its direction but is held between 272 and 1080: a sum of
        // 1200 is scaled by 0.9.
        float vx = s.axes.axisX.speed + lv[0], vz = s.axes.axisZ.speed + lv[1];
        const float len = std::sqrt(vx * vx + vz * vz);
        const float want = std::clamp(len, 272.0f, 1080.0f);
        if (len > 0.0f) vx *= want / len, vz *= want / len;
        else vx = want * ch, vz = want * sh;
        // Returning here leaves the segment and the launch target as they were for the pass to the
        // spot, because neither has been changed yet.
        if (LeadIntoOwnGoal(launch.ground.ownGoalX, start, vx, vz)) return;
        s.axes.axisX.speed = vx;
        s.axes.axisZ.speed = vz;
        if (rolled) {
            // Still slowing along the way it now rolls.
            const float a =
                std::sqrt(s.axes.axisX.accel * s.axes.axisX.accel + s.axes.axisZ.accel * s.axes.axisZ.accel);
            // The deceleration keeps its size but is turned to the new direction. Left along the
            // old heading, it would bend the roll.
            s.axes.axisX.accel = -a * vx / want;
            s.axes.axisZ.accel = -a * vz / want;
        }
        launch.ground.target[0] = start[0] + t * vx;
        launch.ground.target[2] = start[2] + t * vz;
    }
}

// ------------------------------------------------------------------ the chain

// Where a kicked flight meets its target: the end of its curve, or where it
// lands when that comes first. Shots aim at the goal line itself and fly on
// past it, so the line is judged here and not at the segment's end.
void KickedArrival(const BallSegment& s, float* point) {
    if (!BallMoteGetValues(s, std::min(s.curve.curveTime, s.duration), point, nullptr, nullptr)) EvalFailed();
}

// Accepts points up to 11 on either side of either goal line; the outer fabs and the inner one
// fold both sides and both ends into one test.
bool NearGoalLine(const float* p) { return std::fabs(std::fabs(p[0]) - PITCH_HALF_X) < 11.0f && GoalInsideMouth(p); }

// Settles how a segment ends and counts it into the path. The segment must already be in place at
// P.segments[P.count], because the count is raised here. endVel is the velocity after the
// collision, which is what the next segment starts from.
void FinishSegment(BallSegment& s) {
    if (!s.onGround) s.eventBits |= BEV_AIRBORNE;
    if (s.stateBits & BALL_AT_REST) {
        s.eventBits |= BEV_REST;
        if (!BallMoteGetValues(s, 0.0f, s.endPos, s.endVel, nullptr)) EvalFailed();
    } else {
        if (!BallMoteGetValues(s, s.duration, s.endPos, s.endVel, nullptr)) EvalFailed();
        // A ball that has stopped loses its leftover minimum speed. Otherwise the coordinate that
        // ended the segment is set exactly, so rounding in the time cannot leave it short of the
        // surface or beyond it when BoxResolve looks at it.
        if (s.eventBits & BEV_REST) s.endVel[0] = s.endVel[1] = s.endVel[2] = 0.0f;
        else if (s.snapAxis >= 0 && s.snapAxis <= 2) s.endPos[s.snapAxis] = s.snapValue;
        s.eventBits |= BoxResolve(s.endPos, s.endVel, s.sounds, &s);
    }
    s.endPos[3] = 1.0f;
    s.endVel[3] = 0.0f;
    float line[3];
    if (s.horizKind == HORIZ_CURVE) KickedArrival(s, line);
    else BallmoteCopy3(line, s.endPos);
    if (NearGoalLine(line)) s.eventBits |= BEV_GOAL_LINE;
    // Holds the bits of the latest segment, not a sum over the chain. Compact relies on this to
    // tell whether the path already ends at rest.
    P.pathBits = s.eventBits;
    P.pathTime += s.duration;
    if (++P.count == MAX_BALL_SEGMENTS) P.pathBits |= BPATH_FULL_A | BPATH_FULL_B;
}

void Extend() {
    // A chain of ever shorter segments could merge for ever; after this many
    // merges the short ones are kept.
    int32_t merges = 0;
    while (P.count >= 1 && P.count < MAX_BALL_SEGMENTS && !(P.segments[P.count - 1].stateBits & BALL_AT_REST)) {
        const BallSegment& last = P.segments[P.count - 1];
        // Built in a local variable because a merge writes the new segment over the very one its
        // start is read from.
        BallSegment next;
        NextSegment(next, last.endPos, last.endVel, false);
        if (last.duration < kMergeTime && merges < 32) {
            // The short one is merged away: the new segment takes its place.
            ++merges;
            P.pathTime -= last.duration;
            P.count -= 1;
        }
        P.segments[P.count] = next;
        FinishSegment(P.segments[P.count]);
    }
}

bool OnPitchXZ(const float* p) {
    return p[0] >= -PITCH_HALF_X && p[0] <= PITCH_HALF_X && p[2] >= -PITCH_HALF_Z && p[2] <= PITCH_HALF_Z;
}

// Where a leg a -> b crosses the goal line on the side of b.
bool LegCrossing(const float* a, const float* b, float* z) {
    // The line is picked from the side b lies on, so the order of the two points matters: callers
    // pass the outer end second. Two points on the pitch cannot cross, and a leg along the line is
    // refused before the division.
    if (OnPitchXZ(a) && OnPitchXZ(b)) return false;
    const float line = b[0] >= 0.0f ? PITCH_HALF_X : -PITCH_HALF_X;
    const float dx = b[0] - a[0];
    if (dx == 0.0f) return false;
    const float f = (line - a[0]) / dx;
    if (f < 0.0f || f > 1.0f) return false;
    *z = a[2] + f * (b[2] - a[2]);
    return true;
}

// The first time within the segment at which the ball's x reaches the line,
// or -1.
float TimeAtLine(const BallSegment& s, float line) {
    const int32_t steps = 64;
    float prevT = 0.0f;
    float p[3];
    for (int32_t i = 0; i <= steps; ++i) {
        const float t = s.duration * float(i) / float(steps);
        if (!BallMoteGetValues(s, t, p, nullptr, nullptr)) return -1.0f;
        if ((line > 0.0f && p[0] >= line) || (line < 0.0f && p[0] <= line)) {
            if (i == 0) return 0.0f;
            float lo = prevT, hi = t;
            for (int k = 0; k < 24; ++k) {
                const float mid = 0.5f * (lo + hi);
                BallMoteGetValues(s, mid, p, nullptr, nullptr);
                if ((line > 0.0f && p[0] >= line) || (line < 0.0f && p[0] <= line)) hi = mid;
                else lo = mid;
            }
            return hi;
        }
        prevT = t;
    }
    return -1.0f;
}

// Whether the ball passes the line below the bar: above 105 only behind the
// line or before it comes down in front of it.
bool UnderBar(const BallSegment& s, float line) {
    float p[3];
    const float t = TimeAtLine(s, line);
    if (t >= 0.0f) {
        BallMoteGetValues(s, t, p, nullptr, nullptr);
        return GoalBelowHeight(p[1]);
    }
    // The ball does not reach the line within this segment, so the height at the segment's end
    // decides.
    return GoalBelowHeight(s.endPos[1]);
}

// The largest distance behind the line the curve reaches within the segment.
bool CurveReaches(const BallSegment& s, float line) {
    float p[3];
    // The fraction of the curve flown before the segment ends. A ball that lands early does not
    // get to the rest of it, so extremes beyond this fraction are ignored.
    const float sEnd = s.curve.curveTime > 0.0f ? std::min(1.0f, s.duration / s.curve.curveTime) : 1.0f;
    // x'(u) is a quadratic in u; its roots and the ends hold the extremes.
    const float a0 = s.curve.p1[0] - s.curve.p0[0], a1 = s.curve.p2[0] - s.curve.p1[0],
                a2 = s.curve.p3[0] - s.curve.p2[0];
    const float qa = a0 - 2.0f * a1 + a2, qb = 2.0f * (a1 - a0), qc = a0;
    // The two slots for the roots start at -1, which the loop skips, so a missing root needs no
    // separate handling.
    float cand[4] = {0.0f, sEnd, -1.0f, -1.0f};
    QuadRoots(qa, qb, qc, &cand[2], &cand[3]);
    for (float u : cand) {
        if (u < 0.0f || u > sEnd) continue;
        if (!BallMoteGetValues(s, u * s.curve.curveTime, p, nullptr, nullptr)) continue;
        if ((line > 0.0f && p[0] >= line) || (line < 0.0f && p[0] <= line)) return true;
    }
    if (BallMoteGetValues(s, s.duration, p, nullptr, nullptr))
        return (line > 0.0f && p[0] >= line) || (line < 0.0f && p[0] <= line);
    return false;
}

// Judges a kicked segment by its control points first and evaluates the motion where those cannot
// settle it. On entry the point is set to the segment's end, and it is replaced once a crossing of
// the goal line is found.
int32_t CurveExit(const BallSegment& s, float* point) {
    const BallCurve& c = s.curve;
    for (int k = 0; k < 3; ++k) point[k] = s.endPos[k];
    if (!OnPitchXZ(c.p0)) return BEXIT_OUT;
    // A kick that starts within 11 of a goal line is judged by its target alone.
    if (std::fabs(std::fabs(c.p0[0]) - PITCH_HALF_X) < 11.0f) {
        for (int k = 0; k < 3; ++k) point[k] = c.p3[k];
        return GoalInsideMouth(c.p3) ? BEXIT_GOAL_LINE : BEXIT_OUT;
    }
    if (OnPitchXZ(c.p2) && OnPitchXZ(c.p3)) return BEXIT_STAYS;
    float z = 0.0f, line = 0.0f;
    bool found = false;
    // Keeps the crossing closest to the middle of the goal and ignores those outside its width. A
    // tie goes to the later leg.
    auto consider = [&](const float* a, const float* b) {
        float zc;
        if (!LegCrossing(a, b, &zc) || !GoalInsideWidth(zc)) return;
        if (!found || std::fabs(zc) <= std::fabs(z)) {
            z = zc;
            line = b[0] >= 0.0f ? PITCH_HALF_X : -PITCH_HALF_X;
            found = true;
        }
    };
    // A swerving kick is tested along the directions in which it leaves and arrives, and along the
    // straight line too unless both of those cross.
    if (s.swerve) {
        float zz;
        const bool leg1 = LegCrossing(c.p0, c.p1, &zz);
        const bool leg2 = LegCrossing(c.p3, c.p2, &zz);
        consider(c.p0, c.p1);
        consider(c.p3, c.p2);
        if (!leg1 || !leg2) consider(c.p0, c.p3);
        if (!found) return BEXIT_STAYS;
        point[0] = line;
        point[2] = z;
        // When both outer legs cross, the control points may lie beyond the line while the curve
        // itself turns back before it, so the real motion is checked.
        if (leg1 && leg2 && !CurveReaches(s, line)) return BEXIT_STAYS;
        return UnderBar(s, line) ? BEXIT_CURVE_GOAL : BEXIT_OUT;
    }
    consider(c.p0, c.p3);
    if (found) {
        point[0] = line;
        point[2] = z;
        return UnderBar(s, line) ? BEXIT_STRAIGHT_GOAL : BEXIT_OUT;
    }
    return OnPitchXZ(s.endPos) ? BEXIT_STAYS : BEXIT_OUT;
}

// The goal-line bit comes first because a shot flies on past the line, and its end point would
// otherwise be taken for a ball gone out.
int32_t SegmentExit(const BallSegment& s, float* point) {
    if (s.eventBits & BEV_GOAL_LINE) {
        if (s.horizKind == HORIZ_CURVE) KickedArrival(s, point);
        else BallmoteCopy3(point, s.endPos);
        return BEXIT_GOAL_LINE;
    }
    if (s.horizKind == HORIZ_AXES) {
        for (int k = 0; k < 3; ++k) point[k] = s.endPos[k];
        return OnPitchXZ(s.endPos) ? BEXIT_STAYS : BEXIT_OUT;
    }
    return CurveExit(s, point);
}

// Finds the first segment from the given index that leaves the pitch or meets the goal line.
void ExitSearch(int32_t from) {
    for (int32_t i = std::max(from, 0); i < P.count; ++i) {
        float point[3];
        const int32_t kind = SegmentExit(P.segments[i], point);
        if (kind != BEXIT_STAYS) {
            P.exitKind = kind;
            P.exitIndex = i;
            for (int k = 0; k < 3; ++k) P.exitPoint[k] = point[k];
            P.exitPoint[3] = 1.0f;
            return;
        }
    }
    // exitPoint is left as it was, so it means nothing for this kind. An index equal to count
    // keeps AdvanceBy from searching again on every frame.
    P.exitKind = BEXIT_STAYS;
    P.exitIndex = P.count;
}

// Drops the segments already passed and uses the freed room to extend a chain that ran out of
// slots before coming to rest. A path that already ends at rest has nothing to gain and is left
// alone.
void Compact() {
    if (P.current <= 0 || (P.pathBits & BEV_REST)) return;
    const int32_t n = P.current;
    for (int32_t i = n; i < P.count; ++i) P.segments[i - n] = P.segments[i];
    P.count -= n;
    P.pathTime = 0.0f;
    for (int32_t i = 0; i < P.count; ++i) P.pathTime += P.segments[i].duration;
    // The intercept data refers to segments by index and must shift by the same n as the array.
    InterceptShiftSegments(&P, n);
    P.current = 0;
    P.pathBits = 0;
    Extend();
    ExitSearch(0);
}

void QueueSounds(BallSound* sounds) {
    // There is room for three batches. A fourth starts again at row 0 and sets the count to 1, so
    // it is then the one batch played.
    if (gSoundCount >= 3) gSoundCount = 0;
    std::memcpy(gSoundQueue[gSoundCount++], sounds, sizeof(BallSound) * 5);
    // Cleared once queued, so a segment that is walked again does not sound twice.
    std::memset(sounds, 0, sizeof(BallSound) * 5);
}

void PlaySounds(const BallSound* sounds) {
    for (int i = 0; i < 5; ++i)
        if (sounds[i].scene) SndPlay(SndScnGetSound(sounds[i].scene, sounds[i].id), 0, nullptr, sounds[i].volume, 0);
}

// Moves the path on by t; a hit inside the frame rebuilds the path and goes
// on with the rest of the time, at most four times deep.
void AdvanceBy(float t) {
    // At the depth limit the rest of the step is dropped and the ball stays at the start of the
    // path last built for it.
    if (P.depth >= kMaxDepth) return;
    const float step = t;
    Compact();
    for (int32_t pass = 0; pass < 16; ++pass) {
        while (P.current < P.count) {
            BallSegment& s = P.segments[P.current];
            // A step that ends exactly at the segment's end moves on to the next one. With 0.49 of
            // a 0.50 s segment gone and a step of 0.02, the ball starts the next segment at 0.01.
            if (P.localTime + t < s.duration) {
                P.localTime += t;
                t = 0.0f;
                break;
            }
            P.frameBits |= s.eventBits | BFRAME_PASSED_END;
            if (P.frameBits & (BEV_BOARD | BEV_FRAME)) MatchBallEvent(P.frameBits, s.endPos);
            if (!(s.stateBits & BALL_AT_REST)) QueueSounds(s.sounds);
            t -= s.duration - P.localTime;
            P.localTime = 0.0f;
            P.current += 1;
        }
        if (P.current < P.count) break;
        // Off the end: start again from the last segment.
        P.localTime = 0.0f;
        P.current = P.count - 1;
        Compact();
    }
    if (P.current >= P.count) P.current = P.count - 1;
    // The exit found earlier now lies behind the ball, so the next one is looked for.
    if (P.current > P.exitIndex) ExitSearch(P.current);

    BallSegment* s = &P.segments[P.current];
    float np[3], nv[3], ns[3];
    if (!BallMoteGetValues(*s, P.localTime, np, nv, ns)) EvalFailed();
    P.curState = s->stateBits;
    float hit[3] = {np[0], np[1], np[2]};
    // Checks the straight way from the last frame's position to the new one for faces the segments
    // did not end on. The surface rolled on before and that of the present segment are passed in
    // with it. hit starts as the new position and becomes the contact point.
    if (BoxCrossFirst(P.pos, hit, P.rollSurface, s->surface)) {
        // The time already used is estimated from the distance to the contact point at the last
        // frame's ground speed. With a step of 0.04, a speed of 300 and 3 covered, 0.01 is used
        // and 0.03 is left for another advance. At a speed of 2 or less nothing is left.
        const float mx = hit[0] - P.pos[0], mz = hit[2] - P.pos[2];
        const float speed = std::sqrt(P.vel[0] * P.vel[0] + P.vel[2] * P.vel[2]);
        // The time of this step left once the ball reached the face.
        const float remaining = speed > 2.0f ? step - std::sqrt(mx * mx + mz * mz) / speed : 0.0f;
        float vel[3] = {nv[0], nv[1], nv[2]};
        BallSound sounds[5] = {};
        P.frameBits |= BoxResolve(hit, vel, sounds, s) | BFRAME_MID_HIT;
        MatchBallEvent(P.frameBits, hit);
        PlaySounds(sounds);
        BallLaunch free{};
        for (int k = 0; k < 3; ++k) free.freeBall.pos[k] = hit[k], free.freeBall.vel[k] = vel[k];
        free.command = LAUNCH_FREE;
        // Launching clears the path, frameBits included, so this frame's events are saved across
        // the call. The depth is not cleared, which is what lets the nesting limit work.
        const uint32_t frameBits = P.frameBits;
        BallLaunchPath(&free);
        P.frameBits = frameBits;
        if (remaining > 0.01f) {
            P.depth += 1;
            AdvanceBy(remaining);
            return;
        }
        // The rebuilt path starts at index 0; the values read from the old segment no longer
        // apply.
        s = &P.segments[0];
        if (!BallMoteGetValues(*s, 0.0f, np, nv, ns)) EvalFailed();
        P.curState = s->stateBits;
    }
    P.rollSurface = (s->stateBits & BALL_ROLLING) ? s->surface : nullptr;
    BallmoteCopy3(P.pos, np);
    BallmoteCopy3(P.vel, nv);
    BallmoteCopy3(P.spin, ns);
    // Takes the full step, since t has been used up by the walk above.
    InterceptAdvance(&P, step);
}

}  // namespace

// Refuses a time beyond the limit and leaves the outputs untouched. Either output may be null.
bool AxisEval(const AxisMotion& m, float t, float* value, float* rate) {
    if (t > m.limit) return false;
    if (m.accel != 0.0f) {
        if (value) *value = (m.speed + m.accel * 0.5f * t) * t + m.origin;
        if (rate) *rate = m.speed + m.accel * t;
    } else {
        if (value) *value = m.speed * t + m.origin;
        if (rate) *rate = m.speed;
    }
    return true;
}

// Evaluates one segment at t seconds from its start, and fails past its duration without writing
// anything. pos and vel may be null; spin is filled in only when vel is asked for as well.
bool BallMoteGetValues(const BallSegment& s, float t, float* pos, float* vel, float* spin) {
    if (t > s.duration) return false;
    float p[3], v[3];
    if (s.horizKind == HORIZ_AXES) {
        if (t > s.horizTime) return false;
        if (!AxisEval(s.axes.axisX, t, &p[0], &v[0]) || !AxisEval(s.axes.axisZ, t, &p[2], &v[2])) return false;
    } else {
        const BallCurve& c = s.curve;
        const float T = c.curveTime;
        // The curve is held at its end once its time is over, and the loop below then adds the
        // straight way beyond it. A curve without duration gives its end point and no velocity.
        const float u = T > 0.0f ? std::min(t, T) / T : 1.0f;
        const float w = 1.0f - u;
        for (int k : {0, 2}) {
            p[k] = w * w * w * c.p0[k] + 3.0f * w * w * u * c.p1[k] + 3.0f * w * u * u * c.p2[k] + u * u * u * c.p3[k];
            v[k] = T > 0.0f ? (3.0f / T) * (w * w * (c.p1[k] - c.p0[k]) + 2.0f * w * u * (c.p2[k] - c.p1[k]) +
                                            u * u * (c.p3[k] - c.p2[k]))
                            : 0.0f;
            // Past the curve the ball goes on straight at the curve's end velocity.
            if (t > T) p[k] += v[k] * (t - T);
        }
    }
    if (!AxisEval(s.axisY, t, &p[1], &v[1])) return false;
    BallmoteCopy3(pos, p);
    BallmoteCopy3(vel, v);
    if (spin && vel) {
        float m = 0.0f;
        const bool curve = s.onGround == 0 && s.swerve == 1;
        if (curve) {
            const float q = BALL_RADIUS * s.duration * s.duration;
            const float f = q <= 0.001f ? 1.0f : 3.0f / q;
            m = (s.spinFrom + (s.spinTo - s.spinFrom) * t) * f;
            spin[0] = std::cos(s.spinHeading) * m;
            spin[2] = std::sin(s.spinHeading) * m;
        } else {
            // Off a curled kick the ball turns as if rolling: speed divided by radius.
            spin[0] = v[0] / BALL_RADIUS;
            spin[2] = v[2] / BALL_RADIUS;
        }
        if (s.spinTilt == 0.0f) spin[1] = 0.0f;
        else if (curve) spin[1] = std::tan(s.spinTilt) * m;
        else spin[1] = std::tan(s.spinTilt) * std::sqrt(spin[0] * spin[0] + spin[2] * spin[2]);
    }
    return true;
}

// The pitch is loaded first and the tables last. The tables take their limit from band height 0 as
// it stands at this moment, and a later BallSetHeight does not rebuild them.
void BallMoteInit() {
    CurrentPitch = PitchLoad();
    BallMoteClear();
    BallCollInit();
    BallIntercept.areaMargin = 0.0f;
    KickTablesBuild(1.01f * BallIntercept.bandHeight[0]);
}

void BallSetHeight(int32_t band, float value) {
    if (!(band < 2 && band >= 0)) FatalError("iHeight<2 && iHeight>=0", "ballmote", __LINE__, "Range Error", nullptr);
    BallIntercept.bandHeight[band] = value;
}

// Forgets the chain but leaves the position, velocity, spin, depth and exit point. Rebuilding
// during an advance depends on the depth surviving.
void BallMoteClear() {
    P.count = 0;
    P.pathBits = 0;
    P.pathTime = 0.0f;
    P.localTime = 0.0f;
    P.current = 0;
    P.curState = 0;
    P.rollSurface = nullptr;
    P.frameBits = 0;
    P.lastFrameBits = 0;
    P.exitKind = BEXIT_STAYS;
    P.exitIndex = 0;
}

// Replaces the path with the one the launch asks for and returns the bits of its last segment. A
// null launch or LAUNCH_NONE returns 0 and leaves the path alone, while an unknown command returns
// 0 with the path already cleared.
uint32_t BallLaunchPath(BallLaunch* launch) {
    if (!launch || launch->command == LAUNCH_NONE) return 0;
    const uint32_t command = launch->command;
    if (command == LAUNCH_REAIM) {
        // Only a ball still in its kicked segment can be re-aimed; otherwise the present path
        // stays in force.
        if (P.pathTime == 0.0f || P.count == 0 || !(P.segments[P.current].stateBits & BALL_KICKED)) return P.pathBits;
        // Bent again toward where the kick was going: its arrival, not where
        // it would land beyond it.
        float target[3];
        // The target must be read before the path is cleared and segment 0 is written over, since
        // it comes from the segment being replaced.
        KickedArrival(P.segments[P.current], target);
        const float from[3] = {P.pos[0], P.pos[1], P.pos[2]};
        const float speed = std::sqrt(P.vel[0] * P.vel[0] + P.vel[1] * P.vel[1] + P.vel[2] * P.vel[2]);
        BallMoteClear();
        ShotSegment(P.segments[0], from, target, speed, launch->reaim.curl, launch->reaim.arcHigh != 0, gStoredBend,
                    gStoredCurlAim);
    } else {
        BallMoteClear();
        BallSegment& s = P.segments[0];
        switch (command) {
        case LAUNCH_SHOT: {
            const float bend = launch->source == LAUNCH_SOURCE_SUPER ? launch->shot.bend : kDefaultBend;
            gStoredBend = bend;
            gStoredCurlAim = 0;
            ShotSegment(s, launch->shot.start, launch->shot.target, launch->shot.speed, launch->shot.curl,
                        launch->shot.arcHigh != 0, bend, 0);
            break;
        }
        case LAUNCH_FREE: NextSegment(s, launch->freeBall.pos, launch->freeBall.vel, true); break;
        case LAUNCH_GROUND: GroundPassSegment(s, *launch); break;
        case LAUNCH_LOFTED: {
            const auto& l = launch->lofted;
            LoftedArgs a{};
            a.start[0] = l.start[0];
            a.start[1] = std::max(l.start[1], kKickStart);
            a.start[2] = l.start[2];
            if (l.hasTarget) a.target[0] = l.targetX, a.target[2] = l.targetZ;
            else
                a.target[0] = a.start[0] + l.distance * std::sin(l.heading),
                a.target[2] = a.start[2] + l.distance * std::cos(l.heading);
            a.target[1] = std::max(l.targetHeight, kFloor);
            a.elevation = l.elevation;
            a.curl = l.curl;
            a.targetHeight = l.targetHeight;
            a.curlAim = static_cast<int32_t>(l.curlAim);
            gStoredCurlAim = a.curlAim;
            LoftedSegment(s, a);
            if (const float* tv = launch->targetVel) {
                // The first build serves to find out how long the flight takes. The target is then
                // moved by the receiver's run over that time and the flight is built again.
                const float first = s.duration;
                const float lt = l.leadTime;
                const float t = lt > 0.0f ? lt : (lt < 0.0f ? first - lt : first);
                a.target[0] += tv[0] * t;
                a.target[2] += tv[2] * t;
                PitchClampMove(a.start, a.target);
                LoftedSegment(s, a);
                // The curve is made to last as long as the lead assumed, so that ball and receiver
                // come to the led point together. The flight's landing time is left alone unless
                // the ball stays on the floor.
                const float time = lt > 0.0f ? lt : first;
                if (time > 0.0f) {
                    s.curve.curveTime = s.horizTime = time;
                    if (s.axisY.accel == 0.0f) s.axisY.limit = s.duration = time;
                }
            }
            break;
        }
        case LAUNCH_LOB: {
            const auto& l = launch->lob;
            float pos[3] = {l.pos[0], std::max(l.pos[1], kKickStart), l.pos[2]};
            const float rise = std::max(l.apex - pos[1], 1.0f);
            const float vy = std::sqrt(2.0f * BALL_GRAVITY * rise);
            // This is the time to the highest point, so the lob's distance is measured to there
            // and not to the landing. The rise is kept at 1 or more so that this time is not zero.
            const float t = vy / BALL_GRAVITY;
            const float vel[3] = {std::sin(l.heading) * l.distance / t, vy, std::cos(l.heading) * l.distance / t};
            NextSegment(s, pos, vel, true);
            break;
        }
        default: return 0;
        }
    }
    BallSegment& first = P.segments[0];
    // The order matters from here: FinishSegment counts the first segment, Extend needs its end,
    // and the exit search and the intercept data need the whole chain.
    if (!BallMoteGetValues(first, 0.0f, P.pos, P.vel, P.spin)) EvalFailed();
    P.pos[3] = 1.0f;
    FinishSegment(first);
    P.curState = first.stateBits;
    Extend();
    ExitSearch(0);
    InterceptBuild(&P);
    return P.pathBits;
}

bool BallMoteGetState(float t, int32_t advance, float* pos, float* vel, uint32_t* bits, float* spin) {
    // Without advance, this looks t ahead of the present and leaves the path alone, though it does
    // set Ball.hitPoint. A held ball, or a time past the end of the chain, gives false.
    if (!advance) {
        if (Ball.state == BALL_STATE_DEAD) {
            BallmoteCopy3(pos, Ball.pos);
            BallmoteCopy3(vel, Ball.vel);
            BallmoteCopy3(spin, Ball.spin);
            if (bits) *bits = BALL_AT_REST;
            return true;
        }
        if (Ball.state == BALL_STATE_HELD) return false;
        Ball.hitPoint = nullptr;
        if (bits) *bits = 0;
        int32_t cur = P.current;
        float local = P.localTime;
        while (cur < P.count) {
            const BallSegment& s = P.segments[cur];
            if (local + t < s.duration) break;
            // Keeps the first hit on the way. The pointer leads into the path's own segments, so
            // it goes stale once the path is rebuilt or compacted.
            if ((s.eventBits & (kHitEvents)) && !Ball.hitPoint) Ball.hitPoint = s.endPos;
            t -= s.duration - local;
            local = 0.0f;
            ++cur;
        }
        if (cur >= P.count) return false;
        const BallSegment& s = P.segments[cur];
        float p[3], v[3], sp[3];
        if (!BallMoteGetValues(s, local + t, p, v, sp)) EvalFailed();
        BallmoteCopy3(pos, p);
        BallmoteCopy3(vel, v);
        BallmoteCopy3(spin, sp);
        if (bits) *bits = s.stateBits;
        return true;
    }

    gSoundCount = 0;
    P.frameBits = 0;
    if (P.count == 0) {
        if (bits) *bits = 0;
        return false;
    }
    // A resting ball is reported where it is, without walking the path, so its time does not run
    // on.
    if (P.curState & BALL_AT_REST) {
        BallmoteCopy3(pos, P.pos);
        const float zero[3] = {0, 0, 0};
        BallmoteCopy3(vel, zero);
        BallmoteCopy3(spin, zero);
        if (bits) *bits = P.curState;
        return true;
    }
    P.depth = 0;
    AdvanceBy(t);
    P.depth = 0;
    BallmoteCopy3(pos, P.pos);
    BallmoteCopy3(vel, P.vel);
    BallmoteCopy3(spin, P.spin);
    const uint32_t state = (P.curState & BALL_AT_REST) ? P.curState : P.segments[P.current].stateBits;
    if (bits) *bits = state | P.frameBits;
    P.lastFrameBits = P.frameBits;
    // These are the sounds of segment ends; a hit inside a segment has already played its own in
    // AdvanceBy.
    for (int32_t i = 0; i < gSoundCount; ++i) PlaySounds(gSoundQueue[i]);
    gSoundCount = 0;
    return true;
}

// Adds up the segments from the present one to the first at rest, less the time already spent. Two
// segments of 0.8 and 1.2 with 0.3 gone give 1.7. A chain that fills up before it rests has no
// answer and returns false, as does a held ball.
bool BallMoteTimeToStop(float* time, float* point, int32_t* inCircle) {
    float p[3] = {0, 0, 0};
    float tt = 0.0f;
    if (Ball.state == BALL_STATE_DEAD) {
        BallmoteCopy3(p, Ball.pos);
    } else {
        if (Ball.state == BALL_STATE_HELD || P.count == 0) return false;
        if (P.segments[P.current].stateBits & BALL_AT_REST) {
            BallmoteCopy3(p, P.pos);
        } else {
            float sum = 0.0f;
            int32_t i = P.current;
            for (; i < P.count; ++i) {
                if (P.segments[i].stateBits & BALL_AT_REST) break;
                sum += P.segments[i].duration;
            }
            if (i >= P.count) return false;
            BallmoteCopy3(p, P.segments[i].endPos);
            tt = std::max(0.0f, sum - P.localTime);
        }
    }
    if (time) *time = tt;
    BallmoteCopy3(point, p);
    if (inCircle) *inCircle = GoalCircleCheck(0.0f, p, 0);
    return true;
}

// Gives the time to the end of the first segment that finishes with a ground event, counted from
// now.
bool BallMoteTimeToGround(float* time) {
    float sum = 0.0f;
    for (int32_t i = P.current; i < P.count; ++i) {
        sum += P.segments[i].duration;
        if (P.segments[i].eventBits & BEV_GROUND) {
            if (time) *time = std::max(0.0f, sum - P.localTime);
            return true;
        }
    }
    return false;
}

// Check the returned kind before using the point: for BEXIT_STAYS it still holds what an earlier
// search left there.
int32_t BallMoteGetExit(float* point) {
    if (point)
        for (int k = 0; k < 4; ++k) point[k] = P.exitPoint[k];
    return P.exitKind;
}

void BallMoteDump(float dt, uint32_t bits) {
    TracePrg("\n  iMote: %d, dt=%f", P.current, double(dt));
    TracePrg("\n P=[%10.5f,%10.5f,%10.5f]", double(P.pos[0]), double(P.pos[1]), double(P.pos[2]));
    TracePrg("\n V=[%10.5f,%10.5f,%10.5f]", double(P.vel[0]), double(P.vel[1]), double(P.vel[2]));
    TracePrg("\n Spin=[%10.5f,%10.5f,%10.5f]", double(P.spin[0]), double(P.spin[1]), double(P.spin[2]));
    if (bits) {
        const int32_t ground = P.count > 0 ? int32_t(P.segments[P.current].onGround) : 0;
        TracePrg("\n state :%0x, groundMote=%d", bits, ground);
    }
}

void BallGroundPassGeometry(float* dx, float* dz, float* distance, float* heading) {
    if (dx) *dx = gPassDx;
    if (dz) *dz = gPassDz;
    if (distance) *distance = gPassDist;
    if (heading) *heading = gPassHeading;
}

float BallCurveReach(float d, float v) {
    if (!(v > 0.0f)) return d;
    const float q = d / ((1.0f + (0.0016f * d + 1.0f)) * 0.5f * v) * v;
    const float denom = 1.0f - 0.0016f * q;
    // Beyond this the bend would never run out: the whole distance.
    if (!(denom > 0.0f)) return d;
    const float r = 3.0f * q / denom;
    return r < d ? r : d;
}

// The second call is needed because a zeroed path does not by itself spell out the "no exit" kind.
// The pitch, the kick tables and the intercept data are not reset here.
void BallPathReset() {
    std::memset(&P, 0, sizeof P);
    BallMoteClear();
    gStoredBend = kDefaultBend;
    gStoredCurlAim = 0;
    gPassDx = gPassDz = gPassDist = gPassHeading = 0.0f;
    gSoundCount = 0;
    std::memset(gSoundQueue, 0, sizeof gSoundQueue);
}
