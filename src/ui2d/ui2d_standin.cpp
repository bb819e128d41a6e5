// Provisional: the 2D interface toolkit replaces these.
#include "engine/error.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "ui2d/ui2d.h"

int32_t VideoMode = 0;
SmackHandle* VideoHandle = nullptr;
int32_t AnimPageVideo = 0;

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
void HoverTimerStart() {}
void FreeMouseCursor() {}
