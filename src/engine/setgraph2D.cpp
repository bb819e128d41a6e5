// The 2D menu mode.
#include "engine/setgraph2D.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D_internal.h"
#include "engine/setgraph_internal.h"

IDirectDraw2* DDraw2D = nullptr;
IDirectDrawSurface* Surf2DPrimary = nullptr;
IDirectDrawSurface* Surf2DBack = nullptr;
IDirectDrawSurface* Surf2DRender = nullptr;
IDirectDrawSurface* Surf2DTable[MAX_SURFACES_2D];
SurfaceInfo Surf2DInfo[MAX_SURFACES_2D];
int32_t NSurfaces2D = 0;
int32_t Surf2DTotal = 0;
// The primary's description: the rendering surface takes its size.
static DDSURFACEDESC Primary2DDesc;
Graph2DToolkitHooks Graph2DToolkit{};

namespace {
std::vector<int32_t> FreeSlots;

void ClearSlot(int32_t i) {
    Surf2DTable[i] = nullptr;
    std::memset(&Surf2DInfo[i], 0, sizeof Surf2DInfo[i]);
}

void FreeSlot(int32_t i) {
    ClearSlot(i);
    if (i == NSurfaces2D - 1) {
        // The top slot: shrink the fill index past every free slot below it.
        --NSurfaces2D;
        bool shrunk = true;
        while (shrunk && NSurfaces2D > 0) {
            shrunk = false;
            for (size_t k = 0; k < FreeSlots.size(); ++k)
                if (FreeSlots[k] == NSurfaces2D - 1) {
                    FreeSlots.erase(FreeSlots.begin() + long(k));
                    --NSurfaces2D;
                    shrunk = true;
                    break;
                }
        }
    } else {
        FreeSlots.push_back(i);
    }
}

int32_t FindSlot(IDirectDrawSurface* surface) {
    if (!surface) return -1;
    for (int32_t i = 0; i < NSurfaces2D; ++i)
        if (Surf2DTable[i] == surface) return i;
    return -1;
}
}  // namespace

int32_t Graph2DSlotTake() {
    int32_t slot;
    if (!FreeSlots.empty()) {
        auto lowest = FreeSlots.begin();
        for (auto it = FreeSlots.begin(); it != FreeSlots.end(); ++it)
            if (*it < *lowest) lowest = it;
        slot = *lowest;
        FreeSlots.erase(lowest);
    } else {
        QASSERT(NSurfaces2D < MAX_SURFACES_2D, "Maximum number of surfaces reached", "2D");
        slot = NSurfaces2D++;
    }
    ClearSlot(slot);
    return slot;
}

int32_t Graph2DSurfaceRegister(IDirectDrawSurface* surface, const char* name) {
    const int32_t slot = Graph2DSlotTake();
    Surf2DTable[slot] = surface;
    std::snprintf(Surf2DInfo[slot].Name, sizeof Surf2DInfo[slot].Name, "%s", name ? name : "");
    ++Surf2DTotal;
    return slot;
}

void Graph2DSurfaceUntrack(IDirectDrawSurface* surface) {
    const int32_t slot = FindSlot(surface);
    if (slot >= 0) FreeSlot(slot);
}

namespace {
// Releases one of the mode's own surfaces and gives its slot back.
void ReleaseOwn(IDirectDrawSurface*& surface) {
    if (!surface) return;
    const int32_t slot = FindSlot(surface);
    surface->Release();
    surface = nullptr;
    if (slot >= 0) {
        FreeSlot(slot);
        if (Surf2DTotal > 0) --Surf2DTotal;
    }
}
}  // namespace

int32_t Graph2DInit(HWND window) {
    Dev3DHardware = 0;
    Dev3DSoftware = 0;
    HRESULT hr = DD_OK;
    if (DDraw2D) {
        // Every 2D screen opens the mode in its enter and resume, also while
        // the page under it is only suspended: that page's surfaces stay
        // alive and in their slots. Only the display surfaces are made anew,
        // on the same DirectDraw object (the primary takes its back buffer
        // with it).
        ReleaseOwn(Surf2DRender);
        ReleaseOwn(Surf2DPrimary);
        Surf2DBack = nullptr;
    } else {
        NSurfaces2D = 0;
        FreeSlots.clear();
        IDirectDraw* first = nullptr;
        hr = DirectDrawCreate(nullptr, &first, nullptr);
        if (hr != DD_OK) {
            char text[160];
            std::snprintf(text, sizeof text, "Error\nin file %s\nat line %d", __FILE_NAME__, __LINE__);
            MessageBox(window, text, "", MB_YESNO | MB_ICONSTOP);
            return 0;  // no DirectDraw object: nothing below can work
        }
        hr = first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&DDraw2D));
        first->Release();
        CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
        if (hr != DD_OK) return 0;  // (the report does not return)
    }

    hr = DDraw2D->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;
    hr = DDraw2D->SetDisplayMode(640, 480, 16, 0, 0);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;

    DDSURFACEDESC desc = PrimaryFlipChainDesc();
    hr = DDraw2D->CreateSurface(&desc, &Surf2DPrimary, nullptr);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;
    Graph2DSurfaceRegister(Surf2DPrimary, "Primary");

    std::memset(&Primary2DDesc, 0, sizeof Primary2DDesc);
    Primary2DDesc.dwSize = sizeof Primary2DDesc;
    hr = Surf2DPrimary->GetSurfaceDesc(&Primary2DDesc);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;

    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    hr = Surf2DPrimary->GetAttachedSurface(&caps, &Surf2DBack);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;

    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = Primary2DDesc.dwWidth;
    desc.dwHeight = Primary2DDesc.dwHeight;
    hr = DDraw2D->CreateSurface(&desc, &Surf2DRender, nullptr);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    if (hr != DD_OK) return 0;
    Graph2DSurfaceRegister(Surf2DRender, "Rendering");
    return 1;
}

void Graph2DFlip() {
    if (!Surf2DPrimary || !Surf2DBack || !Surf2DRender) return;
    RECT all{0, 0, 640, 480};
    HRESULT hr = Surf2DBack->BltFast(0, 0, Surf2DRender, &all, DDBLTFAST_WAIT);
    // A lost surface is not a failure: bring the surfaces back and let the
    // next frame show the picture.
    if (hr == DDERR_SURFACELOST) {
        Graph2DRestoreSurfaces();
        return;
    }
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    hr = Surf2DPrimary->Flip(nullptr, DDFLIP_WAIT);
    if (hr == DDERR_SURFACELOST) {
        Graph2DRestoreSurfaces();
        return;
    }
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);
    Graph2DRestoreSurfaces();
}

void Graph2DRestoreSurfaces() {
    for (int32_t i = NSurfaces2D - 1; i >= 0; --i) {
        IDirectDrawSurface* s = Surf2DTable[i];
        if (s && s->IsLost() == DDERR_SURFACELOST) CHECK_ERROR(ERRCAT_DIRECTDRAW, s->Restore());
    }
}

void Graph2DReleaseSurfaces() {
    // The toolkit's cursor, banks and fonts are counted in Surf2DTotal: they
    // go first, so the count never goes below zero, and page pictures that
    // pointed at the released surfaces become "not loaded".
    if (Graph2DToolkit.Release) Graph2DToolkit.Release();
    for (int32_t i = NSurfaces2D - 1; i >= 0; --i) {
        if (Surf2DTable[i]) Surf2DTable[i]->Release();
        ClearSlot(i);
    }
    FreeSlots.clear();
    NSurfaces2D = 0;
    Surf2DTotal = 0;
    Surf2DPrimary = nullptr;
    Surf2DBack = nullptr;  // went with the primary
    Surf2DRender = nullptr;
}

void Graph2DRelease() {
    Graph2DReleaseSurfaces();
    if (DDraw2D) {
        DDraw2D->Release();
        DDraw2D = nullptr;
    }
}

int32_t Graph2DSurfaceIndex(const SurfaceInt* record) {
    if (!record || !record->p || record->p->IsLost() == DDERR_SURFACELOST) return -1;
    for (int32_t i = 0; i < MAX_SURFACES_2D; ++i)
        if (Surf2DTable[i] && Surf2DTable[i] == record->p) return i;
    return -1;
}

void Graph2DSurfaceRelease(SurfaceInt* record) {
    // Found by pointer alone: a lost surface must still be releasable.
    const int32_t ok_to_release = FindSlot(record ? record->p : nullptr);
    if (ok_to_release == -1)
        FatalError("ok_to_release!=-1", __FILE_NAME__, __LINE__, "An error has accour to release the surface",
                   "from memory");
    Surf2DTable[ok_to_release]->Release();
    FreeSlot(ok_to_release);
    if (Surf2DTotal > 0) --Surf2DTotal;
}

void Graph2DReset() {
    Graph2DRelease();
    for (int32_t i = 0; i < MAX_SURFACES_2D; ++i) ClearSlot(i);
}

void FillSurface2D(SurfaceInt surface, uint32_t colour) {
    if (!surface.p) return;
    // A 2D page pixel is the colour's low 16 bits; the 3D device clears its
    // deeper surfaces with the whole value.
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof pf;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface.p->GetPixelFormat(&pf));
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = pf.dwRGBBitCount > 16 ? colour : colour & 0xFFFFu;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface.p->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}
