// The headless DirectInput: virtual keyboard, mouse and joysticks whose state
// the input script and the tests set; device objects read that state.
#include "platform/dinput.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// Holds one shared machine record that the PlatInput functions write and that device objects read
// in GetDeviceState. Held keys, buttons and stick positions live in that record, while presses and
// mouse motion are also sent through the list of live devices, so each acquired object has its own
// unread latches and deltas. A reader goes from DirectInputCreate through EnumDevices or
// CreateDevice to a device, which needs SetDataFormat before Acquire and Acquire before a read.
// When a device is lost, a read answers DIERR_INPUTLOST once, and the reader must then acquire it
// again.
const GUID GUID_SysKeyboard = {0x7155A001u, 0x51E1, 0x4B10, {0x9A, 0x01, 0, 0, 0, 0, 0, 1}};
const GUID GUID_SysMouse = {0x7155A001u, 0x51E1, 0x4B10, {0x9A, 0x01, 0, 0, 0, 0, 0, 2}};
const GUID IID_IDirectInputDevice2 = {0x7155A002u, 0x51E1, 0x4B10, {0x9A, 0x02, 0, 0, 0, 0, 0, 1}};
const GUID DIPROP_BUFFERSIZE = {0x7155A003u, 0x51E1, 0x4B10, {0x9A, 0x03, 0, 0, 0, 0, 0, 1}};
const GUID DIPROP_RANGE = {0x7155A003u, 0x51E1, 0x4B10, {0x9A, 0x03, 0, 0, 0, 0, 0, 4}};
const GUID DIPROP_DEADZONE = {0x7155A003u, 0x51E1, 0x4B10, {0x9A, 0x03, 0, 0, 0, 0, 0, 5}};

// The last value of each format is the device kind that SetDataFormat compares with its own, and
// the third is the exact size GetDeviceState asks for with that kind.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, 256, 0};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 2, sizeof(DIMOUSESTATE), 1};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 1, sizeof(DIJOYSTATE), 2};

// clang-format off
static const DikName DikNames[] = {
    {0x01, "ESCAPE"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"},
    {0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "MINUS"}, {0x0D, "EQUALS"}, {0x0E, "BACK"},
    {0x0F, "TAB"}, {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"},
    {0x16, "U"}, {0x17, "I"}, {0x18, "O"}, {0x19, "P"}, {0x1A, "LBRACKET"}, {0x1B, "RBRACKET"},
    {0x1C, "RETURN"}, {0x1D, "LCONTROL"}, {0x1E, "A"}, {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"},
    {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"}, {0x27, "SEMICOLON"}, {0x28, "APOSTROPHE"},
    {0x29, "GRAVE"}, {0x2A, "LSHIFT"}, {0x2B, "BACKSLASH"}, {0x2C, "Z"}, {0x2D, "X"}, {0x2E, "C"},
    {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, "COMMA"}, {0x34, "PERIOD"}, {0x35, "SLASH"},
    {0x36, "RSHIFT"}, {0x37, "MULTIPLY"}, {0x38, "LMENU"}, {0x39, "SPACE"}, {0x3A, "CAPITAL"}, {0x3B, "F1"},
    {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"}, {0x42, "F8"},
    {0x43, "F9"}, {0x44, "F10"}, {0x45, "NUMLOCK"}, {0x46, "SCROLL"}, {0x47, "NUMPAD7"}, {0x48, "NUMPAD8"},
    {0x49, "NUMPAD9"}, {0x4A, "SUBTRACT"}, {0x4B, "NUMPAD4"}, {0x4C, "NUMPAD5"}, {0x4D, "NUMPAD6"},
    {0x4E, "ADD"}, {0x4F, "NUMPAD1"}, {0x50, "NUMPAD2"}, {0x51, "NUMPAD3"}, {0x52, "NUMPAD0"},
    {0x53, "DECIMAL"}, {0x57, "F11"}, {0x58, "F12"}, {0x64, "F13"}, {0x65, "F14"}, {0x66, "F15"},
    {0x70, "KANA"}, {0x79, "CONVERT"}, {0x7B, "NOCONVERT"}, {0x7D, "YEN"}, {0x8D, "NUMPADEQUALS"},
    {0x90, "CIRCUMFLEX"}, {0x91, "AT"}, {0x92, "COLON"}, {0x93, "UNDERLINE"}, {0x94, "KANJI"},
    {0x95, "STOP"}, {0x96, "AX"}, {0x97, "UNLABELED"}, {0x9C, "NUMPADENTER"}, {0x9D, "RCONTROL"},
    {0xB3, "NUMPADCOMMA"}, {0xB5, "DIVIDE"}, {0xB7, "SYSRQ"}, {0xB8, "RMENU"}, {0xC7, "HOME"}, {0xC8, "UP"},
    {0xC9, "PRIOR"}, {0xCB, "LEFT"}, {0xCD, "RIGHT"}, {0xCF, "END"}, {0xD0, "DOWN"}, {0xD1, "NEXT"},
    {0xD2, "INSERT"}, {0xD3, "DELETE"}, {0xDB, "LWIN"}, {0xDC, "RWIN"}, {0xDD, "APPS"},
};
// clang-format on
static const int NDikNames = static_cast<int>(sizeof DikNames / sizeof DikNames[0]);
// Pins the table to the count the header promises, so adding or dropping an entry breaks the build
// until both agree.
static_assert(sizeof DikNames / sizeof DikNames[0] == 120);

// Scans the table without regard to case, so "return" gives 0x1C. Names carry no prefix, so
// "DIK_RETURN" is unknown. No entry uses code 0, which leaves it free to mean null or unknown.
int DikFromName(const char* name) {
    if (!name) return 0;
    for (const DikName& k : DikNames)
        if (strcasecmp(k.Name, name) == 0) return k.Code;
    return 0;
}

namespace {
// These must equal dwKind in the three data formats and the kind numbers callers pass to
// PlatInputLose.
constexpr int kKeyboard = 0, kMouse = 1, kJoystick = 2;

// The member defaults are the state PlatInputReset returns to. Joysticks, Attached and Sticks run
// in parallel by slot number and must be resized together, since a bounds check on one is used to
// index another.
struct Machine {
    bool Keyboard = true;
    bool Mouse = true;
    // Joystick slots: a pad keeps its slot (its device number and so its
    // channel) while others come and go; a pulled pad leaves its slot empty.
    std::vector<PlatJoystickDesc> Joysticks;
    std::vector<bool> Attached;
    // Indexed by DIK code, with 0x80 for held and 0 for up.
    uint8_t Keys[256] = {};
    // The caps lock toggle, kept apart from whether the CAPITAL key is held.
    bool Caps = false;
    uint8_t MouseButtons[4] = {};
    struct Stick {
        // X and Y in thousandths of full deflection; the setter clamps them to -1000..1000.
        int32_t Pos[2] = {};
        uint8_t Buttons[32] = {};
    };
    std::vector<Stick> Sticks;
};
Machine gMachine;

class Device;
// Pointers without ownership: the constructor adds an object and the last Release removes it.
// Presses, motion and forced loss reach devices through this list.
std::vector<Device*> gDinputLive;
int32_t gInputObjects = 0;

// Writes the slot number into the last two bytes, high byte first, so slot 258 ends in 1, 2.
// CreateDevice finds the slot again by rebuilding these GUIDs and comparing.
GUID JoystickGuid(int32_t n) {
    GUID g = {0x7155A004u, 0x51E1, 0x4B10, {0x9A, 0x04, 0, 0, 0, 0, 0, 0}};
    g.Data4[6] = static_cast<uint8_t>(n >> 8);
    g.Data4[7] = static_cast<uint8_t>(n);
    return g;
}

// The number matters for joysticks only. The range test must come first, because it keeps Attached
// from being indexed outside its bounds.
bool Present(int kind, int32_t n) {
    switch (kind) {
    case kKeyboard: return gMachine.Keyboard;
    case kMouse: return gMachine.Mouse;
    default: return n >= 0 && n < static_cast<int32_t>(gMachine.Joysticks.size()) && gMachine.Attached[size_t(n)];
    }
}

// One reader's view of a device. It stores the acquire state, axis settings and unread input, and
// looks up the device itself by kind and slot at each call, so the same object works again when a
// pad returns to its slot.
class Device final : public IDirectInputDevice2 {
public:
    Device(int kind, int32_t n) : kind_(kind), n_(n) {
        gDinputLive.push_back(this);
        // Until DIPROP_RANGE is set, an axis spans 0..65535 and a centred stick reads 32768, since
        // 32767.5 rounds away from zero.
        for (auto& r : range_) r = {0, 65535};
    }
    HRESULT QueryInterface(REFGUID iid, void** out) override {
        if (!out) return DIERR_INVALIDPARAM;
        if (iid == IID_IDirectInputDevice2) {
            // The caller gets a reference of its own and must release it.
            AddRef();
            *out = static_cast<IDirectInputDevice2*>(this);
            return DI_OK;
        }
        *out = nullptr;
        return DIERR_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG r = --refs_;
        if (r == 0) {
            // Leave the list before the delete, or the next key or motion event would call into a
            // freed object.
            gDinputLive.erase(std::find(gDinputLive.begin(), gDinputLive.end(), this));
            delete this;
        }
        return r;
    }
    HRESULT GetCapabilities(DIDEVCAPS* caps) override {
        if (!caps) return DIERR_INVALIDPARAM;
        caps->dwFlags = Present(kind_, n_) ? 1 : 0;
        caps->dwPOVs = 0;
        if (kind_ == kKeyboard) {
            caps->dwDevType = DIDEVTYPE_KEYBOARD;
            caps->dwAxes = 0;
            caps->dwButtons = 128;
        } else if (kind_ == kMouse) {
            caps->dwDevType = DIDEVTYPE_MOUSE;
            caps->dwAxes = 3;
            caps->dwButtons = 4;
        } else {
            // The values below come from the slot's description, so an absent pad has to be turned
            // away before the lookup.
            if (!Present(kind_, n_)) return DIERR_INPUTLOST;
            const PlatJoystickDesc& d = gMachine.Joysticks[n_];
            // The subtype goes into bits 8-15: a gamepad gives 0x404, a traditional stick 0x204.
            caps->dwDevType =
                DIDEVTYPE_JOYSTICK | ((d.Gamepad ? DIDEVTYPEJOYSTICK_GAMEPAD : DIDEVTYPEJOYSTICK_TRADITIONAL) << 8);
            caps->dwAxes = static_cast<DWORD>(d.Axes);
            caps->dwButtons = static_cast<DWORD>(d.Buttons);
        }
        return DI_OK;
    }
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        if (!format || static_cast<int>(format->dwKind) != kind_) return DIERR_INVALIDPARAM;
        // The format is fixed while acquired; call Unacquire before setting it.
        if (acquired_) return DIERR_ACQUIRED;
        formatSet_ = true;
        return DI_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        bool excl = flags & DISCL_EXCLUSIVE, nonexcl = flags & DISCL_NONEXCLUSIVE;
        bool fg = flags & DISCL_FOREGROUND, bg = flags & DISCL_BACKGROUND;
        // Exactly one flag of each pair is required. Equal values mean both or neither were given,
        // so flags 0x7 fail because they ask for exclusive and nonexclusive together.
        if (excl == nonexcl || fg == bg) return DIERR_INVALIDPARAM;
        // Exclusive keyboard access is not granted.
        if (kind_ == kKeyboard && excl) return DIERR_UNSUPPORTED;
        coop_ = flags;
        return DI_OK;
    }
    HRESULT SetProperty(REFGUID prop, const DIPROPHEADER* h) override {
        if (!h) return DIERR_INVALIDPARAM;
        // Belongs to the whole device and works for each kind, so it is handled before the
        // joystick and axis checks.
        if (prop == DIPROP_BUFFERSIZE) {
            if (h->dwHow != DIPH_DEVICE || h->dwSize != sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
            // The size check above makes this cast valid, as the header is the first member of the
            // larger struct.
            bufferSize_ = reinterpret_cast<const DIPROPDWORD*>(h)->dwData;
            return DI_OK;
        }
        if (kind_ != kJoystick) return DIERR_UNSUPPORTED;
        // The axis count comes from the pad in the slot, so axis properties can't be set or read
        // while it is unplugged.
        int axis = AxisOf(h);
        if (axis < 0) return DIERR_INVALIDPARAM;
        if (prop == DIPROP_RANGE) {
            if (h->dwSize != sizeof(DIPROPRANGE)) return DIERR_INVALIDPARAM;
            auto* r = reinterpret_cast<const DIPROPRANGE*>(h);
            // An empty or reversed range is refused, which keeps Scale's half width above zero.
            if (r->lMin >= r->lMax) return DIERR_INVALIDPARAM;
            range_[axis] = {r->lMin, r->lMax};
            return DI_OK;
        }
        if (prop == DIPROP_DEADZONE) {
            if (h->dwSize != sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
            DWORD v = reinterpret_cast<const DIPROPDWORD*>(h)->dwData;
            // The dead zone is in ten-thousandths of the travel from the centre, so 10000 covers
            // all of it.
            if (v > 10000) return DIERR_INVALIDPARAM;
            dead_[axis] = v;
            return DI_OK;
        }
        return DIERR_UNSUPPORTED;
    }
    // The caller fills in the header first: dwSize selects the matching struct, and for axis
    // properties dwHow and dwObj name the axis.
    HRESULT GetProperty(REFGUID prop, DIPROPHEADER* h) override {
        if (!h) return DIERR_INVALIDPARAM;
        if (prop == DIPROP_BUFFERSIZE && h->dwSize == sizeof(DIPROPDWORD)) {
            reinterpret_cast<DIPROPDWORD*>(h)->dwData = bufferSize_;
            return DI_OK;
        }
        if (kind_ != kJoystick) return DIERR_UNSUPPORTED;
        int axis = AxisOf(h);
        if (axis < 0) return DIERR_INVALIDPARAM;
        if (prop == DIPROP_RANGE && h->dwSize == sizeof(DIPROPRANGE)) {
            reinterpret_cast<DIPROPRANGE*>(h)->lMin = range_[axis].Min;
            reinterpret_cast<DIPROPRANGE*>(h)->lMax = range_[axis].Max;
            return DI_OK;
        }
        if (prop == DIPROP_DEADZONE && h->dwSize == sizeof(DIPROPDWORD)) {
            reinterpret_cast<DIPROPDWORD*>(h)->dwData = dead_[axis];
            return DI_OK;
        }
        return DIERR_INVALIDPARAM;
    }
    HRESULT Acquire() override {
        if (!formatSet_) return DIERR_INVALIDPARAM;
        // Checked before acquired_, so a device still marked acquired after its pad was pulled
        // gets the loss and not DI_NOEFFECT.
        if (!Present(kind_, n_)) {
            // Still unplugged: the device stays lost, so the reader's next
            // look tries again and finds the pad once it is back.
            lostPending_ = true;
            return DIERR_INPUTLOST;
        }
        // Returning here keeps unread presses and motion, so a reader may call Acquire before each
        // read without losing input.
        if (acquired_) return DI_NOEFFECT;
        acquired_ = true;
        lostPending_ = false;
        // Motion and presses left from before an earlier Unacquire must not appear in the first
        // read.
        mouseDelta_[0] = mouseDelta_[1] = mouseDelta_[2] = 0;
        ClearLatches();
        return DI_OK;
    }
    HRESULT Unacquire() override {
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }
    HRESULT Poll() override {
        if (kind_ != kJoystick) return DI_NOEFFECT;
        // Leaves lostPending_ set, so polling repeats the loss until a read reports it or Acquire
        // succeeds.
        if (!acquired_) return lostPending_ ? DIERR_INPUTLOST : DIERR_NOTACQUIRED;
        return DI_OK;
    }
    HRESULT GetDeviceState(DWORD size, void* data) override {
        if (!data) return DIERR_INVALIDPARAM;
        // Covers a forced loss, a failed Acquire and a device that has gone since it was acquired.
        // Both flags are cleared, so the loss is told once and later reads give DIERR_NOTACQUIRED
        // until the caller acquires again.
        if (lostPending_ || (acquired_ && !Present(kind_, n_))) {
            lostPending_ = false;
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (kind_ == kKeyboard) {
            if (size != 256) return DIERR_INVALIDPARAM;
            uint8_t keys[256];
            // A key reads 0x80 when it is held now or was pressed since the last read.
            for (int k = 0; k < 256; ++k) keys[k] = gMachine.Keys[k] | latched_[k];
            std::memcpy(data, keys, 256);
        } else if (kind_ == kMouse) {
            if (size != sizeof(DIMOUSESTATE)) return DIERR_INVALIDPARAM;
            DIMOUSESTATE s{};
            s.lX = mouseDelta_[0];
            s.lY = mouseDelta_[1];
            s.lZ = mouseDelta_[2];
            for (int b = 0; b < 4; ++b) s.rgbButtons[b] = gMachine.MouseButtons[b] | latched_[b];
            // Reading consumes the motion. This comes after the size check, so a call with a wrong
            // size loses nothing.
            mouseDelta_[0] = mouseDelta_[1] = mouseDelta_[2] = 0;
            std::memcpy(data, &s, sizeof s);
        } else {
            if (size != sizeof(DIJOYSTATE)) return DIERR_INVALIDPARAM;
            DIJOYSTATE s{};
            const Machine::Stick& st = gMachine.Sticks[n_];
            LONG* axes[6] = {&s.lX, &s.lY, &s.lZ, &s.lRx, &s.lRy, &s.lRz};
            // Only X and Y have a source; the other four axes are scaled from position 0 and so
            // rest at the centre of their range.
            for (int a = 0; a < 6; ++a) *axes[a] = Scale(a, a < 2 ? st.Pos[a] : 0);
            // All bits set is DirectInput's value for a centred hat.
            for (auto& pov : s.rgdwPOV) pov = 0xFFFFFFFFu;
            // Buttons beyond the pad's own count stay 0 even if the script pressed them.
            int nb = std::min(gMachine.Joysticks[n_].Buttons, 32);
            for (int b = 0; b < nb; ++b) s.rgbButtons[b] = st.Buttons[b] | latched_[b];
            std::memcpy(data, &s, sizeof s);
        }
        // Reached only by a successful read, so presses survive a failed call and are reported by
        // one read.
        std::memset(latched_, 0, sizeof latched_);
        return DI_OK;
    }

    int Kind() const { return kind_; }
    int32_t Number() const { return n_; }
    // Objects that were not acquired are left alone, as they have no input to lose.
    void Lose() {
        if (acquired_) {
            acquired_ = false;
            lostPending_ = true;
        }
    }
    // A key or button went down: this device's next read reports it down,
    // even when it is up again by then, as buffered device data would
    // deliver a press and release that both came between two reads.
    void Latch(int32_t index) {
        if (acquired_ && index >= 0 && index < 256) latched_[index] = 0x80;
    }
    void ClearLatches() { std::memset(latched_, 0, sizeof latched_); }
    // Sums motion between reads: moves of 3 and 4 are read as 7. Motion that comes while the
    // device is not acquired is dropped.
    void AddMotion(int32_t dx, int32_t dy, int32_t dz) {
        if (!acquired_) return;
        mouseDelta_[0] += dx;
        mouseDelta_[1] += dy;
        mouseDelta_[2] += dz;
    }

private:
    // Turns a byte offset in DIJOYSTATE into an axis index, or -1. The six LONGs lX to lRz lie at
    // offsets 0 to 20, so offset 4 is axis 1, and offset 8 is refused on a pad with two axes. An
    // absent pad counts as having none.
    int AxisOf(const DIPROPHEADER* h) const {
        if (h->dwHow != DIPH_BYOFFSET || h->dwObj % 4 != 0 || h->dwObj > DIJOFS_Z + 12) return -1;
        int axis = static_cast<int>(h->dwObj / 4);
        int nAxes = Present(kind_, n_) ? gMachine.Joysticks[n_].Axes : 0;
        return axis < nAxes ? axis : -1;
    }
    // A position in thousandths of full deflection, through the dead zone,
    // onto the axis range.
    LONG Scale(int axis, int32_t pos) const {
        double f = std::clamp(pos, -1000, 1000) / 1000.0;
        double dz = dead_[axis] / 10000.0;
        double a = std::fabs(f);
        // Travel outside the dead zone is stretched back to 0..1, so the value starts from zero at
        // the edge instead of jumping. With dead zone 1000 and position 550, (0.55 - 0.1) / 0.9 is
        // 0.5, which reads 500 on a range of -1000..1000. The test on dz keeps the divisor from
        // being zero.
        a = (a <= dz || dz >= 1.0) ? 0.0 : (a - dz) / (1.0 - dz);
        double lo = range_[axis].Min, hi = range_[axis].Max;
        // Worked out in double, so adding or subtracting wide LONG limits can't overflow.
        double centre = (lo + hi) / 2.0, half = (hi - lo) / 2.0;
        return static_cast<LONG>(std::lround(centre + (f < 0 ? -a : a) * half));
    }

    struct Range {
        LONG Min, Max;
    };
    int kind_;
    int32_t n_;
    // Starts at 1 for the reference CreateDevice hands to its caller.
    ULONG refs_ = 1;
    bool formatSet_ = false;
    bool acquired_ = false;
    // A loss that no read has reported yet.
    bool lostPending_ = false;
    DWORD coop_ = 0;
    DWORD bufferSize_ = 0;
    // Indexed like dead_ by the number from AxisOf, in the order lX, lY, lZ, lRx, lRy, lRz.
    Range range_[6];
    DWORD dead_[6] = {};
    int32_t mouseDelta_[3] = {};
    uint8_t latched_[256] = {};  // presses not yet read, by key or button
};

// Counts itself in gInputObjects while alive. Devices keep no link to the object that created
// them, so they can outlive it.
class Input final : public IDirectInput {
public:
    Input() { ++gInputObjects; }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG r = --refs_;
        if (r == 0) {
            --gInputObjects;
            delete this;
        }
        return r;
    }
    HRESULT CreateDevice(REFGUID guid, IDirectInputDevice** out, void*) override {
        if (!out) return DIERR_INVALIDPARAM;
        *out = nullptr;
        int kind;
        int32_t n = 0;
        if (guid == GUID_SysKeyboard) {
            kind = kKeyboard;
        } else if (guid == GUID_SysMouse) {
            kind = kMouse;
        } else {
            kind = kJoystick;
            // With no match the loop ends with n equal to the slot count, which Present rejects;
            // an unknown GUID therefore ends as DIERR_DEVICENOTREG.
            for (n = 0; n < static_cast<int32_t>(gMachine.Joysticks.size()); ++n)
                if (JoystickGuid(n) == guid) break;  // an empty slot is not present
        }
        if (!Present(kind, n)) return DIERR_DEVICENOTREG;
        *out = new Device(kind, n);
        return DI_OK;
    }
    // Reports present devices in the order keyboard, mouse, joysticks by slot. A type of 0 means
    // all of them, and stopping early still returns DI_OK.
    HRESULT EnumDevices(DWORD devType, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD) override {
        if (!callback) return DIERR_INVALIDPARAM;
        auto report = [&](DWORD type, const GUID& g, const char* name) {
            // Lives only for the length of the callback, which must copy whatever it wants to
            // keep.
            DIDEVICEINSTANCE inst{};
            inst.dwSize = sizeof inst;
            inst.guidInstance = g;
            inst.guidProduct = g;
            inst.dwDevType = type;
            std::snprintf(inst.tszInstanceName, sizeof inst.tszInstanceName, "%s", name);
            std::snprintf(inst.tszProductName, sizeof inst.tszProductName, "%s", name);
            return callback(&inst, ref) != DIENUM_STOP;
        };
        if ((devType == 0 || devType == DIDEVTYPE_KEYBOARD) && gMachine.Keyboard &&
            !report(DIDEVTYPE_KEYBOARD, GUID_SysKeyboard, "Keyboard"))
            return DI_OK;
        if ((devType == 0 || devType == DIDEVTYPE_MOUSE) && gMachine.Mouse &&
            !report(DIDEVTYPE_MOUSE, GUID_SysMouse, "Mouse"))
            return DI_OK;
        if (devType == 0 || devType == DIDEVTYPE_JOYSTICK) {
            // The callback may create devices; walk a copy of the list.
            std::vector<PlatJoystickDesc> sticks = gMachine.Joysticks;
            const std::vector<bool> attached = gMachine.Attached;
            for (int32_t n = 0; n < static_cast<int32_t>(sticks.size()); ++n) {
                // Skipping does not renumber: pads in slots 0 and 2 are reported with the GUIDs of
                // 0 and 2.
                if (!attached[size_t(n)]) continue;
                DWORD sub = sticks[n].Gamepad ? DIDEVTYPEJOYSTICK_GAMEPAD : DIDEVTYPEJOYSTICK_TRADITIONAL;
                if (!report(DIDEVTYPE_JOYSTICK | (sub << 8), JoystickGuid(n), "Joystick")) break;
            }
        }
        return DI_OK;
    }

private:
    ULONG refs_ = 1;
};
}  // namespace

HRESULT DirectInputCreate(HINSTANCE, DWORD version, IDirectInput** out, void*) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    // Callers asking for a newer version than ours are accepted; only older ones are refused.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    *out = new Input();
    return DI_OK;
}

// Answers for caps lock alone; other keys give 0. Bit 0 is the toggle and the top bit the held
// key, so 0x8001 means on and held, and a held key makes the result negative.
int16_t GetKeyState(int virtualKey) {
    if (virtualKey == VK_CAPITAL) {
        int16_t v = gMachine.Caps ? 1 : 0;
        if (gMachine.Keys[DIK_CAPITAL] & 0x80) v = static_cast<int16_t>(v | 0x8000);
        return v;
    }
    return 0;
}

namespace {
struct PointerPlace {
    bool Set = false;
    int32_t X = 0, Y = 0;
};
PointerPlace gPlace;
}  // namespace

// A newer place replaces one not yet taken.
void PlatInputMousePlace(int32_t x, int32_t y) { gPlace = PointerPlace{true, x, y}; }

bool PlatInputMouseTakePlace(int32_t* x, int32_t* y) {
    if (!gPlace.Set) return false;
    *x = gPlace.X;
    *y = gPlace.Y;
    // Each place is handed out once. When there is none, x and y are left unwritten.
    gPlace.Set = false;
    return true;
}

// Live device objects stay in the list with their settings. Joystick objects find their slot gone
// and report the loss at their next read if they were acquired.
void PlatInputReset() {
    gMachine = Machine{};
    gPlace = PointerPlace{};
    PlatInputDropPresses();
}

void PlatInputSetDevices(bool keyboard, bool mouse, const PlatJoystickDesc* joysticks, int32_t nJoysticks) {
    gMachine.Keyboard = keyboard;
    gMachine.Mouse = mouse;
    // A negative count is treated as no joysticks.
    gMachine.Joysticks.assign(joysticks, joysticks + std::max(nJoysticks, 0));
    for (auto& j : gMachine.Joysticks) {
        // Two axes at least, because X and Y are driven for each stick, and six at most, the
        // number AxisOf and Scale handle. The button limit matches the state arrays.
        j.Axes = std::clamp(j.Axes, 2, 6);
        j.Buttons = std::clamp(j.Buttons, 0, 32);
    }
    gMachine.Sticks.assign(gMachine.Joysticks.size(), Machine::Stick{});
    gMachine.Attached.assign(gMachine.Joysticks.size(), true);
}

// Fills the first hole: with slots 0 to 2 and slot 1 pulled, the new pad becomes 1.
int32_t PlatInputAttachJoystick(const PlatJoystickDesc& desc) {
    size_t n = 0;
    while (n < gMachine.Attached.size() && gMachine.Attached[n]) ++n;
    // No hole, so all three lists grow by one together.
    if (n == gMachine.Attached.size()) {
        gMachine.Joysticks.emplace_back();
        gMachine.Sticks.emplace_back();
        gMachine.Attached.push_back(false);
    }
    PlatJoystickDesc d = desc;
    d.Axes = std::clamp(d.Axes, 2, 6);
    d.Buttons = std::clamp(d.Buttons, 0, 32);
    gMachine.Joysticks[n] = d;
    // The new pad starts centred with nothing held, whatever was set on the slot while it was
    // empty.
    gMachine.Sticks[n] = Machine::Stick{};
    gMachine.Attached[n] = true;
    return static_cast<int32_t>(n);
}

// The lists do not shrink, since erasing an entry would renumber the pads above it. The old
// description stays but Present hides it.
void PlatInputDetachJoystick(int32_t n) {
    if (n < 0 || n >= static_cast<int32_t>(gMachine.Attached.size())) return;
    gMachine.Attached[size_t(n)] = false;
    gMachine.Sticks[size_t(n)] = Machine::Stick{};
}

void PlatInputSetCapsLock(bool on) { gMachine.Caps = on; }

bool PlatInputHasKeyboard() { return gMachine.Keyboard; }
bool PlatInputHasMouse() { return gMachine.Mouse; }
int32_t PlatInputJoystickCount() {
    // Not a limit for slot numbers: with slot 1 of three empty this gives 2, yet slot 2 is still
    // valid.
    return static_cast<int32_t>(std::count(gMachine.Attached.begin(), gMachine.Attached.end(), true));
}
// Points into the list, so don't hold it across a call that attaches pads, sets the devices or
// resets.
const PlatJoystickDesc* PlatInputJoystick(int32_t n) {
    return Present(kJoystick, n) ? &gMachine.Joysticks[size_t(n)] : nullptr;
}

namespace {
// Every device object of the kind (and joystick n) holds the press for its
// next read.
void LatchPress(int kind, int32_t n, int32_t index) {
    for (Device* d : gDinputLive)
        if (d->Kind() == kind && (kind != kJoystick || d->Number() == n)) d->Latch(index);
}
}  // namespace

void PlatInputKey(uint8_t code, bool down) {
    // Toggles only when the key goes from up to down, so repeated downs of a held key change
    // nothing. It must run before the next line overwrites the old key state.
    if (code == DIK_CAPITAL && down && !(gMachine.Keys[code] & 0x80)) gMachine.Caps = !gMachine.Caps;
    gMachine.Keys[code] = down ? 0x80 : 0;
    if (down) LatchPress(kKeyboard, 0, code);
}

// Clears latches only; a key still marked held in the machine goes on reading as down.
void PlatInputDropPresses() {
    for (Device* d : gDinputLive) d->ClearLatches();
}

// Each mouse object adds up its own motion, so one reader's read does not take it from another.
void PlatInputMouseMove(int32_t dx, int32_t dy, int32_t dz) {
    for (Device* d : gDinputLive)
        if (d->Kind() == kMouse) d->AddMotion(dx, dy, dz);
}

void PlatInputMouseButton(int32_t button, bool down) {
    if (button < 0 || button >= 4) return;
    gMachine.MouseButtons[button] = down ? 0x80 : 0;
    if (down) LatchPress(kMouse, 0, button);
}

// Takes values for an empty slot too; attaching a pad there clears them.
void PlatInputJoyAxes(int32_t n, int32_t x, int32_t y) {
    if (n < 0 || n >= static_cast<int32_t>(gMachine.Sticks.size())) return;
    gMachine.Sticks[n].Pos[0] = std::clamp(x, -1000, 1000);
    gMachine.Sticks[n].Pos[1] = std::clamp(y, -1000, 1000);
}

void PlatInputJoyButton(int32_t n, int32_t button, bool down) {
    if (n < 0 || n >= static_cast<int32_t>(gMachine.Sticks.size()) || button < 0 || button >= 32) return;
    gMachine.Sticks[n].Buttons[button] = down ? 0x80 : 0;
    if (down) LatchPress(kJoystick, n, button);
}

// Unlike a detach this leaves the device present, so the next Acquire can succeed at once.
void PlatInputLose(int32_t kind, int32_t n) {
    for (Device* d : gDinputLive)
        if (d->Kind() == kind && (kind != kJoystick || d->Number() == n)) d->Lose();
}

int32_t PlatInputLiveDevices() { return static_cast<int32_t>(gDinputLive.size()); }
bool PlatInputObjectAlive() { return gInputObjects > 0; }
