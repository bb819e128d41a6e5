// Page pictures: PPM files under "\data\bitmap_2d\" on off-screen surfaces
// of the 2D mode.
#include "ui2d/load_bitmap2d.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "platform/platfile.h"

namespace {
// The render surface at the last LoadBitmap2D: ReloadBitmap2D draws there.
IDirectDrawSurface* BitmapTarget = nullptr;

// Records that LoadBitmap2D gave a new surface, with that surface: when the
// mode closes, those still holding it are told it is gone.
struct Filled {
    SurfaceInt* record;
    // Kept to tell whether the record still holds this surface; Bitmap2DForgetAll leaves a record
    // alone that has since been given another.
    IDirectDrawSurface* surface;
};
std::vector<Filled> FilledRecords;

void Forget(const SurfaceInt* record) {
    std::erase_if(FilledRecords, [record](const Filled& f) { return f.record == record; });
}

// -1 leaves the surface's key as it is. Other values are raw pixel values in the surface's format,
// used as both ends of the range, so one colour is transparent.
void SetKey(IDirectDrawSurface* surface, int32_t colourKey) {
    if (colourKey == -1) return;
    DDCOLORKEY key{DWORD(colourKey), DWORD(colourKey)};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface->SetColorKey(DDCKEY_SRCBLT, &key));
}
}  // namespace

// An empty record gets a new surface of the file's size; a filled one keeps its surface and has
// the picture read into it. The record's address is remembered, so it must stay alive until
// ReleaseSurface2D or Bitmap2DForgetAll.
void LoadBitmap2D(const char* name, SurfaceInt* record, int32_t colourKey) {
    if (!DDraw2D || !Surf2DPrimary)
        FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open for:", name);
    BitmapTarget = Surf2DRender;
    const DDSURFACEDESC format = SurfaceDesc2D(Surf2DPrimary);
    const std::string path = std::string(DataRoot) + "\\data\\bitmap_2d\\" + name;
    if (!record->p) {
        record->p = Bitmap2DLoad(DDraw2D, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
        if (!record->p)
            FatalError("(lpSurfaceInt->p)!=NULL", __FILE_NAME__, __LINE__,
                       "file not found :", PlatFileOpenDetail(path.c_str()).c_str());
        ++Surf2DTotal;
        // Drops an older entry for the same record first, so the list holds at most one per
        // record.
        Forget(record);
        FilledRecords.push_back({record, record->p});
    } else {
        LoadPpmToSurface(DDraw2D, record->p, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    }
    // Read from the surface rather than the file, as a refilled surface keeps its own size.
    const DDSURFACEDESC d = SurfaceDesc2D(record->p);
    record->width = int32_t(d.dwWidth);
    record->height = int32_t(d.dwHeight);
    SetKey(record->p, colourKey);
}

IDirectDrawSurface* LoadPpmToSurface(IDirectDraw2*, IDirectDrawSurface* surface, const char* path, const DDSURFACEDESC*,
                                     DWORD) {
    // The surface keeps its own format and size; the file fills what they
    // have in common.
    return Bitmap2DRefill(surface, path) ? surface : nullptr;
}

// BltFast does not clip, so the whole picture must fit on the target at (x, y).
void ReloadBitmap2D(int32_t x, int32_t y, SurfaceInt surface) {
    IDirectDrawSurface* target = BitmapTarget ? BitmapTarget : Surf2DRender;
    if (!surface.p || !target) return;
    const DDSURFACEDESC d = SurfaceDesc2D(surface.p);
    RECT r{0, 0, LONG(d.dwWidth), LONG(d.dwHeight)};
    const DWORD key = (d.dwFlags & DDSD_CKSRCBLT) ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, target->BltFast(DWORD(x), DWORD(y), surface.p, &r, key | DDBLTFAST_WAIT));
}

DDSURFACEDESC SurfaceDesc2D(IDirectDrawSurface* surface) {
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    // DirectDraw requires the structure's size to be set before GetSurfaceDesc fills it.
    d.dwSize = sizeof d;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface->GetSurfaceDesc(&d));
    return d;
}

SurfaceInt CreateSurfaceLike(SurfaceInt tmpl, int32_t width, int32_t height) {
    // The template gives the pixel format, not the size; without one the render surface serves.
    IDirectDrawSurface* like = tmpl.p ? tmpl.p : Surf2DRender;
    if (!DDraw2D || !like) FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open", nullptr);
    DDSURFACEDESC d = SurfaceDesc2D(like);
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = DWORD(width);
    d.dwHeight = DWORD(height);
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* s = nullptr;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw2D->CreateSurface(&d, &s, nullptr));
    if (!s) return SurfaceInt{};
    // Entered in the page table but not in FilledRecords, so Bitmap2DForgetAll does not clear the
    // pointer returned here.
    Graph2DSurfaceRegister(s, "");
    return SurfaceInt{s, width, height};
}

void ReleaseSurface2D(SurfaceInt* record) {
    if (!record || !record->p) return;
    // Needs the pointer still in the record, so the record is cleared afterwards.
    Graph2DSurfaceRelease(record);
    record->p = nullptr;
    Forget(record);
}

void Bitmap2DForgetAll() {
    for (const Filled& f : FilledRecords)
        if (f.record->p == f.surface) f.record->p = nullptr;
    FilledRecords.clear();
    BitmapTarget = nullptr;
}

// Leaves the records themselves untouched, so it does not matter whether they still exist.
void Bitmap2DReset() {
    FilledRecords.clear();
    BitmapTarget = nullptr;
}
