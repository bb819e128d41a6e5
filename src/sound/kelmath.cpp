/*
 * Works on four-float vectors whose x, y and z give a position once divided by w.
 * VecSetHomogeneousW divides in place, and VecDistanceSq calls it on arguments whose w is not 1,
 * so measuring a distance can rewrite them.
 */
#include "sound/kelmath.h"

#include <cmath>
#include <cstring>

#include "sound/sndfail.h"

void VecMakeHomogeneous(const float* in3, float* out4) {
    out4[0] = in3[0];
    out4[1] = in3[1];
    out4[2] = in3[2];
    out4[3] = 1.0f;
}

void VecFromHomogeneous(const float* in4, float* out3) {
    if (in4[3] == 1.0f) {
        out3[0] = in4[0];
        out3[1] = in4[1];
        out3[2] = in4[2];
    } else {
        out3[0] = in4[0] / in4[3];
        out3[1] = in4[1] / in4[3];
        out3[2] = in4[2] / in4[3];
    }
}

float* VecSetHomogeneousW(float* pos) {
    SND_CHECK(pos[3] != 0.0f, "pos[3]!=((float)(0.0))", "Fatal Error!", "Range Error");
    pos[0] /= pos[3];
    pos[1] /= pos[3];
    pos[2] /= pos[3];
    pos[3] = 1.0f;
    return pos;
}

void VecZeroHomogeneous(float* v) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
}

// The four values are compared as they stand, without dividing by w: (2, 0, 0, 2) and (1, 0, 0, 1)
// are not close.
int VecIsCloseTo(const float* a, const float* b) {
    SND_CHECK(a != nullptr && b != nullptr, "a!=((void *)0) && b!=((void *)0)", "Fatal Error!", "General Error");
    // Compared in double so that a difference of exactly 0.1 counts as close.
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])) > 0.1 + 1e-7) return 0;
    }
    return 1;
}

float VecDistanceSq(float* a, float* b, float factor) {
    if (a[3] != 1.0f) VecSetHomogeneousW(a);
    if (b[3] != 1.0f) VecSetHomogeneousW(b);
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    // The distance is squared, so factor is too: dx 3, dy 4 and factor 2 give 25 * 4 = 100.
    return (dx * dx + dy * dy + dz * dz) * factor * factor;
}

void VecVelocity(float* out, const float* oldPos, const float* newPos, float elapsedMs) {
    SND_CHECK(out != nullptr && oldPos != nullptr && newPos != nullptr && std::fabs(elapsedMs) > 0.1f,
              "lpOut && lpOld && lpNew && fabs(dt)>0.1", "Fatal Error!", "General Error");
    // Units per second from milliseconds: 2 units in 50 ms give 2 * 1000 / 50 = 40.
    for (int i = 0; i < 3; ++i) out[i] = (newPos[i] - oldPos[i]) * 1000.0f / elapsedMs;
    out[3] = 1.0f;
}

void FloatCopy(const void* from, void* to) { std::memcpy(to, from, 4); }
