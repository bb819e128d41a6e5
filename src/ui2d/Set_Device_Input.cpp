// The menus' input channels.
#include "ui2d/Set_Device_Input.h"

#include "engine/error.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "input/kbread.h"

int32_t MenuChannelCount = 0;

int32_t SetDeviceInput(int32_t width, int32_t height, int32_t) {
    InputInitParams params = {hInst, MainWnd, width, height};
    MenuChannelCount = TotInputInit(1, &params);
    if (MenuChannelCount <= 0) {
        CHECK_ERROR(ERRCAT_DIRECTDRAW, 1);
        return -1;
    }
    TotInputSetModeAll(INPUT_MODE_MENU);
    int32_t mouse = -1;
    for (int32_t i = 0; i < MenuChannelCount; ++i)
        if (mouse < 0 && vTotInpChn[i].Kind == CHN_MOUSE) mouse = i;
    for (int32_t i = 0; i < MenuChannelCount; ++i) TotInputEnable(i, 3);
    return mouse;
}

void SetMenuInputMode(int32_t channel) {
    if (channel < 0 || channel >= TotInputChannelCount()) return;
    TotInputSetModeAll(INPUT_MODE_MENU);
    TotInputEnable(channel, 1);
}

int32_t SetKeyboardTextMode(int32_t) {
    const int32_t count = TotInputChannelCount();
    if (count <= 0) {
        CHECK_ERROR(ERRCAT_DIRECTDRAW, 1);
        return -1;
    }
    for (int32_t i = 0; i < count; ++i)
        if (vTotInpChn[i].Kind == CHN_KEYBOARD) {
            TotInputSetChannelMode(i, INPUT_MODE_TEXT);
            return i;
        }
    return -1;
}
