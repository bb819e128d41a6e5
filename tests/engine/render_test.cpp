// Render lists, visibility, the view camera, lights and shadows, picks and
// the draw pass, on visuals assembled by hand.
#include <cmath>

#include "engine/convbuild_internal.h"
#include "engine/convdraw_internal.h"
#include "engine/convlight_internal.h"
#include "engine/convrender_internal.h"
#include "engine/setgraph_internal.h"
#include "engine/texanim.h"
#include "render_fixture.h"

namespace {

// Reduces a list to its visuals in list order, so one comparison checks the number of entries,
// their identity and the sorting.
std::vector<const Visual*> ListOf(const RenderEntry* list, int32_t n) {
    std::vector<const Visual*> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(list[i].Vis);
    return out;
}

}  // namespace

TEST_F(RenderTest, VisualsAreFiledByTheirMarksAndSortedByDepth) {
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* near = Square("near", 0x0000FF);
    Visual* far = Square("far", 0x00FF00);
    Visual* mid = Square("mid", 0xFF0000);
    Visual* tNear = Square("tnear", 0x111111, 1, true, VIS_TRANSPARENT);
    Visual* tFar = Square("tfar", 0x222222, 1, true, VIS_TRANSPARENT);
    // With both back marks set, VIS_BACK0 decides: the visual goes to list B and not to list M.
    Visual* back0 = Square("back0", 0x333333, 1, true, VIS_TRANSPARENT | VIS_BACK0 | VIS_BACK1);
    Visual* back1 = Square("back1", 0x444444, 1, true, VIS_TRANSPARENT | VIS_BACK1);
    // A back mark without VIS_TRANSPARENT has no effect, so this one ends up among the opaque
    // visuals.
    Visual* opaqueBack = Square("opaqueBack", 0x555555, 1, true, VIS_BACK0);
    Put(near, 0, 0, 10, root);
    Put(far, 0, 0, 50, root);
    Put(mid, 0, 0, 20, root);
    Put(tNear, 1, 0, 12, root);
    Put(tFar, -1, 0, 40, root);
    Put(back0, 0, 1, 30, root);
    Put(back1, 0, -1, 30, root);
    Put(opaqueBack, 2, 0, 60, root);
    RenderExtraAdd(root);
    RenderListsBuildAll();

    // Opaque visuals are sorted nearest first, at 10, 20, 50 and 60. The transparent ones below go
    // farthest first, 40 before 12, because blending needs what lies behind to be drawn already.
    EXPECT_EQ(ListOf(ZBufferList, NZBuffer), (std::vector<const Visual*>{near, mid, far, opaqueBack}));
    EXPECT_EQ(ListOf(TZBufferList, NTZBuffer), (std::vector<const Visual*>{tFar, tNear}));
    EXPECT_EQ(ListOf(TZBufferListB, NTZBufferB), (std::vector<const Visual*>{back0}));
    EXPECT_EQ(ListOf(TZBufferListM, NTZBufferM), (std::vector<const Visual*>{back1}));
    for (int32_t i = 0; i < NZBuffer; ++i) {
        // An entry points into the World matrix of the visual's frame instead of holding a copy,
        // so a list is of use only while its frames live.
        EXPECT_EQ(ZBufferList[i].Matrix, &ZBufferList[i].Vis->Frame->World[0][0]);
        // Clip is 1 for a visual wholly inside the view; VisibilityTest shows the 3 of one that
        // crosses its edge.
        EXPECT_EQ(ZBufferList[i].Clip, 1);
    }
    EXPECT_LT(ZBufferList[0].Depth, ZBufferList[1].Depth);
    // The world matrix of a child is its Local times its parent's.
    EXPECT_FLOAT_EQ(far->Frame->World[3][2], 50.0f);
}

TEST_F(RenderTest, HiddenSubtreesShowOnceFramesAndShadowFrames) {
    SceneFrame* root = FrameAt("root", 0, 0, 30);
    SceneFrame* hidden = Put(Square("hidden", 0x0000FF), 0, 0, 10, root);
    hidden->Flags |= FRAME_HIDDEN;
    // This frame has no mark of its own. It is left out because the walk stops at its hidden
    // parent.
    Put(Square("under hidden", 0x00FF00), 0, 0, 1, hidden);
    SceneFrame* once = Put(Square("once", 0xFF0000), 0, 0, 20, root);
    once->Flags |= FRAME_SHOW_ONCE;
    SceneFrame* shadow = Put(Square("shadow", 0x00FFFF), 0, 0, 30, root);
    shadow->Flags |= FRAME_SHADOW;

    RenderExtraAdd(root);
    RenderListsBuildAll();
    ASSERT_EQ(NZBuffer, 1);  // the shadow waits for its projection
    EXPECT_STREQ(ZBufferList[0].Vis->Name, "once");
    // A show-once frame is listed in this build and hidden by it, so the next frame leaves it out
    // unless the mark is taken off again.
    EXPECT_TRUE(once->Flags & FRAME_HIDDEN);

    // A light straight down with the ground at height 0 leaves x and z alone and scales y by 0.01.
    ShadowMatrixSet(0, -1, 0, 0);
    RenderFrameBegin();
    RenderExtraAdd(root);
    RenderListsBuildAll();
    // The shadow projection replaces the frame's own Local: the square
    // stands where its parent is, flattened towards the ground.
    ASSERT_EQ(NZBuffer, 1);
    // Only the shadow is left, as "once" was hidden by the build before.
    EXPECT_STREQ(ZBufferList[0].Vis->Name, "shadow");
    EXPECT_FLOAT_EQ(shadow->World[1][1], 0.01f);
    // 30 is the root's depth. Had the shadow's own Local been used too, it would stand at 60.
    EXPECT_FLOAT_EQ(shadow->World[3][2], 30.0f);
}

// The marks stand on the root only, yet they decide the list and the clip value of the visuals on
// its children. Each case runs one scene with a near and a far visual and then frees it.
TEST_F(RenderTest, ScreenGroupsGoToTheScreenListsByTheirMarks) {
    struct Case {
        uint32_t rootFlags;
        uint32_t visualFlags;
        RenderEntry* list;
        // A pointer, because the count is a global that changes after the table has been built.
        int32_t* count;
        int32_t clip;
    };
    const Case cases[] = {
        {FRAME_ONSCREEN, 0, SZBufferList, &NSZBuffer, 3},
        {FRAME_ONSCREEN | FRAME_NOCLIP, 0, SZBufferList, &NSZBuffer, 1},
        {FRAME_ONSCREEN, VIS_TRANSPARENT, TSZBufferList, &NTSZBuffer, 3},
        {FRAME_ONSCREEN | FRAME_ONSCREEN3D, 0, SZBufferList3d, &NSZBuffer3d, 3},
        {FRAME_ONSCREEN | FRAME_ONSCREEN3D | FRAME_NOCLIP, VIS_TRANSPARENT, TSZBufferList3d, &NTSZBuffer3d, 1},
        // The 3D mark means nothing without the on-screen mark.
        {FRAME_ONSCREEN3D, 0, ZBufferList, &NZBuffer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rootFlags);
        SceneFrame* root = FrameAt("root", 0, 0, 0);
        root->Flags = c.rootFlags;
        Visual* a = Square("a", 0x0000FF, 1, true, c.visualFlags);
        Visual* b = Square("b", 0x00FF00, 1, true, c.visualFlags);
        Put(a, 0, 0, 5, root);
        Put(b, 0, 0, 9, root);
        RenderFrameBegin();
        RenderExtraAdd(root);
        RenderListsBuildAll();
        ASSERT_EQ(*c.count, 2);
        // The chosen list holds both visuals, so a sum of 2 shows that neither was filed in
        // another of these lists as well.
        EXPECT_EQ(NZBuffer + NTZBuffer + NSZBuffer + NTSZBuffer + NSZBuffer3d + NTSZBuffer3d, 2);
        // The world list of the last case is sorted nearest first, so the order and depth checks
        // are for the screen lists only, opaque and transparent alike.
        if (c.list != ZBufferList) {
            // Farthest first, depth straight from the world position.
            EXPECT_EQ(c.list[0].Vis, b);
            EXPECT_FLOAT_EQ(c.list[0].Depth, 9.0f);
        }
        EXPECT_EQ(c.list[0].Clip, c.clip);
        // The frames and visuals of this case must be gone before the next one builds its own.
        SceneFreeAll();
    }
}

TEST_F(RenderTest, VisibilityTest) {
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* inside = Square("inside", 0x0000FF);
    Visual* behind = Square("behind", 0x00FF00);
    Visual* edge = Square("edge", 0xFF0000);
    // Without a box there is no extent to test, so this one is listed even though it stands behind
    // the camera.
    Visual* noBox = Square("nobox", 0xFFFF00, 1, false);
    Visual* nearCull = Square("nearcull", 0x00FFFF, 1, true, VIS_NEAR_CULL);
    Put(inside, 0, 0, 10, root);
    Put(behind, 0, 0, -10, root);
    // With a projection scale of 1 the view reaches x = 11 at z = 11. The square spans x from 10
    // to 12, so it crosses the edge and must be clipped.
    Put(edge, 11, 0, 11, root);
    SceneFrame* far = Put(noBox, 0, 0, -50, root);
    // At a depth of 1 the visual is too close for its VIS_NEAR_CULL mark and is dropped.
    SceneFrame* body = Put(nearCull, 0, 0, 1.0f, root);
    // A copy body of the near-culled one disappears with it.
    Visual* copy = Square("copy", 0xFF00FF, 1, true, VIS_SHARES_JOINTS);
    // The copy hangs on the culled body's frame and would stand at z = 11, well inside the view.
    // It is culled only for its body's sake.
    Put(copy, 0, 0, 10, body);
    (void)far;
    RenderExtraAdd(root);
    RenderListsBuildAll();

    std::vector<std::pair<const Visual*, int32_t>> listed;
    for (int32_t i = 0; i < NZBuffer; ++i) listed.push_back({ZBufferList[i].Vis, ZBufferList[i].Clip});
    // Without a box: listed for clipping, sorted by its position.
    EXPECT_EQ(listed, (std::vector<std::pair<const Visual*, int32_t>>{{noBox, 3}, {inside, 1}, {edge, 3}})) << NZBuffer;
    EXPECT_TRUE(behind->Flags & VIS_CULLED);
    EXPECT_FALSE(inside->Flags & VIS_CULLED);
    EXPECT_TRUE(copy->Flags & VIS_CULLED);
    EXPECT_FALSE(nearCull->Flags & VIS_NEAR_CULLED);  // taken back by the copy
    // Without a visual the test answers 2, which is neither of the clip values that listed entries
    // carry here.
    EXPECT_EQ(VisualClipTest(nullptr, nullptr), 2);

    // A box kept in world terms.
    inside->Flags |= VIS_WORLD_BOX;
    RenderFrameBegin();
    RenderExtraAdd(root);
    RenderListsBuildAll();
    float box[6];
    // With VIS_WORLD_BOX, Words holds six floats: the low corner, then the high corner. The square
    // at z = 10 with a box of 0.01 to either side gives 9.99 and 10.01.
    std::memcpy(box, inside->Words, sizeof box);
    EXPECT_FLOAT_EQ(box[2], 9.99f);
    EXPECT_FLOAT_EQ(box[5], 10.01f);
    EXPECT_FLOAT_EQ(box[0], -1.0f);
}

TEST_F(RenderTest, CollisionListSkipsC1AndKeepsUndrawnVisuals) {
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    // The collide mark on a root holds for the visuals below it; the second root lacks it, so
    // "elsewhere" is drawn but cannot be hit.
    root->Flags |= FRAME_COLLIDE;
    Visual* wall = Square("wall", 0x0000FF);
    // A name that begins with C1 keeps the visual out of the collision list, while it is still
    // drawn.
    Visual* post = Square("C1post", 0x00FF00);
    // The opposite case: VIS_NO_DRAW keeps the net out of the draw lists but not out of the
    // collision list.
    Visual* net = Square("@@net", 0xFF0000, 1, true, VIS_NO_DRAW);
    Put(wall, 0, 0, 10, root);
    Put(post, 0, 0, 20, root);
    Put(net, 0, 0, 30, root);
    SceneFrame* other = FrameAt("other", 0, 0, 0);
    Put(Square("elsewhere", 0xFFFFFF), 0, 0, 5, other);
    RenderExtraAdd(root);
    RenderExtraAdd(other);
    RenderListsBuildAll();
    // The three are wall, C1post and elsewhere.
    EXPECT_EQ(ListOf(ZBufferList, NZBuffer).size(), 3u);
    std::vector<const Visual*> collide(CollideVisuals, CollideVisuals + NCollide);
    // Children are walked in list order: the last linked first.
    EXPECT_EQ(collide, (std::vector<const Visual*>{net, wall}));
    // CollideMatrices runs parallel to CollideVisuals: the same index means the same visual.
    EXPECT_EQ(CollideMatrices[0], &net->Frame->World[0][0]);
    for (int32_t i = 0; i < NZBuffer; ++i) EXPECT_NE(ZBufferList[i].Vis, net);
}

// Each case overfills one list and expects the fatal report to name the condition that failed.
TEST_F(RenderTest, FullListsAreFatal) {
    struct Case {
        uint32_t rootFlags, visualFlags;
        // The same root is added several times, and its visuals are filed again for each addition.
        // 128 visuals under 6 roots make 768 entries without 768 objects.
        int32_t visuals, roots;
        const char* expression;
    };
    const Case cases[] = {
        {FRAME_ONSCREEN, 0, 51, 1, "NSZBuffer<MAX_SCREEN_VISUALS"},
        {FRAME_ONSCREEN, VIS_TRANSPARENT, 51, 1, "NTSZBuffer<MAX_SCREEN_VISUALS"},
        {FRAME_ONSCREEN | FRAME_ONSCREEN3D, 0, 51, 1, "NSZBuffer3d<MAX_SCREEN_VISUALS"},
        {FRAME_ONSCREEN | FRAME_ONSCREEN3D, VIS_TRANSPARENT, 51, 1, "NTSZBuffer3d<MAX_SCREEN_VISUALS"},
        {0, 0, 128, 6, "NZBuffer<MAX_VISUALS"},
        {0, VIS_TRANSPARENT, 128, 6, "NTZBuffer<MAX_VISUALS"},
        {0, VIS_TRANSPARENT | VIS_BACK0, 101, 1, "NTZBufferB<MAX_BACK"},
        {0, VIS_TRANSPARENT | VIS_BACK1, 101, 1, "NTZBufferM<MAX_M_BACK"},
        {FRAME_COLLIDE, VIS_NO_DRAW, 128, 6, "NCollide<MAX_COLLIDE"},
        {0, 0, 1, 641, "NRenderRoots<MAX_RENDER_ROOTS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        SceneFrame* root = FrameAt("root", 0, 0, 0);
        root->Flags = c.rootFlags;
        // Visuals on frames of their own, all inside the view.
        for (int32_t i = 0; i < c.visuals; ++i) Put(Square("v", 0x0000FF, 0.01f, false, c.visualFlags), 0, 0, 10, root);
        // Starts the case with empty lists; the one before it ended in the middle of a build.
        RenderFrameBegin();
        std::string fatal = FatalOf([&] {
            // Adding the roots is part of the guarded call because the last case, with 641 roots,
            // already fails here and not in the build.
            for (int32_t r = 0; r < c.roots; ++r) RenderExtraAdd(root);
            RenderListsBuildAll();
        });
        EXPECT_EQ(fatal, c.expression);
        SceneFreeAll();
    }
    // The last one that fits is not.
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    root->Flags = FRAME_ONSCREEN;
    // 50 screen visuals fit, which together with the 51 of the first case fixes the limit from
    // both sides.
    for (int32_t i = 0; i < 50; ++i) Put(Square("v", 0x0000FF, 0.01f, false), 0, 0, 10, root);
    RenderFrameBegin();
    RenderExtraAdd(root);
    RenderListsBuildAll();
    EXPECT_EQ(NSZBuffer, 50);
}

TEST_F(RenderTest, SortAscendingAndDescending) {
    // The sort needs only the depths, so the pointers may be null. The negative value and the
    // equal pair check that nothing is lost or misplaced.
    RenderEntry e[5] = {{3, nullptr, nullptr, 1, 0},
                        {1, nullptr, nullptr, 1, 0},
                        {2, nullptr, nullptr, 1, 0},
                        {2, nullptr, nullptr, 1, 0},
                        {-4, nullptr, nullptr, 1, 0}};
    // The last argument chooses the direction: 1 for ascending, 0 for descending. The second call
    // starts from the sorted list, the exact reverse of what it must produce.
    RenderListSort(e, 5, 1);
    EXPECT_EQ((std::vector<float>{e[0].Depth, e[1].Depth, e[2].Depth, e[3].Depth, e[4].Depth}),
              (std::vector<float>{-4, 1, 2, 2, 3}));
    RenderListSort(e, 5, 0);
    EXPECT_EQ((std::vector<float>{e[0].Depth, e[1].Depth, e[2].Depth, e[3].Depth, e[4].Depth}),
              (std::vector<float>{3, 2, 2, 1, -4}));
}

// ---------------------------------------------------------------- camera

TEST_F(RenderTest, ProjectionMatrix) {
    // Near plane 50, far plane 60000, scale 0.5. The first two diagonal entries are 1 / 0.5 = 2.
    // With q = 60000 / 59950, a point at z = 50 gives 50q - 50q = 0, and one at z = 60000 gives
    // 59950q = 60000, which divided by w = 60000 is 1.
    ProjectionSet(50.0f, 60000.0f, 0.5f);
    float expect[4][4] = {
        {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 60000.0f / 59950.0f, 1}, {0, 0, -50.0f * 60000.0f / 59950.0f, 0}};
    D3DMATRIX onDevice;
    // The matrix is kept twice, in ProjMatrix and on the device behind its handle, and the two
    // must agree.
    D3DDevice->GetMatrix(ProjMatrixHandle, &onDevice);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(ProjMatrix[r][c], expect[r][c]) << r << c;
            EXPECT_FLOAT_EQ((&onDevice._11)[4 * r + c], expect[r][c]);
        }
    EXPECT_FLOAT_EQ(ProjScale, 2.0f);
    float n, f, s;
    // Hands back the three values as they were set, not the ones derived from them.
    ProjectionGet(&n, &f, &s);
    EXPECT_EQ(n, 50.0f);
    EXPECT_EQ(f, 60000.0f);
    EXPECT_EQ(s, 0.5f);
}

TEST_F(RenderTest, CameraAnglesStateAndLookAt) {
    // The first angle is the pitch, the second the yaw. 4 * MathPi is two whole turns, so the
    // result must be that of a pitch of 0.3.
    float* m = CameraSetAngles(0.3f + 4 * MathPi, -0.5f);
    float ry[16], rx[16], expect[16];
    MatrixRotationY(ry, -0.5f);
    MatrixRotationX(rx, 0.3f);
    // With row vectors the left factor is applied first: yaw, then pitch.
    MatrixMultiply(ry, rx, expect);
    // Only the first three rows are compared, which hold the rotation; the last row holds the
    // position.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], expect[i], 2e-3f) << i;
    // The full billboard is the transpose of the view's rotation, which undoes it, so row and
    // column change places.
    EXPECT_FLOAT_EQ(BillboardFull[0][1], ViewMatrix[1][0]);

    const float pos[3] = {10, 20, 30};
    // The three numbers after the position are offsets in view space. The camera's own position
    // therefore lands at (-1, -2, -3) and not at the origin.
    CameraSetState(pos, 1, 2, 3);
    float v[16], p[3], a, b, c;
    CameraGetState(v, p, &a, &b, &c);
    // The camera position goes to the view's origin, less the offsets.
    float w[4] = {10, 20, 30, 1}, out[4];
    VectorTransform(w, v, out);
    EXPECT_NEAR(out[0], -1, 1e-3f);
    EXPECT_NEAR(out[1], -2, 1e-3f);
    EXPECT_NEAR(out[2], -3, 1e-3f);
    EXPECT_EQ(p[1], 20.0f);
    EXPECT_EQ(c, 3.0f);

    // The length is 2 on purpose, to show that the caller's array is changed.
    float dir[3] = {0, 0, 2};
    CameraLookAt(pos, 0, 0, 0, dir);
    EXPECT_NEAR(dir[2], 1.0f, 1e-3f);  // normalised in place
    EXPECT_NEAR(ViewMatrix[0][0], 1, 1e-3f);
    EXPECT_NEAR(ViewMatrix[1][1], 1, 1e-3f);
    EXPECT_NEAR(ViewMatrix[2][2], 1, 1e-3f);
    // Looking along +z leaves the axes as they are, so the last row is simply the camera position
    // negated.
    EXPECT_NEAR(ViewMatrix[3][2], -30, 1e-2f);
    // Looking straight down gives a usable matrix.
    float down[3] = {0, -1, 0};
    CameraLookAt(pos, 0, 0, 0, down);
    for (auto& row : ViewMatrix)
        for (float e : row) EXPECT_TRUE(std::isfinite(e));
    float q[4] = {10, 0, 30, 1}, r[4];
    VectorTransform(q, &ViewMatrix[0][0], r);
    EXPECT_NEAR(r[2], 20, 1e-3f);  // 20 below the camera, straight ahead

    // Yaw only, and camera-relative directions.
    CameraSetAngles(0.4f, MathHalfPi);
    float yaw[16];
    CameraYawMatrix(yaw);
    EXPECT_EQ(yaw[5], 1.0f);
    EXPECT_EQ(yaw[1], 0.0f);
    const float stick[2] = {0, 1};
    float world[4];
    // After a quarter turn, forward on the stick runs along the world's x axis. The check accepts
    // either sign and wants no z part.
    CameraDirToWorld(stick, world);
    EXPECT_NEAR(std::fabs(world[0]), 1.0f, 1e-3f);
    EXPECT_NEAR(world[2], 0.0f, 1e-3f);
}

TEST_F(RenderTest, BillboardsFaceTheCamera) {
    CameraSetAngles(0, 0.7f);
    // A yaw billboard turns with the camera's yaw only: its rotation is the
    // inverse (the transpose) of the yaw's.
    float yawRot[16];
    MatrixRotationY(yawRot, 0.7f);
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    // No box is given, so the turned squares are listed without a test of their extent.
    Visual* full = Square("full", 0x0000FF, 1, false, VIS_BILLBOARD);
    Visual* yaw = Square("yaw", 0x00FF00, 1, false, VIS_BILLBOARD_YAW);
    SceneFrame* f1 = Put(full, 3, 4, 5, root);
    SceneFrame* f2 = Put(yaw, 6, 7, 8, root);
    RenderExtraAdd(root);
    RenderListsBuildAll();
    // The rotation part becomes that of the billboard, the position stays.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(f1->World[r][c], BillboardFull[r][c], 1e-5f);
            // yawRot is read with row and column exchanged, which gives the transpose without
            // building a second matrix.
            EXPECT_NEAR(f2->World[r][c], yawRot[c * 4 + r], 1e-5f);
        }
    EXPECT_EQ(f1->World[3][0], 3.0f);
    EXPECT_EQ(f2->World[3][2], 8.0f);
    // On a flat on-screen overlay (a 3D menu's "UpS0_01") the mark does not
    // turn the button by the camera: it keeps its own scale.
    SceneFrame* overlay = FrameAt("overlay", 0, 0, 0);
    Visual* button = Square("UpS0_01", 0x00FF00, 1, false, VIS_BILLBOARD_YAW);
    SceneFrame* f3 = Put(button, 2, 3, 0, overlay);
    FrameSetOnScreen(overlay, 0);
    RenderFrameBegin();
    RenderExtraAdd(overlay);
    RenderListsBuildAll();
    // Had the yaw of 0.7 been applied, this entry would be its cosine, about 0.76, instead of 1.
    EXPECT_EQ(f3->World[0][0], 1.0f);
    EXPECT_EQ(f3->World[3][3], 1.0f);
    EXPECT_EQ(f3->World[3][0], 2.0f);
}

// ---------------------------------------------------------------- lights and shadows

TEST_F(RenderTest, ShadowProjection) {
    // The light falls 4 while it moves 2 in x and 1 in z, and the ground is at height 3. The point
    // (1, 7, 2) is 4 above the ground, so it moves by 2 and 1 and lands at (3, 3.07, 3).
    ShadowMatrixSet(2, -4, 1, 3);
    // (x, y, z) goes to (x + a(y - h), 0.01 y + h, z + b(y - h)), a = 0.5, b = 0.25.
    float p[4] = {1, 7, 2, 1}, out[4];
    VectorTransform(p, &ShadowMatrix[0][0], out);
    EXPECT_FLOAT_EQ(out[0], 1 + 0.5f * 4);
    EXPECT_FLOAT_EQ(out[1], 0.07f + 3);
    EXPECT_FLOAT_EQ(out[2], 2 + 0.25f * 4);
    // A horizontal light keeps the projection in force.
    ShadowMatrixSet(1, 0, 0, 9);
    VectorTransform(p, &ShadowMatrix[0][0], out);
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_TRUE(std::isfinite(ShadowMatrix[1][0]));

    // A ground shadow keeps its own rotation and lies at height 1 under its parent.
    SceneFrame* root = FrameAt("ball", 5, 20, 10);
    SceneFrame* shadow = Put(Square("ballshad", 0x000000), 0, 0, 0, root);
    // A mirrored y axis makes the shadow's own rotation recognisable; the flattening projection
    // would leave 0.01 here.
    shadow->Local[1][1] = -1;
    shadow->Flags |= FRAME_GROUND_SHADOW;
    ShadowMatrixSet(0, -1, 0, 0);
    RenderExtraAdd(root);
    RenderListsBuildAll();
    EXPECT_FLOAT_EQ(shadow->World[3][0], 5.0f);
    // x and z come from the parent at (5, 20, 10), but its height of 20 is replaced by 1.
    EXPECT_FLOAT_EQ(shadow->World[3][1], 1.0f);
    EXPECT_FLOAT_EQ(shadow->World[3][2], 10.0f);
    EXPECT_FLOAT_EQ(shadow->World[1][1], -1.0f);
}

TEST_F(RenderTest, LightsAndTheSecondSet) {
    AmbientLightSet(10, 20, 30, 255);
    uint32_t amb = 0;
    D3DDevice2->GetLightState(D3DLIGHTSTATE_AMBIENT, &amb);
    // The four parts are packed as alpha, red, green, blue: 255, 10, 20, 30 become FF, 0A, 14, 1E.
    EXPECT_EQ(amb, 0xFF0A141Eu);
    IDirect3DLight* slot = nullptr;
    // Set before the light is made, so that the check below can show that making the light clears
    // the flag.
    LightFlagSet();
    DirectionalLightCreate(1, 1, 1, 1, 3, -5, 4, &slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(SceneLight, slot);
    EXPECT_EQ(LightFlag, 0);
    // The horizontal part of (3, -5, 4) has the length sqrt(9 + 16) = 5. It is kept for the time
    // when the camera turns the light.
    EXPECT_NEAR(LightHorizLen, 5.0f, 1e-2f);
    EXPECT_TRUE(SceneLightOn);
    D3DLIGHT2 got{};
    slot->GetLight(&got);
    EXPECT_EQ(got.dltType, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(got.dvAttenuation0, 1.0f);

    // The first argument switches the light on or off. The second forces the call through even if
    // SceneLightOn already claims that state.
    LightEnable(0, 0);
    EXPECT_FALSE(SceneLightOn);
    LightEnable(0, 0);  // already off: nothing to delete
    SceneLightOn = 1;   // believed added although it is not
    LightEnable(1, 1);  // forced: added again
    EXPECT_TRUE(SceneLightOn);
    // The light's own viewport link proves that it was really added, which SceneLightOn alone
    // would not.
    EXPECT_EQ(slot->Viewport != nullptr, true);

    // Fills the second set; LightAltUse(1) then puts its direction and ambient colour in force on
    // the same light object.
    LightDirectionalAltSet(0.5f, 0.5f, 0.5f, 1, 0, 0, 1);
    LightAmbientAltSet(1, 2, 3, 4);
    LightAltUse(1);
    slot->GetLight(&got);
    EXPECT_EQ(got.dvDirection.z, 1.0f);
    D3DDevice2->GetLightState(D3DLIGHTSTATE_AMBIENT, &amb);
    EXPECT_EQ(amb, 0x04010203u);
    // Already in force: nothing is sent.
    D3DDevice2->SetLightState(D3DLIGHTSTATE_AMBIENT, 7);
    LightAltUse(1);
    D3DDevice2->GetLightState(D3DLIGHTSTATE_AMBIENT, &amb);
    EXPECT_EQ(amb, 7u);
    LightRefresh();  // the second set is in use: the main one is not sent
    slot->GetLight(&got);
    EXPECT_EQ(got.dvDirection.z, 1.0f);
    LightAltUse(0);
    slot->GetLight(&got);
    // The direction of the main set, as given to DirectionalLightCreate, is back.
    EXPECT_EQ(got.dvDirection.y, -5.0f);

    // With the light flag the camera turns the light's horizontal part with it.
    LightFlagSet();
    float pos[3] = {0, 0, 0}, dir[3] = {1, 0, 0};
    CameraLookAt(pos, 0, 0, 0, dir);
    slot->GetLight(&got);
    // Column 2 of the view holds the camera's forward direction. Looking along +x its x part is
    // about 1, so the light's x becomes about 5, the stored horizontal length.
    EXPECT_NEAR(got.dvDirection.x, ViewMatrix[0][2] * 5.0f, 1e-2f);
}

TEST_F(RenderTest, MarksAndSkeletonSharing) {
    SceneFrame* f = FrameAt("f", 0, 0, 0);
    f->Flags = FRAME_NOCLIP;
    FrameSetOnScreen(f, 1);
    EXPECT_EQ(f->Flags, FRAME_ONSCREEN | FRAME_NOCLIP);  // never cleared here
    SceneFrame* g = FrameAt("g", 0, 0, 0);
    // With 0 as the second argument the frame also gets FRAME_NOCLIP, which g did not have before.
    FrameSetOnScreen3D(g, 0);
    EXPECT_EQ(g->Flags, FRAME_ONSCREEN | FRAME_NOCLIP | FRAME_ONSCREEN3D);
    // The entry is written into RFrames by hand, since SceneFrameSetCollide finds its frame by
    // index there.
    RFrames[0] = g;
    NRFrames = 1;
    SceneFrameSetCollide(1, 0);
    EXPECT_TRUE(g->Flags & FRAME_COLLIDE);
    SceneFrameSetCollide(0, 0);
    EXPECT_FALSE(g->Flags & FRAME_COLLIDE);
    // Index 5 lies past NRFrames and must be ignored.
    SceneFrameSetCollide(1, 5);  // no such entry
    NRFrames = 0;
    SceneFrame* child = FrameCreate("child");
    // The parent comes first here, the other way round from FrameAddChild.
    FrameAttachMarked(f, child);
    EXPECT_EQ(child->Parent, f);
    EXPECT_TRUE(child->Flags & FRAME_GROUND_SHADOW);

    Visual* v = Square("v", 0);
    v->Large = 1;
    VisualModeA(v);
    // Turning the visual into a billboard also takes away its Large mark, which Square had set
    // along with the box.
    EXPECT_EQ(v->Large, 0);
    EXPECT_TRUE(v->Flags & VIS_BILLBOARD);
    VisualModeB(v);
    EXPECT_TRUE(v->Flags & VIS_BILLBOARD_YAW);
    VisualSetFlag8(v);
    EXPECT_TRUE(v->Flags & VIS_PICKABLE);

    // A copy body takes the body's joints by name.
    Visual* body = Square("body", 0);
    Put(body, 0, 0, 0, nullptr);
    // Plain numbers serve as handles, because nothing is drawn in this test and the device does
    // not see them.
    D3DMATRIXHANDLE bodyM[3] = {11, 12, 13};
    char n0[] = "hip", n1[] = "knee", n2[] = "foot";
    char* bodyNames[3] = {n0, n1, n2};
    body->NMatrices = 3;
    body->Matrices = bodyM;
    body->MatrixNames = bodyNames;
    Visual* copy = Square("copy", 0);
    D3DMATRIXHANDLE copyM[2] = {0, 0};
    char* copyNames[2] = {n2, n0};
    copy->NMatrices = 2;
    copy->Matrices = copyM;
    copy->MatrixNames = copyNames;
    SceneFrame* cf = VisualShareSkeleton(0.5f, copy, body->Frame);
    // The copy keeps its own handles (its execute buffer names them) and
    // reads the body's joints of the same names.
    EXPECT_EQ(copyM[0], 0u);
    EXPECT_EQ(copyM[1], 0u);
    ASSERT_NE(copy->JointMap, nullptr);
    // JointMap is indexed by the copy's joint and gives the body's. The copy's joint 0 is "foot",
    // which is number 2 in the body; its joint 1 is "hip", number 0.
    EXPECT_EQ(copy->JointMap[0], 2);
    EXPECT_EQ(copy->JointMap[1], 0);
    EXPECT_EQ(cf->Parent, body->Frame);
    EXPECT_EQ(copy->Frame, cf);
    // The first argument is the copy's scale and goes into the Local matrix of its new frame.
    EXPECT_EQ(cf->Local[0][0], 0.5f);
    EXPECT_TRUE(cf->Flags & FRAME_SHADOW);
    EXPECT_TRUE(copy->Flags & VIS_SHARES_JOINTS);

    Visual* stray = Square("stray", 0);
    char bad[] = "elbow";
    char* strayNames[1] = {bad};
    D3DMATRIXHANDLE strayM[1] = {0};
    stray->NMatrices = 1;
    stray->Matrices = strayM;
    stray->MatrixNames = strayNames;
    // A joint name that the body lacks is fatal, since the copy would have no joint to read.
    EXPECT_EQ(FatalOf([&] { VisualShareSkeleton(1, stray, body->Frame); }), "found");
    // These arrays are locals of the test, so the visuals must let go of them before TearDown
    // frees the scene.
    body->Matrices = nullptr;
    body->MatrixNames = nullptr;
    body->NMatrices = 0;
    copy->Matrices = nullptr;
    copy->MatrixNames = nullptr;
    copy->NMatrices = 0;
    stray->Matrices = nullptr;
    stray->MatrixNames = nullptr;
    stray->NMatrices = 0;
}

TEST_F(RenderTest, ACopyBodyDrawsWithItsBodysPose) {
    // A body with joints hip and foot, and a shadow copy whose own matrices
    // come in the other order; the copy's execute buffer names its own handles.
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* body = Square("body", 0x000010);
    Put(body, 0, 0, 20, root);
    Visual* copy = Square("copy", 0x000020);
    char hip[] = "hip", foot[] = "foot";
    char* bodyNames[2] = {hip, foot};
    char* copyNames[2] = {foot, hip};
    D3DMATRIXHANDLE bodyM[2] = {}, copyM[2] = {};
    for (D3DMATRIXHANDLE* h : {&bodyM[0], &bodyM[1], &copyM[0], &copyM[1]})
        ASSERT_EQ(D3DDevice->CreateMatrix(h), D3D_OK);
    body->NMatrices = copy->NMatrices = 2;
    body->Matrices = bodyM;
    body->MatrixNames = bodyNames;
    copy->Matrices = copyM;
    copy->MatrixNames = copyNames;
    VisualShareSkeleton(1.0f, copy, body->Frame);
    // The pose: the frame's transform, then hip and foot, each a turn and a
    // place (hip at x = 1, foot at x = 2).
    float block[3][12] = {};
    for (int m = 0; m < 3; ++m) {
        block[m][0] = block[m][4] = block[m][8] = 1.0f;
        // Entry 9 is the x position: 0 for the frame, 1 for hip, 2 for foot.
        block[m][9] = float(m);
    }
    body->CurrentJoints = copy->CurrentJoints = block;
    ShadowMatrixSet(0.5f, -1, 0.3f, 0.2f);  // shadow copies are drawn with a projection in force
    RenderExtraAdd(root);
    DrawFrame();
    D3DMATRIX got{};
    ASSERT_EQ(D3DDevice->GetMatrix(copyM[0], &got), D3D_OK);
    // The copy's first matrix is its foot. Taken by number instead of by name, it would get the
    // hip's place, 1.
    EXPECT_EQ(got._41, 2.0f) << "the copy's foot follows the body's foot";
    ASSERT_EQ(D3DDevice->GetMatrix(copyM[1], &got), D3D_OK);
    EXPECT_EQ(got._41, 1.0f) << "and its hip the body's hip";
    // The pose, handles and names are local arrays, so both visuals drop them before the scene is
    // freed.
    body->CurrentJoints = copy->CurrentJoints = nullptr;
    body->Matrices = copy->Matrices = nullptr;
    body->MatrixNames = copy->MatrixNames = nullptr;
    body->NMatrices = copy->NMatrices = 0;
}

TEST_F(RenderTest, FreeingTheSceneReleasesEverything) {
    IDirect3DLight* slot = nullptr;
    DirectionalLightCreate(1, 1, 1, 1, 0, -1, 0, &slot);
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* v = Square("v", 0x0000FF, 1, true, VIS_PICKABLE);
    Put(v, 0, 0, 10, root);
    RenderExtraAdd(root);
    RenderListsBuildAll();
    // Set by hand to the visual about to be freed, to show that the pick results do not keep
    // pointing at it.
    PickHit = PickedVisual = v;
    SceneFreeAll();
    // Both counts must fall to 0, which covers frames and visuals alike.
    EXPECT_EQ(ConvLiveFrames(), 0);
    EXPECT_EQ(ConvLiveVisuals(), 0);
    EXPECT_EQ(SceneLight, nullptr);
    EXPECT_EQ(PickHit, nullptr);
    EXPECT_EQ(PickedVisual, nullptr);
    EXPECT_EQ(NZBuffer, 0);
    // The light was released; a new one becomes the scene light again.
    DirectionalLightCreate(1, 1, 1, 1, 0, -1, 0, &slot);
    EXPECT_EQ(SceneLight, slot);
    // Shutting down also gives up the scene light. TearDown still calls SceneFreeAll afterwards,
    // so that must work on an empty scene.
    SceneShutdown();
    EXPECT_EQ(SceneLight, nullptr);
}

// ---------------------------------------------------------------- draw pass

TEST_F(RenderTest, DrawPassOrderAndStates) {
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Put(Square("far", 0x000010), 0, 0, 50, root);
    Put(Square("near", 0x000020), 0, 0, 10, root);
    // A colour-keyed visual is filed among the opaque ones by depth, here between near and far.
    Put(Square("keyed", 0x000030, 1, true, VIS_COLOURKEY), 0, 0, 30, root);
    Put(Square("tfar", 0x000040, 1, true, VIS_TRANSPARENT), 0, 0, 40, root);
    Put(Square("tnear", 0x000050, 1, true, VIS_TRANSPARENT), 0, 0, 20, root);
    // At 25 it is nearer than tfar at 40, yet it must be drawn earlier, since the back lists come
    // before the other transparent ones.
    Put(Square("back", 0x000060, 1, true, VIS_TRANSPARENT | VIS_BACK0), 0, 0, 25, root);
    Put(Square("hidden", 0x000070, 1, true, VIS_HIDDEN), 0, 0, 35, root);
    SceneFrame* screen = FrameAt("screen", 0, 0, 0);
    screen->Flags = FRAME_ONSCREEN;
    // Screen lists are drawn with identity view and projection: depths 0..1.
    Put(Square("overlay", 0x000080), 0, 0, 0.5f, screen);
    Put(Square("toverlay", 0x000090, 1, true, VIS_TRANSPARENT), 0, 0, 0.7f, screen);
    SceneFrame* screen3d = FrameAt("screen3d", 0, 0, 0);
    screen3d->Flags = FRAME_ONSCREEN | FRAME_ONSCREEN3D;
    Put(Square("o3d", 0x0000A0), 0, 0, 0.5f, screen3d);
    IDirect3DLight* slot = nullptr;
    DirectionalLightCreate(1, 1, 1, 1, 0, -1, 0, &slot);
    // A second light set is prepared, so the check after the draw can tell whether the main one is
    // in force again.
    LightDirectionalAltSet(1, 1, 1, 1, 0, 0, 1);
    RenderExtraAdd(root);
    RenderExtraAdd(screen);
    RenderExtraAdd(screen3d);
    DrawFrame();

    // In order: opaque nearest first, with the keyed one in its place; the back list; transparent
    // farthest first; then the 3D overlay, the transparent overlay and the opaque overlay. The
    // hidden 0x70 is missing.
    EXPECT_EQ(sink.Colours(), (std::vector<uint32_t>{0x20, 0x30, 0x10, 0x60, 0x40, 0x50, 0xA0, 0x90, 0x80}));
    for (const SinkTri& t : sink.tris) {
        uint32_t c = t.v[0].Colour & 0xFFFFFF;
        SCOPED_TRACE(c);
        EXPECT_EQ(t.state.ColourKey, c == 0x30);
        EXPECT_EQ(t.state.AlphaBlend, c == 0x40 || c == 0x50 || c == 0x60 || c == 0x90);
        // The flat overlays are drawn without the depth test. The 3D overlay, 0xA0, keeps it.
        EXPECT_EQ(t.state.ZEnable, c != 0x80 && c != 0x90);
    }
    // The main light is back, and so is the world set-up.
    EXPECT_EQ(LightAltOn, 0);
    D3DLIGHT2 got{};
    slot->GetLight(&got);
    EXPECT_EQ(got.dvDirection.y, -1.0f);
}

TEST_F(RenderTest, TransparentListsLeaveNoStateForTheNextFrame) {
    // With the alpha test among the blend states, the opaque visual of every
    // frame is drawn in the state of the first.
    CapAlphaTest = 1;
    // The opaque square is drawn before the glass in each frame. Blend states left on by the glass
    // would therefore show in the second frame's opaque triangles.
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Put(Square("opaque", 0x000010), 0, 0, 50, root);
    Put(Square("glass", 0x000020, 1, true, VIS_TRANSPARENT), 0, 0, 20, root);
    std::vector<RasterState> opaque[2];
    for (auto& frame : opaque) {
        RenderFrameBegin();
        RenderExtraAdd(root);
        DrawFrame();
        for (const SinkTri& t : sink.tris) {
            if ((t.v[0].Colour & 0xFFFFFF) == 0x10) frame.push_back(t.state);
            else EXPECT_TRUE(t.state.AlphaBlend && t.state.AlphaTest);
        }
    }
    // A square is two triangles. The count also makes sure that the loop below has something to
    // check.
    ASSERT_EQ(opaque[0].size(), 2u);
    ASSERT_EQ(opaque[1].size(), 2u);
    for (int f = 0; f < 2; ++f)
        for (const RasterState& s : opaque[f]) {
            SCOPED_TRACE(f);
            EXPECT_FALSE(s.AlphaTest);
            EXPECT_FALSE(s.AlphaBlend);
            // One and zero mean that the new pixel simply replaces the old one.
            EXPECT_EQ(s.SrcBlend, RASTER_BLEND_ONE);
            EXPECT_EQ(s.DstBlend, RASTER_BLEND_ZERO);
            EXPECT_EQ(s.AlphaFunc, RASTER_CMP_ALWAYS);
        }
}

TEST_F(RenderTest, UnlitVisualsAndScreenOnlyFrames) {
    IDirect3DLight* slot = nullptr;
    DirectionalLightCreate(1, 1, 1, 1, 0, -1, 0, &slot);
    // The scene has no world visual at all, so the screen pass has to set up its states without a
    // world pass before it.
    SceneFrame* screen = FrameAt("screen", 0, 0, 0);
    screen->Flags = FRAME_ONSCREEN;
    Visual* unlit = Square("unlit", 0x000080, 1, true, VIS_UNLIT);
    Put(unlit, 0, 0, 0.5f, screen);
    // While an unlit visual is drawn, the scene light is switched off.
    unlit->CallbackA = [](Visual*) { EXPECT_FALSE(SceneLightOn); };
    unlit->CallbackB = [](Visual* v) {
        D3DMATRIX m;
        D3DDevice->GetMatrix(WorldHandleB, &m);
        // By the time of this callback the visual's world matrix is already on the device: its z
        // translation is the frame's 0.5.
        EXPECT_EQ(m._43, v->Frame->World[3][2]);
    };
    RenderExtraAdd(screen);
    DrawFrame();
    EXPECT_EQ(sink.Colours(), (std::vector<uint32_t>{0x80}));
    EXPECT_EQ(LightAltOn, 0);
}

TEST_F(RenderTest, PickRequestsAreAnsweredByTheDrawPass) {
    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* plain = Square("plain", 0x000010, 1, true);
    Visual* pickable = Square("pickable", 0x000020, 1, true, VIS_PICKABLE);
    // It covers the centre of the screen but lacks VIS_PICKABLE, so a pick there must pass over
    // it.
    Put(plain, 0, 0, 5, root);
    // x / z is 40 / 20 = 2, and the view ends at 1, so for now the pickable square is off the
    // screen.
    Put(pickable, 40, 0, 20, root);
    // Nothing pickable under the point: the request stays pending.
    PickRequest(320, 240);
    RenderExtraAdd(root);
    DrawFrame();
    EXPECT_EQ(PickPending, 1);
    EXPECT_EQ(PickResultTake(), nullptr);
    // Over the pickable one (x = 40 at z = 20: two screen widths right of
    // centre, less than its own width).
    PickRequest(320 + 640, 240);
    RenderFrameBegin();
    RenderExtraAdd(root);
    // Moved to x = 2 at z = 20, the square has its centre 0.1 * 320 = 32 pixels right of the
    // middle and reaches 16 pixels to either side.
    pickable->Frame->Local[3][0] = 2;
    DrawFrame();
    EXPECT_EQ(PickPending, 1);  // outside the viewport: still pending
    // Pixel 336 is the left edge of the square, which spans 336 to 368.
    PickRequest(320 + 16, 240);
    RenderFrameBegin();
    RenderExtraAdd(root);
    DrawFrame();
    EXPECT_EQ(PickPending, 0);
    EXPECT_EQ(PickedVisual, pickable);
    EXPECT_GT(PickDepth, 0.0f);
    EXPECT_EQ(PickResultTake(), pickable);
    // Taking the result clears it, so a pick is reported once.
    EXPECT_EQ(PickResultTake(), nullptr);
    float centre[4];
    PickedObjectCenter(centre);
    // The centre is given in world space: the square's frame stands at x = 2, z = 20.
    EXPECT_FLOAT_EQ(centre[0], 2.0f);
    EXPECT_FLOAT_EQ(centre[2], 20.0f);
}

TEST_F(RenderTest, RenderStatesFromTheDeviceCaps) {
    // A reference to the global description, so the engine sees the changes. SetUp fills it again
    // for the next test.
    D3DDEVICEDESC& d = D3DDeviceList.SoftwareDesc;
    // Of each group the device now offers a single choice, and the engine must fall back on it:
    // "less" for the depth test, and subpixel precision in x only.
    d.dpcTriCaps.dwZCmpCaps = D3DPCMPCAPS_LESS;
    d.dpcTriCaps.dwRasterCaps = D3DPRASTERCAPS_SUBPIXELX;
    d.dpcTriCaps.dwTextureBlendCaps = D3DPTBLENDCAPS_DECAL;
    SceneRenderStatesInit();
    auto rs = [](uint32_t s) {
        uint32_t v = 0;
        D3DDevice2->GetRenderState(s, &v);
        return v;
    };
    EXPECT_EQ(rs(D3DRENDERSTATE_TEXTUREMIN), D3DFILTER_LINEAR);
    EXPECT_EQ(rs(D3DRENDERSTATE_TEXTUREPERSPECTIVE), 1u);
    EXPECT_EQ(rs(D3DRENDERSTATE_ZENABLE), 1u);
    EXPECT_EQ(rs(D3DRENDERSTATE_ZFUNC), D3DCMP_LESS);
    EXPECT_EQ(rs(D3DRENDERSTATE_SUBPIXEL), 0u);
    EXPECT_EQ(rs(D3DRENDERSTATE_SUBPIXELX), 1u);
    // Modulate is set although the device claims to offer decal only.
    EXPECT_EQ(rs(D3DRENDERSTATE_TEXTUREMAPBLEND), D3DTBLEND_MODULATE);
    // Colour keying switches filtering to nearest and back to linear.
    RenderColourKeyOn();
    EXPECT_EQ(rs(D3DRENDERSTATE_TEXTUREMAG), D3DFILTER_NEAREST);
    RenderColourKeyOff();
    EXPECT_EQ(rs(D3DRENDERSTATE_TEXTUREMAG), D3DFILTER_LINEAR);
    // Blending with the alpha test, or stippling where the device cannot blend.
    CapAlphaTest = 1;
    RenderFrameBegin();
    TransparentOnHook();
    EXPECT_EQ(rs(D3DRENDERSTATE_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(rs(D3DRENDERSTATE_SRCBLEND), D3DBLEND_SRCALPHA);
    // With "greater" and a reference of 6, a pixel of alpha 6 is dropped and one of alpha 7 is
    // drawn.
    EXPECT_EQ(rs(D3DRENDERSTATE_ALPHAREF), 6u);
    EXPECT_EQ(rs(D3DRENDERSTATE_ALPHAFUNC), D3DCMP_GREATER);
    TransparentOffHook();
    // Without blending, transparency is shown by stippling, and the off hook must switch that off
    // as well.
    CapAlphaBlend = 0;
    RenderFrameBegin();
    TransparentOnHook();
    EXPECT_EQ(rs(D3DRENDERSTATE_STIPPLEDALPHA), 1u);
    TransparentOffHook();
    EXPECT_EQ(rs(D3DRENDERSTATE_STIPPLEDALPHA), 0u);
}

namespace {

// A texture of one colour, standing for a dictionary texture.
class SolidTexture : public D3DTextureSource {
public:
    explicit SolidTexture(uint16_t c) { std::fill(std::begin(px), std::end(px), c); }
    bool Describe(RasterSurface& out) override {
        // Four pixels of 2 bytes make a row of 8 bytes. The surface points into the object itself,
        // which must outlive its use by the device.
        out = {px, 8, 4, 4, RASTER_FMT_RGB565};
        return true;
    }
    uint32_t AddRef() override { return ++refs; }
    // Only counts and does not delete, because the objects live on the test's stack.
    uint32_t Release() override { return --refs; }
    bool LoadFrom(D3DTextureSource&) override { return false; }
    uint16_t px[16];
    uint32_t refs = 1;
};

}  // namespace

TEST_F(RenderTest, TextureSubstitutionsAndAnimationFramesAreSwappedForTheCallOnly) {
    // Pure blue, green and red in 565 format, so a single texel tells which texture was bound.
    SolidTexture a(0x001F), b(0x07E0), c(0xF800);
    D3DTextureCore* cores[3] = {D3DTextureCoreCreate(&a), D3DTextureCoreCreate(&b), D3DTextureCoreCreate(&c)};
    D3DTEXTUREHANDLE h[3];
    for (int i = 0; i < 3; ++i) D3DTextureInterface2(cores[i])->GetHandle(D3DDevice2, &h[i]);

    SceneFrame* root = FrameAt("root", 0, 0, 0);
    Visual* v = Square("v", 0x000010);
    std::vector<D3DVERTEX> vs = {{-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0}};
    // Replaces the buffer made by Square with one that names h[0]. The first buffer stays in
    // buffers_ and is released by TearDown.
    v->ExecBuffer = Buffer(vs, {{0, 1, 2, 0}}, 0x10, h[0]);
    // The execute data must be read again: with three vertices the instructions start at 96, not
    // at 128 as in the square's buffer.
    v->ExecBuffer->GetExecuteData(&v->ExecData);
    Put(v, 0, 0, 10, root);
    // Draws a frame and returns the first texel of the texture its one triangle was drawn with, or
    // 0 if there was none.
    auto drawnWith = [&] {
        RenderFrameBegin();
        RenderExtraAdd(root);
        DrawFrame();
        EXPECT_EQ(sink.tris.size(), 1u);
        return sink.tris.empty() || !sink.tris[0].texture ? uint16_t(0)
                                                          : static_cast<uint16_t*>(sink.tris[0].texture->Bits)[0];
    };
    EXPECT_EQ(drawnWith(), 0x001F);

    // The pair is the texture named in the buffer and the one to show in its place. The buffer
    // itself is not rewritten.
    VariableTexture sub{D3DTextureInterface2(cores[0]), D3DTextureInterface2(cores[1])};
    v->VariableTextures = &sub;
    v->NVariableTextures = 1;
    EXPECT_EQ(drawnWith(), 0x07E0);
    D3DTEXTUREHANDLE now = 0;
    D3DTextureInterface2(cores[0])->GetHandle(D3DDevice2, &now);
    EXPECT_EQ(now, h[0]);  // swapped back after the call
    v->VariableTextures = nullptr;
    v->NVariableTextures = 0;

    // Frame 0 is the texture the execute buffer names; the others are exchanged with it while the
    // visual is drawn.
    D3DTEXTUREHANDLE frames[3] = {h[0], h[1], h[2]};
    int32_t cues[3] = {0, 1, 2};
    TexAnimation anim{};
    anim.NFrames = 3;
    anim.Frames = frames;
    anim.Cues = cues;
    anim.NCues = 3;
    v->TexAnimations = &anim;
    anim.CurFrame = 0;
    EXPECT_EQ(drawnWith(), 0x001F);  // frame 0: no exchange
    anim.CurFrame = 2;
    EXPECT_EQ(drawnWith(), 0xF800);
    // The cue for frame 2 is found at index 2, and CueIndex then stands one beyond it.
    EXPECT_EQ(anim.CueIndex, 3);  // past the last cue
    // Going back to an earlier frame: the cue for frame 1 lies before CueIndex, so a search that
    // only went forward would miss it.
    anim.CurFrame = 1;
    EXPECT_EQ(drawnWith(), 0x07E0);
    EXPECT_EQ(anim.CueIndex, 2);  // searched again from the start
    anim.CurFrame = 7;            // past its frames: shown as frame 0
    EXPECT_EQ(drawnWith(), 0x001F);
    v->TexAnimations = nullptr;
    // After the exchanges h[2] must again lead to its own texture.
    EXPECT_EQ(D3DTextureFromHandle(h[2]), D3DTextureInterface2(cores[2]));
    // The visual has let go of its animation by now, and the cores go before the SolidTexture
    // objects they were made on.
    for (auto* core : cores) D3DTextureCoreDestroy(core);
}
