// Selectable areas.
#include "ui2d/selectable_area.h"

#include <algorithm>
#include <cstring>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "platform/ddraw.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/push_hot.h"
#include "ui2d/trasparency.h"

// Lets a rectangle of a page switch between a selected picture and the page's own background.
// AreaLoadBank must run first; AreaCreate then copies the picture from the bank and saves the
// background from the target. The drawing calls blit one of the two and record in showing which it
// was. AreaFree drops one area's copies, AreaFreeBank the shared picture.
SurfaceInt Area_SelectedSurfaces[AREA_BANK_COUNT];

namespace {
const char* const AreaNames[AREA_BANK_COUNT] = {"Areateam.ppm"};

void Show(AreaControl* area, SurfaceInt* target, bool selected) {
    SurfaceInt render{Surf2DRender, 640, 480};
    SurfaceInt* dest = target && target->p ? target : &render;
    PushHotBlit(area->left, area->top, area->right, area->bottom,
                selected ? area->Bitmap_Selected : area->Bitmap_Background, dest, 0, 0);
    // Follows what was just painted, so AreaDrawToggle continues correctly after a direct call to
    // either show function.
    area->showing = selected ? 0 : 1;
}
}  // namespace

// The first argument is ignored, and bank entry 0 is used for each area. The record is zeroed
// without releasing surfaces, so a used one needs AreaFree first.
void AreaCreate(int32_t, int32_t active, AreaControl* area, ScreenRect* rect, SurfaceInt* target) {
    const int32_t kind = 0;
    *area = AreaControl{};
    area->active = active;
    // The page itself is on screen at this point, so the first toggle shows the selected picture.
    area->showing = 1;
    area->cx = area->x = rect->cx;
    area->cy = area->y = rect->cy;
    const SurfaceInt& bank = Area_SelectedSurfaces[kind];
    if (!bank.p)
        FatalError("Area_SelectedSurfaces[num_item].p!=NULL", __FILE_NAME__, __LINE__,
                   "The file Up Blear mask is not loaded", nullptr);
    area->width = area->imageWidth = bank.width;
    area->height = area->imageHeight = bank.height;
    rect->width = bank.width;
    rect->height = bank.height;
    RectCentreClamp(rect);
    area->left = rect->left;
    area->top = rect->top;
    area->right = rect->right;
    area->bottom = rect->bottom;
    // Must come before the surfaces are made: the target supplies their format and, below, the
    // background pixels.
    if (!target->p) target->p = Surf2DRender;
    area->Bitmap_Background = CreateSurfaceLike(*target, area->width, area->height);
    if (!area->Bitmap_Background.p)
        FatalError("Area_Control_Int->Bitmap_Background.p!=NULL", __FILE_NAME__, __LINE__,
                   "Area_Control_Int->Bitmap_Background not created", nullptr);
    area->Bitmap_Selected = CreateSurfaceLike(*target, area->width, area->height);
    if (!area->Bitmap_Selected.p)
        FatalError("Area_Control_Int->Bitmap_Selected.p!=NULL", __FILE_NAME__, __LINE__, nullptr, nullptr);
    RECT whole{0, 0, area->width, area->height};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, area->Bitmap_Selected.p->BltFast(0, 0, bank.p, &whole, DDBLTFAST_WAIT));
    // The background under a rectangle cut at the screen's edge is as wide
    // as what is left of it.
    RECT under{area->left, area->top, area->right, area->bottom};
    // Taken once, so the page must be complete on the target and the area not yet drawn. Later
    // changes to the page under the area are lost when the background is put back. An area 100
    // wide centred at 620 runs from 570 to 640 and saves 70 columns.
    CHECK_ERROR(ERRCAT_DIRECTDRAW, area->Bitmap_Background.p->BltFast(0, 0, target->p, &under, DDBLTFAST_WAIT));
}

// An inactive area is not drawn and its showing does not change, so the alternation resumes where
// it stopped.
void AreaDrawToggle(AreaControl* area, SurfaceInt* target) {
    if (!area->active) return;
    Show(area, target, area->showing == 1);
}

void AreaShowBackground(AreaControl* area, SurfaceInt* target) {
    if (area->active) Show(area, target, false);
}

void AreaShowSelected(AreaControl* area, SurfaceInt* target) {
    if (area->active) Show(area, target, true);
}

void AreaFree(AreaControl* area) {
    ReleaseSurface2D(&area->Bitmap_Selected);
    ReleaseSurface2D(&area->Bitmap_Background);
}

// Nothing is redrawn. To take a selected picture off the page, call AreaShowBackground while the
// area is still active, since it does nothing afterwards.
void AreaToggleActive(AreaControl* area) { area->active = area->active == 1 ? 0 : 1; }

// Values other than 1 switch the area off.
void AreaSetActive(AreaControl* area, int32_t flag) { area->active = flag == 1 ? 1 : 0; }

void AreaLoadSelectedBank(int32_t index) {
    BankLoad(Area_SelectedSurfaces, AREA_BANK_COUNT, index, AreaNames, "Area_SelectedSurfaces[Value].p!=NULL",
             "I can not load blearsurface", false);
}

void AreaLoadBank() { AreaLoadSelectedBank(0); }

// An index outside the bank is ignored.
void AreaFreeSelected(int32_t index) {
    if (index >= 0 && index < AREA_BANK_COUNT) BankFree(Area_SelectedSurfaces[index]);
}

// Areas already created have their own copy of the picture and can still be drawn; creating a new
// one needs AreaLoadBank again.
void AreaFreeBank() { AreaFreeSelected(0); }
