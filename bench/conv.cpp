// Building a model into a visual: a 38 x 38 grid of quads (2888 triangles,
// near the face limit) in two colours, from mesh builder to execute buffer.
#include <benchmark/benchmark.h>

#include "engine/conv.h"
#include "engine/material.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "platform/d3drm.h"
#include "platform/win32.h"

namespace {

// Measures turning a retained-mode mesh into a Visual and freeing it again. Grid makes the mesh
// once, outside the timing, and the loop then converts that same mesh on every pass. Graphics
// start-up has to come before Grid, which creates its mesh through the global D3DRM.
IDirect3DRMMeshBuilder2* Grid(int n) {
    IDirect3DRMMeshBuilder2* m = nullptr;
    D3DRM->CreateMeshBuilder(&m);
    m->SetName("Grid");
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            m->AddVertex(float(x), float(y), 0);
            m->SetTextureCoordinates(y * (n + 1) + x, float(x) / n, float(y) / n);
        }
    m->AddNormal(0, 0, -1);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Corner indices rely on the row-by-row order in which the vertices were added. With n
            // = 38 the first quad has a = 0, b = 1, c = 39, d = 40 and gives (0, 1, 39) and (1,
            // 40, 39), both wound the same way.
            int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            const int corners[2][3] = {{a, b, c}, {b, d, c}};
            for (const auto& tri : corners) {
                IDirect3DRMFace* f = nullptr;
                m->CreateFace(&f);
                for (int v : tri) f->AddVertexAndNormalIndexed(v, 0);
                f->SetColor(x < n / 2 ? 0xFFFF0000 : 0xFF00FF00);
                // Drops only the reference from CreateFace; the mesh builder keeps the face.
                f->Release();
            }
        }
    return m;
}

void BM_VisualFromMesh(benchmark::State& state) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    if (Graph3DInit(PlatMainWindow()) != 1) {
        state.SkipWithError("no 3D device");
        return;
    }
    SceneEngineReset();
    IDirect3DRMMeshBuilder2* grid = Grid(38);
    uint32_t vertices = 0;
    for (auto _ : state) {
        Visual* v = VisualFromMesh(grid);
        // Read before VisualsReleaseAll, after which v must not be used.
        vertices = v->ExecData.dwVertexCount;
        VisualsReleaseAll();
    }
    state.counters["faces"] = NFaces;
    state.counters["vertices"] = vertices;
    grid->Release();
    TransformBuffersRelease();
    MaterialsFreeAll();
    TexturesFreeAll();
    Graph3DRelease();
}
BENCHMARK(BM_VisualFromMesh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
