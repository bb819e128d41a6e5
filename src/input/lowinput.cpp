/*
 * Opens the keyboard, the mouse and the attached joysticks through DirectInput and reads their
 * present states. LowInputInit creates the DirectInput object and enumerates in a set order, so
 * InputDevTable holds the devices packed from index 0, with the joysticks last and next to one
 * another. Readers find their device through KbDevIndex, MouseDevIndex and JoyFirstIndex, where -1
 * means there is none. The table keeps its own reference to a device until LowInputShutdown gives
 * it back and clears the indices.
 */
#include "input/lowinput.h"

#include <cstdio>
#include <cstring>

#include "engine/error.h"
#include "engine/fatal.h"
#include "input/input_internal.h"

// Not null once initialised; LowInputInit then answers 1 without enumerating again.
IDirectInput* DInput = nullptr;
static InputDevice InputDevTable[MAX_INPUT_DEVICES];
int32_t n_inputDev = 0;
int32_t KbDevIndex = -1, MouseDevIndex = -1, JoyFirstIndex = -1, NJoysticks = 0;
JoyRangeT JoyRange = {-1000, 1000, 50};

namespace {
struct DeviceTemplate {
    GUID Guid;
    const DIDATAFORMAT* Format;
    uint32_t CoopFlags;
};

// Indexed 0 keyboard, 1 mouse, 2 joystick, also by LowInputSetCoopFlags. The joystick entry has no
// device id, since the enumeration callback fills one into a copy.
DeviceTemplate gTemplates[3] = {
    {GUID_SysKeyboard, &c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND},
    {GUID_SysMouse, &c_dfDIMouse, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND},
    {GUID{}, &c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_FOREGROUND},
};

HWND gWindow = nullptr;

int32_t LowInputReadCaps(InputDevice& dev) {
    DIDEVCAPS caps{};
    // DirectInput fails the call unless the structure states its size beforehand.
    caps.dwSize = sizeof caps;
    if (dev.Device->GetCapabilities(&caps) != DI_OK) return 0;
    dev.Type = GET_DIDEVICE_TYPE(caps.dwDevType);
    dev.Axes = caps.dwAxes;
    dev.Buttons = caps.dwButtons;
    dev.Gamepad =
        (dev.Type == DIDEVTYPE_JOYSTICK && GET_DIDEVICE_SUBTYPE(caps.dwDevType) == DIDEVTYPEJOYSTICK_GAMEPAD) ? 1 : 0;
    return 1;
}

// QueryInterface hands out a reference of its own, which the table keeps. The count goes up last,
// so an entry that fails its capability read is not counted and the next device reuses the slot.
int32_t LowInputAddDevice(IDirectInputDevice* device) {
    if (n_inputDev >= MAX_INPUT_DEVICES) return 0;
    InputDevice& e = InputDevTable[n_inputDev];
    void* second = nullptr;
    if (device->QueryInterface(IID_IDirectInputDevice2, &second) != DI_OK || !second) return 0;
    e = InputDevice{static_cast<IDirectInputDevice2*>(second), 0, 0, 0, 0};
    if (!LowInputReadCaps(e)) {
        e.Device->Release();
        e = InputDevice{};
        return 0;
    }
    ++n_inputDev;
    return 1;
}

int32_t LowInputCreateDevice(const DeviceTemplate& t) {
    if (!DInput) FatalError("DInput!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!", "Null Pointer");
    IDirectInputDevice* dev = nullptr;
    if (DInput->CreateDevice(t.Guid, &dev, nullptr) != DI_OK || !dev) return 0;
    if (dev->SetDataFormat(t.Format) != DI_OK || dev->SetCooperativeLevel(gWindow, t.CoopFlags) != DI_OK) {
        dev->Release();
        return 0;
    }
    int32_t added = LowInputAddDevice(dev);
    // Gives up the reference from CreateDevice whether or not the device was added; the table
    // holds a separate one.
    dev->Release();
    return added;
}

// Releases the newest table entry (a joystick that could not be set up).
void LowInputDropLast() {
    if (n_inputDev <= 0) return;
    InputDevice& e = InputDevTable[--n_inputDev];
    if (e.Device) {
        e.Device->Unacquire();
        e.Device->Release();
    }
    e = InputDevice{};
}

// Sets one axis, picked by its offset in DIJOYSTATE. DirectInput counts the dead zone in
// ten-thousandths of the travel: LocalInputInit asks for 50 percent, LowInputInit passes 50 * 100
// = 5000, and the stick reads centred until it is halfway out.
int32_t SetAxisProperties(IDirectInputDevice2* dev, DWORD offset) {
    DIPROPRANGE range{};
    range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), offset, DIPH_BYOFFSET};
    range.lMin = JoyRange.Min;
    range.lMax = JoyRange.Max;
    if (dev->SetProperty(DIPROP_RANGE, &range.diph) != DI_OK) return 0;
    DIPROPDWORD dead{};
    dead.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), offset, DIPH_BYOFFSET};
    dead.dwData = static_cast<DWORD>(JoyRange.DeadZone);
    return dev->SetProperty(DIPROP_DEADZONE, &dead.diph) == DI_OK;
}

// Continues the enumeration on each outcome, so one joystick that cannot be set up does not hide
// those after it. A dropped entry was the newest, which keeps the table free of gaps.
BOOL LowInputJoyEnumCallback(LPCDIDEVICEINSTANCE instance, void*) {
    DeviceTemplate t = gTemplates[2];
    t.Guid = instance->guidInstance;
    if (!LowInputCreateDevice(t)) return DIENUM_CONTINUE;
    IDirectInputDevice2* dev = InputDevTable[n_inputDev - 1].Device;
    if (!SetAxisProperties(dev, DIJOFS_X) || !SetAxisProperties(dev, DIJOFS_Y)) LowInputDropLast();
    return DIENUM_CONTINUE;
}

void LowInputEnumerate() {
    if (LowInputCreateDevice(gTemplates[0])) {
        KbDevIndex = n_inputDev - 1;
        // The buffer size has to be set while the device is not acquired, which holds here as
        // LowInputAcquireAll runs after the enumeration.
        DIPROPDWORD buf{};
        buf.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        buf.dwData = 10;
        CheckError(ERRCAT_DIRECTINPUT, InputDevTable[KbDevIndex].Device->SetProperty(DIPROP_BUFFERSIZE, &buf.diph),
                   __FILE_NAME__, __LINE__, 1);
    }
    if (LowInputCreateDevice(gTemplates[1])) MouseDevIndex = n_inputDev - 1;
    int32_t before = n_inputDev;
    CheckError(ERRCAT_DIRECTINPUT,
               DInput->EnumDevices(DIDEVTYPE_JOYSTICK, LowInputJoyEnumCallback, nullptr, DIEDFL_ATTACHEDONLY),
               __FILE_NAME__, __LINE__, 1);
    // Counted from the table rather than from the callbacks, so joysticks that failed are left
    // out.
    NJoysticks = n_inputDev - before;
    if (NJoysticks > 0) JoyFirstIndex = before;
}

void ResetIndices() {
    KbDevIndex = MouseDevIndex = JoyFirstIndex = -1;
    NJoysticks = 0;
    n_inputDev = 0;
}

// A read that finds the input lost acquires the device again, so that the
// next frame reads it.
void RegainWhenLost(HRESULT hr, IDirectInputDevice2* dev) {
    if (hr == DIERR_INPUTLOST) dev->Acquire();
}
}  // namespace

void LowInputSetJoyRange(int32_t min, int32_t max, int32_t deadZone) { JoyRange = {min, max, deadZone}; }

int32_t LowInputInit(const InputInitParams* ppfi, const JoystickSettings* pjoySet) {
    if (DInput) return 1;
    if (!ppfi || !pjoySet)
        FatalError("ppfi!=((void *)0) && pjoySet!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!",
                   "Null Pointer");
    gWindow = ppfi->Window;
    ResetIndices();
    HRESULT hr = DirectInputCreate(ppfi->Instance, 0x500, &DInput, nullptr);
    if (hr != DI_OK) {
        DInput = nullptr;
        CheckError(ERRCAT_DIRECTINPUT, hr, __FILE_NAME__, __LINE__, 1);
        return 0;
    }
    // Must precede the enumeration, which gives this range to the joystick axes.
    LowInputSetJoyRange(-pjoySet->Range, pjoySet->Range, pjoySet->DeadZonePercent * 100);
    LowInputEnumerate();
    LowInputAcquireAll(1);
    if (KbDevIndex < 0) {
        // Without a keyboard there are no channels: let go of everything so
        // that a later binding enumerates afresh instead of answering 1.
        LowInputShutdown();
        return 0;
    }
    return 1;
}

int32_t LowInputShutdown() {
    for (int32_t i = 0; i < MAX_INPUT_DEVICES; ++i) {
        InputDevice& e = InputDevTable[i];
        if (e.Device) {
            e.Device->Unacquire();
            // Releases until the count reaches 0, so a pointer to the device kept elsewhere is
            // dead afterwards.
            while (e.Device->Release() > 0) {
            }
        }
        e = InputDevice{};
    }
    if (DInput) {
        while (DInput->Release() > 0) {
        }
        DInput = nullptr;
    }
    ResetIndices();
    return 1;
}

// The size has to match the 256 bytes of the keyboard format. After a 0 the buffer is not a valid
// state; ReadKeyboardState clears it.
int32_t LowInputReadKeyboard(uint8_t* buffer, uint32_t size) {
    if (KbDevIndex < 0 || KbDevIndex >= n_inputDev) return 0;
    IDirectInputDevice2* dev = InputDevTable[KbDevIndex].Device;
    HRESULT hr = dev->GetDeviceState(size, buffer);
    if (hr < 0) {
        RegainWhenLost(hr, dev);
        return 0;
    }
    return 1;
}

// The mouse format reports relative axes: lX and lY are motion since the previous read, not a
// place on the screen.
int32_t LowInputReadMouse(DIMOUSESTATE* buffer) {
    if (MouseDevIndex < 0 || MouseDevIndex >= n_inputDev) return 0;
    IDirectInputDevice2* dev = InputDevTable[MouseDevIndex].Device;
    HRESULT hr = dev->GetDeviceState(sizeof(DIMOUSESTATE), buffer);
    if (hr < 0) {
        RegainWhenLost(hr, dev);
        return 0;
    }
    return 1;
}

// MouseChannelRead falls back on relative motion when this answers false.
bool LowInputMousePlace(int32_t* x, int32_t* y) { return PlatInputMouseTakePlace(x, y); }

int32_t LowInputReadJoystick(int32_t n, DIJOYSTATE* buffer) {
    if (JoyFirstIndex < 0 || n < 0 || n >= NJoysticks) return 0;
    int32_t index = JoyFirstIndex + n;
    if (index >= n_inputDev) return 0;
    IDirectInputDevice2* dev = InputDevTable[index].Device;
    // Some joysticks refresh their state just when polled; for the others Poll does nothing.
    dev->Poll();
    HRESULT hr = dev->GetDeviceState(sizeof(DIJOYSTATE), buffer);
    if (hr != DI_OK) {
        RegainWhenLost(hr, dev);
        return 0;
    }
    return 1;
}

int32_t LowInputGetDeviceInfo(int32_t index, InputDeviceInfo* info) {
    if (index < 0 || index >= n_inputDev)
        FatalError("index>=0 && index<n_inputDev", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
    if (index >= MAX_INPUT_DEVICES || !info) return 0;
    const InputDevice& e = InputDevTable[index];
    *info = InputDeviceInfo{e.Type, e.Axes, e.Buttons, e.Gamepad};
    return 1;
}

int32_t LowInputHasKeyboard() { return KbDevIndex >= 0 ? 1 : 0; }
int32_t LowInputHasMouse() { return MouseDevIndex >= 0 ? 1 : 0; }
int32_t LowInputJoystickCount() { return NJoysticks; }
int32_t LowInputDeviceCount() { return n_inputDev; }

void LowInputAcquireAll(int32_t flag) {
    for (int32_t i = 0; i < n_inputDev; ++i) {
        IDirectInputDevice2* dev = InputDevTable[i].Device;
        if (!dev) continue;
        if (flag) dev->Acquire();
        else dev->Unacquire();
    }
}

// Changes the template alone; a device already open keeps its level until it is created again.
int32_t LowInputSetCoopFlags(int32_t kind, uint32_t flags) {
    if (kind < 0 || kind > 2) return 0;
    gTemplates[kind].CoopFlags = flags;
    return 1;
}

void LowInputDescribe(char* text, uint32_t size) {
    if (!text || size == 0) return;
    text[0] = '\0';
    size_t used = 0;
    for (int32_t i = 0; i < n_inputDev && used < size; ++i) {
        const InputDevice& e = InputDevTable[i];
        int n = std::snprintf(text + used, size - used, "Cn %d: t: %lu; a: %lu; b: %lu  ", i,
                              static_cast<unsigned long>(e.Type), static_cast<unsigned long>(e.Axes),
                              static_cast<unsigned long>(e.Buttons));
        if (n < 0) break;
        // snprintf answers the length it wanted, not the length written, so used can pass size.
        // With size 40 and two entries of 26 characters it goes to 26 and then 52, and the loop
        // test stops before size - used could wrap.
        used += static_cast<size_t>(n);
    }
}
