// The animation page, and what both film pages share.
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "platform/smack.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/push_button.h"
#include "ui2d/smack_func.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d_internal.h"
#include "ui2d/video_pages.h"

namespace {
constexpr int32_t kCreditsVideo = 7;
ControlRow gAnimRows[3];
}  // namespace

void VideoPageEnter(ControlRow* rows, bool animationPage) {
    FreeBlearSurfaces();
    FreeOpacityMaps();
    PushButtonReleaseAll();
    FreeFonts();
    FreeMouseCursor();
    Graph2DRelease();
    if (!DDraw2D) Graph2DInit(MainWnd);
    MenuMouseChannel = SetDeviceInput(640, 480, 0);

    // Drawn straight onto the visible surface: a film page never flips.
    SurfaceInt target{Surf2DPrimary, 640, 480};
    ScreenRect rect{};
    uint32_t flags = SMACKBLIT2XINTERLACE;
    if (animationPage && AnimPageVideo == kCreditsVideo) {
        rect.cx = 320;
        rect.cy = 240;
        flags = SMACKBLIT1X;
    }
    std::memset(rows, 0, 3 * sizeof(ControlRow));
    VideoHandle = SmackPlayerOpenAnim(AnimPageVideo, 0, flags, &rect, &target);
    rows[0].object = VideoHandle;
    rows[0].kind = VideoHandle ? 5 : -1;
    rows[0].code = 1000;
    rows[0].rect = rect;

    MenuPressState = 0;
    PointerMoved = 0;
    VideoEnded = 0;
    VideoMode = 1;
}

void VideoPageCloseRows(ControlRow* rows) {
    for (int32_t i = 0; i < 3; ++i)
        if (rows[i].kind == 5 && rows[i].object && rows[i].object == VideoHandle) VideoHandle = nullptr;
    MenuFreeControls(rows, 3);
    // A row without a film (kind -1) is left alone by MenuFreeControls.
    std::memset(rows, 0, 3 * sizeof(ControlRow));
}

namespace {

void BlackTwice(IDirectDrawSurface* surface) {
    for (int i = 0; i < 2; ++i) {
        FillSurface2D(SurfaceInt{surface, 640, 480}, 0);
        Graph2DFlip();
    }
}

void AnimEnter() { VideoPageEnter(gAnimRows, true); }

void AnimRun() {
    int32_t x = 0, y = 0;
    const uint8_t buttons = GetMousePosition(&x, &y, MenuMouseChannel);
    // Escape ends the film too: without a mouse it could not be left.
    const bool done = !VideoHandle || (buttons & 1) || InputMenuBackPressed();
    if (!done) return;  // the film repeats until then
    BlackTwice(Surf2DPrimary);
    VideoMode = 0;
    ScreenPop(nullptr);
}

void AnimLeave() {
    BlackTwice(Surf2DRender);
    VideoPageCloseRows(gAnimRows);
    VideoMode = 0;
}

}  // namespace

ScreenRecord AnimPageScreen = {-1, AnimRun, AnimEnter, nullptr, nullptr, AnimLeave};
