// The angle and length tables against the floating-point library they stand
// in for.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/maths.h"

namespace {

// Compares table-based sine, angle and normalising functions with their standard library
// counterparts on identical inputs. In() fills the tables and generates the inputs on its first
// call, and each benchmark calls it before its loop, so neither is timed. One iteration is a pass
// over all kCount inputs, and the item count turns that into a rate per call.
constexpr int kCount = 1024;

// Angles within the range callers keep (-pi .. 3pi/2) and vectors of the
// pitch's size, generated once.
struct Inputs {
    std::vector<float> angles, xs, zs;
    Inputs() {
        MathTablesInit();
        unsigned s = 12345;
        auto next = [&s]() {
            // A fixed seed and unsigned wrap-around give the same inputs on every run. Fifteen
            // bits of the state are scaled to 0..1, both ends included: the first draw is 7584 /
            // 32767 = 0.231, which makes the first angle about -1.32.
            s = s * 214013u + 2531011u;
            return static_cast<float>((s >> 16) & 0x7FFF) / 32767.0f;
        };
        for (int i = 0; i < kCount; ++i) {
            angles.push_back(-MathPi + next() * 2.5f * MathPi);
            xs.push_back(next() * 1250.0f - 625.0f);
            zs.push_back(next() * 875.0f - 437.5f);
        }
    }
};
const Inputs& In() {
    static const Inputs inputs;
    return inputs;
}

void BM_TabSin(benchmark::State& state) {
    const auto& a = In().angles;
    for (auto _ : state)
        for (float x : a) benchmark::DoNotOptimize(TabSin(x));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TabSin);

void BM_sinf(benchmark::State& state) {
    const auto& a = In().angles;
    for (auto _ : state)
        for (float x : a) benchmark::DoNotOptimize(std::sin(x));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_sinf);

void BM_TabAtan2(benchmark::State& state) {
    const auto& x = In().xs;
    const auto& z = In().zs;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(TabAtan2(z[i], x[i]));
    // The argument order is z, then x, as in std::atan2 below, so the two time the same angle.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TabAtan2);

void BM_TabHeading(benchmark::State& state) {
    const auto& x = In().xs;
    const auto& z = In().zs;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(TabHeading(x[i], z[i]));
    // Here x comes first, unlike TabAtan2.
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TabHeading);

void BM_atan2f(benchmark::State& state) {
    const auto& x = In().xs;
    const auto& z = In().zs;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(std::atan2(z[i], x[i]));
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_atan2f);

void BM_TabNormalize2D(benchmark::State& state) {
    const auto& x = In().xs;
    const auto& z = In().zs;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i) {
            // TabNormalize2D works through pointers, so it gets copies; the shared inputs stay
            // unchanged for later passes and benchmarks.
            float a = x[i], b = z[i];
            TabNormalize2D(&a, &b);
            benchmark::DoNotOptimize(a);
            benchmark::DoNotOptimize(b);
        }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TabNormalize2D);

// The library way of the same: atan2f, then cosf and sinf of the heading.
void BM_NormalizeLibrary(benchmark::State& state) {
    const auto& x = In().xs;
    const auto& z = In().zs;
    for (auto _ : state)
        for (int i = 0; i < kCount; ++i) {
            // The cosine and sine of the heading are the unit vector: x = 3, z = 4 gives t = 0.927
            // and then 0.6 and 0.8. A zero vector would give t = 0 and so (1, 0).
            const float t = std::atan2(z[i], x[i]);
            benchmark::DoNotOptimize(std::cos(t));
            benchmark::DoNotOptimize(std::sin(t));
        }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NormalizeLibrary);

}  // namespace

BENCHMARK_MAIN();
