// Reading a model of 20,000 triangles (a grid mesh with per-vertex texture
// coordinates, one texture, one node).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "agt/agt.h"
#include "agt/agtwrite.h"

namespace {

std::string WriteGridModel() {
    AgtWModel m;
    m.textures = {"grass.ppm"};
    AgtWMesh mesh;
    const int n = 100;  // 100 x 100 cells, two triangles each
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
    std::string path = "/tmp/quenor_bench_agt_" + std::to_string(::getpid()) + ".agt";
    AgtWriteFile(path.c_str(), m);
    return path;
}

void BM_AgtLoad20kTriangles(benchmark::State& state) {
    std::string path = WriteGridModel();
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
