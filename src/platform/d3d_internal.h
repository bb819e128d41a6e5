// Shared state of our Direct3D objects, between the object code (d3d.cpp)
// and the vertex pipeline (d3d_exec.cpp).
#pragma once
#include <vector>

#include "platform/d3d.h"

struct D3DColourF {
    float r = 0, g = 0, b = 0, a = 0;
};

// A processed vertex: clip-space position with its clip flags, and the
// colours and texture coordinates it carries. Pre-transformed vertices
// (copied) have no clip-space position and are never clipped.
struct D3DProcessed {
    float hx = 0, hy = 0, hz = 0, hw = 1;
    uint32_t clip = 0;
    bool screen = false;  // pre-transformed: sx..rhw below are final
    float sx = 0, sy = 0, sz = 0, rhw = 1;
    D3DColourF col, specular;
    uint32_t packedCol = 0, packedSpecular = 0;  // col and specular as ARGB
    float tu = 0, tv = 0;
};

struct D3DViewportCore {
    IDirect3DViewport2 V2;
    IDirect3DViewport V1;
    uint32_t Refs = 1;
    D3DVIEWPORT2 Data{};
    bool HasData = false;
    D3DDeviceCore* Device = nullptr;
    std::vector<IDirect3DLight*> Lights;
};

struct D3DMaterialCore {
    IDirect3DMaterial2 M2;
    IDirect3DMaterial M1;
    uint32_t Refs = 1;
    D3DMATERIAL Desc{};
    D3DMATERIALHANDLE Handle = 0;  // 0 until GetHandle
};

struct D3DTextureCore {
    IDirect3DTexture T1;
    IDirect3DTexture2 T2;
    D3DTextureSource* Source = nullptr;
    D3DTEXTUREHANDLE Handle = 0;  // 0 until GetHandle
};

struct D3DDeviceCore {
    IDirect3DDevice2 Dev2;
    IDirect3DDevice Dev1;
    uint32_t Refs = 1;
    D3DDEVICEDESC Hw{}, Hel{};
    IDirectDrawSurface* Target = nullptr;  // null: drawing into the surfaces below
    RasterSurface Colour{}, Z{};
    bool HasZ = false;

    std::vector<D3DMATRIX> Matrices;  // handle = index + 1
    std::vector<uint8_t> MatrixLive;
    uint32_t TransformHandle[4] = {};  // by transform state; 0 = the own matrix below
    D3DMATRIX TransformOwn[4]{};

    uint32_t Render[D3DRENDERSTATE_COUNT] = {};
    uint32_t Light[D3DLIGHTSTATE_COUNT] = {};

    std::vector<D3DViewportCore*> Viewports;
    D3DViewportCore* Current = nullptr;
    std::vector<IDirect3DExecuteBuffer*> Buffers;
    bool InScene = false;
    D3DSTATUS Status{};
    std::vector<D3DPICKRECORD> Picks;
    // Work space of the pipeline, kept between calls so that drawing a frame
    // allocates nothing once the buffers have grown.
    std::vector<D3DProcessed> Scratch;
    std::vector<uint8_t> ScratchDone;
};

// Looks up handles; null when unknown or released.
D3DMaterialCore* D3DMaterialByHandle(D3DMATERIALHANDLE handle);
D3DTextureCore* D3DTextureByHandle(D3DTEXTUREHANDLE handle);
// The device's matrix for a transform state, through its handle.
D3DMATRIX D3DTransformOf(const D3DDeviceCore& dev, uint32_t state);
// Refreshes the device's target surfaces from its DirectDraw surface.
bool D3DRefreshTarget(D3DDeviceCore& dev);

// The pipeline.
HRESULT D3DRunExecute(D3DDeviceCore& dev, IDirect3DExecuteBuffer& buffer, D3DViewportCore& vp, bool clipped,
                      const D3DRECT* pick);
HRESULT D3DRunTransform(D3DDeviceCore& dev, D3DViewportCore& vp, uint32_t count, D3DTRANSFORMDATA& data, uint32_t flags,
                        uint32_t* offscreen);
HRESULT D3DRunIndexed(D3DDeviceCore& dev, D3DPRIMITIVETYPE type, D3DVERTEXTYPE vertexType, const void* vertices,
                      uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags);
void D3DClearViewport(D3DDeviceCore& dev, D3DViewportCore& vp, uint32_t count, const D3DRECT* rects, uint32_t flags);
