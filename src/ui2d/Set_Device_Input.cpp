// The menus' input channels.
#include "ui2d/Set_Device_Input.h"

#include "engine/fatal.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "ui2d/ui2d_internal.h"

int32_t MenuChannelCount = 0;

namespace {
// The channels exist only with a keyboard (a machine without one, or a
// headless script whose device list names none): the report says so rather
// than give a graphics error with no text.
[[noreturn]] void NoChannels() {
    FatalError("MenuChannelCount>0", __FILE_NAME__, __LINE__, "No input channel: the game needs a keyboard,",
               "and none was found");
}
}  // namespace

int32_t SetDeviceInput(int32_t width, int32_t height, int32_t) {
    InputInitParams params = {hInst, MainWnd, width, height};
    MenuChannelCount = TotInputInit(1, &params);
    if (MenuChannelCount <= 0) NoChannels();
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
    if (count <= 0) NoChannels();
    for (int32_t i = 0; i < count; ++i)
        if (vTotInpChn[i].Kind == CHN_KEYBOARD) {
            TotInputSetChannelMode(i, INPUT_MODE_TEXT);
            return i;
        }
    return -1;
}
