// Cubic Bezier paths: the keys that spline animations and the ball's flight
// are made of, the basis and its derivatives, the key search, and the
// orientation of an object that faces along the path.
#pragma once
#include <cstddef>
#include <cstdint>

// One key: the segment from P0 to the next key's P0 with the two control
// points between, its end time and its cached orientation parameters. Files
// and the ball code lay keys out back to back, so the record is exactly 120
// bytes.
struct SplineKey {
    int8_t Pause;     // 1: the key holds Pose for its time
    int8_t Turn;      // facing code: 0 keeps the orientation, <0 faces backwards, +-2 only turns
    int8_t SideFlip;  // 1: the curvature side points away from Pose's side
    int8_t Unused;
    float P0[3];
    float P1[3];
    float P2[3];
    float Time;       // end time of this key's segment (cumulative, milliseconds)
    float CuspT;      // parameter where the tangent degenerates; 10000 none, -10000 flat segment
    float FlatFromT;  // forward degenerate up to here (-2 not known)
    float FlatToT;    // side degenerate up to here (-2 not known)
    float Pose[16];   // orientation of the key, position in row 3
};
static_assert(sizeof(SplineKey) == 120);
static_assert(offsetof(SplineKey, P0) == 4 && offsetof(SplineKey, Time) == 40 && offsetof(SplineKey, Pose) == 56);

constexpr float SPLINE_NO_CUSP = 10000.0f;
constexpr float SPLINE_FLAT = -10000.0f;
constexpr float SPLINE_UNKNOWN = -2.0f;

void BezierBasis(float t);
// The key whose segment holds time (the last key, at its end, past the end).
SplineKey* SplineKeyFind(float time, SplineKey* keys, int32_t count);
// Sets the basis from SplineLocalT / SplineSegLen; with withPoint, out gets
// the position and w = 1.
void SplineEvalPoint(const SplineKey* key, float* out, int32_t withPoint);
// A third of the derivative for the current basis, w = 0.
void SplineEvalTangent(const SplineKey* key, float* out);
// A sixth of the second derivative for the current basis, w = 0.
void SplineEvalSecond(const SplineKey* key, float* out);
void SplineCuspParam(SplineKey* key);
// Rows 0-2 (side, up, forward) of matrix for the current basis.
void SplineEvaluate(SplineKey* key, float* matrix, int32_t setSideFlip);
