// Our own DirectInput-shaped layer (version 5): the input object, its devices
// (system keyboard, system mouse, attached joysticks), data formats,
// cooperative levels, the range and dead-zone properties, acquiring and the
// device states. On the headless backend the devices are virtual: their
// state is set by the input script (platform/inputscript.h) or by tests
// through the Plat* calls at the end of this header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

using SHORT = int16_t;

// Identifiers of devices, interfaces and properties (GUID from win32.h).
// Only their identity matters; the values are our own.
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const GUID IID_IDirectInputDevice2;
extern const GUID DIPROP_BUFFERSIZE;
extern const GUID DIPROP_RANGE;
extern const GUID DIPROP_DEADZONE;

// Result codes (0 success; failures negative as 32-bit values).
constexpr HRESULT DI_OK = 0;
constexpr HRESULT DI_NOEFFECT = 1;
constexpr HRESULT DI_PROPNOEFFECT = 1;
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT DIERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);

constexpr DWORD DIRECTINPUT_VERSION = 0x0500;

// Device types: low byte the type, bits 8-15 the subtype.
constexpr DWORD DIDEVTYPE_DEVICE = 1;
constexpr DWORD DIDEVTYPE_MOUSE = 2;
constexpr DWORD DIDEVTYPE_KEYBOARD = 3;
constexpr DWORD DIDEVTYPE_JOYSTICK = 4;
constexpr DWORD DIDEVTYPEJOYSTICK_TRADITIONAL = 2;
constexpr DWORD DIDEVTYPEJOYSTICK_GAMEPAD = 4;
inline DWORD GET_DIDEVICE_TYPE(DWORD t) { return t & 0xFF; }
inline DWORD GET_DIDEVICE_SUBTYPE(DWORD t) { return (t >> 8) & 0xFF; }

constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

constexpr DWORD DISCL_EXCLUSIVE = 0x1;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
constexpr DWORD DISCL_FOREGROUND = 0x4;
constexpr DWORD DISCL_BACKGROUND = 0x8;

// Device states as GetDeviceState fills them.
struct DIMOUSESTATE {
    LONG lX, lY, lZ;
    BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

struct DIJOYSTATE {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80);
static_assert(offsetof(DIJOYSTATE, rgbButtons) == 48);

constexpr DWORD DIJOFS_X = offsetof(DIJOYSTATE, lX);
constexpr DWORD DIJOFS_Y = offsetof(DIJOYSTATE, lY);
constexpr DWORD DIJOFS_Z = offsetof(DIJOYSTATE, lZ);

// Data formats: which state layout a device reports.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwKind;  // 0 keyboard, 1 mouse, 2 joystick
};
extern const DIDATAFORMAT c_dfDIKeyboard;
extern const DIDATAFORMAT c_dfDIMouse;
extern const DIDATAFORMAT c_dfDIJoystick;

// Properties.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};
struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
};

struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
};

struct DIDEVICEINSTANCE {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[260];
    char tszProductName[260];
};
using LPCDIDEVICEINSTANCE = const DIDEVICEINSTANCE*;
using LPDIENUMDEVICESCALLBACK = BOOL (*)(LPCDIDEVICEINSTANCE instance, void* ref);

class IDirectInputDevice {
public:
    virtual HRESULT QueryInterface(REFGUID iid, void** out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND wnd, DWORD flags) = 0;
    virtual HRESULT SetProperty(REFGUID prop, const DIPROPHEADER* header) = 0;
    virtual HRESULT GetProperty(REFGUID prop, DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    virtual ~IDirectInputDevice() = default;
};

class IDirectInputDevice2 : public IDirectInputDevice {
public:
    virtual HRESULT Poll() = 0;
};

class IDirectInput {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDevice** out, void* outer) = 0;
    virtual HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD flags) = 0;

protected:
    virtual ~IDirectInput() = default;
};

HRESULT DirectInputCreate(HINSTANCE instance, DWORD version, IDirectInput** out, void* outer);

// Key codes of the keyboard state (index into the 256-byte state).
// clang-format off
enum : uint8_t {
    DIK_ESCAPE = 0x01, DIK_1 = 0x02, DIK_2 = 0x03, DIK_3 = 0x04, DIK_4 = 0x05, DIK_5 = 0x06, DIK_6 = 0x07,
    DIK_7 = 0x08, DIK_8 = 0x09, DIK_9 = 0x0A, DIK_0 = 0x0B, DIK_MINUS = 0x0C, DIK_EQUALS = 0x0D,
    DIK_BACK = 0x0E, DIK_TAB = 0x0F, DIK_Q = 0x10, DIK_W = 0x11, DIK_E = 0x12, DIK_R = 0x13, DIK_T = 0x14,
    DIK_Y = 0x15, DIK_U = 0x16, DIK_I = 0x17, DIK_O = 0x18, DIK_P = 0x19, DIK_LBRACKET = 0x1A,
    DIK_RBRACKET = 0x1B, DIK_RETURN = 0x1C, DIK_LCONTROL = 0x1D, DIK_A = 0x1E, DIK_S = 0x1F, DIK_D = 0x20,
    DIK_F = 0x21, DIK_G = 0x22, DIK_H = 0x23, DIK_J = 0x24, DIK_K = 0x25, DIK_L = 0x26, DIK_SEMICOLON = 0x27,
    DIK_APOSTROPHE = 0x28, DIK_GRAVE = 0x29, DIK_LSHIFT = 0x2A, DIK_BACKSLASH = 0x2B, DIK_Z = 0x2C,
    DIK_X = 0x2D, DIK_C = 0x2E, DIK_V = 0x2F, DIK_B = 0x30, DIK_N = 0x31, DIK_M = 0x32, DIK_COMMA = 0x33,
    DIK_PERIOD = 0x34, DIK_SLASH = 0x35, DIK_RSHIFT = 0x36, DIK_MULTIPLY = 0x37, DIK_LMENU = 0x38,
    DIK_SPACE = 0x39, DIK_CAPITAL = 0x3A, DIK_F1 = 0x3B, DIK_F2 = 0x3C, DIK_F3 = 0x3D, DIK_F4 = 0x3E,
    DIK_F5 = 0x3F, DIK_F6 = 0x40, DIK_F7 = 0x41, DIK_F8 = 0x42, DIK_F9 = 0x43, DIK_F10 = 0x44,
    DIK_NUMLOCK = 0x45, DIK_SCROLL = 0x46, DIK_NUMPAD7 = 0x47, DIK_NUMPAD8 = 0x48, DIK_NUMPAD9 = 0x49,
    DIK_SUBTRACT = 0x4A, DIK_NUMPAD4 = 0x4B, DIK_NUMPAD5 = 0x4C, DIK_NUMPAD6 = 0x4D, DIK_ADD = 0x4E,
    DIK_NUMPAD1 = 0x4F, DIK_NUMPAD2 = 0x50, DIK_NUMPAD3 = 0x51, DIK_NUMPAD0 = 0x52, DIK_DECIMAL = 0x53,
    DIK_F11 = 0x57, DIK_F12 = 0x58, DIK_F13 = 0x64, DIK_F14 = 0x65, DIK_F15 = 0x66, DIK_KANA = 0x70,
    DIK_CONVERT = 0x79, DIK_NOCONVERT = 0x7B, DIK_YEN = 0x7D, DIK_NUMPADEQUALS = 0x8D,
    DIK_CIRCUMFLEX = 0x90, DIK_AT = 0x91, DIK_COLON = 0x92, DIK_UNDERLINE = 0x93, DIK_KANJI = 0x94,
    DIK_STOP = 0x95, DIK_AX = 0x96, DIK_UNLABELED = 0x97, DIK_NUMPADENTER = 0x9C, DIK_RCONTROL = 0x9D,
    DIK_NUMPADCOMMA = 0xB3, DIK_DIVIDE = 0xB5, DIK_SYSRQ = 0xB7, DIK_RMENU = 0xB8, DIK_HOME = 0xC7,
    DIK_UP = 0xC8, DIK_PRIOR = 0xC9, DIK_LEFT = 0xCB, DIK_RIGHT = 0xCD, DIK_END = 0xCF, DIK_DOWN = 0xD0,
    DIK_NEXT = 0xD1, DIK_INSERT = 0xD2, DIK_DELETE = 0xD3, DIK_LWIN = 0xDB, DIK_RWIN = 0xDC, DIK_APPS = 0xDD,
};
// clang-format on

// Every key code the keyboard defines with its name (without the prefix),
// in code order; 120 entries.
struct DikName {
    uint8_t Code;
    const char* Name;
};
// The code of a key name (case-insensitive), 0 when unknown.
int DikFromName(const char* name);

// ---- The headless machine's input devices (backend, input script, tests) ----

struct PlatJoystickDesc {
    bool Gamepad = false;
    int32_t Axes = 2;
    int32_t Buttons = 8;
};

// Back to the default machine: a keyboard and a mouse, nothing held, caps
// lock off, no joystick. Existing device objects keep working.
void PlatInputReset();
// The devices the next enumeration finds. Device objects of a device that is
// no longer present report lost input.
void PlatInputSetDevices(bool keyboard, bool mouse, const PlatJoystickDesc* joysticks, int32_t nJoysticks);
// A pad plugged in while running takes the lowest empty joystick slot and
// answers its number; pulling it empties that slot only (its device objects
// report lost input until a pad fills the slot again), so the other pads keep
// their numbers and their state.
int32_t PlatInputAttachJoystick(const PlatJoystickDesc& desc);
void PlatInputDetachJoystick(int32_t n);
// Caps lock as the real keyboard has it (a window backend reads it from the
// system when the game starts or gets the focus back).
void PlatInputSetCapsLock(bool on);
bool PlatInputHasKeyboard();
bool PlatInputHasMouse();
// Pads plugged in now; PlatInputJoystick is null for an empty slot.
int32_t PlatInputJoystickCount();
const PlatJoystickDesc* PlatInputJoystick(int32_t n);
// Key down or up (a down of CAPITAL toggles caps lock). A key, mouse button
// or joystick button that goes down reads as down at the next read of each
// acquired device object, even when it is up again before that read: a
// click shorter than a frame still counts once.
void PlatInputKey(uint8_t code, bool down);
// Presses not read yet are forgotten: the window lost the focus, and
// nothing pressed then is reported afterwards.
void PlatInputDropPresses();
// Mouse motion adds to the deltas of the next read.
void PlatInputMouseMove(int32_t dx, int32_t dy, int32_t dz);
// The system's pointer stands at (x, y) of the game's picture: a pointer
// that moves by absolute positions (a window's pointer, a tablet, a
// virtual machine's) places the menu pointer there at its next read.
void PlatInputMousePlace(int32_t x, int32_t y);
// The place given since the last call (false: none), which it takes.
bool PlatInputMouseTakePlace(int32_t* x, int32_t* y);
void PlatInputMouseButton(int32_t button, bool down);
// Joystick position per axis in thousandths of full deflection (-1000..1000);
// reads scale it to the device's range with its dead zone.
void PlatInputJoyAxes(int32_t n, int32_t x, int32_t y);
void PlatInputJoyButton(int32_t n, int32_t button, bool down);
// Input loss: every acquired device object of the device (0 keyboard,
// 1 mouse, 2 joystick n) is unacquired and its next read says so.
void PlatInputLose(int32_t kind, int32_t n);
// Device objects alive now (tests check that everything was released).
int32_t PlatInputLiveDevices();
// Whether a DirectInput object is alive.
bool PlatInputObjectAlive();
