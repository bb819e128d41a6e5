/*
 * Checks the vector, quaternion and matrix helpers against small hand-computed results, then the
 * baking of a node's animation tracks into one track of 4x4 matrices. The maths tests work on
 * stack arrays and need no set-up. The tests that create tracks run in a fixture that opens the
 * heap first and closes it last. They build a track list on a node, bake it and compare single
 * matrix entries, while block counts taken before and after show what stays allocated.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "agt/Agemath.h"
#include "agt/agt.h"

namespace {

// Rounded to float, so its sine and cosine miss 0 and -1 by tiny amounts; results built from it
// are compared within 1e-6 instead of exactly.
constexpr float kPi = 3.14159265f;

class HeapTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test allocates without a
    // heap.
    void SetUp() override { ASSERT_TRUE(AgtHeapCreate(nullptr)); }
    void TearDown() override { AgtHeapDestroy(); }
};

TEST(Agemath, NormalizeTinyVectorGivesZero) {
    // Length 1e-8 counts as zero: the result is the exact zero vector, not the unit vector (1, 0,
    // 0).
    Point3AG v{1e-8f, 0, 0};
    Vector3Normalize(&v);
    EXPECT_EQ(v.x, 0.0f);
    // Length is sqrt(9 + 16) = 5, giving 3/5 and 4/5.
    Point3AG w{3, 0, 4};
    Vector3Normalize(&w);
    EXPECT_FLOAT_EQ(w.x, 0.6f);
    EXPECT_FLOAT_EQ(w.z, 0.8f);
}

TEST(Agemath, AxisAngleHalfTurnAboutZ) {
    // On input the fourth field is the angle in radians and the axis need not have unit length.
    // Here (0, 0, 2) becomes (0, 0, 1), and the half angle of 90 degrees gives z = sin = 1 and w =
    // cos = 0.
    Quaternion3AG q{0, 0, 2, kPi, 0};
    QuaternionFromAxisAngle(&q);
    EXPECT_EQ(q.normalized, 1);
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 0, 1e-6);
    EXPECT_NEAR(q.z, 1, 1e-6);
    EXPECT_NEAR(q.w, 0, 1e-6);
    float m[9];
    QuaternionToMatrix3X3(&q, m);
    const float want[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << i;
}

TEST(Agemath, MatrixToQuaternionRoundTrips) {
    // Trace -1 (half turn about x) takes the largest-diagonal branch with x.
    float m[9];
    Matrix3X3RotationX(m, kPi);
    Quaternion3AG q;
    Matrix3X3ToQuaternion(m, &q);
    // The sign of x is left open because q and -q describe the same rotation.
    EXPECT_NEAR(std::fabs(q.x), 1, 1e-6);
    EXPECT_NEAR(q.w, 0, 1e-6);
    // A general rotation comes back as the same matrix.
    Quaternion3AG r{1, 2, 3, 0.7f, 0};
    QuaternionFromAxisAngle(&r);
    float a[9], b[9];
    QuaternionToMatrix3X3(&r, a);
    // The matrices are compared, not the quaternions, since q may come back as -r.
    Matrix3X3ToQuaternion(a, &q);
    QuaternionToMatrix3X3(&q, b);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
}

TEST(Agemath, ComposeWithScaleOnly) {
    Point3AG s{2, 3, 4};
    float m[16];
    // A null rotation or translation counts as identity, so the scale lands alone on the diagonal
    // at 0, 5 and 10.
    Matrix4X4Compose(nullptr, nullptr, &s, m);
    const float want[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], want[i]) << i;
    // Translation goes into the last column.
    Point3AG t{5, 6, 7};
    Matrix4X4Compose(nullptr, &t, nullptr, m);
    EXPECT_EQ(m[3], 5);
    EXPECT_EQ(m[7], 6);
    EXPECT_EQ(m[11], 7);
}

TEST(Agemath, InvertSingularLeavesMatrixAndReportsFailure) {
    // Row two is twice row one, so the determinant is 0.
    float m[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
    float copy[9];
    std::memcpy(copy, m, sizeof m);
    EXPECT_EQ(Matrix3X3Invert(m), AGT_FAIL);
    EXPECT_EQ(std::memcmp(m, copy, sizeof m), 0);
    float r[9] = {2, 0, 0, 0, 4, 0, 1, 0, 1}, inv[9], p[9];
    // The inversion overwrites its argument, so r is kept for the product below.
    std::memcpy(inv, r, sizeof r);
    EXPECT_EQ(Matrix3X3Invert(inv), AGT_OK);
    Matrix3X3Multiply(r, inv, p);
    // i % 4 == 0 picks 0, 4 and 8, the diagonal of a 3x3 matrix.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(p[i], i % 4 == 0 ? 1 : 0, 1e-6);
}

TEST(Agemath, ChangeOfBasisSwapsYAndZ) {
    Point3AG x{1, 0, 0}, y{0, 0, 1}, z{0, 1, 0};
    float cob[9];
    ChangeOfBasisMatrix(&x, &y, &z, cob);
    Point3AG p{1, 2, 3}, d;
    ChangeOfBasisPoint(&p, cob, &d);
    // The y part 2 moves along (0, 0, 1) and the z part 3 along (0, 1, 0), so (1, 2, 3) becomes
    // (1, 3, 2).
    EXPECT_EQ(d.x, 1);
    EXPECT_EQ(d.y, 3);
    EXPECT_EQ(d.z, 2);
    float src[16];
    Point3AG t{1, 2, 3};
    Matrix4X4Compose(nullptr, &t, nullptr, src);
    float out[16];
    ChangeOfBasisMatrix4X4(src, cob, out);
    // The translation in the last column changes basis as the point did.
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[7], 3);
    EXPECT_EQ(out[11], 2);
}

TEST(Agemath, EulerOrderZeroIsStaticXyz) {
    int i, j, k, h, n, s, f;
    EulerOrderDecode(0, &i, &j, &k, &h, &n, &s, &f);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(n + s + f, 0);
    // Every accepted order converts as x-y-z in a static frame: a pure x
    // angle is a rotation about x.
    float ang[3] = {0.5f, 0, 0};
    Quaternion3AG q;
    // Half of 0.5 is 0.25, hence x = sin 0.25 and w = cos 0.25.
    EulerToQuaternion(ang, 7, &q);
    EXPECT_NEAR(q.x, std::sin(0.25), 1e-6);
    EXPECT_NEAR(q.w, std::cos(0.25), 1e-6);
    EXPECT_EQ(q.normalized, 1);
}

TEST_F(HeapTest, TrackCreateRejectsUnknownKind) {
    // Starts non-null so that the check below proves the failing call cleared it.
    TrackAG* t = reinterpret_cast<TrackAG*>(1);
    std::size_t before = AgtHeapBlockCount();
    EXPECT_EQ(TrackCreate(&t, 1234, 3), AGT_FAIL);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(AgtHeapBlockCount(), before);
    ASSERT_EQ(TrackCreate(&t, AGT_ROTATE_QUATERNION, 2), AGT_OK);
    EXPECT_EQ(t->keyCount, 2);
    TrackFree(t);
    EXPECT_EQ(AgtHeapBlockCount(), before);
}

// Appends a track to a node's list.
TrackAG* AddTrack(QLLMeshAG* node, int32_t kind, std::initializer_list<int32_t> frames) {
    TrackAG* t = nullptr;
    EXPECT_EQ(TrackCreate(&t, kind, int32_t(frames.size())), AGT_OK);
    int i = 0;
    for (int32_t f : frames) t->frames[i++] = f;
    // Walking the address of each link lets an empty list and a filled one take the same store at
    // the end.
    TrackAG** tail = &node->tracks;
    while (*tail) tail = &(*tail)->next;
    *tail = t;
    return t;
}

TEST_F(HeapTest, BakeHoldsValuesBetweenKeys) {
    QLLMeshAG node{};
    // A value-initialized node has an all-zero matrix; identity supplies the rest scale of 1
    // expected at frame 0.
    Matrix3X3Identity(node.matrix);
    TrackAG* tr = AddTrack(&node, AGT_TRANSLATE3D, {0, 10});
    static_cast<Point3AG*>(tr->values)[0] = {1, 2, 3};
    static_cast<Point3AG*>(tr->values)[1] = {4, 5, 6};
    TrackAG* sc = AddTrack(&node, AGT_SCALE3D, {5});
    static_cast<Point3AG*>(sc->values)[0] = {2, 2, 2};

    TrackAG* baked = TrackBakeMatrices(&node);
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->kind, AGT_MATRIX_TRACK);
    EXPECT_EQ(sc->next, baked);  // appended at the end of the list
    // One key for each distinct frame of the tracks: {0, 10} and {5} merge to 0, 5, 10.
    ASSERT_EQ(baked->keyCount, 3);
    EXPECT_EQ(baked->frames[0], 0);
    EXPECT_EQ(baked->frames[1], 5);
    EXPECT_EQ(baked->frames[2], 10);
    // Each key is 16 floats, so key k starts at 16 * k and its translation sits at offsets 3, 7
    // and 11.
    const float* m = static_cast<const float*>(baked->values);
    EXPECT_EQ(m[0], 1);  // rest scale before the Scale3D key
    EXPECT_EQ(m[3], 1);
    EXPECT_EQ(m[16 + 0], 2);  // frame 5: new scale, translation of frame 0
    EXPECT_EQ(m[16 + 3], 1);
    EXPECT_EQ(m[16 + 11], 3);
    EXPECT_EQ(m[32 + 5], 2);  // frame 10: scale held, new translation
    EXPECT_EQ(m[32 + 7], 5);
    for (TrackAG* t = node.tracks; t;) {
        // The link is read before TrackFree releases the record that holds it.
        TrackAG* n = t->next;
        TrackFree(t);
        t = n;
    }
}

TEST_F(HeapTest, BakeFlipNegatesScaleUntilTheNextFlip) {
    QLLMeshAG node{};
    Matrix3X3Identity(node.matrix);
    // Flip keys have a frame but no value; each one toggles the sign.
    AddTrack(&node, AGT_FLIP, {2, 4});
    TrackAG* rx = AddTrack(&node, AGT_ROTATE_QUATERNION, {0, 3});
    static_cast<Quaternion3AG*>(rx->values)[0] = {0, 0, 1, 0, 0};
    static_cast<Quaternion3AG*>(rx->values)[1] = {0, 0, 1, kPi, 0};
    TrackAG* baked = TrackBakeMatrices(&node);
    ASSERT_NE(baked, nullptr);
    ASSERT_EQ(baked->keyCount, 4);  // frames 0, 2, 3, 4
    const float* m = static_cast<const float*>(baked->values);
    EXPECT_NEAR(m[0], 1, 1e-6);
    EXPECT_NEAR(m[16 + 0], -1, 1e-6);  // flipped
    // At frame 3 the half turn gives -1 and the flip -1, so entry 0 is 1, while entry 10, which
    // the turn leaves alone, is -1.
    EXPECT_NEAR(m[32 + 0], 1, 1e-6);   // flipped scale times the half turn
    EXPECT_NEAR(m[32 + 10], -1, 1e-6);
    EXPECT_NEAR(m[48 + 10], 1, 1e-6);  // second flip restores the sign
    // A node whose only track is a Flip gets nothing.
    QLLMeshAG only{};
    Matrix3X3Identity(only.matrix);
    AddTrack(&only, AGT_FLIP, {1});
    EXPECT_EQ(TrackBakeMatrices(&only), nullptr);
    TrackFree(only.tracks);
    for (TrackAG* t = node.tracks; t;) {
        TrackAG* n = t->next;
        TrackFree(t);
        t = n;
    }
}

TEST_F(HeapTest, BakeConvertsThreeEulerTracksAndKeepsThem) {
    QLLMeshAG node{};
    Matrix3X3Identity(node.matrix);
    TrackAG* x = AddTrack(&node, AGT_ROTATE_EULER_X, {0});
    AddTrack(&node, AGT_ROTATE_EULER_Y, {0});
    AddTrack(&node, AGT_ROTATE_EULER_Z, {0});
    static_cast<float*>(x->values)[0] = kPi / 2;
    // Counted after the Euler tracks exist, so the difference is the bake's own.
    std::size_t before = AgtHeapBlockCount();
    TrackAG* baked = TrackBakeMatrices(&node);
    ASSERT_NE(baked, nullptr);
    const float* m = static_cast<const float*>(baked->values);
    EXPECT_NEAR(m[5], 0, 1e-6);  // quarter turn about x
    EXPECT_NEAR(m[6], -1, 1e-6);
    EXPECT_NEAR(m[9], 1, 1e-6);
    int n = 0;
    for (TrackAG* t = node.tracks; t; t = t->next) ++n;
    EXPECT_EQ(n, 4);  // the three Euler tracks are back, plus the baked one
    // Only the baked track (its record and two arrays) stays allocated.
    EXPECT_EQ(AgtHeapBlockCount(), before + 3);
    for (TrackAG* t = node.tracks; t;) {
        TrackAG* nx = t->next;
        TrackFree(t);
        t = nx;
    }
}

}  // namespace
