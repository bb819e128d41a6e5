// Writer of AGT model files that the reader reads back: used by the tests
// and by the default-data writer. A model is described by plain values;
// the writer hands out the AGIDs (a distinct identifier for every block).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "agt/Agemath.h"

struct AgtWVertex {
    int32_t point = 0;
    int32_t normal = 0;
    uint8_t r = 255, g = 255, b = 255;
    bool hasUV = false;
    float u = 0, v = 0;
};

struct AgtWPolygon {
    std::vector<AgtWVertex> vertices;  // 3, or 4 in a quad mesh
    int16_t shortField = 0;
    uint8_t flags = 0;
    int texture = -1;  // index into AgtWModel::textures, -1 for none
};

struct AgtWMesh {
    bool quad = false;
    std::vector<Point3AG> points;
    std::vector<Point3AG> normals;
    std::vector<AgtWPolygon> polygons;
};

// Transform forms of a node.
enum AgtWTransform { AGTW_NONE, AGTW_MATRIX4X4, AGTW_MATRIX3X3, AGTW_COMPONENT };

struct AgtWNode {
    std::string name;
    int mesh = -1;  // index into AgtWModel::meshes, -1 for none
    AgtWTransform transform = AGTW_NONE;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float translation[3] = {0, 0, 0};
    std::vector<AgtWNode> children;
};

// One key of a track, in file units (angles in degrees).
struct AgtWKey {
    int32_t frame = 0;
    float value[4] = {0, 0, 0, 0};                      // point; angle in [0]; quaternion x y z angle
    std::vector<std::pair<int32_t, Point3AG>> changes;  // Vertex3D
};

struct AgtWTrack {
    std::string node;  // name of the animated node (the first with that name)
    int32_t kind = AGT_TRANSLATE3D;
    std::vector<AgtWKey> keys;
};

struct AgtWCamera {
    std::string node;
    float fovDegrees = 60;
};

struct AgtWSkin {
    int mesh = 0;                    // the skinned mesh
    std::vector<std::string> bones;  // bone node names, in order
};

struct AgtWSkinVertex {
    uint16_t index = 0;
    Point3AG pos{0, 0, 0};
};
struct AgtWSkinEntry {
    int mesh = 0;
    std::vector<AgtWSkinVertex> vertices;
};
struct AgtWSkinLink {
    std::string node;  // the skinned mesh's node
    std::vector<AgtWSkinEntry> entries;
};
struct AgtWBone {
    std::string node;  // the bone's node
    std::vector<AgtWSkinLink> links;
};

struct AgtWModel {
    std::vector<AgtWMesh> meshes;
    std::vector<std::string> textures;  // file names
    bool hierarchy = true;              // false writes no Hierarchy section
    std::vector<AgtWNode> roots;
    std::vector<AgtWCamera> cameras;
    int32_t frameTotal = 0;  // an Animation section is written when tracks exist or this is not 0
    std::vector<AgtWTrack> tracks;
    std::vector<AgtWSkin> skins;
    std::vector<AgtWBone> bones;
};

std::string AgtWriteString(const AgtWModel& model);
// Writes through the platform's file opening; false when it can not.
bool AgtWriteFile(const char* path, const AgtWModel& model);
