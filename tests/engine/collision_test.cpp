// The collision ray pick against ground planes.
#include <cmath>

#include "engine/conv_internal.h"
#include "render_fixture.h"

namespace {

// Runs the downward ray pick on flat planes made in code and compares the returned corners,
// normals, surface code and visual with values worked out by hand. Plane builds a visual, Collide
// hangs the visuals under a colliding root and builds the render lists, and Ray gives the matrix
// the pick takes; the lists have to be built before a pick can see a plane. The run tables belong
// to the fixture and are lent to the visuals, so they are taken back before the base teardown.
class CollisionTest : public RenderTest {
protected:
    uint8_t flags_[2] = {7, 9};
    // One inner table per plane, with RunEnds pointing at its data. Growing the outer vector moves
    // the inner ones but not their heap storage, so pointers held by earlier planes stay valid; an
    // inner table must not grow once a visual points at it.
    std::vector<std::vector<int32_t>> runEnds_;

    // A 200 x 200 plane at height y, two triangles in two runs with surface
    // codes 7 and 9, normals up.
    Visual* Plane(const char* name, float y, uint32_t visualFlags = 0) {
        Visual* v = VisualCreate(name);
        std::vector<D3DVERTEX> vs = {{-100, y, -100, 0, 1, 0, 0, 0},
                                     {-100, y, 100, 0, 1, 0, 0, 1},
                                     {100, y, 100, 0, 1, 0, 1, 1},
                                     {100, y, -100, 0, 1, 0, 1, 0}};
        runEnds_.emplace_back();
        // The diagonal from vertex 0 to vertex 2 splits the square along x = z: the first triangle
        // covers x < z, the second x > z.
        v->ExecBuffer = Buffer(vs, {{0, 1, 2, 0}, {0, 2, 3, 0}}, 0x808080, 0, &runEnds_.back(), {1, 1});
        v->ExecBuffer->GetExecuteData(&v->ExecData);
        v->NRuns = 2;
        v->RunEnds = runEnds_.back().data();
        v->RunFlags = flags_;
        v->Flags |= visualFlags;
        return v;
    }

    void Collide(std::initializer_list<Visual*> visuals) {
        SceneFrame* root = FrameAt("pitch", 0, 0, 0);
        root->Flags |= FRAME_COLLIDE;
        // Linked in reverse so that the walk meets them in the order given.
        std::vector<Visual*> vs(visuals);
        for (auto it = vs.rbegin(); it != vs.rend(); ++it) Put(*it, 0, 0, 0, root);
        RenderExtraAdd(root);
        RenderListsBuildAll();
    }

    // World -> the frame of a ray from (x, 0.5, z) straight down.
    void Ray(float x, float z, float* out) {
        // The rows are the ray's right, up and forward axes and its origin. After the inverse a
        // world point p becomes (p.x - x, p.z - z, 0.5 - p.y), so corner (-100, 0, -100) seen from
        // (-50, 50) is (-50, -150, 0.5).
        float frame[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, x, 0.5f, z, 1};
        MatrixInverseRigid(frame, out);
    }

    void TearDown() override {
        for (int32_t i = 0; i < NAllObjs; ++i)
            AllObjs[i]->RunEnds = nullptr, AllObjs[i]->RunFlags = nullptr, AllObjs[i]->NRuns = 0;
        RenderTest::TearDown();
    }
};

}  // namespace

TEST_F(CollisionTest, HitsThePlaneWithTriangleNormalsAndSurface) {
    Visual* ground = Plane("ground", 0);
    Collide({ground});
    struct Case {
        float x, z;
        int32_t surface;
        float firstCorner[3];  // in the ray's frame
    };
    const Case cases[] = {
        {-50, 50, 7, {-100 + 50, -100 - 50, 0.5f}},
        {50, -50, 9, {-100 - 50, -100 + 50, 0.5f}},
    };
    for (const Case& c : cases) {
        float ray[16], pos[16], nrm[16];
        int32_t surface = -1;
        Visual* hit = nullptr;
        Ray(c.x, c.z, ray);
        ASSERT_EQ(CollisionPick(0.25f, ray, pos, nrm, &surface, &hit), 1);
        EXPECT_EQ(hit, ground);
        EXPECT_EQ(surface, c.surface);
        EXPECT_NEAR(pos[0], c.firstCorner[0], 1e-3f);
        EXPECT_NEAR(pos[1], c.firstCorner[1], 1e-3f);
        EXPECT_NEAR(pos[2], c.firstCorner[2], 1e-3f);  // the radius is taken off again
        EXPECT_EQ(pos[3], 1.0f);
        // Rows 0 to 2 of both matrices are the triangle's corners, with w = 1 for positions and 0
        // for normals.
        for (int r = 0; r < 3; ++r) {
            EXPECT_NEAR(nrm[4 * r + 2], -1.0f, 1e-5f);  // up is against the ray
            EXPECT_EQ(nrm[4 * r + 3], 0.0f);
        }
        for (int i = 12; i < 16; ++i) EXPECT_EQ(pos[i], 0.0f);
    }
}

TEST_F(CollisionTest, MissLeavesTheOutputsAlone) {
    Collide({Plane("ground", 0)});
    float ray[16], pos[16], nrm[16];
    for (float& f : pos) f = 42;
    for (float& f : nrm) f = 42;
    int32_t surface = 42;
    Visual* hit = reinterpret_cast<Visual*>(0x42);
    Ray(500, 0, ray);
    EXPECT_EQ(CollisionPick(0.25f, ray, pos, nrm, &surface, &hit), 0);
    for (float f : pos) EXPECT_EQ(f, 42.0f);
    for (float f : nrm) EXPECT_EQ(f, 42.0f);
    EXPECT_EQ(surface, 42);
    EXPECT_EQ(hit, reinterpret_cast<Visual*>(0x42));
    // Nothing to hit at all.
    RenderFrameBegin();
    RenderListsBuildAll();
    Ray(0, 0, ray);
    EXPECT_EQ(CollisionPick(0.25f, ray, pos, nrm, &surface, &hit), 0);
}

// From y = 0.5 the distances are 0.5, 0.3, 0.3 and 0.1. The copy would win but is left out for its
// flag, and the tie at 0.3 stays with the plane met first.
TEST_F(CollisionTest, NearerHitWinsEqualKeepsTheFirstCopyBodiesSkipped) {
    Visual* low = Plane("low", 0);
    Visual* high = Plane("high", 0.2f);
    Visual* same = Plane("same", 0.2f);
    Visual* copy = Plane("copy", 0.4f, VIS_SHARES_JOINTS);
    Collide({low, high, same, copy});
    float ray[16], pos[16], nrm[16];
    int32_t surface;
    Visual* hit = nullptr;
    Ray(-50, 50, ray);
    ASSERT_EQ(CollisionPick(0, ray, pos, nrm, &surface, &hit), 1);
    EXPECT_EQ(hit, high);
    EXPECT_NEAR(pos[2], 0.3f, 1e-4f);
}

// The ray is as long as the scene: a face far down it is found, and one
// behind its start is nearer when its distance is smaller.
TEST_F(CollisionTest, FacesAtAnyDepthAlongTheRay) {
    Visual* deep = Plane("deep", -50);
    Collide({deep});
    float ray[16], pos[16], nrm[16];
    int32_t surface;
    Visual* hit = nullptr;
    Ray(-50, 50, ray);
    ASSERT_EQ(CollisionPick(0.25f, ray, pos, nrm, &surface, &hit), 1);
    EXPECT_EQ(hit, deep);
    EXPECT_NEAR(pos[2], 50.5f, 1e-3f);
    // From y = 0.5 this plane lies at 0.5 - 20 = -19.5, and 19.5 is less than the 50.5 of the deep
    // one, so the sign does not count.
    Visual* above = Plane("above", 20);
    Collide({above});
    ASSERT_EQ(CollisionPick(0.25f, ray, pos, nrm, &surface, &hit), 1);
    EXPECT_EQ(hit, above);
    EXPECT_NEAR(pos[2], -19.5f, 1e-3f);
}

TEST_F(CollisionTest, JointMatrixAndPlayerPick) {
    Visual* body = Plane("body", 0);
    D3DMATRIXHANDLE joint = 0;
    D3DDevice->CreateMatrix(&joint);
    D3DMATRIX lift{};
    lift._11 = lift._22 = lift._33 = lift._44 = 1;
    lift._42 = 0.1f;
    D3DDevice->SetMatrix(joint, &lift);
    // The joint's vertices start at 0, so it moves the whole plane.
    int32_t first[1] = {0};
    D3DMATRIXHANDLE handles[1] = {joint};
    body->NMatrices = 1;
    body->Matrices = handles;
    body->MatrixFirstVertex = first;
    Collide({body});
    float ray[16], pos[16], nrm[16];
    int32_t surface;
    Visual* hit = nullptr;
    Ray(-50, 50, ray);
    ASSERT_EQ(CollisionPick(0, ray, pos, nrm, &surface, &hit), 1);
    EXPECT_NEAR(pos[2], 0.4f, 1e-4f);  // lifted by its joint

    // The single-visual form poses the joints from the key block first.
    float keys[24] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0.3f, 0};
    // Two blocks of twelve floats, a 3 x 3 rotation followed by a translation. The joint takes its
    // pose from the second, so y = 0.3 replaces the earlier lift of 0.1 and the distance becomes
    // 0.5 - 0.3 = 0.2.
    body->CurrentJoints = keys;
    float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t part = -5;
    ASSERT_EQ(PlayerPick(body, world, 0, ray, pos, nrm, &surface, &part), 1);
    EXPECT_EQ(part, 0);
    EXPECT_NEAR(pos[2], 0.2f, 1e-4f);
    Ray(500, 0, ray);
    EXPECT_EQ(PlayerPick(body, world, 0, ray, pos, nrm, &surface, &part), 0);
    // These tables are locals of the test, so the visual must let go of them before teardown.
    body->CurrentJoints = nullptr;
    body->NMatrices = 0;
    body->Matrices = nullptr;
    body->MatrixFirstVertex = nullptr;
}

TEST_F(CollisionTest, TriangleReadBackIsBoundedAndGivesUpOnALockedBuffer) {
    Visual* ground = Plane("ground", 0);
    D3DPICKRECORD rec{D3DOP_TRIANGLE, 0, 16, 0.5f};
    float pos[16], nrm[16];
    // The second triangle record lies after the first run's instruction.
    D3DEXECUTEDATA ed;
    ground->ExecBuffer->GetExecuteData(&ed);
    // The run end is an offset from the buffer start, while the record wants one from the first
    // instruction. A triangle takes 8 bytes, so stepping back 8 from the end of the second run
    // gives its triangle.
    rec.dwOffset = uint32_t(runEnds_.back()[1]) - ed.dwInstructionOffset - 8;
    EXPECT_EQ(PickTriangle(pos, nrm, &rec, ground->ExecBuffer, ed.dwInstructionOffset), 0);
    EXPECT_EQ(pos[8], 100.0f);  // third corner of the second triangle: vertex 3
    rec.dwOffset = 100000;
    EXPECT_EQ(PickTriangle(pos, nrm, &rec, ground->ExecBuffer, ed.dwInstructionOffset), -1);
    D3DEXECUTEBUFFERDESC d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(ground->ExecBuffer->Lock(&d), D3D_OK);
    rec.dwOffset = 16;
    EXPECT_EQ(PickTriangle(pos, nrm, &rec, ground->ExecBuffer, ed.dwInstructionOffset), -1);
    ground->ExecBuffer->Unlock();
}
