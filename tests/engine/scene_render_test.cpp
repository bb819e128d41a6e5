// A whole frame of a scene loaded from AGT files: the ground, objects, a
// colour-keyed and a blended one, a hidden subtree, an on-screen overlay and
// a planar shadow, drawn by the draw pass on the software rasterizer,
// presented and saved as a screenshot; the picture is checked point by point.
#include <sys/stat.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "agt/agtwrite.h"
#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/maths.h"
#include "engine/screenshot.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"

namespace {

class SceneRenderTest : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        RasterSetSink(nullptr);  // the software rasterizer
        CapColourKey = 1;
        MathTablesInit();
        ::mkdir("models", 0755);
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s\\models\\", dir_.path().c_str());
        GameDrive = ModelsDir[0];
        // Green grass in stripes; a key texture white on its left half and
        // black (keyed away) on its right; a blue glass half opaque.
        Pattern("grass.ppm", 8, 8, [](int x, int) { return x < 4 ? 0x20A020u : 0x30C030u; });
        Pattern("_Tkey.ppm", 8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFu : 0x000000u; });
        Pattern("_Oglass.ppm", 4, 4, [](int, int) { return 0x2040FFu; });
        Pattern("AOglass.ppm", 4, 4, [](int, int) { return 0x808080u; });
        Pattern("white.ppm", 4, 4, [](int, int) { return 0xFFFFFFu; });
        // Four quarters: red top left, green top right, blue bottom left,
        // yellow bottom right, so that a flip of either axis shows.
        Pattern("quads.ppm", 8, 8,
                [](int x, int y) { return y < 4 ? (x < 4 ? 0xFF0000u : 0x00FF00u) : (x < 4 ? 0x0000FFu : 0xFFFF00u); });
        // The ground: 400 x 400 at height 0.
        Write("ground.agt", "Ground",
              Quad({-200, 0, -200}, {200, 0, -200}, {200, 0, 200}, {-200, 0, 200}, 255, 255, 255), "grass.bmp");
        ModelLibOpen();
    }
    void TearDown() override {
        ModelLibClose();
        SceneFreeAll();
        ConvTest::TearDown();
    }

    // A quad a b c d in one colour, corners in the engine's axes (the files
    // keep height in their third coordinate).
    static AgtWMesh Quad(Point3AG a, Point3AG b, Point3AG c, Point3AG d, uint8_t r, uint8_t g, uint8_t bl) {
        AgtWMesh m;
        m.points = {a, b, c, d};
        for (Point3AG& q : m.points) std::swap(q.y, q.z);
        std::swap(a.y, a.z);
        std::swap(b.y, b.z);
        std::swap(d.y, d.z);
        Point3AG e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{d.x - a.x, d.y - a.y, d.z - a.z};
        Point3AG n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        float l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        m.normals = {{n.x / l, n.y / l, n.z / l}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (auto tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            AgtWPolygon p;
            for (int i : tri) {
                AgtWVertex v;
                v.point = i;
                v.r = r;
                v.g = g;
                v.b = bl;
                v.hasUV = true;
                v.u = uv[i][0];
                v.v = uv[i][1];
                p.vertices.push_back(v);
            }
            m.polygons.push_back(p);
        }
        return m;
    }

    // An upright square facing -z, centred at (x, y, z).
    static AgtWMesh Upright(float x, float y, float z, float s, uint8_t r, uint8_t g, uint8_t b) {
        return Quad({x - s, y - s, z}, {x + s, y - s, z}, {x + s, y + s, z}, {x - s, y + s, z}, r, g, b);
    }

    void Write(const char* file, const char* node, AgtWMesh mesh, const char* texture = nullptr) {
        AgtWModel model;
        if (texture) {
            model.textures = {texture};
            for (auto& p : mesh.polygons) p.texture = 0;
        }
        model.meshes = {mesh};
        AgtWNode n;
        n.name = node;
        n.mesh = 0;
        n.transform = AGTW_MATRIX3X3;
        model.roots = {n};
        ASSERT_TRUE(AgtWriteFile((std::string("models/") + file).c_str(), model));
    }

    // Where a world point lands on the screen.
    static std::pair<int, int> Screen(float x, float y, float z) {
        float p[4] = {x, y, z, 1}, v[4], h[4];
        VectorTransform(p, &ViewMatrix[0][0], v);
        h[0] = v[0] * ProjMatrix[0][0];
        h[1] = v[1] * ProjMatrix[1][1];
        h[3] = v[2];
        return {int(320 + 320 * h[0] / h[3]), int(240 - 320 * h[1] / h[3])};
    }
    static std::pair<int, int> Centre(Visual* v) {
        float c[4] = {(v->Box.min.x + v->Box.max.x) / 2, (v->Box.min.y + v->Box.max.y) / 2,
                      (v->Box.min.z + v->Box.max.z) / 2, 1},
              w[4];
        VectorTransform(c, &v->Frame->World[0][0], w);
        return Screen(w[0], w[1], w[2]);
    }
    // The presented pixel as 8-bit r, g, b.
    // The lists built for this frame drawn on a cleared screen and shown.
    static void DrawBuiltLists() {
        D3DRECT all{0, 0, 640, 480};
        Viewport3D->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        D3DDevice->BeginScene();
        SceneDraw();
        D3DDevice->EndScene();
        Graph3DFlip();
    }
    static std::array<int, 3> At(std::pair<int, int> p) {
        RasterSurface r;
        if (PrimarySurface->GetRaster(r) != DD_OK || !r.Bits) return {-1, -1, -1};
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(r.Bits) + r.Pitch * p.second + 2 * p.first, 2);
        return {(v >> 11) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31};
    }
};

TEST_F(SceneRenderTest, AFrameOfTheSceneOnScreen) {
    Write("box.agt", "Box", Upright(-30, 20, 0, 12, 220, 30, 30));
    Write("glass.agt", "Glass", Upright(-30, 20, -20, 10, 255, 255, 255), "_Oglass.bmp");
    Write("key.agt", "Key", Upright(35, 20, 0, 15, 255, 255, 255), "_Tkey.bmp");
    Write("ghost.agt", "Ghost", Upright(0, 20, 40, 15, 255, 0, 255));
    Write("overlay.agt", "Overlay", Upright(-0.8f, 0.6f, 0.5f, 0.1f, 255, 255, 0));
    Write("caster.agt", "Caster", Upright(0, 0, 0, 12, 20, 20, 20));
    Write("quads.agt", "Quads", Upright(60, 30, 20, 12, 255, 255, 255), "quads.bmp");

    SceneFrame* ground = ModelLoad("ground.agt");
    SceneFrame* box = ModelLoad("box.agt");
    SceneFrame* glass = ModelLoad("glass.agt");
    SceneFrame* key = ModelLoad("key.agt");
    SceneFrame* ghost = ModelLoad("ghost.agt");
    SceneFrame* overlay = ModelLoad("overlay.agt");
    SceneFrame* caster = ModelLoad("caster.agt");
    SceneFrame* quads = ModelLoad("quads.agt");
    for (SceneFrame* f : {ground, box, glass, key, ghost, overlay, caster, quads}) {
        ASSERT_NE(f, nullptr);
        // A loaded root is placed by its user, as the scene load does.
        std::memset(f->Local, 0, sizeof f->Local);
        f->Local[0][0] = f->Local[1][1] = f->Local[2][2] = f->Local[3][3] = 1;
    }
    Visual* groundV = VisualFindByName("Ground");
    Visual* boxV = VisualFindByName("Box");
    Visual* glassV = VisualFindByName("Glass");
    Visual* keyV = VisualFindByName("Key");
    Visual* ghostV = VisualFindByName("Ghost");
    for (Visual* v : {groundV, boxV, glassV, keyV, ghostV}) ASSERT_NE(v, nullptr);
    ASSERT_NEAR(groundV->Box.min.y, groundV->Box.max.y, 1e-3f) << "the ground lies flat";
    EXPECT_TRUE(glassV->Flags & VIS_TRANSPARENT);
    EXPECT_TRUE(keyV->Flags & VIS_COLOURKEY);

    // The scene: everything under one root; the ghost hidden with its subtree;
    // the caster standing over the ground at the right, drawn only through
    // the shadow projection; the overlay in screen space.
    SceneFrame* root = FrameCreate("root");
    for (SceneFrame* f : {ground, box, glass, key, ghost, quads}) FrameAddChild(f, root);
    ghost->Flags |= FRAME_HIDDEN;
    SceneFrame* shadowFrame = FrameCreate("shadow");
    FrameAddChild(caster, shadowFrame);
    caster->Local[3][0] = 0;
    caster->Local[3][1] = 30;
    caster->Local[3][2] = -60;
    shadowFrame->Flags |= FRAME_SHADOW;
    FrameAddChild(shadowFrame, root);
    root->Local[0][0] = root->Local[1][1] = root->Local[2][2] = root->Local[3][3] = 1;
    FrameSetOnScreen(overlay, 0);

    SceneRenderStatesInit();
    ProjectionSet(1.0f, 2000.0f, 0.6f);
    const float eye[3] = {0, 60, -150};
    float dir[3] = {0, -60, 150};
    CameraLookAt(eye, 0, 0, 0, dir);
    AmbientLightSet(140, 140, 140, 255);
    LightAmbientAltSet(255, 255, 255, 255);  // the on-screen lists' own light set
    IDirect3DLight* light = nullptr;
    DirectionalLightCreate(0.6f, 0.6f, 0.6f, 1, 0.5f, -1, 0.3f, &light);
    ShadowMatrixSet(0.5f, -1, 0.3f, 0.2f);

    RenderFrameBegin();
    RenderExtraAdd(root);
    RenderExtraAdd(overlay);
    RenderListsBuildAll();
    EXPECT_EQ(NTZBuffer, 1);
    EXPECT_EQ(NSZBuffer, 1);
    DrawBuiltLists();
    ScreenshotWrite(DDraw3D, "scene.ppm", PrimarySurface);
    if (const char* keep = std::getenv("QUENOR_KEEP_SHOT")) RunBounded((std::string("cp scene.ppm ") + keep).c_str());

    auto green = [](std::array<int, 3> c) { return c[1] > 60 && c[1] > c[0] + 30 && c[1] > c[2] + 30; };
    // Ground away from everything.
    EXPECT_TRUE(green(At(Screen(120, 0, 100)))) << At(Screen(120, 0, 100))[1];
    // The red box.
    auto boxPx = At(Centre(boxV));
    EXPECT_GT(boxPx[0], 60);
    EXPECT_GT(boxPx[0], 2 * boxPx[1]);
    // The glass in front of the box: blue over red, both showing.
    auto glassPx = At(Centre(glassV));
    EXPECT_GT(glassPx[2], 80);
    EXPECT_GT(glassPx[0], 50);
    // Hidden: the ground shows where the ghost would stand.
    auto ghostPx = At(Centre(ghostV));
    EXPECT_TRUE(green(ghostPx)) << ghostPx[0] << " " << ghostPx[1] << " " << ghostPx[2];
    // Colour key: the white half drawn, the black half keyed away to the ground.
    auto keyLeft = At(Screen(35 - 7, 20, 0)), keyRight = At(Screen(35 + 7, 20, 0));
    EXPECT_GT(keyLeft[0] + keyLeft[1] + keyLeft[2], 450);
    EXPECT_TRUE(green(keyRight)) << keyRight[0] << " " << keyRight[1] << " " << keyRight[2];
    // The texture the right way round in both axes.
    struct Quarter {
        float x, y;
        bool r, g, b;  // the channels that are lit
    } quarters[] = {{54, 36, 1, 0, 0}, {66, 36, 0, 1, 0}, {54, 24, 0, 0, 1}, {66, 24, 1, 1, 0}};
    for (const Quarter& q : quarters) {
        const auto got = At(Screen(q.x, q.y, 20));
        const bool on[3] = {q.r, q.g, q.b};
        for (int c = 0; c < 3; ++c)
            for (int d = 0; d < 3; ++d)
                if (on[c] && !on[d]) {
                    EXPECT_GT(got[c], got[d] + 60)
                        << "quarter at " << q.x << ", " << q.y << ": " << got[0] << " " << got[1] << " " << got[2];
                }
    }
    // The overlay in the top left corner, over everything.
    auto ov = At({int(320 - 0.8f * 320), int(240 - 0.6f * 320)});
    EXPECT_GT(ov[0], 150);
    EXPECT_GT(ov[1], 150);
    EXPECT_LT(ov[2], 80);
    // The shadow: the caster (30 above the ground at z = -60) flattened along
    // the light onto the ground: x + 0.5 (30 - 0.2), z + 0.3 (30 - 0.2).
    auto shadowPx = At(Screen(0.5f * 29.8f, 0.2f, -60 + 0.3f * 29.8f));
    auto lit = At(Screen(0.5f * 29.8f + 40, 0, -60 + 0.3f * 29.8f));
    EXPECT_LT(shadowPx[1], lit[1] / 2) << shadowPx[1] << " vs " << lit[1];

    // The next frame of the same scene draws the same picture: nothing the
    // transparent lists switched on stays on for the opaque ones.
    auto screen = [] {
        RasterSurface r;
        std::vector<uint8_t> out;
        if (PrimarySurface->GetRaster(r) != DD_OK || !r.Bits) return out;
        const auto* b = static_cast<const uint8_t*>(r.Bits);
        for (int y = 0; y < r.Height; ++y) out.insert(out.end(), b + r.Pitch * y, b + r.Pitch * y + r.Width * 2);
        return out;
    };
    const std::vector<uint8_t> first = screen();
    RenderFrameBegin();
    RenderExtraAdd(root);
    RenderExtraAdd(overlay);
    RenderListsBuildAll();
    DrawBuiltLists();
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(first == screen()) << "the second frame differs from the first";
    if (light) LightRelease(light);
    SceneLight = nullptr;
}

// A flat overlay as the 3D menus are made: the plate is its model's first
// root and the items lie on it at the plate's own depth, one opaque and one
// blended. Both are drawn over the plate, in the model's order, and the
// plate shows round them.
TEST_F(SceneRenderTest, FlatOverlayItemsAtTheirPlatesDepthAreDrawnOverIt) {
    AgtWModel model;
    model.textures = {"_Oglass.bmp"};
    auto root = [&](const char* name, AgtWMesh mesh, bool glass) {
        if (glass)
            for (auto& p : mesh.polygons) p.texture = 0;
        model.meshes.push_back(mesh);
        AgtWNode n;
        n.name = name;
        n.mesh = int(model.meshes.size()) - 1;
        n.transform = AGTW_MATRIX3X3;
        model.roots.push_back(n);
    };
    root("Plate", Upright(0, 0, 0.5f, 0.5f, 40, 40, 40), false);
    root("Solid", Upright(-0.2f, 0, 0.5f, 0.1f, 255, 0, 0), false);
    root("Glass", Upright(0.2f, 0, 0.5f, 0.1f, 255, 255, 255), true);
    ASSERT_TRUE(AgtWriteFile("models/panel.agt", model));
    SceneFrame* panel = ModelLoad("panel.agt");
    ASSERT_NE(panel, nullptr);
    std::memset(panel->Local, 0, sizeof panel->Local);
    panel->Local[0][0] = panel->Local[1][1] = panel->Local[2][2] = panel->Local[3][3] = 1;
    FrameSetOnScreen(panel, 0);

    SceneRenderStatesInit();
    ProjectionSet(1.0f, 2000.0f, 0.6f);
    LightAmbientAltSet(255, 255, 255, 255);
    RenderFrameBegin();
    RenderExtraAdd(panel);
    RenderListsBuildAll();
    ASSERT_EQ(NSZBuffer, 2);
    ASSERT_EQ(NTSZBuffer, 1);
    DrawBuiltLists();

    const auto plate = At({320, 240 - int(0.3f * 320)});
    const auto solid = At({320 - int(0.2f * 320), 240});
    const auto glass = At({320 + int(0.2f * 320), 240});
    EXPECT_LT(std::abs(plate[0] - plate[2]), 20) << plate[0] << " " << plate[1] << " " << plate[2];
    EXPECT_LT(plate[0], 100);
    EXPECT_GT(solid[0], 150) << "the opaque item: " << solid[0] << " " << solid[1] << " " << solid[2];
    EXPECT_LT(solid[2], 60);
    EXPECT_GT(glass[2], plate[2] + 60) << "the blended item: " << glass[0] << " " << glass[1] << " " << glass[2];
}

}  // namespace
