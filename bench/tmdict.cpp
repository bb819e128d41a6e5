// The per-frame and per-face-group costs of the 3D device and the
// dictionaries: a software-device flip of a 640 x 480 frame, a fade step over
// a full material table, a material lookup that matches the last entry, and a
// texture lookup that matches the last of 511 names.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "engine/material.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "platform/d3d.h"
#include "platform/win32.h"

namespace {

// 99 materials, each a different grey.
void FillMaterials() {
    if (!D3D) Direct3DCreate(nullptr, &D3D);
    MaterialsFreeAll();
    for (int i = 0; i < MAXMATERIALS - 1; ++i) {
        const uint32_t v = uint32_t(i * 2);
        MaterialDictAdd(0xFF000000u | v << 16 | v << 8 | v, 0, 0, 0, 0, 0, 0, float(i));
    }
}

void BM_Graph3DFlipSoftware(benchmark::State& state) {
    ScreenWidth = 640;
    ScreenHeight = 480;
    if (Graph3DInit(PlatMainWindow()) != 1) {
        state.SkipWithError("no 3D device");
        return;
    }
    for (auto _ : state) Graph3DFlip();
    Graph3DRelease();
}
BENCHMARK(BM_Graph3DFlipSoftware)->Unit(benchmark::kMicrosecond);

void BM_MaterialsFade(benchmark::State& state) {
    FillMaterials();
    float level = 0.0f;
    for (auto _ : state) {
        MaterialsFade(level);
        level = level >= 1.0f ? 0.0f : level + 0.01f;
    }
    MaterialsFreeAll();
}
BENCHMARK(BM_MaterialsFade);

void BM_MaterialLookupLast(benchmark::State& state) {
    FillMaterials();
    const uint32_t v = uint32_t((MAXMATERIALS - 2) * 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            MaterialDictAdd(0xFF000000u | v << 16 | v << 8 | v, 0, 0, 0, 0, 0, 0, float(MAXMATERIALS - 2)));
    MaterialsFreeAll();
}
BENCHMARK(BM_MaterialLookupLast);

void BM_TextureLookupLast(benchmark::State& state) {
    TexDictForget();
    for (int i = 0; i < MAXTEXTURES - 1; ++i) std::snprintf(TextureDict[i].Name, 36, "texture_%03d.ppm", i);
    NText = MAXTEXTURES - 1;
    IDirectDrawSurface* s = nullptr;
    IDirect3DTexture2* t = nullptr;
    for (auto _ : state) benchmark::DoNotOptimize(TextureDictAdd("texture_510.ppm", &s, &t));
    TexDictForget();
}
BENCHMARK(BM_TextureLookupLast);

}  // namespace

BENCHMARK_MAIN();
