// The lowest input layer: the one DirectInput object and the devices found
// at creation (keyboard first, then the mouse, then the attached joysticks),
// and the raw reads of their states. Everything above works on channel
// numbers and never sees a DirectInput interface.
#pragma once
#include <cstdint>

#include "platform/dinput.h"

constexpr int32_t MAX_INPUT_DEVICES = 16;

struct InputDevice {
    IDirectInputDevice2* Device;
    uint32_t Type;  // 2 mouse, 3 keyboard, 4 joystick
    uint32_t Axes;
    uint32_t Buttons;
    uint32_t Gamepad;  // 1: a joystick of the gamepad subtype
};

struct InputInitParams {
    HINSTANCE Instance;
    HWND Window;
    int32_t ScreenWidth;
    int32_t ScreenHeight;
};

struct JoystickSettings {
    int32_t Range;
    int32_t DeadZonePercent;
};

struct JoyRangeT {
    int32_t Min;
    int32_t Max;
    int32_t DeadZone;  // hundredths of a percent
};

struct InputDeviceInfo {
    uint32_t Type;
    uint32_t Axes;
    uint32_t Buttons;
    uint32_t Gamepad;
};

int32_t LowInputInit(const InputInitParams* ppfi, const JoystickSettings* pjoySet);
int32_t LowInputShutdown();
int32_t LowInputReadKeyboard(uint8_t* buffer, uint32_t size);
int32_t LowInputReadMouse(DIMOUSESTATE* buffer);
// Where the system's pointer was placed since the last call, in the game's
// picture (false when it was not: it moved by relative motion, or not at all).
bool LowInputMousePlace(int32_t* x, int32_t* y);
int32_t LowInputReadJoystick(int32_t n, DIJOYSTATE* buffer);
int32_t LowInputGetDeviceInfo(int32_t index, InputDeviceInfo* info);
int32_t LowInputHasKeyboard();
int32_t LowInputHasMouse();
int32_t LowInputJoystickCount();
int32_t LowInputDeviceCount();
void LowInputAcquireAll(int32_t flag);
int32_t LowInputSetCoopFlags(int32_t kind, uint32_t flags);
void LowInputSetJoyRange(int32_t min, int32_t max, int32_t deadZone);
// Debugging: "Cn %d: t: %lu; a: %lu; b: %lu  " for each device, into text.
void LowInputDescribe(char* text, uint32_t size);
