// Hot buttons: text rows that light up with a soft blurred bar, prepared once
// by blending a blurred bank image into the page through a row opacity map.
#pragma once
#include <cstdint>

#include "ui2d/menu_util.h"
#include "ui2d/ui2d.h"

struct PushHot {
    int32_t width, height;  // the highlight's (bank image's) size
    int32_t x, y;
    int32_t state;
    int32_t cx, cy;
    int32_t imageWidth, imageHeight;
    int32_t left, top, right, bottom;  // screen rectangle, hit-tested by the control rows
    int32_t active;                    // drawn only when non-zero
    int32_t unused[2];
    SurfaceInt first;    // unlit
    SurfaceInt second;   // lit (kinds 0 and 4)
    SurfaceInt further;  // released when set, never filled here
    SurfaceInt spare;    // kinds 3, 6, 7
};

// kind 0-7 (clamped); the page's rect gives the centre and receives the
// button's edges; a target without a surface gets the render surface.
void PushHotCreate(int32_t kind, int32_t active, PushHot* hot, ScreenRect* rect, SurfaceInt* target);
// Draws image 0 (unlit) or 1 (lit) at the button's place, on the target or,
// without one, on the render surface. Images a kind does not have draw
// nothing.
void PushHotDraw(PushHot* hot, SurfaceInt* target, int32_t image, int32_t unused);
void PushHotFree(PushHot* hot);
void PushHotToggle(PushHot* hot);
void PushHotSetActive(PushHot* hot, int32_t flag);
// Blits the source's (0, 0, right - left, bottom - top) to (left, top).
void PushHotBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt source, SurfaceInt* dest,
                 int32_t unused1, int32_t unused2);
