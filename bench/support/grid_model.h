// A flat grid of 100 x 100 cells, two triangles each (20,000 triangles), with
// per-vertex texture coordinates, one texture and one node: the model the
// loading benchmarks read.
#pragma once
#include <unistd.h>

#include <string>

#include "agt/agtwrite.h"

inline std::string WriteGridModel(const char* tag) {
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
    std::string path = std::string("/tmp/quenor_bench_") + tag + "_" + std::to_string(::getpid()) + ".agt";
    AgtWriteFile(path.c_str(), m);
    return path;
}
