// The software rasterizer on a reference scene: about 5,000 lit, textured,
// z-buffered triangles in two full-screen layers, so every pixel of the
// target is drawn about twice. The far layer is drawn first, so both layers
// pass the depth test everywhere (the worst case for the pixel work).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <hwy/targets.h>

#include "platform/raster.h"
#include "platform/raster_internal.h"

namespace {

struct Scene {
    std::vector<uint16_t> colour, z, texels;
    RasterSurface colourSurf, zSurf, tex;
    RasterTarget target;
    std::vector<RasterVertex> tris;  // three vertices a triangle
};

// One layer: a cols x rows grid over the whole target, receding upwards like
// a pitch seen from the stands (Rhw falls towards the top), lit per vertex.
void AddLayer(Scene& s, int w, int h, int cols, int rows, float depth, float tile) {
    auto vertex = [&](int i, int j) {
        const float fx = static_cast<float>(i) / cols, fy = static_cast<float>(j) / rows;
        RasterVertex v;
        v.Sx = fx * w;
        v.Sy = fy * h;
        v.Rhw = 0.3f + 0.7f * fy;
        v.Sz = depth + 0.2f * (1.0f - fy);
        const int light = 140 + static_cast<int>(100.0f * std::sin(fx * 6.0f + fy * 3.0f));
        v.Colour = 0xFF000000u | light << 16 | light << 8 | std::min(light + 20, 255);
        v.Specular = 0;
        v.Tu = fx * tile;
        v.Tv = fy * tile;
        return v;
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            const RasterVertex a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1), d = vertex(i, j + 1);
            s.tris.insert(s.tris.end(), {a, b, c, a, c, d});
        }
}

void Build(Scene& s, int w, int h, int cols = 50, int rows = 25) {
    s.colour.assign(static_cast<size_t>(w) * h, 0);
    s.z.assign(static_cast<size_t>(w) * h, 0xFFFF);
    s.texels.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            s.texels[y * 256 + x] = static_cast<uint16_t>(((x ^ y) & 31) << 11 | ((x * 3 + y) & 63) << 5 | (y & 31));
    s.colourSurf = {s.colour.data(), w * 2, w, h, RASTER_FMT_RGB565};
    s.zSurf = {s.z.data(), w * 2, w, h, RASTER_FMT_Z16};
    s.tex = {s.texels.data(), 512, 256, 256, RASTER_FMT_RGB565};
    s.target = {&s.colourSurf, &s.zSurf, 0, 0, w, h};
    // 2 layers x 50 x 25 quads x 2 = 5,000 triangles.
    AddLayer(s, w, h, cols, rows, 0.6f, 6.0f);
    AddLayer(s, w, h, cols, rows, 0.1f, 4.0f);
}

void BM_RasterScene(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = w * 3 / 4;
    Scene s;
    const int cols = state.range(2) ? static_cast<int>(state.range(2)) : 50;
    Build(s, w, h, cols, cols / 2);
    RasterState st;
    st.Texture = &s.tex;
    st.WrapU = st.WrapV = true;
    st.Bilinear = state.range(1) != 0;
    st.ZFunc = RASTER_CMP_LESS;
    st.Cull = RASTER_CULL_CCW;
    // 1: the portable loops; 2: the vector loops pinned to AVX2, the
    // instruction set of most processors without AVX-512.
    const bool portable = state.range(3) == 1, narrow = state.range(3) == 2;
    if (narrow && !raster_internal::PinVectorTarget(HWY_AVX2)) {
        state.SkipWithError("the processor has no AVX2");
        return;
    }
    // Mixed: every other quad of the near layer is blended (as the game
    // blends, with its alpha test) and the others are colour-keyed.
    const bool mixed = state.range(4) != 0;
    RasterState blended = st, keyed = st;
    blended.AlphaBlend = true;
    blended.SrcBlend = RASTER_BLEND_SRCALPHA;
    blended.DstBlend = RASTER_BLEND_INVSRCALPHA;
    blended.AlphaTest = true;
    blended.AlphaFunc = RASTER_CMP_GREATER;
    blended.AlphaRef = 6;
    keyed.ColourKey = true;
    RasterSurface keyTex = s.tex;
    keyTex.ColourKey = true;
    keyTex.ColourKeyLow = keyTex.ColourKeyHigh = s.texels[0];
    keyed.Texture = &keyTex;
    if (mixed)
        for (size_t i = s.tris.size() / 2; i < s.tris.size(); i += 12)
            for (size_t k = i; k < i + 6; ++k) s.tris[k].Colour = (s.tris[k].Colour & 0xFFFFFF) | 0xC0000000u;
    RasterSetVectorSpans(!portable);
    RasterSink* sink = RasterGetSink();
    const size_t n = s.tris.size() / 3;
    for (auto _ : state) {
        RasterClearZ(s.zSurf, 0, 0, w, h, 1.0f);
        for (size_t i = 0; i < n; ++i) {
            const RasterState& ts = !mixed || i < n / 2 ? st : (i / 2) % 2 == 0 ? blended : keyed;
            sink->Triangle(s.target, ts, s.tris[i * 3], s.tris[i * 3 + 1], s.tris[i * 3 + 2]);
        }
        benchmark::DoNotOptimize(s.colour.data());
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(n);
    state.counters["tri_per_s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    RasterSetVectorSpans(true);
    raster_internal::PinVectorTarget(0);
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h) + (st.Bilinear ? " bilinear" : " nearest") +
                   (portable ? " portable" : "") + (narrow ? " AVX2" : "") + (mixed ? " half blended or keyed" : ""));
}

}  // namespace

// Arguments: width, bilinear, grid columns (0: the reference 50), the span
// loops (0 the vector loops on the best instruction set the processor has,
// 1 portable, 2 the vector loops on AVX2),
// the near layer half blended and half colour-keyed.
BENCHMARK(BM_RasterScene)
    ->Args({640, 0, 0, 0, 0})
    ->Args({640, 1, 0, 0, 0})
    ->Args({1024, 0, 0, 0, 0})
    ->Args({1024, 1, 0, 0, 0})
    ->Unit(benchmark::kMillisecond);
// The same two layers in a few large triangles: the pixel work alone.
BENCHMARK(BM_RasterScene)->Args({640, 0, 2, 0, 0})->Args({640, 1, 2, 0, 0})->Unit(benchmark::kMillisecond);
// The portable loops, for processors without the vector instructions, and
// the AVX2 loops, for those without AVX-512.
BENCHMARK(BM_RasterScene)->Args({640, 0, 0, 1, 0})->Args({640, 1, 0, 1, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterScene)->Args({640, 0, 0, 2, 0})->Args({640, 1, 0, 2, 0})->Unit(benchmark::kMillisecond);
// Blending and keying, against the opaque scene above.
BENCHMARK(BM_RasterScene)->Args({640, 0, 0, 0, 1})->Args({640, 1, 0, 0, 1})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
