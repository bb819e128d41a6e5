// A frame of a scene of 400 visuals (cubes of 12 triangles in a 20 x 20 grid
// in front of the camera, a quarter of them translucent): building and
// sorting the render lists, and building them and drawing everything on the
// software rasterizer.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "platform/d3drm.h"
#include "platform/win32.h"

namespace {

// Builds a cube of side 2 centred on the origin. The caller owns the returned reference and
// releases it.
IDirect3DRMMeshBuilder2* Cube(const char* name, D3DCOLOR colour) {
    IDirect3DRMMeshBuilder2* m = nullptr;
    D3DRM->CreateMeshBuilder(&m);
    m->SetName(name);
    // Each bit of i picks the sign of one axis: bit 0 is x, bit 1 is y and bit 2 is z. Vertex 5
    // (binary 101) is (1, -1, 1).
    for (int i = 0; i < 8; ++i) m->AddVertex((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    m->AddNormal(0, 0, -1);
    // Two triangles a side, in the order -z, +z, -y, +y, -x, +x. For corners a, b, c the product
    // (b - a) x (c - a) points out of the cube in all twelve; a new triangle must keep that
    // winding.
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& t : faces) {
        IDirect3DRMFace* f = nullptr;
        m->CreateFace(&f);
        // All corners share normal 0, so every side carries the normal (0, 0, -1).
        for (int v : t) f->AddVertexAndNormalIndexed(v, 0);
        f->SetColor(colour);
        f->Release();
    }
    return m;
}

struct Scene {
    SceneFrame* Root = nullptr;
    // Stays false when the constructor stops early. Root is then still null, so a benchmark must
    // test Ok before it uses the scene.
    bool Ok = false;

    Scene() {
        ScreenWidth = 640;
        ScreenHeight = 480;
        MathTablesInit();
        if (Graph3DInit(PlatMainWindow()) != 1) return;
        SceneEngineReset();
        SceneRenderStatesInit();
        ProjectionSet(1.0f, 1000.0f, 0.6f);
        CameraSetAngles(0.3f, 0);
        const float eye[3] = {0, 0, 0};
        CameraSetState(eye, 0, 0, 0);
        IDirect3DRMMeshBuilder2* opaque = Cube("Cube", 0xFFC04020);
        IDirect3DRMMeshBuilder2* glass = Cube("Glass", 0x8040A0FF);
        Root = FrameCreate("root");
        std::memset(Root->Local, 0, sizeof Root->Local);
        // With the memset above, this makes the identity matrix that each cube's frame starts
        // from.
        Root->Local[0][0] = Root->Local[1][1] = Root->Local[2][2] = Root->Local[3][3] = 1;
        for (int i = 0; i < 400; ++i) {
            Visual* v = VisualFromMesh(i % 4 == 3 ? glass : opaque);
            v->Large = 1;  // tested against the view like the scenery
            SceneFrame* f = FrameCreate("f");
            std::memcpy(f->Local, Root->Local, sizeof f->Local);
            // Row 3 holds the translation. x runs from -40 to 36 and z from 20 to 96 in steps of
            // 4, so cubes 2 wide stand 2 apart. The integer division i / 20 is the row of the
            // grid.
            f->Local[3][0] = float(i % 20 - 10) * 4.0f;
            f->Local[3][1] = -10.0f;
            f->Local[3][2] = 20.0f + float(i / 20) * 4.0f;
            FrameAddVisual(v, f);
            FrameAddChild(f, Root);
        }
        opaque->Release();
        glass->Release();
        Ok = true;
    }
    // Also runs when the device could not be opened. The device is released last, after the scene
    // and the buffers.
    ~Scene() {
        SceneFreeAll();
        TransformBuffersRelease();
        Graph3DRelease();
    }
};

void BM_RenderListsBuild(benchmark::State& state) {
    Scene s;
    if (!s.Ok) {
        state.SkipWithError("no 3D device");
        return;
    }
    for (auto _ : state) {
        RenderFrameBegin();
        RenderExtraAdd(s.Root);
        RenderListsBuildAll();
    }
    // The two counts are globals left by the last pass, so this is the length of one frame's
    // lists, not a sum over the iterations.
    state.counters["listed"] = NZBuffer + NTZBuffer;
}
BENCHMARK(BM_RenderListsBuild)->Unit(benchmark::kMicrosecond);

void BM_RenderListsBuildAndDraw(benchmark::State& state) {
    Scene s;
    if (!s.Ok) {
        state.SkipWithError("no 3D device");
        return;
    }
    D3DRECT all{0, 0, 640, 480};
    for (auto _ : state) {
        RenderFrameBegin();
        RenderExtraAdd(s.Root);
        RenderListsBuildAll();
        // Depth is cleared with the colour, or each frame would be tested against the depths of
        // the one before. No flip follows EndScene, so showing the frame is not timed.
        Viewport3D->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
        D3DDevice->BeginScene();
        SceneDraw();
        D3DDevice->EndScene();
    }
    state.counters["listed"] = NZBuffer + NTZBuffer;
}
BENCHMARK(BM_RenderListsBuildAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
