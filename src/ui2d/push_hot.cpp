// Hot buttons.
#include "ui2d/push_hot.h"

#include <algorithm>
#include <cstring>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "platform/ddraw.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d_internal.h"

namespace {

// Prepares highlight pictures for text rows and draws them on demand. PushHotCreate picks a bank
// image by kind, centres the row on the page and blends private copies with the background, so
// PushHotDraw has only to blit one while the button is active. Kinds 1, 2 and 5 have no images and
// keep just their position. The BlearSurfaces bank must be loaded before a kind with images is
// created. PushHotBlit also serves the push buttons and the selectable areas.
bool HasImages(int32_t kind) { return kind == 0 || kind == 3 || kind == 4 || kind == 6 || kind == 7; }
// These kinds take two neighbouring bank entries, kind for unlit and kind + 1 for lit: 0 and 1, or
// 4 and 5.
bool TwoImages(int32_t kind) { return kind == 0 || kind == 4; }

// Opacity map of each kind's rows.
int32_t MapOf(int32_t kind) {
    // Asked only for kinds that passed HasImages, so the default case stands for kind 7.
    switch (kind) {
    case 0: return 4;
    case 3: return 5;
    case 4: return 6;
    case 6: return 7;
    default: return 8;
    }
}

// The bank image into a new button image, as much of it as fits.
void CopyBank(const SurfaceInt& bank, SurfaceInt& image) {
    if (!bank.p || !image.p) return;
    // The button has the size of its first bank image; the second may differ, and BltFast would
    // not clip it.
    RECT r{0, 0, std::min(bank.width, image.width), std::min(bank.height, image.height)};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, image.p->BltFast(0, 0, bank.p, &r, DDBLTFAST_WAIT));
}

}  // namespace

// Zeroes the record without releasing its surfaces: call PushHotFree before creating over a used
// one.
void PushHotCreate(int32_t kind, int32_t active, PushHot* hot, ScreenRect* rect, SurfaceInt* target) {
    kind = std::clamp(kind, 0, 7);
    *hot = PushHot{};
    hot->active = active;
    hot->cx = hot->x = rect->cx;
    hot->cy = hot->y = rect->cy;
    // The edges stay 0, which leaves an empty rectangle for hit tests, and the caller's rect is
    // not changed.
    if (!HasImages(kind)) return;
    const SurfaceInt& bank = BlearSurfaces[kind];
    if (!bank.p)
        FatalError("BlearSurfaces[num_item].p!=NULL", __FILE_NAME__, __LINE__, "The file Up Blear mask is not loaded",
                   nullptr);
    hot->width = hot->imageWidth = bank.width;
    hot->height = hot->imageHeight = bank.height;
    rect->width = bank.width;
    rect->height = bank.height;
    RectCentreClamp(rect);
    hot->left = rect->left;
    hot->top = rect->top;
    hot->right = rect->right;
    hot->bottom = rect->bottom;
    hot->state = 0;
    // Written into the caller's record, so it keeps the render surface afterwards. The new
    // surfaces take their pixel format from it.
    if (!target->p) target->p = Surf2DRender;

    if (TwoImages(kind)) {
        hot->first = CreateSurfaceLike(*target, hot->width, hot->height);
        hot->second = CreateSurfaceLike(*target, hot->width, hot->height);
        CopyBank(bank, hot->first);
        CopyBank(BlearSurfaces[kind + 1], hot->second);
        BlendSurfaceMasked(hot->left, hot->top, hot->right, hot->bottom, target, 0, 0, 0, 0, &hot->first, &hot->second,
                           &Opacity_Map_Surfaces[MapOf(kind)]);
    } else {
        hot->spare = CreateSurfaceLike(*target, hot->width, hot->height);
        hot->first = CreateSurfaceLike(*target, hot->width, hot->height);
        CopyBank(bank, hot->first);
        BlendOpacityMapAlt(hot->left, hot->top, hot->right, hot->bottom, target, 0, 0, 0, 0, &hot->first,
                           &Opacity_Map_Surfaces[MapOf(kind)]);
    }
}

void PushHotDraw(PushHot* hot, SurfaceInt* target, int32_t image, int32_t) {
    if (!hot->active) return;
    SurfaceInt render{Surf2DRender, 640, 480};
    SurfaceInt* dest = target && target->p ? target : &render;
    // Kinds without the image (no second image for kinds 3, 6, 7; none at
    // all for 1, 2, 5) draw nothing.
    const SurfaceInt* picture = image == 0 ? &hot->first : image == 1 ? &hot->second : nullptr;
    if (!picture || !picture->p) return;
    // The edges may have been cut by the screen; the blit then shows the left and top part of the
    // picture.
    PushHotBlit(hot->left, hot->top, hot->right, hot->bottom, *picture, dest, 0, 0);
}

// Leaves active and the edges as they were, so the row can still be hit-tested.
void PushHotFree(PushHot* hot) {
    ReleaseSurface2D(&hot->spare);
    ReleaseSurface2D(&hot->further);
    ReleaseSurface2D(&hot->second);
    ReleaseSurface2D(&hot->first);
}

// A value other than 1 becomes 1, so 2, which PushHotDraw treats as active, stays active.
void PushHotToggle(PushHot* hot) { hot->active = hot->active == 1 ? 0 : 1; }

// Only exactly 1 switches the button on, unlike PushHotCreate, which stores the value as given.
void PushHotSetActive(PushHot* hot, int32_t flag) { hot->active = flag == 1 ? 1 : 0; }

void PushHotBlit(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt source, SurfaceInt* dest, int32_t,
                 int32_t) {
    // An empty rectangle is skipped here because BltFast would report it as an error.
    if (!source.p || !dest || !dest->p || right <= left || bottom <= top) return;
    // Always from the source's origin: edges 100, 50, 180, 74 copy its first 80 x 24 pixels. The
    // source must be at least that large.
    RECT r{0, 0, right - left, bottom - top};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, dest->p->BltFast(DWORD(left), DWORD(top), source.p, &r, DDBLTFAST_WAIT));
}
