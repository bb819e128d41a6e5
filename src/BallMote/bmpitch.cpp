/*
 * Keeps one mutable physics record per venue and answers the ground geometry questions about the
 * pitch rectangle and the two goal circles. PitchLoad looks up the started match's venue,
 * completes its record from a surface row and runs the venue's scenery set-up, which may register
 * BallHitSound as a collision callback. It returns the record and does not set CurrentPitch
 * itself. The clamp functions build on GoalCircleCheck and edit the caller's point in place. The
 * segment functions build mostly on SegmentParam and work in x and z.
 */
#include "BallMote/bmpitch.h"

#include <cmath>
#include <cstring>

#include "BallMote/BallMote_internal.h"
#include "BallMote/bmcoll.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "matchstate/host.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

PitchRecord* CurrentPitch = nullptr;

namespace {

// The texture animation of the "vetranm" object and its once-per-match sound.
constexpr int32_t VETRANM_TEXANIM = 20;
// Set only after the animation has really started, and cleared by PitchLoad and PitchReset.
int32_t gVetranmPlayed = 0;

void ClearScenery() { SceneCollisionClear(); }
void BronxSetUp() {
    SceneCollisionClear();
    SceneRegisterCollision("vetranm", BallHitSound);
}

bool BmpitchOnPitch(const float* p) {
    return p[0] >= -PITCH_HALF_X && p[0] <= PITCH_HALF_X && p[2] >= -PITCH_HALF_Z && p[2] <= PITCH_HALF_Z;
}

// The fraction of a move p0 -> p1 at which one axis reaches a line; a move
// shorter than 0.5 along the axis gives -1 when the far point is 0.5 or more
// from the line, else 0.
float LineFraction(float p0, float p1, float line) {
    // The 0.5 threshold keeps the division away from a zero or tiny denominator.
    if (std::fabs(p1 - p0) >= 0.5f) return (line - p0) / (p1 - p0);
    return std::fabs(p1 - line) >= 0.5f ? -1.0f : 0.0f;
}

}  // namespace

// The order is shared: the index found here also selects the entry in kPitchSurface,
// kPitchDefaults and PitchTable, so all four must change together.
static const char* const PitchNames[NUM_PITCHES] = {"quenorgard", "port", "park", "street", "airport", "bronx"};

#define SURFACE(b, s)                                  \
    {                                                  \
        b, s, {25, 50, 100}, { 20.0f, 160.0f, 320.0f } \
    }
const PitchSurface PitchSurfaces[NUM_PITCH_SURFACES] = {
    SURFACE(0.7f, 8), SURFACE(0.7f, 13), SURFACE(0.7f, 10), SURFACE(0.6f, 12),
    SURFACE(0.6f, 1), SURFACE(0.7f, 14), SURFACE(0.2f, 15), SURFACE(0.5f, 7),
};
#undef SURFACE

namespace {
// The surface row of each pitch; its bounce and sounds are copied at load.
constexpr int32_t kPitchSurface[NUM_PITCHES] = {4, 3, 1, 2, 2, 2};

// The zeros for bounce, hitSound, hitVolume and hitSpeed are placeholders that PitchLoad
// overwrites. For "quenorgard", index 0, surface row 4 gives bounce 0.6 and hit sound 1.
#define PITCH(decel, ambient, setUp) \
    { decel, 0, 0.32f, 0.4f, 60.0f, 0, {0, 0, 0}, {0, 0, 0}, ambient, setUp }
const PitchRecord kPitchDefaults[NUM_PITCHES] = {
    PITCH(68.0f, 0, ClearScenery), PITCH(64.0f, 8, ClearScenery), PITCH(64.0f, 7, ClearScenery),
    PITCH(64.0f, 9, ClearScenery), PITCH(60.0f, 5, ClearScenery), PITCH(64.0f, 6, BronxSetUp),
};
#undef PITCH
}  // namespace

// The working copy, which PitchLoad writes into; the constant defaults stay untouched so that
// PitchReset can restore them.
PitchRecord PitchTable[NUM_PITCHES] = {kPitchDefaults[0], kPitchDefaults[1], kPitchDefaults[2],
                                       kPitchDefaults[3], kPitchDefaults[4], kPitchDefaults[5]};

int32_t PitchFind(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < NUM_PITCHES; ++i)
        if (std::strcmp(PitchNames[i], name) == 0) return i;
    return -1;
}

PitchRecord* PitchLoad() {
    int32_t i = PitchFind(MatchStarted.venue);
    if (i < 0) FatalError("FALSE", "bmpitch", __LINE__, "Pitch NAME NOT FOUND", MatchStarted.venue);
    PitchRecord& p = PitchTable[i];
    const PitchSurface& s = PitchSurfaces[kPitchSurface[i]];
    p.bounce = s.bounce;
    p.hitSound = s.hitSound;
    for (int b = 0; b < 3; ++b) {
        p.hitVolume[b] = s.hitVolume[b];
        p.hitSpeed[b] = s.hitSpeed[b];
    }
    // Cleared before the set-up runs, so the new match can play the sound once again.
    gVetranmPlayed = 0;
    if (p.setUp) p.setUp();
    return &p;
}

void BallHitSound() {
    if (gVetranmPlayed) return;
    // A venue whose texture animations stop short of the object's has no
    // animation to start and so no sound.
    if (VETRANM_TEXANIM >= NHTAnimations) return;
    // A trigger that fails leaves the flag clear, so a later hit can try again.
    if (TexAnimTrigger(VETRANM_TEXANIM)) {
        gVetranmPlayed = 1;
        SndPlay(SndScnGetSound(13, 1), 0, nullptr, 60, 0);
    }
}

int32_t GoalCircleCheck(float margin, float* point, int32_t push) {
    if (!BmpitchOnPitch(point)) return 0;
    // A point on the halfway line, x = 0, is measured against the circle on the positive side.
    const float cx = point[0] >= 0.0f ? PITCH_HALF_X : -PITCH_HALF_X;
    const float dx = point[0] - cx, dz = point[2];
    const float d = std::sqrt(dx * dx + dz * dz);
    const float r = GOAL_CIRCLE_RADIUS + margin;
    // A point exactly on the circle counts as outside.
    if (d >= r) return 0;
    if (push) {
        // Scales the offset from the centre to length r and leaves the height alone. With margin
        // 5.5, r is 170.5, so a point at x = 525, z = 0 has d = 100 and moves to x = 454.5.
        if (d > 0.0f) {
            point[0] = cx + dx * r / d;
            point[2] = dz * r / d;
        } else {
            // The centre itself: straight out toward the halfway line.
            point[0] = cx > 0.0f ? cx - r : cx + r;
            point[2] = 0.0f;
        }
    }
    return 1;
}

// The box lies one ball radius inside the pitch lines: 625 - 5.5 = 619.5 and 437.5 - 5.5 = 432.
int32_t PitchClampBall(float* point) {
    int32_t changed = 0;
    if (point[0] < -BALL_CLAMP_X) point[0] = -BALL_CLAMP_X, changed = 1;
    if (point[0] > BALL_CLAMP_X) point[0] = BALL_CLAMP_X, changed = 1;
    if (point[2] < -BALL_CLAMP_Z) point[2] = -BALL_CLAMP_Z, changed = 1;
    if (point[2] > BALL_CLAMP_Z) point[2] = BALL_CLAMP_Z, changed = 1;
    return changed;
}

int32_t PitchClampAll(float* point) {
    // The box clamp must come first, because GoalCircleCheck ignores points off the pitch. A ball
    // at x = 640, z = 0 is first brought to 619.5 and then pushed out to 454.5.
    int32_t changed = PitchClampBall(point);
    if (GoalCircleCheck(BALL_RADIUS, point, 1)) changed = 1;
    return changed;
}

int32_t PitchClampMove(const float* from, float* to) {
    int32_t changed = 0;
    // Only a move that leaves the pitch is cut, and it ends on the pitch line itself, not on the
    // tighter ball box. From x = 600 to x = 650 the fraction is 25 / 50 = 0.5, so the move ends at
    // x = 625.
    if (BmpitchOnPitch(from) && !BmpitchOnPitch(to)) {
        float f = 2.0f;
        bool found = false;
        if (to[0] > PITCH_HALF_X || to[0] < -PITCH_HALF_X) {
            // The -1 result cannot arise here: the line lies between the two points, so a move
            // shorter than 0.5 also ends within 0.5 of it. Such a move gets fraction 0 and is
            // dropped whole.
            f = LineFraction(from[0], to[0], to[0] > 0 ? PITCH_HALF_X : -PITCH_HALF_X);
            found = true;
        }
        if (to[2] > PITCH_HALF_Z || to[2] < -PITCH_HALF_Z) {
            const float fz = LineFraction(from[2], to[2], to[2] > 0 ? PITCH_HALF_Z : -PITCH_HALF_Z);
            // When both lines are crossed, the smaller fraction is the one reached first.
            if (!found || fz < f) f = fz;
        }
        for (int k = 0; k < 3; ++k) to[k] = from[k] + (to[k] - from[k]) * f;
        changed = 1;
    }
    // Tests the move as already shortened above, so the circle can only cut it further.
    if (GoalCircleMove(BALL_RADIUS, from, to)) changed = 1;
    return changed;
}

int32_t GoalCircleMove(float margin, const float* from, float* to) {
    // Copies, because GoalCircleCheck takes a writable point; with push 0 it changes nothing.
    float f[3] = {from[0], from[1], from[2]};
    float t[3] = {to[0], to[1], to[2]};
    // Only a move that starts outside and ends inside a circle is cut; a start off the pitch
    // counts as outside.
    if (GoalCircleCheck(margin, f, 0) || !GoalCircleCheck(margin, t, 0)) return 0;
    const float centre[3] = {to[0] >= 0.0f ? PITCH_HALF_X : -PITCH_HALF_X, 0.0f, 0.0f};
    float s1 = 0, s2 = 0;
    if (!LineCircle(from, to, centre, GOAL_CIRCLE_RADIUS + margin, &s1, &s2)) return 0;
    if (s2 > 1.0f) s2 = 1.0f;
    // The crossing must lie after the start and no later than the end; otherwise the move stays as
    // it is.
    if (!(s1 > 0.0f) || s1 > 1.0f) return 0;
    for (int k = 0; k < 3; ++k) to[k] = from[k] + (to[k] - from[k]) * s1;
    return 1;
}

// The result is not clamped: below 0 the foot of the perpendicular lies before a, above 1 it lies
// past b.
float SegmentParam(const float* p, const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    const float len2 = dx * dx + dz * dz;
    // A segment of no length has its one point at parameter 0.
    if (len2 <= 0.0f) return 0.0f;
    return ((p[0] - a[0]) * dx + (p[2] - a[2]) * dz) / len2;
}

void SegmentClosestPoint(const float* p, const float* a, const float* b, float* out) {
    float s = SegmentParam(p, a, b);
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    // The height is interpolated between a and b as well, although p's height plays no part in
    // choosing s.
    for (int k = 0; k < 3; ++k) out[k] = a[k] + (b[k] - a[k]) * s;
}

float SegmentDistSq(const float* p, const float* a, const float* b) {
    float c[3];
    SegmentClosestPoint(p, a, b, c);
    const float dx = p[0] - c[0], dz = p[2] - c[2];
    return dx * dx + dz * dz;
}

int32_t SegmentNear(const float* p, const float* a, const float* b, float radiusSq) {
    return SegmentDistSq(p, a, b) < radiusSq;
}

int32_t SegmentProject(const float* p, const float* a, const float* b, int32_t allowBefore, int32_t allowAfter,
                       float* distSq, float* alongSq) {
    // The raw parameter decides whether a point beyond an end is accepted; after that it is
    // clamped, so the distances refer to that end. With a = (0, 0), b = (100, 0), p = (150, 30)
    // and allowAfter set, s goes from 1.5 to 1, distSq is 2500 + 900 = 3400 and alongSq is 10000.
    // On refusal neither output is written.
    float s = SegmentParam(p, a, b);
    if ((s < 0.0f && !allowBefore) || (s > 1.0f && !allowAfter)) return 0;
    s = s < 0.0f ? 0.0f : (s > 1.0f ? 1.0f : s);
    const float qx = a[0] + (b[0] - a[0]) * s, qz = a[2] + (b[2] - a[2]) * s;
    if (distSq) *distSq = (p[0] - qx) * (p[0] - qx) + (p[2] - qz) * (p[2] - qz);
    if (alongSq) *alongSq = (qx - a[0]) * (qx - a[0]) + (qz - a[2]) * (qz - a[2]);
    return 1;
}

int32_t SegmentPointOn(const float* p, const float* a, const float* b, float* param) {
    float f;
    if (std::fabs(b[0] - a[0]) >= 0.5f) f = (p[0] - a[0]) / (b[0] - a[0]);
    else f = std::fabs(p[0] - a[0]) >= 0.5f ? -1.0f : 0.0f;
    // Written before the tests, so it is set even when the result is 0.
    if (param) *param = f;
    // A point within 0.5 in x of either end passes although f is outside 0 to 1. With a at x = 0,
    // b at x = 100 and p at x = 100.3, f is 1.003, so callers can receive a parameter slightly out
    // of range.
    if ((f < 0.0f || f > 1.0f) && !(std::fabs(p[0] - a[0]) < 0.5f || std::fabs(p[0] - b[0]) < 0.5f)) return 0;
    const float z = a[2] + (b[2] - a[2]) * f;
    return std::fabs(z - p[2]) < 0.5f;
}

void PitchReset() {
    for (int32_t i = 0; i < NUM_PITCHES; ++i) PitchTable[i] = kPitchDefaults[i];
    CurrentPitch = nullptr;
    gVetranmPlayed = 0;
}
