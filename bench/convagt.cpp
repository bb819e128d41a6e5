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
#include "support/grid_model.h"

namespace {

IDirect3DRM* gRm = nullptr;

long Placeholder(char* name, void*, void** texture) {
    IDirect3DRMTexture* t = nullptr;
    HRESULT r = gRm->LoadTexture(name, &t);
    *texture = t;
    return r;
}

void BM_AgtSceneBuild20kTriangles(benchmark::State& state) {
    std::string path = WriteGridModel("convagt");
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
    std::string path = WriteGridModel("convagt");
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
