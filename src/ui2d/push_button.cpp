// Round picture buttons.
#include "ui2d/push_button.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "platform/ddraw.h"
#include "platform/platfile.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/push_hot.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d_internal.h"

// Keeps a shared bank of button images, four to a set, and builds page buttons from it.
// PushControlCreate loads the set if needed, copies its four images, blends the copies with the
// page and draws the button; the later calls then only pick one of the copies and blit it. The 2D
// mode must be open before anything is loaded. PushControlFree gives up one button's copies,
// PushButtonReleaseAll the bank itself.
SurfaceInt PushControlSurfaces[PUSH_SLOTS];

namespace {

// The order must match the copies array in PushControlCreate: normal, pressed, hover, disabled.
const char* const Prefixes[4] = {"but_E_", "but_P_", "but_S_", "but_D_"};

// A set below 1 is a fatal error, while one above PUSH_SETS quietly becomes the last set: 20 gives
// 17.
int32_t SetOf(int32_t set) {
    if (set < 1) {
        const std::string n = std::to_string(set);
        FatalError("num_set>=1", __FILE_NAME__, __LINE__, "push button set out of range:", n.c_str());
    }
    return std::min(set, PUSH_SETS);
}

// Draws an image at the button's place, cut to its rectangle (which the
// screen's right and bottom edges may have cut).
void Draw(PushControl* c, SurfaceInt* target, const SurfaceInt& image) {
    if (!image.p) return;
    SurfaceInt render{Surf2DRender, 640, 480};
    SurfaceInt* dest = target && target->p ? target : &render;
    // BltFast does not clip, so the size is the smaller of image and rectangle: a 60 wide image in
    // a rectangle cut to 40 copies its left 40 columns.
    const int32_t w = std::min(image.width, c->rect.right - c->rect.left);
    const int32_t h = std::min(image.height, c->rect.bottom - c->rect.top);
    PushHotBlit(c->rect.left, c->rect.top, c->rect.left + w, c->rect.top + h, image, dest, 0, 0);
}

// A test of the mode alone. A zeroed record passes it, but its images have no surface and Draw
// skips them.
bool Built(const PushControl* c) { return c->mode == 0 || c->mode == 1; }

}  // namespace

// Set 3 fills slots 9 to 12. Slots already filled are skipped, so calling this again for a loaded
// set costs little.
void PushControlLoad(int32_t set) {
    set = SetOf(set);
    if (!DDraw2D || !Surf2DRender)
        FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open", nullptr);
    const DDSURFACEDESC format = SurfaceDesc2D(Surf2DRender);
    for (int32_t i = 0; i < 4; ++i) {
        SurfaceInt& slot = PushControlSurfaces[4 * set - 3 + i];
        if (slot.p) continue;
        const std::string file = Prefixes[i] + std::to_string(set) + ".ppm";
        const std::string path = std::string(DataRoot) + "\\data\\bitmap_2d\\" + file;
        slot.p = Bitmap2DLoad(DDraw2D, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
        if (!slot.p)
            FatalError("PushControlSurfaces[push_control_int_load].p!=NULL", __FILE_NAME__, __LINE__,
                       i == 0 ? "I can not load surface" : "I can not load blearsurface",
                       PlatFileOpenDetail(file.c_str()).c_str());
        // The bank owns this surface: PushButtonReleaseAll releases it and takes this count back.
        ++Surf2DTotal;
        Graph2DSurfaceUntrack(slot.p);
        const DDSURFACEDESC d = SurfaceDesc2D(slot.p);
        slot.width = int32_t(d.dwWidth);
        slot.height = int32_t(d.dwHeight);
    }
}

void PushControlsLoadAll() {
    for (int32_t set : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 14, 16, 17}) PushControlLoad(set);
}

// With another mode, such as 2, no image is made and only the mode is written; the rest of the
// record stays as the caller left it.
void PushControlSet(int32_t set, int32_t enabled, PushControl* control, ScreenRect* rect, SurfaceInt* target, int32_t k,
                    int32_t mode) {
    if (mode == 0 || mode == 1) PushControlCreate(set, enabled, control, rect, target, k);
    // Written last, because PushControlCreate zeroes the whole record, mode included.
    control->mode = mode;
}

// The record is zeroed without releasing what it held, so a button that is built again must go
// through PushControlFree first. The caller's rect supplies the centre and receives the size and
// edges.
void PushControlCreate(int32_t set, int32_t enabled, PushControl* control, ScreenRect* rect, SurfaceInt* target,
                       int32_t k) {
    set = SetOf(set);
    *control = PushControl{};
    control->enabled = enabled;
    // The target's format is read for the copies: a target without a
    // surface is the render surface from the start.
    if (!target->p) target->p = Surf2DRender;
    const int32_t first = 4 * set - 3;
    PushControlLoad(set);  // sets no page loads (10, 11, 15) load on first use
    SurfaceInt* copies[4] = {&control->normal, &control->pressed, &control->hover, &control->disabled};
    for (int32_t i = 0; i < 4; ++i) {
        const SurfaceInt& bank = PushControlSurfaces[first + i];
        *copies[i] = CreateSurfaceLike(*target, bank.width, bank.height);
        RECT whole{0, 0, bank.width, bank.height};
        // Each button blends its own copy, as the result depends on the page behind it; the bank
        // image stays as loaded for other buttons.
        CHECK_ERROR(ERRCAT_DIRECTDRAW, copies[i]->p->BltFast(0, 0, bank.p, &whole, DDBLTFAST_WAIT));
    }
    const SurfaceInt& shown = enabled ? control->normal : control->disabled;
    control->shownWidth = shown.width;
    control->shownHeight = shown.height;
    control->cx = rect->cx;
    control->cy = rect->cy;
    // The size must be in the rect before RectCentreClamp, which derives the edges from it.
    rect->width = shown.width;
    rect->height = shown.height;
    RectCentreClamp(rect);
    control->rect = *rect;
    // Leaves room for map k + 1 below: the highest k allowed makes k + 1 the last map.
    k = std::clamp(k, 0, OPACITY_MAP_COUNT - 2);
    BlendSurfaceMasked(rect->left, rect->top, rect->right, rect->bottom, target, 0, 0, 0, 0, &control->normal,
                       &control->disabled, &Opacity_Map_Surfaces[k]);
    BlendSurfaceMasked(rect->left, rect->top, rect->right, rect->bottom, target, 0, 0, 0, 0, &control->pressed,
                       &control->hover, &Opacity_Map_Surfaces[k + 1]);
    // Drawn only after both blends, which work with the page on the target; drawn earlier, the
    // button would be part of its own background.
    Draw(control, target, shown);
}

// Does not look at latched: an enabled switch gets its normal image here, and PushControlLatch
// shows its state.
void PushControlBlt(PushControl* control, SurfaceInt* target, int32_t enabled) {
    if (!Built(control)) return;
    control->enabled = enabled;
    control->step = 0;
    Draw(control, target, enabled ? control->normal : control->disabled);
}

// The state is kept even when nothing can be drawn, so a disabled switch remembers it for later.
void PushControlLatch(PushControl* control, SurfaceInt* target, int32_t on) {
    control->latched = on ? 1 : 0;
    if (!Built(control) || !control->enabled) return;
    control->step = 0;
    Draw(control, target, control->latched ? control->pressed : control->normal);
}

// Each call flips enabled itself, not just the picture, so it also decides whether
// PushControlLatch and PushControlBltAlt draw afterwards.
void PushControlBltBlink(PushControl* control, SurfaceInt* target) {
    if (!Built(control) && control->mode != 2) return;
    control->enabled = control->enabled ? 0 : 1;
    control->step = 0;
    Draw(control, target, control->enabled ? control->normal : control->disabled);
}

// Called repeatedly while the button is lit: with a target the first call shows hover, the second
// pressed, and further ones stay on pressed. A call with on at 0 returns to the picture at rest
// and restarts the sequence.
void PushControlBltAlt(PushControl* control, SurfaceInt* target, int32_t on) {
    if (!control->enabled || control->mode == 2) return;
    if (!on) {
        Draw(control, target, control->latched ? control->pressed : control->normal);
        control->step = 0;
        return;
    }
    // Only a target with its own surface moves on to pressed; drawing on the render surface by
    // default stays on hover.
    const bool given = target && target->p;
    switch (control->step) {
    case 0:
        Draw(control, target, control->hover);
        control->step = 2;
        break;
    case 2:
        if (given) {
            Draw(control, target, control->pressed);
            control->step = 1;
        } else {
            Draw(control, target, control->hover);
        }
        break;
    default: Draw(control, target, control->pressed); break;
    }
}

void PushButtonReleaseAll() {
    for (SurfaceInt& s : PushControlSurfaces)
        if (s.p) {
            s.p->Release();
            // An empty slot is what makes PushControlLoad read the file again.
            s.p = nullptr;
            if (Surf2DTotal > 0) --Surf2DTotal;
        }
}

// Only the private copies go; the bank stays for other buttons.
void PushControlFree(PushControl* control) {
    for (SurfaceInt* s : {&control->normal, &control->pressed, &control->hover, &control->disabled})
        ReleaseSurface2D(s);
}
