// Provisional: the retained-mode layer replaces this (see d3drm_standin.h).
#include "platform/d3drm_standin.h"

#include <string>

// Hands out a reference-counted retained-mode object whose one job is to make textures that keep
// the file name they were asked for. Direct3DRMCreate gives the caller the first reference on that
// object, and LoadTexture gives the first reference on a texture. Both kinds add themselves to
// gLive when built and take themselves off when the last reference goes, and PlatD3DRMLiveObjects
// reports the sum. A texture holds no link to the object that made it, so either may be released
// first.
const IID IID_IDirect3DRM = {0x6a3e0001, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x72, 0x6d}};
const IID IID_IDirect3DRM2 = {0x6a3e0002, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x72, 0x6d}};
const IID IID_IDirect3DRMTexture = {0x6a3e0003, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x72, 0x6d}};
const IID IID_IDirect3DRMTexture2 = {0x6a3e0004, 0x5143, 0x0001, {0x71, 0x75, 0x65, 0x6e, 0x6f, 0x72, 0x72, 0x6d}};

namespace {

int32_t gLive = 0;

struct TextureObj final : IDirect3DRMTexture2 {
    ULONG Refs = 1;
    std::string Name;

    explicit TextureObj(const char* name) : Name(name ? name : "") { ++gLive; }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        if (iid == IID_IDirect3DRMTexture || iid == IID_IDirect3DRMTexture2) {
            AddRef();
            *out = static_cast<IDirect3DRMTexture2*>(this);
            return DD_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        if (Refs == 0) return 0;
        if (--Refs > 0) return Refs;
        --gLive;
        delete this;
        return 0;
    }
};

struct RetainedObj final : IDirect3DRM2 {
    ULONG Refs = 1;

    RetainedObj() { ++gLive; }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        if (iid == IID_IDirect3DRM || iid == IID_IDirect3DRM2) {
            AddRef();
            *out = static_cast<IDirect3DRM2*>(this);
            return DD_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        if (Refs == 0) return 0;
        if (--Refs > 0) return Refs;
        --gLive;
        delete this;
        return 0;
    }
    HRESULT LoadTexture(const char* fileName, IDirect3DRMTexture** out) override {
        // A null name is refused here, although the TextureObj constructor would turn it into an
        // empty one. On refusal the caller's pointer is left as it was.
        if (!out || !fileName) return DDERR_INVALIDPARAMS;
        *out = new TextureObj(fileName);
        return DD_OK;
    }
};

}  // namespace

HRESULT Direct3DRMCreate(IDirect3DRM** out) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = new RetainedObj;
    return DD_OK;
}

int32_t PlatD3DRMLiveObjects() { return gLive; }
