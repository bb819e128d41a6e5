// Reading a model of 20,000 triangles (a grid mesh with per-vertex texture
// coordinates, one texture, one node).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "agt/agt.h"
#include "support/grid_model.h"

namespace {

void BM_AgtLoad20kTriangles(benchmark::State& state) {
    std::string path = WriteGridModel("agt");
    AgtHeapCreate(nullptr);
    for (auto _ : state) {
        AgtScene* s = AgtLoad(path.c_str());
        if (!s || s->root->polygonCount != 20000) state.SkipWithError("model did not load");
        AgtSceneFree(&s);
    }
    AgtHeapDestroy();
    std::remove(path.c_str());
}
BENCHMARK(BM_AgtLoad20kTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
