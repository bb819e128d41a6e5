// Rectangles, pixel formats and small drawing helpers of the 2D pages.
#include "ui2d/menu_util.h"
#include "ui2d/load_bitmap2d.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/ddraw.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "ui2d/ui2d_internal.h"

// Centres rectangles on the 640x480 page, copies parts of surfaces, and converts colours between
// 8-bit channels and 16-bit pixels. The conversions share this record: ReadPixelFormat fills it
// from a surface, and PackRGB and UnpackRGB then work from it alone. Until it is filled, or after
// MenuUtilReset, every scale is 0 and both give 0.
PixelFormat2DRecord PixelFormat2D;

void MenuUtilReset() { PixelFormat2D = PixelFormat2DRecord{}; }

// Needs the centre and size set beforehand. With cx 20 and width 100, left goes from -30 to 0 and
// right from 70 up to 100; with cx 620, left is 570 and right is cut from 670 to 640.
void RectCentreClamp(ScreenRect* rect) {
    // Pushed inside at the left and top with its full size; cut at the
    // screen's right and bottom edges.
    rect->left = rect->cx - rect->width / 2;
    if (rect->left <= 0) rect->left = 0;
    rect->right = rect->cx + rect->width / 2;
    if (rect->right > 640) rect->right = 640;
    // Takes effect when left was moved to 0: right moves along, so the full width is kept.
    if (rect->right < rect->width) rect->right = rect->width;
    rect->top = rect->cy - rect->height / 2;
    if (rect->top <= 0) rect->top = 0;
    rect->bottom = rect->cy + rect->height / 2;
    if (rect->bottom > 480) rect->bottom = 480;
    if (rect->bottom < rect->height) rect->bottom = rect->height;
}

// Ignores cx and cy, and zeroes right and bottom, so the result gives a position but no area to
// blit or hit-test.
void RectCentreScreen(ScreenRect* rect) {
    rect->left = 320 - rect->width / 2;
    rect->top = 240 - rect->height / 2;
    rect->right = 0;
    rect->bottom = 0;
}

// The corner serves both as source and destination, so the area lands at the same place it came
// from. BltFast does not clip: the rectangle must lie inside both surfaces.
void BlitRect(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt source, SurfaceInt* dest) {
    if (!source.p || !dest || !dest->p) return;
    RECT r{left, top, right, bottom};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, dest->p->BltFast(DWORD(left), DWORD(top), source.p, &r, DDBLTFAST_WAIT));
}

// Counts pixels only, not row padding: 640 x 480 at 16 bits gives 614400.
int32_t SurfaceByteSize(SurfaceInt surface) {
    if (!surface.p) return 0;
    const DDSURFACEDESC d = SurfaceDesc2D(surface.p);
    return int32_t(d.dwWidth * d.dwHeight * (d.ddpfPixelFormat.dwRGBBitCount / 8));
}

void DebugSurfaceCount() {
    char line[160];
    std::snprintf(line, sizeof line, "numero di superfici ancora in memoria Total: %d NSurfaces %d differenza : %d\n",
                  Surf2DTotal, NSurfaces2D, Surf2DTotal - NSurfaces2D);
    OutputDebugString(line);
}

namespace {
// A channel absent from the format (mask 0) gets scale 0: it packs and
// unpacks as 0 instead of dividing by zero.
void Channel(uint32_t mask, int32_t& shift, int32_t& scale) {
    if (!mask) {
        shift = scale = 0;
        return;
    }
    // The count of trailing zeros is undefined for 0, hence the early return above. Mask 0xF800
    // gives shift 11, top value 31 and scale 255 / 31 = 8.
    shift = __builtin_ctz(mask);
    scale = int32_t(255 / (mask >> shift));
}
}  // namespace

// Without a surface the format read earlier stays in force.
void ReadPixelFormat(const SurfaceInt* surface) {
    if (!surface || !surface->p) return;
    const DDSURFACEDESC d = SurfaceDesc2D(surface->p);
    PixelFormat2DRecord& f = PixelFormat2D;
    f = PixelFormat2DRecord{};
    f.RedMask = d.ddpfPixelFormat.dwRBitMask;
    f.GreenMask = d.ddpfPixelFormat.dwGBitMask;
    f.BlueMask = d.ddpfPixelFormat.dwBBitMask;
    Channel(f.RedMask, f.RedShift, f.RedScale);
    Channel(f.GreenMask, f.GreenShift, f.GreenScale);
    Channel(f.BlueMask, f.BlueShift, f.BlueScale);
}

// Channels are expected in 0-255. With red mask 0xF800, red 200 becomes 200 / 8 = 25, shifted left
// by 11; a value of 256 would give 32, one bit more than the channel holds.
uint16_t PackRGB(uint16_t red, uint16_t green, uint16_t blue) {
    const PixelFormat2DRecord& f = PixelFormat2D;
    auto one = [](uint16_t v, int32_t shift, int32_t scale) -> uint32_t {
        return scale ? uint32_t(v / scale) << shift : 0u;
    };
    return uint16_t(one(red, f.RedShift, f.RedScale) | one(green, f.GreenShift, f.GreenScale) |
                    one(blue, f.BlueShift, f.BlueScale));
}

// The low part lost in packing does not come back: with scale 8, 255 packs to 31 and unpacks to
// 248.
void UnpackRGB(uint16_t out[3], uint16_t pixel) {
    const PixelFormat2DRecord& f = PixelFormat2D;
    out[0] = uint16_t(((pixel & f.RedMask) >> f.RedShift) * uint32_t(f.RedScale));
    out[1] = uint16_t(((pixel & f.GreenMask) >> f.GreenShift) * uint32_t(f.GreenScale));
    out[2] = uint16_t(((pixel & f.BlueMask) >> f.BlueShift) * uint32_t(f.BlueScale));
}
