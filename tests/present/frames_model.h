// A model file of flat named nodes for the overlay and 3D menu tests: each
// node a small triangle at its place on the screen plane (x, y).
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "agt/agtwrite.h"

struct FramesModelNode {
    const char* name;
    float x, y;
};

inline bool WriteFramesModel(const std::string& path, std::initializer_list<FramesModelNode> nodes) {
    AgtWModel model;
    for (const FramesModelNode& node : nodes) {
        AgtWMesh mesh;
        mesh.points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        mesh.normals = {{0, -1, 0}};
        AgtWPolygon p;
        for (int32_t i : {0, 1, 2}) {
            AgtWVertex v;
            v.point = i;
            p.vertices.push_back(v);
        }
        mesh.polygons.push_back(p);
        model.meshes.push_back(mesh);
        AgtWNode n;
        n.name = node.name;
        n.mesh = int(model.meshes.size()) - 1;
        n.transform = AGTW_MATRIX3X3;
        // The files keep z up: the screen's y is their z.
        n.translation[0] = node.x;
        n.translation[2] = node.y;
        model.roots.push_back(n);
    }
    return AgtWriteFile(path.c_str(), model);
}
