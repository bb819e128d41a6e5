// The 3D graphics device.
#include "engine/setgraph.h"

#include <cstring>

#include "engine/conv.h"
#include "engine/error.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/tmdict.h"
#include "engine/tmdict_internal.h"
#include "platform/d3drm.h"

// Opens, presents and closes a full-screen Direct3D display. Graph3DInit picks a display driver,
// has D3DDeviceChoose enumerate its 3D devices, then builds the surfaces, the device, the
// retained-mode object and the viewport in that order, since each step uses what the earlier ones
// left in these globals. A hardware device draws straight into the back buffer, while a software
// device draws into a system-memory surface that Graph3DFlip copies over. Surfaces entered in the
// surface dictionary are restored after a loss and released from there. Graph3DRelease takes
// everything down again, with the DirectDraw object last.
IDirectDraw2* DDraw3D = nullptr;
IDirectDrawSurface* PrimarySurface = nullptr;
IDirectDrawSurface* BackBuffer = nullptr;
IDirectDrawSurface* RenderSurface = nullptr;
IDirectDrawSurface* ZBuffer = nullptr;
IDirect3D2* D3D = nullptr;
IDirect3DDevice2* D3DDevice2 = nullptr;
IDirect3DDevice* D3DDevice = nullptr;
IDirect3DViewport2* Viewport3D2 = nullptr;
IDirect3DViewport* Viewport3D = nullptr;
IDirect3DRM* D3DRM = nullptr;
IDirect3DRM2* D3DRM2 = nullptr;

int32_t Dev3DHardware = 0;
int32_t Dev3DSoftware = 0;
uint32_t ZBufferDepth = 16;
// Goes up by one for each device created and is not set back by Graph3DReset, so a kept value that
// differs from it belongs to an earlier device.
uint32_t Device3DSerial = 0;
// Filled by ReadCaps for whichever driver was asked last; D3DCapColourKey reads it, so it must
// describe the driver in use before devices are judged.
DDCAPS DDrawDriverCaps;
static DDCAPS DDrawHelCaps;
static DDSURFACEDESC Primary3DDesc;
static int32_t CapAlphaShade = 0;
int32_t CapAlphaBlend = 0, CapAlphaTest = 0, CapSquareTextures = 0, CapColourKey = 0;
D3DDeviceListRecord D3DDeviceList;

namespace {

// Set once a hardware device has been taken, which makes D3DDeviceEnumCallback pass over all later
// devices. D3DDeviceChoose clears it before each enumeration.
bool gHardwareAccepted = false;

void ReadCaps(IDirectDraw* ddraw) {
    std::memset(&DDrawDriverCaps, 0, sizeof DDrawDriverCaps);
    std::memset(&DDrawHelCaps, 0, sizeof DDrawHelCaps);
    // DirectDraw checks dwSize to know which layout it was handed, so the sizes are set after the
    // clearing and before the call.
    DDrawDriverCaps.dwSize = sizeof DDrawDriverCaps;
    DDrawHelCaps.dwSize = sizeof DDrawHelCaps;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, ddraw->GetCaps(&DDrawDriverCaps, &DDrawHelCaps));
}

const D3DPRIMCAPS& Tri(const D3DDEVICEDESC* d) { return d->dpcTriCaps; }

// What every chosen device must draw: Gouraud-shaded RGB colour, some form
// of alpha and usable textures.
bool DrawsTheGame(const D3DDEVICEDESC* d) {
    // Stippled alpha is accepted in place of blended alpha here; the callback asks hardware for
    // colour keying or alpha blending on top of this.
    return (Tri(d).dwShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB) && (D3DCapAlphaShade(d) || D3DCapStippleAlpha(d)) &&
           D3DCapTextureKind(d);
}

// The smallest z-buffer depth the device lists (0 when it lists none).
uint32_t SmallestZDepth(uint32_t depths) {
    // Tested from small to large, so the first match is the smallest: a device listing 24 and 32
    // gives 24, one listing 16 and 32 gives 16.
    if (depths & DDBD_16) return 16;
    if (depths & DDBD_24) return 24;
    if (depths & DDBD_32) return 32;
    return 0;
}

// Drops every reference left on the object, including those taken elsewhere. Any other pointer to
// it dangles afterwards, so callers must forget theirs as well.
void ForceRelease(IUnknown* object) {
    if (object)
        while (object->Release() != 0) {
        }
}

}  // namespace

// ---------------------------------------------------------------- capability tests

int32_t D3DCapAlphaBlend(const D3DDEVICEDESC* d) {
    const D3DPRIMCAPS& t = Tri(d);
    // Either of two ways will do: the single mode that sets both factors from source alpha, or
    // source alpha for the source paired with inverse source alpha for the destination. Source
    // alpha without its inverse partner does not count.
    return (t.dwSrcBlendCaps & D3DPBLENDCAPS_BOTHSRCALPHA) ||
           ((t.dwSrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) && (t.dwDestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA));
}

int32_t D3DCapAlphaShade(const D3DDEVICEDESC* d) {
    // Needs working blend factors as well as a blended-alpha shade mode, flat or Gouraud; a device
    // that only stipples fails here and is caught by D3DCapStippleAlpha.
    return D3DCapAlphaBlend(d) &&
           (Tri(d).dwShadeCaps & (D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND));
}

int32_t D3DCapStippleAlpha(const D3DDEVICEDESC* d) {
    return (Tri(d).dwShadeCaps & (D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED)) != 0;
}

int32_t D3DCapTextureKind(const D3DDEVICEDESC* d) {
    return (Tri(d).dwTextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY)) != 0;
}

int32_t D3DCapColourKey(const D3DDEVICEDESC* d) {
    // Combines two sources: the driver must support colour-keyed blits by source key, and the
    // device must support transparent texels. The driver half comes from the global caps, not from
    // the description passed in.
    return (DDrawDriverCaps.dwCaps & DDCAPS_COLORKEY) && (DDrawDriverCaps.dwCKeyCaps & DDCKEYCAPS_SRCBLT) &&
           (Tri(d).dwTextureCaps & D3DPTEXTURECAPS_TRANSPARENCY);
}

int32_t D3DCapAlphaTest(const D3DDEVICEDESC* d) { return (Tri(d).dwAlphaCmpCaps & D3DPCMPCAPS_GREATER) != 0; }

// ---------------------------------------------------------------- device choice

BOOL DDrawEnumCallback(GUID* guid, LPSTR, LPSTR, void* context) {
    if (!guid) return TRUE;  // the default display driver: only when no other has 3D
    IDirectDraw* dd = nullptr;
    if (DirectDrawCreate(guid, &dd, nullptr) != DD_OK || !dd) return TRUE;
    ReadCaps(dd);
    if (DDrawDriverCaps.dwCaps & DDCAPS_3D) {
        *static_cast<IDirectDraw**>(context) = dd;
        return FALSE;
    }
    dd->Release();
    return TRUE;
}

HRESULT D3DDeviceEnumCallback(GUID* guid, char*, char*, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel, void*) {
    if (gHardwareAccepted || !guid || !hw || !hel) return D3DENUMRET_OK;
    // The hardware description's colour model decides the kind of device. A device with a matching
    // hardware model that fails the tests below is dropped, and is not tried as a software device.
    if (hw->dcmColorModel & D3DDeviceList.ColourModel) {
        const bool accept = DrawsTheGame(hw) && (D3DCapColourKey(hw) || D3DCapAlphaBlend(hw)) &&
                            (hw->dwDeviceZBufferBitDepth & (DDBD_16 | DDBD_24 | DDBD_32));
        if (accept) {
            // Description and identifier are copied, and HardwareId points at the copy in the same
            // record. A plain copy of the whole record would therefore still point into this one.
            D3DDeviceList.HardwareDesc = *hw;
            D3DDeviceList.HardwareGuid = *guid;
            D3DDeviceList.HardwareId = &D3DDeviceList.HardwareGuid;
            gHardwareAccepted = true;
        }
    } else if ((hel->dcmColorModel & D3DDeviceList.ColourModel) && DrawsTheGame(hel)) {
        // No flag stops this branch, so a later software device overwrites an earlier one until a
        // hardware device is accepted.
        D3DDeviceList.SoftwareDesc = *hel;
        D3DDeviceList.SoftwareGuid = *guid;
        D3DDeviceList.SoftwareId = &D3DDeviceList.SoftwareGuid;
    }
    return D3DENUMRET_OK;
}

// Prefers hardware: with both kinds found, only the hardware branch runs and Dev3DSoftware stays
// as it was. The caller clears both flags beforehand, so just one is set on success. Needs D3D
// open, and answers 0 without it.
int32_t D3DDeviceChoose() {
    // Also nulls both device pointers, which the code below reads as "none accepted".
    std::memset(&D3DDeviceList, 0, sizeof D3DDeviceList);
    D3DDeviceList.ColourModel = D3DCOLOR_RGB;
    gHardwareAccepted = false;
    if (!D3D) return 0;
    CHECK_ERROR(ERRCAT_DIRECT3D, D3D->EnumDevices(D3DDeviceEnumCallback, nullptr));

    if (D3DDeviceList.HardwareId) {
        const D3DDEVICEDESC* d = &D3DDeviceList.HardwareDesc;
        // The smallest depth the device offers: a depth it does not list
        // could not be created.
        ZBufferDepth = SmallestZDepth(d->dwDeviceZBufferBitDepth);
        Dev3DHardware = 1;
        CapAlphaShade = D3DCapAlphaShade(d);
        CapColourKey = D3DCapColourKey(d);
        CapAlphaBlend = D3DCapAlphaBlend(d);
        CapSquareTextures = (Tri(d).dwTextureCaps & D3DPTEXTURECAPS_SQUAREONLY) ? 1 : 0;
        CapAlphaTest = D3DCapAlphaTest(d);
        return 1;
    }
    if (D3DDeviceList.SoftwareId) {
        const D3DDEVICEDESC* d = &D3DDeviceList.SoftwareDesc;
        ZBufferDepth = 16;
        Dev3DSoftware = 1;
        CapAlphaShade = D3DCapAlphaShade(d);
        CapAlphaBlend = D3DCapAlphaBlend(d);
        CapAlphaTest = D3DCapAlphaTest(d);
        // Set without asking D3DCapColourKey, which would judge the display driver's blitter
        // rather than the software device.
        CapColourKey = 1;
        CapSquareTextures = 0;
        return 1;
    }
    OutputDebugString("Graph3DInit: no 3D device draws the game with a z-buffer of 16, 24 or 32 bits\n");
    return 0;
}

// ---------------------------------------------------------------- open, present, close

DDSURFACEDESC PrimaryFlipChainDesc() {
    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    desc.dwBackBufferCount = 1;
    return desc;
}

// The window becomes the owner of the exclusive full-screen display. On 0 some objects may already
// be open, and Graph3DRelease copes with such a half-opened state because it tests the pointers it
// releases.
int32_t Graph3DInit(HWND window) {
    // Opening an open device starts it afresh.
    if (DDraw3D) Graph3DRelease();
    Dev3DHardware = 0;
    Dev3DSoftware = 0;
    NSurfaces = 0;
    SurfaceBase = 0;

    IDirectDraw* first = nullptr;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, DirectDrawEnumerate(DDrawEnumCallback, &first));
    // Reached when no listed driver offered 3D; the default display driver, which the callback
    // skips, is opened instead.
    if (!first) CHECK_ERROR(ERRCAT_DIRECTDRAW, DirectDrawCreate(nullptr, &first, nullptr));
    if (!first) return 0;  // (reported)

    HRESULT hr = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&DDraw3D));
    if (hr != DD_OK) first->Release();
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    // Read again for the driver finally opened: the callback may have left the caps of a rejected
    // driver, and the default driver was not asked at all. D3DDeviceChoose depends on this.
    ReadCaps(DDraw3D);
    // DDraw3D holds its own reference from QueryInterface, so the object stays alive.
    first->Release();

    CHECK_ERROR(ERRCAT_DIRECTDRAW,
                DDraw3D->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES));
    // Changing the mode needs the exclusive level set just above.
    CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->SetDisplayMode(DWORD(ScreenWidth), DWORD(ScreenHeight), 16, 0, 0));
    CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&D3D)));

    int32_t ok = D3DDeviceChoose();
    // Without a device there is nothing to create a device with: the
    // caller's release closes what was opened so far.
    if (!ok) return 0;

    DDSURFACEDESC desc = PrimaryFlipChainDesc();
    CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->CreateSurface(&desc, &PrimarySurface, nullptr));
    SurfaceDictEnter(PrimarySurface, Dev3DHardware);
    // The size read back here, rather than ScreenWidth and ScreenHeight, sizes the render surface,
    // the z-buffer and the viewport.
    CHECK_ERROR(ERRCAT_DIRECTDRAW, SurfaceDescGet(&Primary3DDesc, PrimarySurface));

    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, PrimarySurface->GetAttachedSurface(&backCaps, &BackBuffer));

    if (Dev3DSoftware) {
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        // The software device draws with the processor, so its target is kept in system memory and
        // has to be copied to the back buffer for each frame.
        desc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        desc.dwWidth = Primary3DDesc.dwWidth;
        desc.dwHeight = Primary3DDesc.dwHeight;
        CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->CreateSurface(&desc, &RenderSurface, nullptr));
        SurfaceDictEnter(RenderSurface, 0);
    } else {
        // Only another name for the back buffer, so it is not entered in the dictionary; the back
        // buffer belongs to the primary's flip chain.
        RenderSurface = BackBuffer;
    }

    Graph3DClearBuffers();

    if (ZBufferDepth != 0) {
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
        desc.dwWidth = Primary3DDesc.dwWidth;
        desc.dwHeight = Primary3DDesc.dwHeight;
        desc.dwZBufferBitDepth = ZBufferDepth;
        // The z-buffer must lie in the same kind of memory as the render target it is attached to.
        desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (Dev3DSoftware ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
        CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->CreateSurface(&desc, &ZBuffer, nullptr));
        SurfaceDictEnter(ZBuffer, Dev3DHardware);
        // Attached before CreateDevice, since a device takes up the z-buffer its render target has
        // at creation.
        CHECK_ERROR(ERRCAT_DIRECTDRAW, RenderSurface->AddAttachedSurface(ZBuffer));
    } else {
        ok = 0;
    }
    // The device's own surfaces lie below every scene's textures, also when
    // a scene frees its textures without having reset the dictionaries.
    SurfaceBase = NSurfaces;

    const GUID* device = Dev3DHardware ? D3DDeviceList.HardwareId : D3DDeviceList.SoftwareId;
    CHECK_ERROR(ERRCAT_DIRECT3D, D3D->CreateDevice(*device, RenderSurface, &D3DDevice2));
    ++Device3DSerial;
    CHECK_ERROR(ERRCAT_DIRECT3D, D3DDevice2->QueryInterface(IID_IDirect3DDevice, reinterpret_cast<void**>(&D3DDevice)));
    // D3DDevice stays usable only as long as D3DDevice2 is held; releasing both later would be one
    // release too many. D3DRM and Viewport3D give back their extra reference in the same way.
    D3DDevice->Release();  // both interfaces share one reference

    CHECK_ERROR(ERRCAT_D3DRM, Direct3DRMCreate(&D3DRM));
    CHECK_ERROR(ERRCAT_D3DRM, D3DRM->QueryInterface(IID_IDirect3DRM2, reinterpret_cast<void**>(&D3DRM2)));
    D3DRM->Release();

    TextureInit();
    // No way to draw a transparent texture at all.
    if (!CapAlphaBlend && !CapColourKey) CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_NOTRANSPARENCY);
    Graph3DViewportInit();
    return ok;
}

void Graph3DViewportInit() {
    CHECK_ERROR(ERRCAT_DIRECT3D, D3D->CreateViewport(&Viewport3D2, nullptr));
    CHECK_ERROR(ERRCAT_DIRECT3D,
                Viewport3D2->QueryInterface(IID_IDirect3DViewport, reinterpret_cast<void**>(&Viewport3D)));
    Viewport3D->Release();
    CHECK_ERROR(ERRCAT_DIRECT3D, D3DDevice2->AddViewport(Viewport3D2));
    const float w = float(Primary3DDesc.dwWidth), h = float(Primary3DDesc.dwHeight);
    D3DVIEWPORT2 vp;
    std::memset(&vp, 0, sizeof vp);
    vp.dwSize = sizeof vp;
    vp.dwX = 0;
    vp.dwY = 0;
    vp.dwWidth = Primary3DDesc.dwWidth;
    vp.dwHeight = Primary3DDesc.dwHeight;
    vp.dvClipX = -1.0f;
    // Keeps pixels square by scaling the height to a width that runs from -1 to 1. At 640 x 480, h
    // / w is 0.75, so the clip volume starts at 0.75 and is 1.5 high, reaching down to -0.75.
    vp.dvClipY = h / w;
    vp.dvClipWidth = 2.0f;
    vp.dvClipHeight = 2.0f * h / w;
    vp.dvMinZ = 0.0f;
    vp.dvMaxZ = 1.0f;
    CHECK_ERROR(ERRCAT_DIRECT3D, Viewport3D2->SetViewport2(&vp));
    CHECK_ERROR(ERRCAT_DIRECT3D, D3DDevice2->SetCurrentViewport(Viewport3D2));
}

// Blackens the visible surface and the render target, then flips, so neither shows old memory.
// FillSurface2D uses just the surface pointer, so the sizes in the records can stay 0.
void Graph3DClearBuffers() {
    FillSurface2D(SurfaceInt{PrimarySurface}, 0);
    FillSurface2D(SurfaceInt{RenderSurface}, 0);
    Graph3DFlip();
}

void Graph3DFlip() {
    if (!PrimarySurface || !BackBuffer || !RenderSurface) return;
    HRESULT hr = DD_OK;
    if (Dev3DSoftware) {
        RECT all{0, 0, ScreenWidth, ScreenHeight};
        // The flip follows only when the copy succeeded; otherwise the copy's error is the one
        // judged below.
        hr = BackBuffer->BltFast(0, 0, RenderSurface, &all, DDBLTFAST_WAIT);
        if (hr == DD_OK) hr = PrimarySurface->Flip(nullptr, DDFLIP_WAIT);
    } else {
        hr = PrimarySurface->Flip(nullptr, DDFLIP_WAIT);
        // A flip refused because the hardware is still busy is treated as a skipped frame, not as
        // an error.
        if (hr == DDERR_WASSTILLDRAWING) hr = DD_OK;
    }
    // A lost surface is not a failure: the restore below brings the
    // surfaces and textures back and the next frame shows the picture.
    if (hr != DDERR_SURFACELOST) CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    Graph3DRestoreSurfaces();
}

// Runs after every flip and costs one IsLost call per entry when nothing is lost. Restore brings
// back a surface's memory but not its contents, so textures are loaded again from their files;
// entries without a texture are only restored.
void Graph3DRestoreSurfaces() {
    for (int32_t i = NSurfaces - 1; i >= 0; --i) {
        IDirectDrawSurface* s = SurfaceDictSurfaces[i];
        if (!s || s->IsLost() != DDERR_SURFACELOST) continue;
        CHECK_ERROR(ERRCAT_DIRECTDRAW, s->Restore());
        SurfaceDictEntry& e = SurfaceDictEntries[i];
        if (!e.Texture) continue;
        char path[sizeof TextureDir + 300];
        TexturePathOf(e.Name, path, sizeof path);
        // In the format it was loaded with, so alpha textures keep their alpha.
        TextureSurfaceSetup(path, TextureSlotDesc(e.LoaderKind), e.Texture);
    }
}

// Releases each surface down to its last reference, whoever holds it, so all surface pointers and
// texture records are cleared with it. Empty slots are passed over.
void Graph3DReleaseSurfaces() {
    for (int32_t i = NSurfaces - 1; i >= 0; --i) {
        if (SurfaceDictSurfaces[i]) ForceRelease(SurfaceDictSurfaces[i]);
        SurfaceDictSurfaces[i] = nullptr;
        std::memset(&SurfaceDictEntries[i], 0, sizeof SurfaceDictEntries[i]);
    }
    NSurfaces = 0;
    SurfaceBase = 0;
    // Textures still in the dictionary went with their surfaces: forget
    // them so that a later free does not touch them again.
    std::memset(TextureDict, 0, sizeof TextureDict);
    NText = 0;
    PrimarySurface = nullptr;
    BackBuffer = nullptr;
    RenderSurface = nullptr;
    ZBuffer = nullptr;
}

namespace {
// Releases an object the engine keeps under two of its interfaces, through
// the one its release goes through, and forgets both.
template <class Held, class Alias>
void ReleaseHeldTwice(Held*& held, Alias*& alias) {
    if (!held) return;
    held->Release();
    held = nullptr;
    alias = nullptr;
}
}  // namespace

void Graph3DRelease() {
    // The scene engine's two state buffers live as long as the device.
    TransformBuffersRelease();
    if (Viewport3D) {
        // The viewport is taken off the device while both still exist; the release after it gives
        // up the engine's own reference.
        if (D3DDevice2) D3DDevice2->DeleteViewport(Viewport3D2);
        Viewport3D->Release();
        Viewport3D = nullptr;
        Viewport3D2 = nullptr;
    }
    ReleaseHeldTwice(D3DRM2, D3DRM);
    ReleaseHeldTwice(D3DDevice2, D3DDevice);
    if (D3D) {
        D3D->Release();
        D3D = nullptr;
    }
    Graph3DReleaseSurfaces();
    if (DDraw3D) {
        // Comes last because the surfaces and Direct3D were obtained from this object.
        ForceRelease(DDraw3D);
        DDraw3D = nullptr;
    }
}

// Materials and textures are freed first, while the device they were made for is still open. The
// settings are cleared after the release, which leaves them alone.
void Graph3DReset() {
    MaterialsFreeAll();
    TexturesFreeAll();
    Graph3DRelease();
    TexDictForget();
    TextureReset();
    Dev3DHardware = Dev3DSoftware = 0;
    ZBufferDepth = 16;
    CapAlphaShade = CapAlphaBlend = CapAlphaTest = CapSquareTextures = CapColourKey = 0;
    std::memset(&D3DDeviceList, 0, sizeof D3DDeviceList);
    std::memset(&Primary3DDesc, 0, sizeof Primary3DDesc);
    gHardwareAccepted = false;
}
