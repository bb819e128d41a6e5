// Selectable areas: a rectangle of a page that switches between the page's
// own background and a "selected" picture.
#pragma once
#include <cstdint>

#include "ui2d/menu_util.h"
#include "ui2d/ui2d.h"

struct AreaControl {
    int32_t width, height;
    int32_t x, y;
    int32_t showing;  // 1 background showing, 0 the selected picture
    int32_t cx, cy;
    int32_t imageWidth, imageHeight;
    int32_t left, top, right, bottom;
    int32_t active;
    int32_t unused[2];
    SurfaceInt Bitmap_Selected;
    SurfaceInt Bitmap_Background;
};

constexpr int32_t AREA_BANK_COUNT = 1;
extern SurfaceInt Area_SelectedSurfaces[AREA_BANK_COUNT];

void AreaCreate(int32_t kind, int32_t active, AreaControl* area, ScreenRect* rect, SurfaceInt* target);
void AreaDrawToggle(AreaControl* area, SurfaceInt* target);
void AreaShowBackground(AreaControl* area, SurfaceInt* target);
void AreaShowSelected(AreaControl* area, SurfaceInt* target);
void AreaFree(AreaControl* area);
void AreaToggleActive(AreaControl* area);
void AreaSetActive(AreaControl* area, int32_t flag);
void AreaLoadSelectedBank(int32_t index);
void AreaLoadBank();
void AreaFreeSelected(int32_t index);
void AreaFreeBank();
