// Provisional: the 2D interface toolkit replaces these.
#include <cstdio>

#include "engine/error.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "ui2d/ui2d.h"

int32_t VideoMode = 0;
SmackHandle* VideoCurrent = nullptr;
int32_t VideoPageClip = 0;

// Binds the input channels for the main window and a screen of the given
// size: every channel reads in menu mode, enabled as the toolkit enables
// them; answers the first mouse channel, -1 when there is none.
int32_t SetDeviceInput(int32_t width, int32_t height, int32_t) {
    InputInitParams params = {hInst, MainWnd, width, height};
    int32_t n = TotInputInit(1, &params);
    int32_t mouse = -1;
    for (int32_t i = 0; i < n; ++i) {
        TotInputSetChannelMode(i, INPUT_MODE_MENU);
        TotInputEnable(i, 3);
        if (mouse < 0 && vTotInpChn[i].Kind == CHN_MOUSE) mouse = i;
    }
    return mouse;
}
// A whole-surface colour fill: the 2D mode and the 3D device clear their
// screens with it.
void FillSurface2D(SurfaceInt surface, uint32_t colour) {
    if (!surface.Surface) return;
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = colour;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface.Surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}
void HoverTimerStart() {}
void SmackPlayerStep(SmackHandle*) {}

void DebugSurfaceCount() {
    char line[160];
    std::snprintf(line, sizeof line, "numero di superfici ancora in memoria Total: %d NSurfaces %d differenza : %d\n",
                  Surf2DTotal, NSurfaces2D, Surf2DTotal - NSurfaces2D);
    OutputDebugString(line);
}

// Draws nothing; it only says which level it was given, so the fade machine's
// choice of receiver can be seen.
void Fade2DStep(float level) {
    char line[48];
    std::snprintf(line, sizeof line, "Fade2DStep %.4f\n", static_cast<double>(level));
    OutputDebugString(line);
}
void FreeMouseCursor() {}
