#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/maths.h"

namespace {

// Sine and cosine come from tables a tenth of a degree apart, the arctangent
// from 16383 steps of the ratio.
constexpr float kTableTol = 2e-3f;

class MathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        MathTablesInit();
        EulerScratchInit();
    }
};

// The table entries as MathTablesInit computes them: entry i of the sine and
// cosine tables is the angle i / TABLE_STEPS_PER_RADIAN (the middle entry
// stands for 0), entry i of the arctangent's the ratio i / 16383.
float SinEntry(int32_t i) {
    return static_cast<float>(std::sin(static_cast<double>(static_cast<float>(i) / TABLE_STEPS_PER_RADIAN)));
}
float CosEntry(int32_t i) {
    return static_cast<float>(std::cos(static_cast<double>(static_cast<float>(i) / TABLE_STEPS_PER_RADIAN)));
}
float AtanEntry(int32_t i) {
    return static_cast<float>(std::atan(static_cast<double>(static_cast<float>(i) / 16383.0f)));
}

// A float angle whose product with the table scale is exactly `target`.
float AngleWithProduct(float target) {
    float a = target / TABLE_STEPS_PER_RADIAN;
    float up = a, down = a;
    for (int i = 0; i < 200; ++i) {
        if (up * TABLE_STEPS_PER_RADIAN == target) return up;
        if (down * TABLE_STEPS_PER_RADIAN == target) return down;
        up = std::nextafter(up, 1e9f);
        down = std::nextafter(down, -1e9f);
    }
    return std::numeric_limits<float>::quiet_NaN();
}

void ExpectMatrixNear(const float* a, const float* b, float tol, int n = 16) {
    for (int i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[i], tol) << "entry " << i;
}

void Identity(float* m) {
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

}  // namespace

TEST_F(MathsTest, TablesHoldTheirEntries) {
    // Entry 900 lies 17100 steps below the middle one.
    const float angle = AngleWithProduct(-17100.0f);
    ASSERT_FALSE(std::isnan(angle));
    EXPECT_EQ(TabSin(angle), static_cast<float>(std::sin(static_cast<double>(900.0f / 572.9578f))));
    EXPECT_EQ(TabAtan2(0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(TabAtan2(1.0f, 1.0f), static_cast<float>(M_PI / 4));
    // The middle entry stands for the angle 0 (it is sin of about 10 pi).
    EXPECT_NEAR(TabSin(0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(TabCos(0.0f), 1.0f, 1e-5f);
}

TEST_F(MathsTest, HeadingsAtTheAxesAndTheDiagonal) {
    EXPECT_EQ(TabHeading(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(TabHeading(0.0f, 1.0f), MathHalfPi);
    EXPECT_EQ(TabHeading(-1.0f, 0.0f), MathPi);
    EXPECT_EQ(TabHeading(0.0f, -1.0f), -MathHalfPi);
    EXPECT_EQ(TabHeading(1.0f, 1.0f), AtanEntry(16383));
    EXPECT_EQ(TabHeading(-1.0f, -1.0f), AtanEntry(16383) + MathPi);
    // Index rounding: 16383 / 3 is 5461 exactly, + 0.5 floors to 5461.
    EXPECT_EQ(TabAtan2(1.0f, 3.0f), AtanEntry(5461));
    EXPECT_EQ(TabAtan2(-3.0f, 1.0f), AtanEntry(5461) - MathHalfPi);
    EXPECT_EQ(TabAtan2(3.0f, -1.0f), AtanEntry(5461) - MathHalfPi);
}

TEST_F(MathsTest, AtanWithoutADirectionOrOutOfRangeStaysInTheTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(TabAtan2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(TabHeading(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(TabAtan2(nan, 1.0f), 0.0f);
    EXPECT_EQ(TabAtan2(1.0f, nan), 0.0f);
    // 1e35 x 16383 overflows a float: the ratio itself is used.
    EXPECT_NEAR(TabAtan2(1e35f, 2e35f), std::atan(0.5f), 1e-4f);
    EXPECT_NEAR(TabAtan2(inf, inf), MathPi / 4, 1e-6f);
    EXPECT_EQ(TabAtan2(1.0f, inf), 0.0f);
    EXPECT_EQ(TabAtan2(inf, 1.0f), MathHalfPi);
}

TEST_F(MathsTest, SineAndCosineIndexTheTablesFromTheMiddle) {
    EXPECT_EQ(TabSin(MathHalfPi), SinEntry(18900));
    EXPECT_NEAR(TabSin(MathHalfPi), 1.0f, 1e-6f);
    EXPECT_EQ(TabCos(-MathPi), CosEntry(16200));
    EXPECT_NEAR(TabCos(-MathPi), -1.0f, 1e-6f);
    EXPECT_EQ(TabSin(0.0f), SinEntry(18000));
    // The ends of the tables still come from the tables themselves.
    EXPECT_EQ(TabSin(10 * MathPi), SinEntry(36000));
    EXPECT_EQ(TabCos(-10 * MathPi), CosEntry(0));

    // Halfway between two entries the index rounds to the even one.
    const struct {
        float product;
        int32_t index;
    } ties[] = {{2.5f, 18002}, {3.5f, 18004}, {-2.5f, 17998}, {-3.5f, 17996}, {1000.5f, 19000}};
    for (const auto& t : ties) {
        const float angle = AngleWithProduct(t.product);
        ASSERT_FALSE(std::isnan(angle)) << t.product;
        EXPECT_EQ(TabSin(angle), SinEntry(t.index)) << t.product;
        EXPECT_EQ(TabCos(angle), CosEntry(t.index)) << t.product;
    }
}

TEST_F(MathsTest, AnglesBeyondTheTablesAreReducedFirst) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float angle : {40.0f, -40.0f, 100.0f, -1234.5f}) {
        EXPECT_NEAR(TabSin(angle), std::sin(static_cast<double>(angle)), kTableTol) << angle;
        EXPECT_NEAR(TabCos(angle), std::cos(static_cast<double>(angle)), kTableTol) << angle;
    }
    // Far out the single-precision turn no longer matches the true period,
    // but the look-up still lands on the reduced angle's entry.
    for (float angle : {3e7f, -1e30f, 1e38f}) {
        const float reduced = static_cast<float>(std::fmod(static_cast<double>(angle), static_cast<double>(MathTwoPi)));
        EXPECT_EQ(TabSin(angle), TabSin(reduced)) << angle;
        EXPECT_EQ(TabCos(angle), TabCos(reduced)) << angle;
    }
    EXPECT_EQ(TabSin(nan), SinEntry(SIN_TABLE_ZERO));
    EXPECT_EQ(TabCos(inf), CosEntry(SIN_TABLE_ZERO));
    EXPECT_EQ(TabSin(-inf), SinEntry(SIN_TABLE_ZERO));
}

TEST_F(MathsTest, NormalisationsAndLengths) {
    float a = -3.0f, b = 4.0f;
    TabNormalize2D(&a, &b);
    EXPECT_NEAR(a, -0.6f, kTableTol);
    EXPECT_NEAR(b, 0.8f, kTableTol);
    EXPECT_NEAR(TabLength2D(3.0f, 4.0f), 5.0f, 5 * kTableTol);
    EXPECT_NEAR(TabLength2D(-4.0f, -3.0f), 5.0f, 5 * kTableTol);
    EXPECT_NEAR(TabLength2D(0.0f, -7.0f), 7.0f, 1e-5f);

    const float v122[3] = {1.0f, 2.0f, 2.0f};
    EXPECT_NEAR(TabLength3D(v122), 3.0f, 3 * kTableTol);
    float n[3] = {1.0f, 2.0f, 2.0f};
    TabNormalize3D(n);
    EXPECT_NEAR(n[0], 1.0f / 3, kTableTol);
    EXPECT_NEAR(n[1], 2.0f / 3, kTableTol);
    EXPECT_NEAR(n[2], 2.0f / 3, kTableTol);

    // Straight up: no horizontal part.
    float up[3] = {0.0f, -5.0f, 0.0f};
    EXPECT_NEAR(TabLength3D(up), 5.0f, 1e-5f);
    TabNormalize3D(up);
    EXPECT_EQ(up[0], 0.0f);
    EXPECT_NEAR(up[1], -1.0f, 1e-6f);
    EXPECT_EQ(up[2], 0.0f);
}

TEST_F(MathsTest, TheZeroVectorStaysZeroWithLengthZero) {
    float a = 0.0f, b = 0.0f;
    TabNormalize2D(&a, &b);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(TabLength2D(0.0f, 0.0f), 0.0f);
    float v[3] = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(TabLength3D(v), 0.0f);
    TabNormalize3D(v);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST_F(MathsTest, ClipToRect) {
    const struct {
        float x, z;
        int32_t result;
        float xOut, zOut;
    } cases[] = {
        {20.0f, 5.0f, 1, 10.0f, 2.5f},    // crosses the x side first
        {10.0f, 5.0f, 0, 10.0f, 5.0f},    // on the corner: inside
        {-20.0f, 5.0f, 1, -10.0f, 2.5f},  // the negative side's bound
        {0.0f, -10.0f, 1, 0.0f, -5.0f},   // crosses the z side
        {20.0f, 10.0f, 1, 10.0f, 5.0f},   // equal ratios: z side
        {4.0f, -15.0f, 1, 4.0f / 3, -5.0f}, {-3.0f, 2.0f, 0, -3.0f, 2.0f},
    };
    for (const auto& c : cases) {
        float x = c.x, z = c.z;
        EXPECT_EQ(ClipToRect(10.0f, 5.0f, &x, &z), c.result) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(x, c.xOut) << c.x << "," << c.z;
        EXPECT_FLOAT_EQ(z, c.zOut) << c.x << "," << c.z;
    }
}

TEST_F(MathsTest, AngleNormalize) {
    EXPECT_EQ(AngleNormalize(7.0f), static_cast<float>(std::fmod(7.0, static_cast<double>(MathTwoPi))));
    EXPECT_NEAR(AngleNormalize(7.0f), 0.7168146f, 1e-6f);
    EXPECT_EQ(AngleNormalize(3.5f), 3.5f - MathTwoPi);
    EXPECT_NEAR(AngleNormalize(3.5f), -2.7831855f, 1e-6f);
    EXPECT_EQ(AngleNormalize(MathTwoPi), 0.0f);  // not reduced, then wrapped
    EXPECT_EQ(AngleNormalize(-MathTwoPi), 0.0f);
    EXPECT_EQ(AngleNormalize(MathPi), MathPi);
    EXPECT_EQ(AngleNormalize(-MathPi), -MathPi);
    EXPECT_NEAR(AngleNormalize(-7.0f), -0.7168146f, 1e-6f);
    EXPECT_NEAR(AngleNormalize(100.0f), std::remainder(100.0, 2 * M_PI), 1e-5);
}

TEST_F(MathsTest, RotationsTurnRowVectors) {
    float m[16];
    float out[4];
    const float x[4] = {1, 0, 0, 0}, y[4] = {0, 1, 0, 0};
    // About Z: x turns towards y; about Y: x turns towards -z; about X: y
    // turns towards z.
    MatrixRotationZ(m, MathHalfPi);
    VectorTransform(x, m, out);
    const float xz[4] = {0, 1, 0, 0};
    ExpectMatrixNear(out, xz, 1e-6f, 4);
    MatrixRotationY(m, MathHalfPi);
    VectorTransform(x, m, out);
    const float xy[4] = {0, 0, -1, 0};
    ExpectMatrixNear(out, xy, 1e-6f, 4);
    MatrixRotationX(m, MathHalfPi);
    VectorTransform(y, m, out);
    const float yx[4] = {0, 0, 1, 0};
    ExpectMatrixNear(out, yx, 1e-6f, 4);

    // The setter writes only the rotation entries: the translation stays.
    Identity(m);
    m[12] = 7.0f;
    m[14] = -2.0f;
    MatrixSetRotationY(m, 0.25f);
    float r[16];
    MatrixRotationY(r, 0.25f);
    r[12] = 7.0f;
    r[14] = -2.0f;
    ExpectMatrixNear(m, r, 0.0f);
}

TEST_F(MathsTest, DirectionsIgnoreTheTranslationAndPointsGetIt) {
    float m[16];
    MatrixRotationY(m, 0.5f);
    m[12] = 10.0f;
    m[13] = 3.0f;
    m[14] = 5.0f;
    const float dir[4] = {1, 0, 0, 0}, point[4] = {1, 0, 0, 1}, far[4] = {1, 0, 0, 9};
    float out[4];
    VectorTransform(dir, m, out);
    const float d[4] = {std::cos(0.5f), 0, -std::sin(0.5f), 0};
    ExpectMatrixNear(out, d, 1e-6f, 4);
    VectorTransform(point, m, out);
    const float p[4] = {10 + std::cos(0.5f), 3, 5 - std::sin(0.5f), 1};
    ExpectMatrixNear(out, p, 1e-5f, 4);
    VectorTransform(far, m, out);  // any w other than 0 is a point
    ExpectMatrixNear(out, p, 1e-5f, 4);

    float v[4] = {1, 0, 0, 1};  // in place
    VectorTransform(v, m, v);
    ExpectMatrixNear(v, p, 1e-5f, 4);

    const float a[3] = {1, 0, 0}, b[3] = {0, 1, 0};
    float c[3];
    VectorCross(a, b, c);
    const float z[3] = {0, 0, 1};
    ExpectMatrixNear(c, z, 0.0f, 3);
}

TEST_F(MathsTest, RigidInverseUndoesTheTransform) {
    float m[16];
    MatrixRotationY(m, 0.5f);
    m[12] = 10.0f;
    m[14] = 5.0f;
    float id[16];
    Identity(id);

    // Whatever the output held before must not leak into the translation.
    float inv[16];
    for (float& e : inv) e = 7.0f;
    MatrixInverseRigid(m, inv);
    float product[16];
    MatrixMultiply(inv, m, product);
    ExpectMatrixNear(product, id, 1e-5f);
    MatrixMultiply(m, inv, product);
    ExpectMatrixNear(product, id, 1e-5f);

    // In place.
    float same[16];
    std::memcpy(same, m, sizeof m);
    MatrixInverseRigid(same, same);
    ExpectMatrixNear(same, inv, 0.0f);
}

TEST_F(MathsTest, MultiplyAndTransposeMayWriteOverAnInput) {
    float a[16], b[16];
    MatrixRotationX(a, 0.3f);
    a[12] = 1.0f;
    a[13] = 2.0f;
    MatrixRotationZ(b, -0.8f);
    b[14] = 4.0f;
    float expected[16];
    MatrixMultiply(a, b, expected);
    // The row-vector product: translation of a, then turned by b and moved.
    EXPECT_FLOAT_EQ(expected[14], 4.0f);

    float left[16], right[16];
    std::memcpy(left, a, sizeof a);
    std::memcpy(right, b, sizeof b);
    MatrixMultiply(left, b, left);
    ExpectMatrixNear(left, expected, 0.0f);
    MatrixMultiply(a, right, right);
    ExpectMatrixNear(right, expected, 0.0f);

    float sq[16];
    MatrixMultiply(a, a, sq);
    float self[16];
    std::memcpy(self, a, sizeof a);
    MatrixMultiply(self, self, self);
    ExpectMatrixNear(self, sq, 0.0f);

    float t[16];
    MatrixTranspose(a, t);
    std::memcpy(self, a, sizeof a);
    MatrixTranspose(self, self);
    ExpectMatrixNear(self, t, 0.0f);
    EXPECT_EQ(t[3], a[12]);
}

TEST_F(MathsTest, EulerAnglesRoundTrip) {
    float rows[12];
    const float zero[3] = {0, 0, 0};
    MatrixFromEuler(rows, zero);
    const float idRows[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    ExpectMatrixNear(rows, idRows, 0.0f, 12);

    // The composition is RotY(b) x RotX(a) x RotZ(c).
    const float abc[3] = {0.3f, 0.5f, 0.7f};
    MatrixFromEuler(rows, abc);
    float rx[16], ry[16], rz[16], t[16], r[16];
    MatrixRotationX(rx, 0.3f);
    MatrixRotationY(ry, 0.5f);
    MatrixRotationZ(rz, 0.7f);
    MatrixMultiply(ry, rx, t);
    MatrixMultiply(t, rz, r);
    ExpectMatrixNear(rows, r, 0.0f, 12);

    const struct {
        float a, b, c, tol;
    } cases[] = {
        {0.3f, 0.5f, 0.7f, kTableTol},
        {-0.4f, 2.0f, -1.2f, kTableTol},
        {1.0f, -2.5f, 1.55f, kTableTol},  // c near pi/2: divides by sin c
        {-1.3f, 3.0f, 0.0f, kTableTol},
        // c just past -pi/2 comes back as c + 2 pi, which the sine test does
        // not catch: a is found through a small table cosine and is coarser.
        {0.2f, 0.1f, -1.6f, 4e-3f},
    };
    for (const auto& c : cases) {
        const float in[3] = {c.a, c.b, c.c};
        float m[16];
        Identity(m);
        MatrixFromEuler(m, in);
        float out[3];
        MatrixToEuler(m, out);
        // The angles come back up to whole turns; the rotation they build is
        // the same.
        EXPECT_NEAR(AngleNormalize(out[0] - c.a), 0.0f, c.tol) << c.a << " " << c.b << " " << c.c;
        EXPECT_NEAR(AngleNormalize(out[1] - c.b), 0.0f, kTableTol) << c.a << " " << c.b << " " << c.c;
        EXPECT_NEAR(AngleNormalize(out[2] - c.c), 0.0f, 3 * kTableTol) << c.a << " " << c.b << " " << c.c;
        float back[12];
        MatrixFromEuler(back, out);
        ExpectMatrixNear(back, m, 5 * kTableTol, 12);
    }
}

TEST_F(MathsTest, EulerGimbalPutsTheWholeTurnIntoC) {
    const struct {
        float a, b, c, expectA, expectC;
    } cases[] = {
        {MathHalfPi, 0.0f, 0.4f, MathHalfPi, 0.4f},
        {MathHalfPi, 0.4f, 0.3f, MathHalfPi, 0.7f},
        {-MathHalfPi, 0.4f, 0.3f, -MathHalfPi, -0.1f},
    };
    for (const auto& c : cases) {
        const float in[3] = {c.a, c.b, c.c};
        float m[16];
        Identity(m);
        MatrixFromEuler(m, in);
        float out[3];
        MatrixToEuler(m, out);
        EXPECT_EQ(out[0], c.expectA);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_NEAR(out[2], c.expectC, kTableTol);
    }
}

TEST_F(MathsTest, BoxTransformEnclosesTheTurnedBox) {
    const float low[4] = {-1, -1, -1, 1}, high[4] = {1, 1, 1, 1};
    float m[16];
    MatrixRotationY(m, MathPi / 4);
    float lo[4], hi[4];
    BoxTransform(low, high, m, lo, hi);
    const float s2 = std::sqrt(2.0f);
    const float expectLo[4] = {-s2, -1, -s2, 1}, expectHi[4] = {s2, 1, s2, 1};
    ExpectMatrixNear(lo, expectLo, 1e-6f, 4);
    ExpectMatrixNear(hi, expectHi, 1e-6f, 4);

    // With a translation, written over the input corners.
    m[12] = 5.0f;
    m[13] = -2.0f;
    float l[4] = {-1, -1, -1, 1}, h[4] = {1, 1, 1, 1};
    BoxTransform(l, h, m, l, h);
    const float movedLo[4] = {5 - s2, -3, -s2, 1}, movedHi[4] = {5 + s2, -1, s2, 1};
    ExpectMatrixNear(l, movedLo, 1e-6f, 4);
    ExpectMatrixNear(h, movedHi, 1e-6f, 4);
}
