// Look-up tables, angle functions, and the 4 x 4 matrix and vector
// operations of the scene (row vectors, translation in row 3).
#include "engine/maths.h"

#include <cmath>
#include <cstring>

namespace {

// Filled by MathTablesInit; read through TabSin, TabCos and the arctangents.
float SinTable[SIN_TABLE_SIZE];
float CosTable[SIN_TABLE_SIZE];
float AtanTable[ATAN_TABLE_SIZE];

constexpr float kAtanSteps = 16383.0f;
// The largest product angle x 572.9578 that still rounds to an index inside
// the sine and cosine tables (18000.5 rounds to the even 18000).
constexpr float kSinIndexLimit = 18000.5f;

// Nearest integer, ties to even (the processor's default rounding mode), for
// |x| < 2^22: after adding 1.5 x 2^23 the sum has no fraction bits left, so the
// addition itself does the rounding.
inline int32_t RoundToEven(float x) {
    const float shifted = (x + 12582912.0f) - 12582912.0f;
    return static_cast<int32_t>(shifted);
}

// Index into SinTable/CosTable. Angles that fall outside the tables (beyond
// about +-10 pi) are first reduced into one turn; inside, nothing changes. A
// value that is not a number reads the entry of the angle 0.
int32_t SinIndex(float angle) {
    float p = angle * TABLE_STEPS_PER_RADIAN;
    if (!(std::fabs(p) <= kSinIndexLimit)) {
        if (!std::isfinite(angle)) return SIN_TABLE_ZERO;
        angle = static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(MathTwoPi)));
        p = angle * TABLE_STEPS_PER_RADIAN;
    }
    return SIN_TABLE_ZERO + RoundToEven(p);
}

// Index into AtanTable for the ratio num / den, with 0 <= num <= den, den > 0.
int32_t AtanIndex(float num, float den) {
    const float r = num * kAtanSteps / den + 0.5f;
    if (r >= 0.0f && r < static_cast<float>(ATAN_TABLE_SIZE)) return static_cast<int32_t>(r);
    // num x 16383 overflowed, or both are infinite: go through the ratio.
    double ratio = static_cast<double>(num) / static_cast<double>(den);
    if (!(ratio <= 1.0)) ratio = 1.0;
    return static_cast<int32_t>(std::floor(ratio * 16383.0 + 0.5));
}

// Horizontal length of (x, z) from its unit vector (u, w): the component with
// the larger unit part is divided; 0 when that part is 0 (the zero vector).
float HorizontalLength(float x, float z, float u, float w) {
    const bool useX = std::fabs(u) >= std::fabs(w);
    const float den = useX ? u : w;
    if (den == 0.0f) return 0.0f;
    return (useX ? x : z) / den;
}

// Rotation matrices that MatrixFromEuler rewrites in place. They start as
// identities so that only the four rotation entries ever need writing.
float ScratchRotX[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float ScratchRotY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
float ScratchRotZ[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void MathsSetIdentity(float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

}  // namespace

// ---------------------------------------------------------------------------
// Tables and angle functions

void MathTablesInit() {
    for (int32_t i = 0; i < SIN_TABLE_SIZE; ++i) {
        const float x = static_cast<float>(i) / TABLE_STEPS_PER_RADIAN;
        SinTable[i] = static_cast<float>(std::sin(static_cast<double>(x)));
        CosTable[i] = static_cast<float>(std::cos(static_cast<double>(x)));
    }
    for (int32_t i = 0; i < ATAN_TABLE_SIZE; ++i) {
        const float x = static_cast<float>(i) / kAtanSteps;
        AtanTable[i] = static_cast<float>(std::atan(static_cast<double>(x)));
    }
}

float TabSin(float angle) { return SinTable[SinIndex(angle)]; }
float TabCos(float angle) { return CosTable[SinIndex(angle)]; }

float TabAtan2(float p, float q) {
    bool negative = false;
    if (p < 0.0f) {
        p = -p;
        negative = !negative;
    }
    if (q < 0.0f) {
        q = -q;
        negative = !negative;
    }
    if (p <= q) {
        if (q == 0.0f) return 0.0f;  // (0, 0) has no direction
        const float e = AtanTable[AtanIndex(p, q)];
        return negative ? -e : e;
    }
    if (!(p > q)) return 0.0f;  // not a number
    const float e = AtanTable[AtanIndex(q, p)];
    return negative ? e - MathHalfPi : MathHalfPi - e;
}

float TabHeading(float a, float b) {
    float h = TabAtan2(b, a);
    if (a < 0.0f) h += MathPi;
    return h;
}

void TabNormalize2D(float* a, float* b) {
    const float x = *a;
    const float y = *b;
    if (x == 0.0f && y == 0.0f) return;  // no direction: the zero vector stays zero
    const float t = TabAtan2(y, x);
    if (x >= 0.0f) {
        *a = TabCos(t);
        *b = TabSin(t);
    } else {
        *a = -TabCos(t);
        *b = -TabSin(t);
    }
}

float TabLength2D(float a, float b) {
    float u = a;
    float v = b;
    TabNormalize2D(&u, &v);
    if (std::fabs(v) < std::fabs(u)) return a / u;
    if (v == 0.0f) return 0.0f;  // the zero vector
    return b / v;
}

void TabNormalize3D(float* v) {
    float u = v[0];
    float w = v[2];
    TabNormalize2D(&u, &w);
    float c = HorizontalLength(v[0], v[2], u, w);
    float s = v[1];
    TabNormalize2D(&c, &s);
    v[1] = s;
    v[2] = w * c;
    v[0] = u * c;
}

float TabLength3D(const float* v) {
    float u = v[0];
    float w = v[2];
    TabNormalize2D(&u, &w);
    return TabLength2D(HorizontalLength(v[0], v[2], u, w), v[1]);
}

int32_t ClipToRect(float a, float b, float* x, float* z) {
    float rx = 10.0f;  // larger than any real ratio
    float rz = 10.0f;
    float boundX = a;
    float boundZ = b;
    bool clipped = false;
    if (*x > a) {
        rx = a / *x;
        clipped = true;
    } else if (*x < -a) {
        rx = -a / *x;
        boundX = -a;
        clipped = true;
    }
    if (*z > b) {
        rz = b / *z;
        clipped = true;
    } else if (*z < -b) {
        rz = -b / *z;
        boundZ = -b;
        clipped = true;
    }
    if (!clipped) return 0;
    if (rx < rz) {
        *x = boundX;
        *z = rx * *z;
    } else {
        *z = boundZ;
        *x = rz * *x;
    }
    return 1;
}

float AngleNormalize(float a) {
    if (std::fabs(a) > MathTwoPi)
        a = static_cast<float>(std::fmod(static_cast<double>(a), static_cast<double>(MathTwoPi)));
    if (a > MathPi) return a - MathTwoPi;
    if (a < -MathPi) return a + MathTwoPi;
    return a;
}

// ---------------------------------------------------------------------------
// Matrices and vectors. Each result is built in a local first, so an output
// may share storage with an input.

void MatrixMultiply(const float* a, const float* b, float* out) {
    float r[16];
    for (int r0 = 0; r0 < 16; r0 += 4)
        for (int c = 0; c < 4; ++c)
            r[r0 + c] = a[r0] * b[c] + a[r0 + 1] * b[4 + c] + a[r0 + 2] * b[8 + c] + a[r0 + 3] * b[12 + c];
    std::memcpy(out, r, sizeof r);
}

void VectorTransform(const float* v, const float* m, float* out) {
    const float x = v[0];
    const float y = v[1];
    const float z = v[2];
    float r[4];
    if (v[3] == 0.0f) {
        // A direction: the translation does not apply.
        for (int c = 0; c < 3; ++c) r[c] = x * m[c] + y * m[4 + c] + z * m[8 + c];
        r[3] = 0.0f;
    } else {
        for (int c = 0; c < 3; ++c) r[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
        r[3] = 1.0f;
    }
    std::memcpy(out, r, sizeof r);
}

void VectorTransformNeg(const float* v, const float* m, float* out) {
    float r[4];
    for (int c = 0; c < 4; ++c) r[c] = -(v[0] * m[c] + v[1] * m[4 + c] + v[2] * m[8 + c] + v[3] * m[12 + c]);
    std::memcpy(out, r, sizeof r);
}

void VectorCross(const float* a, const float* b, float* out) {
    const float r[3] = {a[1] * b[2] - b[1] * a[2], a[2] * b[0] - b[2] * a[0], b[1] * a[0] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

void MatrixTranspose(const float* src, float* dst) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r[4 * c + row] = src[4 * row + c];
    std::memcpy(dst, r, sizeof r);
}

void MatrixInverseRigid(const float* m, float* out) {
    float r[16];
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) r[4 * c + row] = m[4 * row + c];
    r[3] = r[7] = r[11] = 0.0f;
    // The translation is -(t x R^-1). Only the rotation rows take part: the
    // translation row of the result is cleared before it is used.
    r[12] = r[13] = r[14] = r[15] = 0.0f;
    float t[4];
    VectorTransformNeg(m + 12, r, t);
    r[12] = t[0];
    r[13] = t[1];
    r[14] = t[2];
    r[15] = 1.0f;
    std::memcpy(out, r, sizeof r);
}

void MatrixSetRotationX(float* m, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void MatrixSetRotationY(float* m, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void MatrixSetRotationZ(float* m, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void MatrixRotationX(float* out, float angle) {
    MathsSetIdentity(out);
    MatrixSetRotationX(out, angle);
}

void MatrixRotationY(float* out, float angle) {
    MathsSetIdentity(out);
    MatrixSetRotationY(out, angle);
}

void MatrixRotationZ(float* out, float angle) {
    MathsSetIdentity(out);
    MatrixSetRotationZ(out, angle);
}

void EulerScratchInit() {
    MatrixRotationX(ScratchRotX, 0.0f);
    MatrixRotationY(ScratchRotY, 0.0f);
    MatrixRotationZ(ScratchRotZ, 0.0f);
}

void MatrixFromEuler(float* out, const float* angles) {
    const float a = angles[0];
    const float b = angles[1];
    const float c = angles[2];
    MatrixSetRotationX(ScratchRotX, a);
    MatrixSetRotationY(ScratchRotY, b);
    MatrixSetRotationZ(ScratchRotZ, c);
    float t[16];
    float r[16];
    MatrixMultiply(ScratchRotY, ScratchRotX, t);
    MatrixMultiply(t, ScratchRotZ, r);
    std::memcpy(out, r, 12 * sizeof(float));
}

void MatrixToEuler(const float* m, float* angles) {
    constexpr float kGimbal = 4.999999873689376e-06f;
    const float s = m[6];
    float a;
    float b;
    float c;
    if (std::fabs(s - 1.0f) < kGimbal) {
        // Turned a quarter about X: Y and Z turn about the same axis, so the
        // whole turn goes into c.
        a = MathHalfPi;
        b = 0.0f;
        c = TabHeading(m[0], m[1]);
    } else if (std::fabs(s + 1.0f) < kGimbal) {
        a = -MathHalfPi;
        b = 0.0f;
        c = TabHeading(m[0], m[1]);
    } else {
        b = TabHeading(m[10], -m[2]);
        c = TabHeading(m[5], -m[4]);
        // Divide by the larger of sin c and cos c, away from 0.
        if (std::fabs(c - MathHalfPi) < 0.1f || std::fabs(c + MathHalfPi) < 0.1f) a = TabHeading(-m[4] / TabSin(c), s);
        else a = TabHeading(m[5] / TabCos(c), s);
    }
    angles[0] = a;
    angles[1] = b;
    angles[2] = c;
}

void BoxTransform(const float* low, const float* high, const float* m, float* lowOut, float* highOut) {
    float lo[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float hi[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 4; ++k) {
            const float e = m[4 * k + c];
            if (e > 0.0f) {
                lo[c] += low[k] * e;
                hi[c] += high[k] * e;
            } else {
                lo[c] += high[k] * e;
                hi[c] += low[k] * e;
            }
        }
    }
    std::memcpy(lowOut, lo, sizeof lo);
    std::memcpy(highOut, hi, sizeof hi);
}

int32_t ClampSymmetric(float* value, float limit) {
    if (*value > limit) {
        *value = limit;
        return 1;
    }
    if (*value < -limit) {
        *value = -limit;
        return 1;
    }
    return 0;
}
