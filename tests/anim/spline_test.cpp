// Bezier keys: basis, key search, cusp parameter and orientation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/maths.h"
#include "engine/spline.h"
#include "engine/spline_internal.h"

namespace {

SplineKey Key(const float p0[3], const float p1[3], const float p2[3], float time) {
    SplineKey k{};
    std::memcpy(k.P0, p0, sizeof k.P0);
    std::memcpy(k.P1, p1, sizeof k.P1);
    std::memcpy(k.P2, p2, sizeof k.P2);
    k.Time = time;
    k.FlatFromT = k.FlatToT = SPLINE_UNKNOWN;
    for (int i = 0; i < 16; i += 5) k.Pose[i] = 1.0f;
    return k;
}

class SplineMaths : public ::testing::Test {
protected:
    void SetUp() override { MathTablesInit(); }
};

}  // namespace

TEST_F(SplineMaths, PointAndTangentFollowTheSegment) {
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0}, c[3] = {20, 10, 0}, d[3] = {30, 10, 0};
    SplineKey keys[2] = {Key(a, b, c, 100.0f), Key(d, d, d, 0.0f)};
    float p[4];
    for (float t : {0.0f, 0.3f, 1.0f}) {
        SplineLocalT = t * 100.0f;
        SplineSegLen = 100.0f;
        SplineEvalPoint(&keys[0], p, 1);
        EXPECT_FLOAT_EQ(BezierS3 + BezierB1 + BezierB2 + BezierT3, 1.0f);
        const float s = 1 - t;
        EXPECT_NEAR(p[0], 30 * (3 * t * s * s / 3 + 2 * t * t * s + t * t * t), 1e-4) << t;
        EXPECT_NEAR(p[1], 10 * (3 * t * t * s + t * t * t), 1e-4) << t;
        EXPECT_EQ(p[3], 1.0f);
    }
    // The tangent is a third of the derivative: at the start P1 - P0.
    BezierBasis(0.0f);
    SplineEvalTangent(&keys[0], p);
    EXPECT_FLOAT_EQ(p[0], 10.0f);
    EXPECT_FLOAT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[3], 0.0f);
    BezierBasis(1.0f);
    SplineEvalTangent(&keys[0], p);
    EXPECT_FLOAT_EQ(p[0], 10.0f);  // P0(next) - P2
    EXPECT_FLOAT_EQ(p[1], 0.0f);
}

TEST_F(SplineMaths, KeySearchMeasuresEachSegmentFromItsStart) {
    const float z[3] = {0, 0, 0};
    SplineKey keys[4] = {Key(z, z, z, 100.0f), Key(z, z, z, 250.0f), Key(z, z, z, 400.0f), Key(z, z, z, 0.0f)};
    struct Case {
        float time;
        int key;
        float len, local;
    } cases[] = {
        {40.0f, 0, 100.0f, 40.0f},   {100.0f, 0, 100.0f, 100.0f}, {101.0f, 1, 150.0f, 1.0f},
        {399.0f, 2, 150.0f, 149.0f}, {900.0f, 2, 150.0f, 150.0f},  // past the end: the last key at its end
    };
    for (const Case& c : cases) {
        SplineKey* k = SplineKeyFind(c.time, keys, 3);
        EXPECT_EQ(k - keys, c.key) << c.time;
        EXPECT_FLOAT_EQ(SplineSegLen, c.len) << c.time;
        EXPECT_FLOAT_EQ(SplineLocalT, c.local) << c.time;
    }
    EXPECT_EQ(SplineKeyFind(0.0f, keys, 0), nullptr);
}

TEST_F(SplineMaths, CuspParameterTable) {
    struct Case {
        const char* what;
        float p0[3], p1[3], p2[3], next[3];
        float cusp;
    } cases[] = {
        // Controls at the thirds of a line: no cubic term at all.
        {"straight", {0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, SPLINE_FLAT},
        {"straight diagonal", {0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}, SPLINE_FLAT},
        // Controls crossed on a line: the curve turns back at t = 0.5.
        {"turn back", {0, 0, 0}, {20, 0, 0}, {10, 0, 0}, {30, 0, 0}, 0.5f},
        // The axes disagree about where the tangent vanishes.
        {"no cusp", {0, 0, 0}, {20, 0, 0}, {10, 5, 0}, {30, 20, 0}, SPLINE_NO_CUSP},
        // A value before the segment counts as none.
        {"negative", {0, 0, 0}, {5, 0, 0}, {20, 0, 0}, {60, 0, 0}, SPLINE_NO_CUSP},
    };
    for (const Case& c : cases) {
        SplineKey keys[2] = {Key(c.p0, c.p1, c.p2, 1.0f), Key(c.next, c.next, c.next, 2.0f)};
        SplineCuspParam(&keys[0]);
        EXPECT_NEAR(keys[0].CuspT, c.cusp, 1e-4) << c.what;
    }
}

TEST_F(SplineMaths, StraightSegmentKeepsItsStoredSide) {
    const float a[3] = {0, 0, 0}, b[3] = {0, 0, 10}, c[3] = {0, 0, 20}, d[3] = {0, 0, 30};
    SplineKey keys[2] = {Key(a, b, c, 100.0f), Key(d, d, d, 0.0f)};
    // A side that is not the curvature's: it must survive.
    keys[0].Pose[0] = 0.6f;
    keys[0].Pose[1] = 0.8f;
    keys[0].Pose[2] = 0.0f;
    keys[0].Turn = 1;
    SplineCuspParam(&keys[0]);
    ASSERT_EQ(keys[0].CuspT, SPLINE_FLAT);
    float m[16] = {};
    BezierBasis(0.5f);
    SplineEvaluate(&keys[0], m, 1);
    EXPECT_FLOAT_EQ(m[0], 0.6f);
    EXPECT_FLOAT_EQ(m[1], 0.8f);
    EXPECT_NEAR(m[10], 1.0f, 1e-3);  // forward along z
    // Up = forward x side.
    EXPECT_NEAR(m[4], -0.8f, 1e-3);
    EXPECT_NEAR(m[5], 0.6f, 1e-3);
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[7], 0.0f);
    // A negative facing code runs backwards.
    keys[0].Turn = -1;
    BezierBasis(0.5f);
    SplineEvaluate(&keys[0], m, 0);
    EXPECT_NEAR(m[10], -1.0f, 1e-3);
}

TEST_F(SplineMaths, CurvedSegmentSideIsUnitSquareToForwardAndOnTheStoredSide) {
    // Heading +z at the start and turning towards +x: the curvature points
    // to +x, the raw side (against it) to -x.
    const float a[3] = {0, 0, 0}, b[3] = {0, 0, 20}, c[3] = {20, 0, 30}, d[3] = {40, 0, 30};
    SplineKey keys[2] = {Key(a, b, c, 100.0f), Key(d, d, d, 0.0f)};
    keys[0].Turn = 1;
    SplineCuspParam(&keys[0]);
    for (float t : {0.0f, 0.4f, 0.9f}) {
        float m[16] = {};
        BezierBasis(t);
        SplineEvaluate(&keys[0], m, 0);
        const float dot = m[0] * m[8] + m[1] * m[9] + m[2] * m[10];
        EXPECT_NEAR(dot, 0.0f, 1e-2) << t;
        EXPECT_NEAR(std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]), 1.0f, 1e-2) << t;
        EXPECT_NEAR(std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]), 1.0f, 1e-2) << t;
    }
    struct Case {
        float stored;
        int flip;
    } cases[] = {{1.0f, 1}, {-1.0f, 0}};
    for (const Case& k : cases) {
        keys[0].Pose[0] = k.stored;
        float m[16] = {};
        BezierBasis(0.0f);
        SplineEvaluate(&keys[0], m, 1);
        EXPECT_EQ(keys[0].SideFlip, k.flip) << k.stored;
        EXPECT_GT(m[0] * k.stored, 0.5f) << k.stored;
    }
}

TEST_F(SplineMaths, VanishingTangentFallsBackToThePose) {
    // P1 on P0: the tangent is zero at t = 0 and no backward step is left.
    const float a[3] = {5, 0, 0}, c[3] = {5, 0, 10}, d[3] = {5, 0, 20};
    SplineKey keys[2] = {Key(a, a, c, 100.0f), Key(d, d, d, 0.0f)};
    keys[0].Turn = 1;
    SplineCuspParam(&keys[0]);
    float m[16] = {};
    m[8] = 7.0f;
    BezierBasis(0.0f);
    SplineEvaluate(&keys[0], m, 0);
    EXPECT_EQ(m[0], 1.0f);  // the pose's side
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[10], 1.0f);  // and its forward, not the vanished tangent
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_FALSE(std::isnan(m[4]));
    // Later evaluations inside the flat start keep the rows they have.
    EXPECT_EQ(keys[0].FlatFromT, 0.0f);
    m[8] = 0.5f;
    BezierBasis(-0.01f);
    SplineEvaluate(&keys[0], m, 0);
    EXPECT_EQ(m[8], 0.5f);
}
