// The trail effect: strips, the texture queue, starting and stopping with
// the animation, sampling and drawing.
#include <cmath>

#include "anim/anim_fixture.h"
#include "engine/convbuild_internal.h"
#include "engine/gint_internal.h"
#include "engine/mblare_internal.h"
#include "engine/setgraph_internal.h"
#include "present/viewer.h"

namespace {

class MBlareTest : public AnimTest {
protected:
    // A trail animation of 21 keys, 5 ms apart: a window from 0 to 100 ms in
    // ten strips, half-width 2, on the point (0, 0, 0) of joint "foot".
    SpaContent Kick(float start = 0.0f, float end = 100.0f, int32_t strips = 10) {
        SpaContent c = MakeSpa(21, 2);
        c.Header.KeyTime = 5.0f;
        c.HasTrail = true;
        c.Trail = {start, end, strips, 2.0f, 255, 255, 255, {0, 0, 0}, "foot", "blare.ppm"};
        return c;
    }
    Animation* Load(const SpaContent& c, const char* name = "kick.spa") {
        WriteSpa(name, c);
        Animation* an = AnimationCreate();
        AnimationLoad(an, name);
        return an;
    }
    void SetMatrix(D3DMATRIXHANDLE h, float x, float y, float z) {
        D3DMATRIX m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
        D3DDevice->SetMatrix(h, &m);
    }
};

}  // namespace

TEST_F(MBlareTest, RecordCallbacksFollowTheVisualName) {
    Visual* a = VisualCreate("Body<x");
    Visual* b = VisualCreate("Body_<");
    Visual* c = VisualCreate("B");
    MBlareCreate(a);
    MBlareCreate(b);
    MBlareCreate(c);
    EXPECT_EQ(a->CallbackA, MBlareUpdate);
    EXPECT_EQ(a->CallbackB, nullptr);
    EXPECT_EQ(a->MBlare->CameraFacing, 0);
    EXPECT_EQ(b->CallbackB, MBlareUpdate);
    EXPECT_EQ(b->MBlare->CameraFacing, 1);
    EXPECT_EQ(c->CallbackB, MBlareUpdate);
    MBlareRecord* r = a->MBlare;
    MBlareCreate(a);  // a second call keeps the record
    EXPECT_EQ(a->MBlare, r);
    MBlareSetDefaultObj(a);
    MBlareFree(a);
    EXPECT_EQ(a->MBlare, nullptr);
    EXPECT_EQ(DefaulTMBlareObj, nullptr);  // freed with its visual
}

TEST_F(MBlareTest, StripCountLimit) {
    SpaContent c = Kick();
    c.Trail.NStrips = 199;
    EXPECT_EQ(Load(c)->TrailStrips, 199);
    c.Trail.NStrips = 200;
    EXPECT_NE(Fatal([&] { Load(c, "b.spa"); }).find("NStrips<MAX_STRIPS"), std::string::npos);
}

TEST_F(MBlareTest, TextureQueueHoldsTenAndResolvesAfterTheLoad) {
    Texture("blare.ppm");
    Animation* an = AnimationCreate();
    an->NKeys = 2;
    an->KeyTime = 1.0f;
    Animation* own = AnimationCreate();
    MBlareTextureQueue(own, "blare.ppm", "%");
    for (int i = 0; i < 5; ++i) MBlareTextureQueue(an, "blare.ppm", "foot");
    EXPECT_EQ(NPendingMBlare, 2);  // the same entry is queued once
    Animation* others[8];          // eight more: ten in all
    for (Animation*& o : others) {
        o = AnimationCreate();
        MBlareTextureQueue(o, "blare.ppm", "foot");
    }
    EXPECT_EQ(NPendingMBlare, 10);
    EXPECT_NE(Fatal([&] { MBlareTextureQueue(an, "other.ppm", "foot"); }).find("Maximum MBlare texture exceeded"),
              std::string::npos);

    EXPECT_NE(Fatal([] { MBlareTexturesResolve(); }).find("Invalid Obj for MBlare"), std::string::npos);
    Visual* player = VisualCreate("Player");
    D3DMATRIXHANDLE handles[1] = {DeviceMatrixCreate()};
    char name[] = "foot";
    char* names[1] = {name};
    player->NMatrices = 1;
    player->Matrices = handles;
    player->MatrixNames = names;
    MBlareSetDefaultObj(player);
    MBlareTexturesResolve();
    EXPECT_NE(own->TrailParamB, 0u);
    EXPECT_EQ(own->TrailParamC, 0u);  // "%": the visual's own matrix
    EXPECT_EQ(others[7]->TrailParamC, handles[0]);
    EXPECT_EQ(others[7]->TrailParamB, own->TrailParamB);
    std::strcpy(MBlareTextures[9].Joint, "knee");
    EXPECT_NE(Fatal([] { MBlareTexturesResolve(); }).find("Invalid joint for MBlare knee"), std::string::npos);
    player->NMatrices = 0;
    player->Matrices = nullptr;
    player->MatrixNames = nullptr;
    D3DDevice->DeleteMatrix(handles[0]);
}

TEST_F(MBlareTest, MovingJointLeavesOneSegmentPerStepAndTheStripIsDrawn) {
    Texture("blare.ppm");
    SceneStarted = 1;
    SceneFrame* f = Body("Player", 1);
    Visual* v = f->FirstVisual;
    D3DMATRIXHANDLE joints[1] = {DeviceMatrixCreate()};
    char name[] = "foot";
    char* names[1] = {name};
    v->Matrices = joints;
    v->MatrixNames = names;
    MBlareSetDefaultObj(v);
    Animation* an = Load(Kick());
    ASSERT_NE(v->MBlare, nullptr);
    ASSERT_EQ(v->CallbackB, MBlareUpdate);
    MBlareRecord* r = v->MBlare;

    // Seen through a plain perspective, the joint sweeps along x by a
    // quarter unit per millisecond, at depth 50.
    const float far = 1000.0f, near = 1.0f, q = far / (far - near);
    const D3DMATRIX proj = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, q, 1, 0, 0, -near * q, 0};
    D3DDevice->SetMatrix(ProjMatrixHandle, &proj);
    SetMatrix(ViewMatrixHandle, 0, 0, 0);
    std::vector<int32_t> segments;
    std::vector<float> sampled;
    for (int frame = 0; frame <= 24; ++frame) {
        const float t = 5.0f * static_cast<float>(frame);
        AnimationBind(an, f, t);
        SetMatrix(joints[0], 0.25f * t - 12.5f, 0, 0);
        SetMatrix(WorldHandleB, 0, 0, 50);
        ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
        const int32_t before = r->Segments;
        v->CallbackB(v);
        ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
        if (r->State == MBLARE_RUNNING || r->Segments != before) segments.push_back(r->Segments - before);
        if (r->Segments != before) sampled.push_back(r->Time);
    }
    // Ten strips over the window: a sample every tenth of it in animation
    // time, never more than one new segment in a frame.
    for (int32_t s : segments) EXPECT_LE(s, 1);
    ASSERT_EQ(sampled.size(), 10u);
    for (size_t i = 0; i < sampled.size(); ++i) EXPECT_EQ(sampled[i], 10.0f * (i + 1)) << i;
    EXPECT_EQ(r->VertexCount, 22);
    // The ribbon lies along the sweep, two half-widths across it.
    EXPECT_NEAR(r->Vertices[21].x, 12.5f, 1e-2);
    EXPECT_NEAR(std::fabs(r->Vertices[20].y - r->Vertices[21].y) + std::fabs(r->Vertices[20].z - r->Vertices[21].z),
                4.0f, 1e-2);
    EXPECT_NEAR(r->Vertices[0].x, -12.5f, 1e-2);
    EXPECT_EQ(r->Vertices[0].color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(r->Vertices[20].tv, 0.0f);  // the newest pair starts the texture
    EXPECT_FLOAT_EQ(r->Vertices[21].tu, 0.95f);
    EXPECT_FLOAT_EQ(r->Vertices[0].tu, 0.05f);
    // The time stopped at the last key: the trail has ended.
    EXPECT_EQ(r->State, MBLARE_IDLE);
    // Both faces of the strip reached the device: forward and back.
    EXPECT_GE(sink.tris.size(), 2u * 2u * 10u);

    // Faster frames still add one segment each, behind the animation.
    AnimationBind(an, f, 0.0f);
    const float times[] = {0.0f, 0.0f, 5.0f, 35.0f, 65.0f, 95.0f};
    for (float t : times) {
        AnimationBind(an, f, t);
        const int32_t before = r->Segments;
        ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
        MBlareUpdate(v);
        ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
        EXPECT_LE(r->Segments - before, 1) << t;
    }
    EXPECT_EQ(r->Segments, 3);

    // Suspended play freezes the trail.
    PlaySuspended = 1;
    const MBlareRecord saved = *r;
    AnimationBind(an, f, 95.0f);
    MBlareUpdate(v);
    EXPECT_EQ(r->Segments, saved.Segments);
    PlaySuspended = 0;

    v->Matrices = nullptr;
    v->MatrixNames = nullptr;
    v->NMatrices = 0;
    D3DDevice->DeleteMatrix(joints[0]);
}

TEST_F(MBlareTest, TrailEndingAtZeroIsNeverDriven) {
    SceneStarted = 1;
    Texture("blare.ppm");
    SceneFrame* f = Body("Player", 1);
    Visual* v = f->FirstVisual;
    MBlareSetDefaultObj(v);
    SpaContent c = Kick(0.0f, 0.0f);
    c.Trail.Joint[0] = '%';
    Animation* an = Load(c);
    AnimationBind(an, f, 0.0f);
    EXPECT_EQ(v->MBlare->State, MBLARE_IDLE);
    EXPECT_EQ(v->MBlare->Driven, 0);
}

TEST_F(MBlareTest, RibbonReachesTheScreen) {
    // The software rasterizer draws this time.
    RasterSetSink(nullptr);
    Pattern("blare.ppm", 16, 16, [](int x, int y) { return uint32_t((x * 16) << 16 | (y * 16) << 8 | 0xFF); });
    SceneStarted = 1;
    SceneFrame* f = Body("Player", 1);
    Visual* v = f->FirstVisual;
    D3DMATRIXHANDLE joints[1] = {DeviceMatrixCreate()};
    char name[] = "foot";
    char* names[1] = {name};
    v->Matrices = joints;
    v->MatrixNames = names;
    MBlareSetDefaultObj(v);
    SpaContent c = MakeSpa(41, 2);
    c.Header.KeyTime = 5.0f;
    c.HasTrail = true;
    c.Trail = {0.0f, 200.0f, 20, 1.5f, 255, 200, 80, {0, 0, 0}, "foot", "blare.ppm"};
    Animation* an = Load(c);
    const float far = 1000.0f, near = 1.0f, q = far / (far - near);
    const D3DMATRIX proj = {1, 0, 0, 0, 0, 1.333f, 0, 0, 0, 0, q, 1, 0, 0, -near * q, 0};
    D3DDevice->SetMatrix(ProjMatrixHandle, &proj);
    SetMatrix(ViewMatrixHandle, 0, 0, 0);
    for (int frame = 0; frame <= 36; ++frame) {
        const float t = 5.0f * frame;
        AnimationBind(an, f, t);
        // The foot swings on an arc in front of the camera.
        const float a = t / 200.0f * 3.1f;
        SetMatrix(joints[0], -20.0f * std::cos(a), -8.0f + 14.0f * std::sin(a), 5.0f * std::sin(a));
        SetMatrix(WorldHandleB, 0, 0, 50);
        if (frame == 36) {
            D3DRECT r = {0, 0, 640, 480};
            Viewport3D->Clear(1, &r, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        }
        ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
        v->CallbackB(v);
        ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
    }
    ASSERT_EQ(v->MBlare->State, MBLARE_RUNNING);
    // The arc's top lies straight above the centre; the corners stay dark.
    const std::string px = Pixels(RenderSurface);
    const size_t pitch = px.size() / 480;
    auto at = [&](int x, int y) {
        uint16_t p;
        std::memcpy(&p, px.data() + size_t(y) * pitch + size_t(x) * 2, 2);
        return p;
    };
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) lit += at(x, y) != 0;
    EXPECT_GT(lit, 2000);
    EXPECT_EQ(at(5, 5), 0);
    EXPECT_EQ(at(634, 474), 0);
    v->Matrices = nullptr;
    v->MatrixNames = nullptr;
    v->NMatrices = 0;
    D3DDevice->DeleteMatrix(joints[0]);
}
