// The display-mode test: each mode is set in exclusive full-screen mode with
// the surfaces the game's 3D device needs, a z-buffer and enough free
// texture memory; what passed is recorded for the game and offered in the
// launcher's list.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/settings.h"
#include "setup/setup.h"
#include "setup/setup_internal.h"

// Tries three screen sizes at 16 bits by really switching to each one and building what the game
// would draw with. SetupTestResolutions calls setgraph_res for each mode, which clears the shared
// results, lets TestMode run until a step fails, and then has ReleaseAll take down whatever was
// made. The steps hand their work on through globals: the enumeration callbacks pick driver and
// device, ChooseDevice turns the device into flags that say where surfaces go, and Record lists
// the surfaces for release. The functions at the end fill the launcher's list from the registry
// values "ChooseRes" and "Resolution".
ResolutionMode ResolutionModes[3];
const char* const SetupModeTexts[3] = {"640x480 16bpp", "800x600 16bpp", "1024x768 16bpp"};
ResSurfaceRecord ResSurfaces[MAX_RES_SURFACES];
int32_t ResSurfaceCount = 0;
// Never both 1: ChooseDevice clears ResSoftware before it sets ResHardware. Both stay 0 when a
// mode fails before a device is chosen.
int32_t ResHardware = 0, ResSoftware = 0;
DWORD ResMemoryFlag = 0;
uint32_t ResZBufferDepth = 16;

namespace {

constexpr DWORD kMinTextureMemory = 2000000;

IDirectDraw2* gDDraw = nullptr;
DDCAPS gDriverCaps, gHelCaps;
IDirect3D2* gD3D = nullptr;
D3DDEVICEDESC gDeviceDesc;
GUID gDeviceGuid;
bool gHardwareFound = false;

// Results that only go to the report, which does nothing: the later steps
// decide.
HRESULT Ignored(HRESULT) { return 0; }

// Calls Release until the count is 0, so references held elsewhere go too and every other pointer
// to the object is dead afterwards. Null is skipped, which the hardware "Render" record relies on.
void ForceRelease(IUnknown* object) {
    if (object)
        while (object->Release() != 0) {
        }
}

// Hands the surface to ReleaseAll, which frees only what is listed here. Record a new surface
// before the next step that can return early, or it stays allocated. `shown` lends its
// capabilities to a record whose own pointer is null, so that nothing is released twice.
void Record(IDirectDrawSurface* s, int32_t hardware, const char* name, IDirectDrawSurface* shown = nullptr) {
    if (ResSurfaceCount >= MAX_RES_SURFACES) return;
    DDSCAPS caps{0};
    if (IDirectDrawSurface* of = shown ? shown : s) of->GetCaps(&caps);
    ResSurfaceRecord& r = ResSurfaces[ResSurfaceCount++];
    r.Surface = s;
    r.Hardware = hardware;
    std::snprintf(r.Name, sizeof r.Name, "%s", name);
    r.Caps = caps.dwCaps;
}

// Returning FALSE ends the enumeration and passes ownership of the driver object to the caller
// through `context`. A driver that is turned down is released here and the search goes on.
BOOL DriverCallback(GUID* guid, LPSTR, LPSTR, void* context) {
    if (!guid) return TRUE;  // the primary display: only when no driver has 3D hardware
    IDirectDraw* dd = nullptr;
    // Ignored answers 0 whatever it is given, so the null test on `dd` is what decides.
    if (Ignored(DirectDrawCreate(guid, &dd, nullptr)) != 0 || !dd) return TRUE;
    DDCAPS caps{};
    caps.dwSize = sizeof caps;
    DDCAPS hel{};
    hel.dwSize = sizeof hel;
    if (dd->GetCaps(&caps, &hel) == DD_OK && (caps.dwCaps & DDCAPS_3D)) {
        *static_cast<IDirectDraw**>(context) = dd;
        return FALSE;
    }
    dd->Release();
    return TRUE;
}

const D3DPRIMCAPS& Tri(const D3DDEVICEDESC* d) { return d->dpcTriCaps; }

bool AlphaBlend(const D3DDEVICEDESC* d) {
    return (Tri(d).dwSrcBlendCaps & D3DPBLENDCAPS_BOTHSRCALPHA) ||
           ((Tri(d).dwSrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) && (Tri(d).dwDestBlendCaps & D3DPBLENDCAPS_INVSRCALPHA));
}

// Gouraud RGB shading, alpha by shading or stippling, usable textures.
bool DrawsTheGame(const D3DDEVICEDESC* d) {
    const uint32_t shade = Tri(d).dwShadeCaps;
    // Blended alpha counts only when the blend factors are there as well; stippled alpha needs
    // none. A device with just ALPHAFLATSTIPPLED therefore passes this part without AlphaBlend.
    const bool alpha = ((shade & (D3DPSHADECAPS_ALPHAFLATBLEND | D3DPSHADECAPS_ALPHAGOURAUDBLEND)) && AlphaBlend(d)) ||
                       (shade & (D3DPSHADECAPS_ALPHAFLATSTIPPLED | D3DPSHADECAPS_ALPHAGOURAUDSTIPPLED));
    return (shade & D3DPSHADECAPS_COLORGOURAUDRGB) && alpha &&
           (Tri(d).dwTextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_TRANSPARENCY));
}

// The first hardware device that fits ends the search. A software device is only noted and the
// search continues, so a later fitting one replaces it, and a hardware device found after it
// overwrites the description and GUID.
HRESULT DeviceCallback(GUID* guid, char*, char*, D3DDEVICEDESC* hw, D3DDEVICEDESC* hel, void*) {
    if (!guid || !hw || !hel) return D3DENUMRET_OK;
    if ((hw->dcmColorModel & D3DCOLOR_RGB) && DrawsTheGame(hw) &&
        ((Tri(hw).dwTextureCaps & D3DPTEXTURECAPS_TRANSPARENCY) || AlphaBlend(hw)) &&
        (hw->dwDeviceZBufferBitDepth & (DDBD_16 | DDBD_24 | DDBD_32))) {
        gDeviceDesc = *hw;
        gDeviceGuid = *guid;
        gHardwareFound = true;
        return D3DENUMRET_CANCEL;
    }
    if ((hel->dcmColorModel & D3DCOLOR_RGB) && DrawsTheGame(hel)) {
        gDeviceDesc = *hel;
        gDeviceGuid = *guid;
        ResSoftware = 1;  // provisional until a hardware device turns up
    }
    return D3DENUMRET_OK;
}

// Chooses the device and sets the flags; false when there is none.
bool ChooseDevice() {
    gHardwareFound = false;
    ResSoftware = 0;
    if (!gD3D || gD3D->EnumDevices(DeviceCallback, nullptr) != D3D_OK) return false;
    if (gHardwareFound) {
        // The callback may have noted a software device before the hardware one turned up. Left at
        // 1, the flag would send the render surface and z-buffer to system memory.
        ResSoftware = 0;
        ResMemoryFlag = DDSCAPS_VIDEOMEMORY;
        const uint32_t depths = gDeviceDesc.dwDeviceZBufferBitDepth;
        if (depths & DDBD_16) ResZBufferDepth = 16;
        else if ((depths & DDBD_24) && ResZBufferDepth > 24) ResZBufferDepth = 24;
        else if ((depths & DDBD_32) && ResZBufferDepth > 32) ResZBufferDepth = 32;
        else ResZBufferDepth = 0;
        ResHardware = 1;
        return true;
    }
    if (ResSoftware) {
        ResMemoryFlag = DDSCAPS_SYSTEMMEMORY;
        ResZBufferDepth = 16;
        return true;
    }
    // Neither: the later steps would run without a place for their surfaces.
    return false;
}

// Any step may return early without cleaning up: the interfaces are in globals and the surfaces in
// ResSurfaces, where ReleaseAll finds them. Call it only through setgraph_res, which does that
// afterwards.
HRESULT TestMode(HWND wnd, int32_t width, int32_t height, int32_t bpp) {
    IDirectDraw* first = nullptr;
    Ignored(DirectDrawEnumerate(DriverCallback, &first));
    if (!first) Ignored(DirectDrawCreate(nullptr, &first, nullptr));
    if (!first) return DDERR_NODIRECTDRAWHW;
    Ignored(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&gDDraw)));
    // gDDraw holds its own reference from QueryInterface, so the older interface can go at once,
    // also when the query failed.
    first->Release();
    if (!gDDraw) return DDERR_NODIRECTDRAWHW;
    std::memset(&gDriverCaps, 0, sizeof gDriverCaps);
    std::memset(&gHelCaps, 0, sizeof gHelCaps);
    gDriverCaps.dwSize = gHelCaps.dwSize = sizeof(DDCAPS);
    HRESULT hr = gDDraw->GetCaps(&gDriverCaps, &gHelCaps);
    if (hr != DD_OK) return hr;

    // Exclusive full-screen access has to be granted before the mode is changed.
    hr = gDDraw->SetCooperativeLevel(wnd, DDSCL_FULLSCREEN | DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE);
    if (hr == DD_OK) hr = gDDraw->SetDisplayMode(DWORD(width), DWORD(height), DWORD(bpp), 0, 0);
    if (hr != DD_OK) return hr;

    hr = gDDraw->QueryInterface(IID_IDirect3D2, reinterpret_cast<void**>(&gD3D));
    if (hr != DD_OK) return hr;
    if (!ChooseDevice()) return DDERR_NO3D;

    DDSURFACEDESC desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.dwBackBufferCount = 1;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    IDirectDrawSurface* primary = nullptr;
    hr = gDDraw->CreateSurface(&desc, &primary, nullptr);
    if (hr != DD_OK) return hr;
    Record(primary, ResHardware, "Primary");
    DDSURFACEDESC primaryDesc;
    std::memset(&primaryDesc, 0, sizeof primaryDesc);
    primaryDesc.dwSize = sizeof primaryDesc;
    hr = primary->GetSurfaceDesc(&primaryDesc);
    if (hr != DD_OK) return hr;

    // The back buffer comes with the primary and goes with it.
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    Ignored(primary->GetAttachedSurface(&backCaps, &back));
    if (!back) return DDERR_NOTFOUND;
    // GetAttachedSurface added a reference. Giving it back here leaves `back` usable for as long
    // as the primary lives, which is until ReleaseAll.
    back->Release();

    IDirectDrawSurface* render = back;
    if (ResSoftware) {
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = DWORD(width);
        desc.dwHeight = DWORD(height);
        desc.ddsCaps.dwCaps = DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
        hr = gDDraw->CreateSurface(&desc, &render, nullptr);
        if (hr != DD_OK) return hr;
        Record(render, 0, "Render");
    } else {
        // Not made here (it goes with the primary): the record only says
        // where the device draws.
        Record(nullptr, 1, "Render", back);
    }

    IDirectDrawSurface* zbuffer = nullptr;
    if (ResZBufferDepth != 0) {
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
        desc.dwWidth = DWORD(width);
        desc.dwHeight = DWORD(height);
        desc.dwZBufferBitDepth = ResZBufferDepth;
        // The z-buffer must lie in the same kind of memory as the surface it is attached to:
        // system memory for the software "Render" surface, video memory for the back buffer.
        desc.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | (ResSoftware ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
        hr = gDDraw->CreateSurface(&desc, &zbuffer, nullptr);
        if (hr != DD_OK) return hr;
        Record(zbuffer, ResHardware, "Z-buffer");
    }
    // The game cannot draw without a z-buffer: a device that offers no
    // usable depth fails the mode here.
    if (!zbuffer) return DDERR_NOZBUFFERHW;
    hr = render->AddAttachedSurface(zbuffer);
    if (hr != DD_OK) return hr;

    // Asked last, so that the screen surfaces and z-buffer are already taken off. As a rough
    // example with 4 MB (4194304 bytes) and a 16-bit z-buffer, 640x480 uses 3 x 614400 and leaves
    // 2351104, which passes; 800x600 uses 3 x 960000 and leaves 1314304, which fails. A failed
    // query fails the mode too.
    DDSCAPS textureCaps{DDSCAPS_TEXTURE};
    DWORD total = 0, free = 0;
    hr = gDDraw->GetAvailableVidMem(&textureCaps, &total, &free);
    if (hr == DD_OK && free < kMinTextureMemory) hr = DDERR_OUTOFMEMORY;
    return hr;
}

// Goes backwards through what TestMode built: Direct3D, the surfaces from newest to oldest, then
// the DirectDraw object that made them. Pointers are nulled so the next mode starts afresh, while
// names and capabilities stay readable.
void ReleaseAll() {
    if (gD3D) {
        gD3D->Release();
        gD3D = nullptr;
    }
    for (int32_t i = ResSurfaceCount - 1; i >= 0; --i) {
        ForceRelease(ResSurfaces[i].Surface);
        ResSurfaces[i].Surface = nullptr;
    }
    if (gDDraw) {
        ForceRelease(gDDraw);
        gDDraw = nullptr;
    }
}

}  // namespace

int32_t setgraph_res(HWND wnd, int32_t width, int32_t height, int32_t bpp) {
    ResHardware = ResSoftware = 0;
    ResMemoryFlag = 0;
    // Wipes the pointers without releasing them, which is right only because the previous run
    // ended in ReleaseAll.
    std::memset(ResSurfaces, 0, sizeof ResSurfaces);
    ResSurfaceCount = 0;
    HRESULT hr = TestMode(wnd, width, height, bpp);
    ReleaseAll();
    return hr == DD_OK ? 1 : 0;
}

// Answers the index of the largest mode that passed; a failure does not stop the later tests. If
// the first two pass the answer is 1. It is 0 both when only the first passes and when none does,
// so look at Usable to tell these apart.
int32_t SetupTestResolutions(HWND wnd) {
    const int32_t sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (int i = 0; i < 3; ++i) ResolutionModes[i] = ResolutionMode{sizes[i][0], sizes[i][1], 16, 0};
    int32_t last = 0;
    for (int32_t i = 0; i < 3; ++i) {
        ResolutionModes[i].Usable =
            setgraph_res(wnd, ResolutionModes[i].Width, ResolutionModes[i].Height, ResolutionModes[i].Bpp);
        if (ResolutionModes[i].Usable == 1) last = i;
    }
    return last;
}

// ---- The registry values ----

int32_t RegFindValue(const char* name) { return RegValueFind(name); }

void DisplayKeyData(int32_t index, const char* data, const char* keyPath, HKEY root) {
    RegValueReplaceAt(index, data, keyPath, root);
}

void RegValueSetNamed(const char* name, const char* data, const char* keyPath, HKEY root) {
    RegValueAdd(name, data, keyPath, root);
}

// Appends to the list without emptying it, so a caller that fills it again must send
// CB_RESETCONTENT first. An empty first text only clears the list.
void SetupFillResList(HWND dlg, const char* const* texts, int count, int control) {
    if (!texts || !texts[0] || !texts[0][0]) {
        SendDlgItemMessage(dlg, control, CB_RESETCONTENT, 0, 0);
        return;
    }
    for (int i = 0; i < count; ++i)
        SendDlgItemMessage(dlg, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
    int selected = 0;
    int32_t r = RegFindValue("Resolution");
    if (r >= 0) {
        // A stored mode that is no longer offered (or no number) selects the
        // first entry, so Play always has one to store.
        const char* v = RegValues[r].data;
        char* end = nullptr;
        long n = std::strtol(v, &end, 10);
        // With count 2, "1" selects entry 1, while "2" is out of range and "1x" leaves text behind
        // the number, so both keep entry 0.
        if (end != v && *end == 0 && n >= 0 && n < count) selected = int(n);
    }
    SendDlgItemMessage(dlg, control, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// "ChooseRes" holds the index of the last mode to offer, so the count is one more: "1" offers two
// entries. Any value other than "1" or "2" offers just the first.
void SetupOfferModes(HWND dlg) {
    int count = 1;
    int32_t i = RegFindValue("ChooseRes");
    if (i < 0) {
        RegValueWrite("Quenor Demo", HKEY_LOCAL_MACHINE, "ChooseRes", "0");
    } else if (std::strcmp(RegValues[i].data, "1") == 0) {
        count = 2;
    } else if (std::strcmp(RegValues[i].data, "2") == 0) {
        count = 3;
    }
    SetupFillResList(dlg, SetupModeTexts, count, 1002);
}
