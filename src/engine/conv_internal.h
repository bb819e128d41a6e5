// The records of the model build's work arrays (the arrays are the build's
// own), the scene engine's fatal report and conv.cpp's state, shared by the
// build and the visual code (and the tests).
#pragma once
#include <cstdint>

#include "engine/conv.h"
#include "engine/fatal.h"

// The scene engine's reports name their source as one module.
#define CONV_FATAL(expr, message, detail) FatalError(expr, "conv.cpp", __LINE__, message, detail)

struct BuildVertex {
    float X, Y, Z;
    float Nx, Ny, Nz;
    IDirect3DRMMaterial* Material;  // identity only, may be null
    uint32_t Colour;
    float U, V;
    int32_t Used;
    int32_t Chain;      // next vertex of this position's chain, -1 at the end
    int32_t GroupLink;  // next vertex of the same vertex group, -1 at the end
    int32_t BufIndex;   // position in the finished vertex list
};

struct BuildFace {
    IDirect3DRMTexture* Texture;  // identity only, may be null
    int32_t WrapU, WrapV;
    int32_t Vert[VxPF];
    int32_t NVerts;
    int32_t GroupLink;  // next face of the same face group, -1 at the end
    int32_t Skip;       // fewer than three corners: drawn by nothing
};

// Members are chained from Head to Tail in the order they joined.
struct VertexGroup {
    int32_t Head, Tail, Count;
    D3DMATERIALHANDLE Material;
};

struct FaceGroup {
    int32_t Head, Tail, Count;
    int32_t WrapU, WrapV;
    D3DTEXTUREHANDLE Handle;
    int32_t Transparent;
    uint8_t Variant;  // texture dictionary flag of the group's texture
};

// conv.cpp's state.
extern Visual* AllObjs[MAX_VISUALS];
extern int32_t MatrixShare;
extern Visual* MatrixShareRef;
