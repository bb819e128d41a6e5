// Building a loaded model of 20,000 triangles (a grid with per-vertex
// texture coordinates, one texture, one node) into retained-mode objects,
// and the whole model load (read and build) as the engine asks for it.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "Lib_Conv/convAGT_X.h"
#include "agt/agt.h"
#include "agt/agtbuild.h"
#include "agt/agtwrite.h"

namespace {

IDirect3DRM* gRm = nullptr;

long Placeholder(char* name, void*, void** texture) {
    IDirect3DRMTexture* t = nullptr;
    HRESULT r = gRm->LoadTexture(name, &t);
    *texture = t;
    return r;
}

std::string WriteGridModel() {
    AgtWModel m;
    m.textures = {"grass.ppm"};
    AgtWMesh mesh;
    const int n = 100;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) mesh.points.push_back({float(x) * 0.5f, 0.0f, float(y) * 0.5f});
    mesh.normals = {{0, 1, 0}};
    auto vert = [&](int x, int y) {
        AgtWVertex v;
        v.point = y * (n + 1) + x;
        v.hasUV = true;
        v.u = float(x) / n;
        v.v = float(y) / n;
        return v;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            AgtWPolygon a, b;
            a.vertices = {vert(x, y), vert(x + 1, y), vert(x + 1, y + 1)};
            b.vertices = {vert(x, y), vert(x + 1, y + 1), vert(x, y + 1)};
            a.texture = b.texture = 0;
            mesh.polygons.push_back(a);
            mesh.polygons.push_back(b);
        }
    m.meshes = {mesh};
    AgtWNode node;
    node.name = "pitch";
    node.mesh = 0;
    node.transform = AGTW_MATRIX4X4;
    m.roots = {node};
    std::string path = "/tmp/quenor_bench_convagt_" + std::to_string(::getpid()) + ".agt";
    AgtWriteFile(path.c_str(), m);
    return path;
}

void BM_AgtSceneBuild20kTriangles(benchmark::State& state) {
    std::string path = WriteGridModel();
    Direct3DRMCreate(&gRm);
    AgtHeapCreate(Placeholder);
    AgtScene* scene = AgtLoad(path.c_str());
    for (auto _ : state) {
        IDirect3DRMFrame* root = nullptr;
        gRm->CreateFrame(nullptr, &root);
        AgtBuildContext ctx = {gRm, root, nullptr, nullptr, nullptr, nullptr, nullptr};
        if (!scene || !AgtSceneBuild(scene, "", &ctx)) state.SkipWithError("model did not build");
        root->Release();
    }
    AgtSceneFree(&scene);
    AgtHeapDestroy();
    gRm->Release();
    std::remove(path.c_str());
}
BENCHMARK(BM_AgtSceneBuild20kTriangles)->Unit(benchmark::kMillisecond);

void BM_AgtLoadModel20kTriangles(benchmark::State& state) {
    std::string path = WriteGridModel();
    Direct3DRMCreate(&gRm);
    AgtHeapCreate(Placeholder);
    for (auto _ : state) {
        IDirect3DRMFrame* root = nullptr;
        gRm->CreateFrame(nullptr, &root);
        AgtLoadModel(gRm, root, path.c_str());
        root->Release();
    }
    AgtHeapDestroy();
    gRm->Release();
    std::remove(path.c_str());
}
BENCHMARK(BM_AgtLoadModel20kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
