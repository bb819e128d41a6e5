// Bezier paths. Products are formed in single precision in the order
// written, so that the ball's flight and the animated objects land on the
// same values everywhere.
#include "engine/spline.h"

#include <cmath>

#include "engine/maths.h"
#include "engine/spline_internal.h"

// The one shared scratch of the evaluators: every evaluation rewrites it.
static float BezierT, BezierS;    // t and 1 - t
static float BezierT2, BezierS2;  // t^2 and (1 - t)^2
float BezierT3, BezierS3, BezierB2, BezierB1;
float SplineSegLen, SplineLocalT;

namespace {

constexpr float STEP = 0.02f;

float MaxAbs3(const float* v) {
    float m = std::fabs(v[0]);
    if (std::fabs(v[1]) > m) m = std::fabs(v[1]);
    if (std::fabs(v[2]) > m) m = std::fabs(v[2]);
    return m;
}

// Rows 0 and 1 from the key's stored side and the given forward.
void SideFromPose(const SplineKey* key, float* m, const float* forward) {
    m[0] = key->Pose[0];
    m[1] = key->Pose[1];
    m[2] = key->Pose[2];
    m[3] = 0.0f;
    VectorCross(forward, m, m + 4);
    m[7] = 0.0f;
}

}  // namespace

void BezierBasis(float t) {
    BezierT = t;
    BezierS = 1.0f - t;
    BezierT2 = t * t;
    BezierS2 = BezierS * BezierS;
    BezierT3 = BezierT2 * t;
    BezierS3 = BezierS2 * BezierS;
    BezierB2 = 3.0f * BezierT2 * BezierS;
    BezierB1 = 3.0f * t * BezierS2;
}

SplineKey* SplineKeyFind(float time, SplineKey* keys, int32_t count) {
    if (!keys || count <= 0) return nullptr;
    int32_t i = 0;
    while (i < count && keys[i].Time < time) ++i;
    if (i == count) {
        i = count - 1;
        time = keys[i].Time;
    }
    if (i == 0) {
        SplineSegLen = keys[0].Time;
        SplineLocalT = time;
    } else {
        SplineSegLen = keys[i].Time - keys[i - 1].Time;
        SplineLocalT = time - keys[i - 1].Time;
    }
    return &keys[i];
}

void SplineEvalPoint(const SplineKey* key, float* out, int32_t withPoint) {
    // A segment of no length is at its end; times before the start of key 0
    // stay at its start.
    float t = SplineSegLen > 0.0f ? SplineLocalT / SplineSegLen : 1.0f;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    BezierBasis(t);
    if (!withPoint) return;
    const SplineKey* next = key + 1;
    for (int c = 0; c < 3; ++c)
        out[c] = key->P0[c] * BezierS3 + key->P1[c] * BezierB1 + key->P2[c] * BezierB2 + next->P0[c] * BezierT3;
    out[3] = 1.0f;
}

void SplineEvalTangent(const SplineKey* key, float* out) {
    const SplineKey* next = key + 1;
    const float t = BezierT;
    const float ts = 2.0f * t * BezierS;
    const float w0 = -BezierS2;
    const float w1 = BezierS2 - ts;
    const float w2 = ts - BezierT2;
    const float w3 = BezierT2;
    for (int c = 0; c < 3; ++c) out[c] = w0 * key->P0[c] + w1 * key->P1[c] + w2 * key->P2[c] + w3 * next->P0[c];
    out[3] = 0.0f;
}

void SplineEvalSecond(const SplineKey* key, float* out) {
    const SplineKey* next = key + 1;
    const float t = BezierT;
    const float w0 = BezierS;
    const float w1 = 3.0f * t - 2.0f;
    const float w2 = 1.0f - 3.0f * t;
    const float w3 = t;
    for (int c = 0; c < 3; ++c) out[c] = w0 * key->P0[c] + w1 * key->P1[c] + w2 * key->P2[c] + w3 * next->P0[c];
    out[3] = 0.0f;
}

void SplineCuspParam(SplineKey* key) {
    const SplineKey* next = key + 1;
    float a[3], b[3];
    for (int c = 0; c < 3; ++c) {
        a[c] = (next->P0[c] - key->P0[c]) + 3.0f * (key->P1[c] - key->P2[c]);
        b[c] = key->P0[c] + key->P2[c] - 2.0f * key->P1[c];
    }
    const float threshold = 0.01f * std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    bool found = false;
    float value = 0.0f;
    for (int c = 0; c < 3; ++c) {
        // At or below the threshold counts as zero, so that a segment with
        // no cubic term at all (threshold 0) never divides by zero.
        const bool aZero = std::fabs(a[c]) <= threshold;
        const bool bZero = std::fabs(b[c]) <= threshold;
        if (aZero && bZero) continue;
        if (aZero) {
            key->CuspT = SPLINE_NO_CUSP;
            return;
        }
        const float t = -b[c] / a[c];
        if (found) {
            if (std::fabs(value - t) > 0.01f) {
                key->CuspT = SPLINE_NO_CUSP;
                return;
            }
            continue;
        }
        found = true;
        value = t;
    }
    if (!found) {
        key->CuspT = SPLINE_FLAT;
        return;
    }
    key->CuspT = value < 0.0f ? SPLINE_NO_CUSP : value;
}

void SplineEvaluate(SplineKey* key, float* m, int32_t setSideFlip) {
    float t = BezierT;
    const float tEntry = t;
    if (key->FlatFromT > t) {
        SideFromPose(key, m, key->Pose + 8);
        return;
    }

    // Forward: the tangent, searched backwards where it vanishes.
    float* forward = m + 8;
    SplineEvalTangent(key, forward);
    while (MaxAbs3(forward) < STEP) {
        t -= STEP;
        if (t < 0.0f) {
            // No direction back to the start: the key's stored orientation,
            // never the vanishing tangent (it would flatten the model).
            forward[0] = key->Pose[8];
            forward[1] = key->Pose[9];
            forward[2] = key->Pose[10];
            forward[3] = 0.0f;
            SideFromPose(key, m, key->Pose + 8);
            // Remember that the tangent is degenerate from here back to the
            // start, so later evaluations below tEntry skip the search.
            if (key->FlatFromT < tEntry) key->FlatFromT = tEntry;
            return;
        }
        BezierBasis(t);
        SplineEvalTangent(key, forward);
    }
    if (key->Turn < 0) {
        forward[0] = -forward[0];
        forward[1] = -forward[1];
        forward[2] = -forward[2];
    }
    TabNormalize3D(forward);
    forward[3] = 0.0f;

    if (key->CuspT < 0.0f || key->FlatToT > t) {
        SideFromPose(key, m, forward);
        return;
    }

    // Side: against the curvature, away from the cusp.
    const float sideStart = t;
    if (std::fabs(t - key->CuspT) < STEP) {
        while (std::fabs(t - key->CuspT) < STEP) t += STEP;
        BezierBasis(t);
    }
    float side[4];
    for (;;) {
        SplineEvalSecond(key, side);
        side[0] = -side[0];
        side[1] = -side[1];
        side[2] = -side[2];
        side[3] = 0.0f;
        bool degenerate = false;
        const float before = MaxAbs3(side);
        if (before < STEP) {
            degenerate = true;
        } else {
            const float d = forward[0] * side[0] + forward[1] * side[1] + forward[2] * side[2];
            for (int c = 0; c < 3; ++c) side[c] -= d * forward[c];
            if (MaxAbs3(side) < 0.01f * before) degenerate = true;
        }
        if (!degenerate) break;
        t -= STEP;
        if (t < 0.0f) {
            SideFromPose(key, m, forward);
            if (key->FlatToT < sideStart) key->FlatToT = sideStart;
            return;
        }
        BezierBasis(t);
    }

    TabNormalize3D(side);
    if (setSideFlip) {
        const float d = side[0] * key->Pose[0] + side[1] * key->Pose[1] + side[2] * key->Pose[2];
        key->SideFlip = d < 0.0f ? 1 : 0;
    }
    bool flip = key->SideFlip != 0;
    if (key->CuspT < t) flip = !flip;
    if (flip) {
        side[0] = -side[0];
        side[1] = -side[1];
        side[2] = -side[2];
    }
    TabNormalize3D(side);
    m[0] = side[0];
    m[1] = side[1];
    m[2] = side[2];
    m[3] = 0.0f;
    VectorCross(forward, m, m + 4);
    m[7] = 0.0f;
}
