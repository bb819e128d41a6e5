// Rectangles, pixel formats and small drawing helpers of the 2D pages.
#pragma once
#include <cstdint>

#include "engine/menutext.h"
#include "ui2d/ui2d.h"

// A screen rectangle placed by its centre; right and bottom are exclusive.
struct ScreenRect {
    int32_t cx, cy;
    int32_t width, height;
    int32_t left, top, right, bottom;
};
static_assert(sizeof(ScreenRect) == 32);

// The display's 16-bit channel layout: per channel the shift (trailing zero
// bits of its mask) and the scale (255 / the mask's top value), read from the
// page background by ReadPixelFormat. The masks are kept for UnpackRGB.
struct PixelFormat2DRecord {
    int32_t RedShift, RedScale;
    int32_t GreenShift, GreenScale;
    int32_t BlueShift, BlueScale;
    int32_t Reserved[2];
    uint32_t RedMask, GreenMask, BlueMask;
};

// The start of every 2D page: the 2D mode opened when it is not, the menu
// input bound, the cursor loaded, the page picture loaded into back and armed
// for the fade of that kind, the pixel format read from it, and the masks,
// highlight images, button images and fonts loaded.
void Page2DOpen(const char* picture, SurfaceInt* back, int32_t fadeKind);

void RectCentreClamp(ScreenRect* rect);
void RectCentreScreen(ScreenRect* rect);
void BlitRect(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt source, SurfaceInt* dest);
int32_t SurfaceByteSize(SurfaceInt surface);
void ReadPixelFormat(const SurfaceInt* surface);
uint16_t PackRGB(uint16_t red, uint16_t green, uint16_t blue);
void UnpackRGB(uint16_t out[3], uint16_t pixel);

// A press held on an arrow steps again this often, on the 2D pages and the
// 3D screens alike (a click steps once).
constexpr uint32_t MENU_REPEAT_MS = 300;

// The menu texts of the current language are the engine's: engine/menutext.h.

// Forgets the pixel format (tests).
void MenuUtilReset();
