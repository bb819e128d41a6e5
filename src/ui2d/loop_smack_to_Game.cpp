// The film-then-match page: the venue's film, then the match.
#include <cstring>

#include "engine/error.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/func_mouse.h"
#include "ui2d/smack_func.h"
#include "ui2d/video_pages.h"

namespace {
ControlRow gRows[3];

void Enter() { VideoPageEnter(gRows, false); }

void Run() {
    if (FadeState != 0) return;
    int32_t x = 0, y = 0;
    const uint8_t buttons = GetMousePosition(&x, &y, MenuMouseChannel);
    if (!VideoHandle) VideoEnded = 1;
    if (!(buttons & 1) && !VideoEnded) return;
    VideoMode = 0;
    for (int i = 0; i < 2; ++i) {
        FillSurface2D(SurfaceInt{Surf2DPrimary, 640, 480}, 0);
        Graph2DFlip();
    }
    TotInputShutdown();
    MenuMouseChannel = SetDeviceInput(ScreenWidth, ScreenHeight, 0);
    if (VideoMatchNext) ScreenPush(VideoMatchNext);
    else ScreenPop(nullptr);
}

// The match is pushed: the 2D mode goes, the display takes the match's size.
void Suspend() {
    VideoPageCloseRows(gRows);
    FreeMouseCursor();
    if (DDraw2D) CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw2D->SetDisplayMode(ScreenWidth, ScreenHeight, 16, 0, 0));
    Graph2DRelease();
    VideoMode = 0;
}

void Leave() {
    // Left without the match (nothing else leaves it now): the film still goes.
    VideoPageCloseRows(gRows);
    VideoMode = 0;
}
}  // namespace

ScreenRecord* VideoMatchNext = nullptr;
ScreenRecord VideoMatchScreen = {-1, Run, Enter, Suspend, nullptr, Leave};
