// The AGT model-file reader: one text model file becomes an in-memory scene
// of nodes carrying meshes, transforms, animation tracks and skin data. All
// of it lives on the library's private heap (AgtHeapCreate/AgtHeapDestroy).
#pragma once
#include <cstdint>

#include "agt/Agemath.h"

// Texture callback registered with the heap: (texture file name, user
// argument, address of the retained-mode texture pointer to fill).
using AgtTextureCallback = long (*)(char* name, void* user, void** texture);

int AgtHeapCreate(AgtTextureCallback callback);
int AgtHeapDestroy();
void* AgtAlloc(std::size_t count, std::size_t size);
void AgtFree(void* block);
AgtTextureCallback AgtTextureCallbackGet();
// Blocks currently allocated (for tests that prove a failed load frees).
std::size_t AgtHeapBlockCount();

// A normal of a mesh (list in file order).
struct SLLVector3AG {
    float x, y, z;
    SLLVector3AG* next;
};

struct SLLTextureAG {
    char* name;
    SLLTextureAG* next;
};

struct PolyVert3AG {
    int32_t point;
    int32_t normalIndex;   // as read; after linking the position in the mesh's normal list
    SLLVector3AG* normal;  // set when the scene is linked
    uint8_t r, g, b;
    float u, v;
};

struct SLLPolygon3AG {
    PolyVert3AG* vertices;
    uint16_t vertexCount;
    uint8_t flags;
    uint8_t sharesVertices;  // 1: the vertices lie in an earlier polygon's block and go with it
    int16_t shortField;
    uint32_t textureId;     // as read
    SLLTextureAG* texture;  // the mesh's own copy, set when linked
};

struct UserData {
    char* name;
    void* data;
    void (*freeOp)(void* data);
    UserData* next;
};

// A mesh as read, and once the scene is linked a scene node.
struct QLLMeshAG {
    char* name;
    Point3AG* points;
    uint16_t pointCount;
    SLLVector3AG* normals;
    SLLTextureAG* textures;
    SLLPolygon3AG* polygons;
    int32_t polygonCount;
    float matrix[9];
    float translation[3];
    TrackAG* tracks;
    UserData* userData;
    QLLMeshAG* parent;
    QLLMeshAG* child;
    QLLMeshAG* prev;
    QLLMeshAG* next;
    int32_t placed;  // already part of the tree: a second use gets a copy
    int32_t kept;    // placed by no node but named by user data: the scene keeps it
};

struct CameraAG {
    QLLMeshAG* node;
    float fieldOfView;  // radians
    TrackAG* track;     // detached X rotation, or null
    CameraAG* next;
};

struct AnimRangeAG {
    int32_t frameTotal;
    int32_t firstFrame;
    int32_t lastFrame;
};

// Skin data of a mesh: the bone nodes that deform it, in order.
struct SkinDataUD {
    int32_t boneCount;
    QLLMeshAG** bones;
};
struct SkinVertexUD {
    int32_t index;
    float x, y, z;
};
struct SkinLinksUD {
    QLLMeshAG* mesh;
    int32_t vertexCount;
    SkinVertexUD* vertices;
};
// Bone data of a node: one entry per skinned node it moves.
struct BoneUD {
    QLLMeshAG* node;
    int32_t entryCount;
    SkinLinksUD* entries;
};
struct BoneDataUD {
    int32_t count;
    BoneUD* links;
};

struct AgtScene {
    QLLMeshAG* root;  // its next siblings are the other roots
    CameraAG* cameras;
    void* lights;  // always empty from this reader
    AnimRangeAG* range;
    UserData* userData;
    QLLMeshAG* kept;  // meshes no node placed that user data refers to, chained by next
};

AgtScene* AgtLoad(const char* fileName);
void AgtSceneFree(AgtScene** scene);
