// Provisional: the retained-mode layer replaces this header and its source
// (d3drm_standin.cpp). It holds only what the 3D device and the texture-name
// conversion need: the retained-mode object with its two interfaces and
// textures named by file, under the names the retained-mode layer uses.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"

extern const IID IID_IDirect3DRM;
extern const IID IID_IDirect3DRM2;
extern const IID IID_IDirect3DRMTexture;
extern const IID IID_IDirect3DRMTexture2;

// A texture carries the name it was loaded by; no image is read.
struct IDirect3DRMTexture : IUnknown {
protected:
    ~IDirect3DRMTexture() = default;
};
struct IDirect3DRMTexture2 : IDirect3DRMTexture {
protected:
    ~IDirect3DRMTexture2() = default;
};

// Both interfaces of the retained-mode object are one object.
struct IDirect3DRM : IUnknown {
    virtual HRESULT LoadTexture(const char* fileName, IDirect3DRMTexture** out) = 0;

protected:
    ~IDirect3DRM() = default;
};
struct IDirect3DRM2 : IDirect3DRM {
protected:
    ~IDirect3DRM2() = default;
};

HRESULT Direct3DRMCreate(IDirect3DRM** out);

// Retained-mode objects alive (the retained-mode object itself included).
int32_t PlatD3DRMLiveObjects();
