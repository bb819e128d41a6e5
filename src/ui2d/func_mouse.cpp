// The 2D pages' pointer.
#include "ui2d/func_mouse.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "input/Totinput.h"
#include "platform/ddraw.h"
#include "platform/platfile.h"
#include "ui2d/control_rows.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/ui2d_internal.h"

// Draws the pointer into the render surface and takes it off again by means of a saved patch of
// the page. LoadMouseCursor must come first, as it makes the pictures and the patch surface. In a
// frame, EraseMouseCursor puts the patch back, the page may then change, and DrawMouseCursor saves
// a new patch before drawing over it. NothingSaved and Saved link the two calls and say whether
// there is a patch and where it belongs.
MouseAnimSurfaces lpSurfaceMouseAnim;
int32_t PointerMoved = 0;

namespace {
int32_t CursorW = 0, CursorH = 0;
SurfaceInt* Current = nullptr;
IDirectDrawSurface* RestoreTarget = nullptr;
int32_t LastX = 0, LastY = 0;
int32_t NothingSaved = 1;
RECT Saved{};  // the screen rectangle the patch came from

// Does nothing for an image already loaded. A new one is counted in Surf2DTotal, which Free
// undoes, and leaves the page table, so a page change does not release it.
void LoadImage(SurfaceInt& image, const char* file, const char* expression, const DDSURFACEDESC& format) {
    if (image.p) return;
    const std::string path = std::string(DataRoot) + "\\data\\bitmap_2d\\" + file;
    image.p = Bitmap2DLoad(DDraw2D, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    if (!image.p)
        FatalError(expression, __FILE_NAME__, __LINE__, "file not found :", PlatFileOpenDetail(path.c_str()).c_str());
    ++Surf2DTotal;
    Graph2DSurfaceUntrack(image.p);
    const DDSURFACEDESC d = SurfaceDesc2D(image.p);
    image.width = int32_t(d.dwWidth);
    image.height = int32_t(d.dwHeight);
}

void Free(SurfaceInt& s) {
    if (!s.p) return;
    s.p->Release();
    s = SurfaceInt{};
    if (Surf2DTotal > 0) --Surf2DTotal;
}

bool ValidChannel(int32_t channel) { return channel >= 0 && channel < TotInputChannelCount() && TotInputCurrent; }
}  // namespace

void LoadMouseCursor(const char*, int32_t) {
    if (!DDraw2D || !Surf2DRender)
        FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open", nullptr);
    RestoreTarget = Surf2DRender;
    MouseAnimSurfaces& m = lpSurfaceMouseAnim;
    const DDSURFACEDESC format = SurfaceDesc2D(Surf2DRender);
    LoadImage(m.MouseUp, "mouseup.ppm", "lpSurfaceMouseAnim.MouseUp.p!=NULL", format);
    LoadImage(m.MouseDown, "mousedwn.ppm", "lpSurfaceMouseAnim.MouseDown.p!=NULL", format);
    // Both pictures are cut by the size of MouseUp, so MouseDown has to be at least as large.
    CursorW = m.MouseUp.width;
    CursorH = m.MouseUp.height;
    if (!m.MouseRetry.p) {
        // The patch surface takes its size and pixel format from MouseUp, whose format was asked
        // for from the render surface, because BltFast does not convert formats.
        DDSURFACEDESC d = SurfaceDesc2D(m.MouseUp.p);
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw2D->CreateSurface(&d, &m.MouseRetry.p, nullptr));
        if (!m.MouseRetry.p)
            FatalError("lpSurfaceMouseAnim.MouseRetry.p!=NULL", __FILE_NAME__, __LINE__, nullptr, nullptr);
        ++Surf2DTotal;
        m.MouseRetry.width = CursorW;
        m.MouseRetry.height = CursorH;
        FillSurface2D(m.MouseRetry, 0);
        // Black pixels of the cursor pictures are left out when DrawMouseCursor blits with the
        // source colour key.
        DDCOLORKEY black{0, 0};
        for (SurfaceInt* s : {&m.MouseUp, &m.MouseDown, &m.MouseRetry})
            CHECK_ERROR(ERRCAT_DIRECTDRAW, s->p->SetColorKey(DDCKEY_SRCBLT, &black));
        PointerMoved = 0;
    }
    // Also done when everything was loaded before, so each call starts with the raised cursor and
    // no patch.
    Current = &m.MouseUp;
    NothingSaved = 1;
}

void FreeMouseCursor() {
    Free(lpSurfaceMouseAnim.MouseRetry);
    Free(lpSurfaceMouseAnim.MouseDown);
    Free(lpSurfaceMouseAnim.MouseUp);
    // The patch went with its surface: a later erase has nothing to put back.
    NothingSaved = 1;
    Current = nullptr;
    RestoreTarget = nullptr;
}

uint8_t GetMousePosition(int32_t* x, int32_t* y, int32_t channel) {
    if (!ValidChannel(channel)) return 0;
    const TotInputData record = TotInputCurrent[channel];
    *x = record.X;
    *y = record.Y;
    // Compared with the place where the cursor was last drawn, not last read, so repeated reads
    // before a draw give the same answer.
    PointerMoved = record.X != LastX || record.Y != LastY;
    return record.Action;
}

void SetMousePosition(const int32_t* x, const int32_t* y, int32_t channel) {
    if (!ValidChannel(channel)) return;
    // Starts from the channel's current record, so the buttons and other fields go back unchanged.
    TotInputData record = TotInputCurrent[channel];
    record.X = *x;
    record.Y = *y;
    TotInputSetData(channel, &record);
}

void EraseMouseCursor() {
    if (NothingSaved || !RestoreTarget || !lpSurfaceMouseAnim.MouseRetry.p) return;
    // Copied without a colour key, so black pixels of the page are restored too.
    RECT patch{0, 0, Saved.right - Saved.left, Saved.bottom - Saved.top};
    RestoreTarget->BltFast(DWORD(Saved.left), DWORD(Saved.top), lpSurfaceMouseAnim.MouseRetry.p, &patch,
                           DDBLTFAST_WAIT);
}

void DrawMouseCursor(int32_t x, int32_t y, SurfaceInt source) {
    MouseAnimSurfaces& m = lpSurfaceMouseAnim;
    if (!m.MouseUp.p || !m.MouseRetry.p || !source.p || !Surf2DRender) return;
    if (MenuPressActive == 0) Current = &m.MouseUp;
    else if (MenuPressState == 1) Current = &m.MouseDown;
    if (!Current || !Current->p) Current = &m.MouseUp;
    // The part on the screen (and on the source): nothing beyond the right
    // or bottom edge, the part left of or above the screen cut off.
    const DDSURFACEDESC s = SurfaceDesc2D(source.p);
    // The source bounds count as well, because the patch is read from it at screen coordinates.
    // With a cursor 32 wide, x = 630 gives right = 640 and part columns 0 to 10; x = -3 gives left
    // = 0 and part columns 3 to 32, ends exclusive.
    const int32_t right = std::min({x + CursorW, 640, int32_t(s.dwWidth)});
    const int32_t bottom = std::min({y + CursorH, 480, int32_t(s.dwHeight)});
    const int32_t left = std::max(x, 0), top = std::max(y, 0);
    if (right <= left || bottom <= top) {
        // Nothing will be drawn, so the old patch must not be put back by the next erase.
        NothingSaved = 1;
        return;
    }
    Saved = RECT{left, top, right, bottom};
    const DWORD key = (s.dwFlags & DDSD_CKSRCBLT) ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
    m.MouseRetry.p->BltFast(0, 0, source.p, &Saved, key | DDBLTFAST_WAIT);
    RECT part{left - x, top - y, right - x, bottom - y};
    CHECK_ERROR(ERRCAT_DIRECTDRAW, Surf2DRender->BltFast(DWORD(left), DWORD(top), Current->p, &part,
                                                         DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
    NothingSaved = 0;
    LastX = x;
    LastY = y;
}

void ClearMouseBackground(int32_t flag) {
    if (flag && lpSurfaceMouseAnim.MouseRetry.p) FillSurface2D(lpSurfaceMouseAnim.MouseRetry, 0);
}

// Drops the pointers without Release and leaves Surf2DTotal alone; surfaces still in use go
// through FreeMouseCursor.
void MouseCursorReset() {
    lpSurfaceMouseAnim = MouseAnimSurfaces{};
    PointerMoved = 0;
    CursorW = CursorH = 0;
    Current = nullptr;
    RestoreTarget = nullptr;
    LastX = LastY = 0;
    NothingSaved = 1;
    Saved = RECT{};
}
