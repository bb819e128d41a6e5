// Rectangles, pixel formats and small drawing helpers of the 2D pages.
#pragma once
#include <cstdint>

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
extern PixelFormat2DRecord PixelFormat2D;

void RectCentreClamp(ScreenRect* rect);
void RectCentreScreen(ScreenRect* rect);
void BlitRect(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt source, SurfaceInt* dest);
int32_t SurfaceByteSize(SurfaceInt surface);
void ReadPixelFormat(const SurfaceInt* surface);
uint16_t PackRGB(uint16_t red, uint16_t green, uint16_t blue);
void UnpackRGB(uint16_t out[3], uint16_t pixel);

// Forgets the pixel format (tests).
void MenuUtilReset();
