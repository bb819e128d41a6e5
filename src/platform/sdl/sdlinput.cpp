// The SDL backend's input half: keys by their position (SDL scan codes)
// turned into the keyboard's key codes, the mouse's relative motion, wheel
// and buttons, and every joystick or game controller as a joystick device.
// Pads come and go while the game runs; each keeps its joystick slot.
#include "platform/sdl/sdlinput.h"

#if QUENOR_HAVE_SDL
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/dinput.h"

// Turns SDL input events into calls on the platform's input devices. PlatSdlInputOpen starts the
// joystick subsystem and attaches the pads already present; after that PlatSdlInputEvent takes the
// events one at a time. Keys pass through the scan code table, pads through gPads, which links
// SDL's instance id to the joystick slot. gKeys and gButtons remember what was last reported as
// held, so a repeated state is not sent twice and PlatSdlInputReleaseAll knows what to let go. A
// scan code missing from the table gives 0, which the event handler takes as no key.
uint8_t PlatDikFromScancode(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return DIK_ESCAPE;
    case SDL_SCANCODE_1: return DIK_1;
    case SDL_SCANCODE_2: return DIK_2;
    case SDL_SCANCODE_3: return DIK_3;
    case SDL_SCANCODE_4: return DIK_4;
    case SDL_SCANCODE_5: return DIK_5;
    case SDL_SCANCODE_6: return DIK_6;
    case SDL_SCANCODE_7: return DIK_7;
    case SDL_SCANCODE_8: return DIK_8;
    case SDL_SCANCODE_9: return DIK_9;
    case SDL_SCANCODE_0: return DIK_0;
    case SDL_SCANCODE_MINUS: return DIK_MINUS;
    case SDL_SCANCODE_EQUALS: return DIK_EQUALS;
    case SDL_SCANCODE_BACKSPACE: return DIK_BACK;
    case SDL_SCANCODE_TAB: return DIK_TAB;
    case SDL_SCANCODE_Q: return DIK_Q;
    case SDL_SCANCODE_W: return DIK_W;
    case SDL_SCANCODE_E: return DIK_E;
    case SDL_SCANCODE_R: return DIK_R;
    case SDL_SCANCODE_T: return DIK_T;
    case SDL_SCANCODE_Y: return DIK_Y;
    case SDL_SCANCODE_U: return DIK_U;
    case SDL_SCANCODE_I: return DIK_I;
    case SDL_SCANCODE_O: return DIK_O;
    case SDL_SCANCODE_P: return DIK_P;
    case SDL_SCANCODE_LEFTBRACKET: return DIK_LBRACKET;
    case SDL_SCANCODE_RIGHTBRACKET: return DIK_RBRACKET;
    case SDL_SCANCODE_RETURN: return DIK_RETURN;
    case SDL_SCANCODE_LCTRL: return DIK_LCONTROL;
    case SDL_SCANCODE_A: return DIK_A;
    case SDL_SCANCODE_S: return DIK_S;
    case SDL_SCANCODE_D: return DIK_D;
    case SDL_SCANCODE_F: return DIK_F;
    case SDL_SCANCODE_G: return DIK_G;
    case SDL_SCANCODE_H: return DIK_H;
    case SDL_SCANCODE_J: return DIK_J;
    case SDL_SCANCODE_K: return DIK_K;
    case SDL_SCANCODE_L: return DIK_L;
    case SDL_SCANCODE_SEMICOLON: return DIK_SEMICOLON;
    case SDL_SCANCODE_APOSTROPHE: return DIK_APOSTROPHE;
    case SDL_SCANCODE_GRAVE: return DIK_GRAVE;
    case SDL_SCANCODE_LSHIFT: return DIK_LSHIFT;
    case SDL_SCANCODE_BACKSLASH: return DIK_BACKSLASH;
    case SDL_SCANCODE_NONUSHASH: return DIK_BACKSLASH;
    case SDL_SCANCODE_Z: return DIK_Z;
    case SDL_SCANCODE_X: return DIK_X;
    case SDL_SCANCODE_C: return DIK_C;
    case SDL_SCANCODE_V: return DIK_V;
    case SDL_SCANCODE_B: return DIK_B;
    case SDL_SCANCODE_N: return DIK_N;
    case SDL_SCANCODE_M: return DIK_M;
    case SDL_SCANCODE_COMMA: return DIK_COMMA;
    case SDL_SCANCODE_PERIOD: return DIK_PERIOD;
    case SDL_SCANCODE_SLASH: return DIK_SLASH;
    case SDL_SCANCODE_RSHIFT: return DIK_RSHIFT;
    case SDL_SCANCODE_KP_MULTIPLY: return DIK_MULTIPLY;
    case SDL_SCANCODE_LALT: return DIK_LMENU;
    case SDL_SCANCODE_SPACE: return DIK_SPACE;
    case SDL_SCANCODE_CAPSLOCK: return DIK_CAPITAL;
    case SDL_SCANCODE_F1: return DIK_F1;
    case SDL_SCANCODE_F2: return DIK_F2;
    case SDL_SCANCODE_F3: return DIK_F3;
    case SDL_SCANCODE_F4: return DIK_F4;
    case SDL_SCANCODE_F5: return DIK_F5;
    case SDL_SCANCODE_F6: return DIK_F6;
    case SDL_SCANCODE_F7: return DIK_F7;
    case SDL_SCANCODE_F8: return DIK_F8;
    case SDL_SCANCODE_F9: return DIK_F9;
    case SDL_SCANCODE_F10: return DIK_F10;
    case SDL_SCANCODE_NUMLOCKCLEAR: return DIK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return DIK_SCROLL;
    case SDL_SCANCODE_KP_7: return DIK_NUMPAD7;
    case SDL_SCANCODE_KP_8: return DIK_NUMPAD8;
    case SDL_SCANCODE_KP_9: return DIK_NUMPAD9;
    case SDL_SCANCODE_KP_MINUS: return DIK_SUBTRACT;
    case SDL_SCANCODE_KP_4: return DIK_NUMPAD4;
    case SDL_SCANCODE_KP_5: return DIK_NUMPAD5;
    case SDL_SCANCODE_KP_6: return DIK_NUMPAD6;
    case SDL_SCANCODE_KP_PLUS: return DIK_ADD;
    case SDL_SCANCODE_KP_1: return DIK_NUMPAD1;
    case SDL_SCANCODE_KP_2: return DIK_NUMPAD2;
    case SDL_SCANCODE_KP_3: return DIK_NUMPAD3;
    case SDL_SCANCODE_KP_0: return DIK_NUMPAD0;
    case SDL_SCANCODE_KP_PERIOD: return DIK_DECIMAL;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;  // the key left of Z on European keyboards
    case SDL_SCANCODE_F11: return DIK_F11;
    case SDL_SCANCODE_F12: return DIK_F12;
    case SDL_SCANCODE_F13: return DIK_F13;
    case SDL_SCANCODE_F14: return DIK_F14;
    case SDL_SCANCODE_F15: return DIK_F15;
    case SDL_SCANCODE_INTERNATIONAL2: return DIK_KANA;
    case SDL_SCANCODE_INTERNATIONAL4: return DIK_CONVERT;
    case SDL_SCANCODE_INTERNATIONAL5: return DIK_NOCONVERT;
    case SDL_SCANCODE_INTERNATIONAL3: return DIK_YEN;
    case SDL_SCANCODE_KP_EQUALS: return DIK_NUMPADEQUALS;
    case SDL_SCANCODE_STOP: return DIK_STOP;
    case SDL_SCANCODE_KP_ENTER: return DIK_NUMPADENTER;
    case SDL_SCANCODE_RCTRL: return DIK_RCONTROL;
    case SDL_SCANCODE_KP_COMMA: return DIK_NUMPADCOMMA;
    case SDL_SCANCODE_KP_DIVIDE: return DIK_DIVIDE;
    case SDL_SCANCODE_PRINTSCREEN: return DIK_SYSRQ;
    case SDL_SCANCODE_SYSREQ: return DIK_SYSRQ;
    case SDL_SCANCODE_RALT: return DIK_RMENU;
    case SDL_SCANCODE_HOME: return DIK_HOME;
    case SDL_SCANCODE_UP: return DIK_UP;
    case SDL_SCANCODE_PAGEUP: return DIK_PRIOR;
    case SDL_SCANCODE_LEFT: return DIK_LEFT;
    case SDL_SCANCODE_RIGHT: return DIK_RIGHT;
    case SDL_SCANCODE_END: return DIK_END;
    case SDL_SCANCODE_DOWN: return DIK_DOWN;
    case SDL_SCANCODE_PAGEDOWN: return DIK_NEXT;
    case SDL_SCANCODE_INSERT: return DIK_INSERT;
    case SDL_SCANCODE_DELETE: return DIK_DELETE;
    case SDL_SCANCODE_LGUI: return DIK_LWIN;
    case SDL_SCANCODE_RGUI: return DIK_RWIN;
    case SDL_SCANCODE_APPLICATION: return DIK_APPS;
    default: return 0;
    }
}

namespace {

// A plugged-in pad: a game controller when SDL knows its layout (left stick
// and d-pad as the axes, its buttons in SDL's order), else a plain joystick
// (its first two axes and its buttons). Slot is its joystick number in the
// device list, kept while it stays plugged in.
struct Pad {
    // SDL's instance id, which stays with the pad while it is plugged in, unlike the device index
    // that is used only to open it.
    SDL_JoystickID Id = -1;
    // With Ctl set, this handle belongs to the controller and must not be closed on its own;
    // without Ctl it is the pad's own handle to close.
    SDL_Joystick* Joy = nullptr;
    SDL_GameController* Ctl = nullptr;
    int32_t Slot = -1;
    // Kept apart from the d-pad flags, so that letting go of the d-pad brings back the stick's
    // last position.
    int32_t StickX = 0, StickY = 0;  // thousandths of full deflection
    bool Up = false, Down = false, Left = false, Right = false;
};

// Bounds plain joysticks both in the number of buttons announced and in the button events passed
// on.
constexpr int32_t kMaxButtons = 32;
// Find hands out pointers into this vector, so none may be kept across a push_back or an erase.
std::vector<Pad> gPads;
// Set while the joystick subsystem is started; it decides whether pads may be added and whether
// the close has a subsystem to quit.
bool gJoysticks = false;
// Indexed by DIK code, not by scan code: true while the key has been reported down.
bool gKeys[256] = {};
bool gButtons[5] = {};

// The range of an SDL axis is lopsided, so each side is divided by its own limit: 32767 gives 1000
// and -32768 gives -1000. Division truncates toward zero, so 16384 gives 500 and values from -32
// to 32 give 0. The largest product, about 32.8 million, fits in 32 bits.
int32_t Thousandths(int32_t v) { return v >= 0 ? v * 1000 / 32767 : v * 1000 / 32768; }

// The pad of an SDL instance, null for one that was never opened.
Pad* Find(SDL_JoystickID id) {
    for (Pad& p : gPads)
        if (p.Id == id) return &p;
    return nullptr;
}

// Combines stick and d-pad into one position. A single d-pad direction overrides the stick on its
// axis; with both opposite directions held, or neither, the stick's value stands. With StickX at
// 300, holding Left sends -1000, and releasing it sends 300 again.
void SendAxes(const Pad& p) {
    int32_t x = p.StickX, y = p.StickY;
    if (p.Left != p.Right) x = p.Left ? -1000 : 1000;  // the d-pad steers as the stick does
    if (p.Up != p.Down) y = p.Up ? -1000 : 1000;
    PlatInputJoyAxes(p.Slot, x, y);
}

void Added(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A pad opened by PlatSdlInputOpen is announced again by its later "added" event; without the
    // Find test it would take a second slot.
    if (id < 0 || Find(id)) return;
    Pad p;
    p.Id = id;
    if (SDL_IsGameController(deviceIndex)) p.Ctl = SDL_GameControllerOpen(deviceIndex);
    // A controller that fails to open leaves Ctl null, so the pad is then tried as a plain
    // joystick.
    p.Joy = p.Ctl ? SDL_GameControllerGetJoystick(p.Ctl) : SDL_JoystickOpen(deviceIndex);
    if (!p.Joy) {
        std::fprintf(stderr, "quenor: cannot open joystick %d: %s\n", deviceIndex, SDL_GetError());
        return;
    }
    PlatJoystickDesc d;
    d.Gamepad = p.Ctl != nullptr;
    d.Axes = 2;
    // A plain joystick's count is clamped because SDL answers a negative number on error: -1
    // becomes 0, and 40 becomes 32.
    d.Buttons = p.Ctl ? SDL_CONTROLLER_BUTTON_MAX : std::clamp(SDL_JoystickNumButtons(p.Joy), 0, int(kMaxButtons));
    p.Slot = PlatInputAttachJoystick(d);
    gPads.push_back(p);
    // The stick fields are still 0 here, so a new pad starts centred until its first axis event.
    SendAxes(p);
}

// Takes the instance id. A pad that could not be opened was never stored, so its removal does
// nothing.
void Removed(SDL_JoystickID id) {
    Pad* p = Find(id);
    if (!p) return;
    if (p->Ctl) SDL_GameControllerClose(p->Ctl);
    else SDL_JoystickClose(p->Joy);
    PlatInputDetachJoystick(p->Slot);
    // The slot is read before this line because the erase invalidates p. Other pads may move
    // within the vector, but their slots are stored in them and do not change.
    gPads.erase(gPads.begin() + (p - gPads.data()));
}

void ReadCapsLock() { PlatInputSetCapsLock((SDL_GetModState() & KMOD_CAPS) != 0); }

// A table rather than arithmetic, since SDL numbers the middle button before the right one while
// here right is 1 and middle 2. Other buttons give -1, which the caller ignores.
int32_t MouseButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    default: return -1;
    }
}

}  // namespace

bool PlatSdlInputOpen() {
    gPads.clear();
    gJoysticks = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (!gJoysticks) std::fprintf(stderr, "quenor: no joysticks (%s)\n", SDL_GetError());
    // Starts with a keyboard, a mouse and an empty joystick list; Added then attaches the pads one
    // by one, so this has to come before the loop.
    PlatInputSetDevices(true, true, nullptr, 0);
    // The pads plugged in already are opened now: the game lists its devices
    // once, before it first looks at its messages. Their "added" events come
    // later and find them open.
    if (gJoysticks)
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) Added(i);
    ReadCapsLock();
    return gJoysticks;
}

// Pads are closed while their subsystem still runs, and held keys and buttons are released last
// before it quits. Clearing gPads and gJoysticks makes a second call close nothing twice.
void PlatSdlInputClose() {
    for (Pad& p : gPads) {
        if (p.Ctl) SDL_GameControllerClose(p.Ctl);
        else SDL_JoystickClose(p.Joy);
    }
    gPads.clear();
    PlatSdlInputReleaseAll();
    if (gJoysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    gJoysticks = false;
}

void PlatSdlInputFocusGained() { ReadCapsLock(); }

void PlatSdlInputReleaseAll() {
    PlatInputDropPresses();
    for (int code = 0; code < 256; ++code)
        if (gKeys[code]) {
            // Cleared here so that the key's real release, should it arrive later, matches the
            // stored state and is not sent again.
            gKeys[code] = false;
            PlatInputKey(uint8_t(code), false);
        }
    for (int b = 0; b < 5; ++b)
        if (gButtons[b]) {
            gButtons[b] = false;
            PlatInputMouseButton(b, false);
        }
}

// True means the event was of an input type, even if it was then ignored, such as an unknown key
// or an unused axis.
bool PlatSdlInputEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return true;
        const uint8_t code = PlatDikFromScancode(e.key.keysym.scancode);
        const bool down = e.type == SDL_KEYDOWN;
        // Code 0 is dropped, and so is an event that changes nothing, such as the key-up that
        // follows PlatSdlInputReleaseAll.
        if (code && gKeys[code] != down) {
            gKeys[code] = down;
            PlatInputKey(code, down);
        }
        return true;
    }
    case SDL_MOUSEMOTION: PlatInputMouseMove(e.motion.xrel, e.motion.yrel, 0); return true;
    case SDL_MOUSEWHEEL: {
        // A flipped wheel reports the opposite sign, so it is negated: y of -1 becomes one notch
        // up, sent as 120.
        const int32_t notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        PlatInputMouseMove(0, 0, notches * 120);  // one notch is 120 wheel units
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int32_t b = MouseButton(e.button.button);
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (b >= 0 && gButtons[b] != down) {
            gButtons[b] = down;
            PlatInputMouseButton(b, down);
        }
        return true;
    }
    case SDL_JOYDEVICEADDED:
        // For this event "which" is a device index; for the removal below it is an instance id,
        // hence the different parameters of Added and Removed.
        if (gJoysticks) Added(e.jdevice.which);
        return true;
    case SDL_JOYDEVICEREMOVED: Removed(e.jdevice.which); return true;
    case SDL_JOYAXISMOTION: {
        Pad* p = Find(e.jaxis.which);
        // SDL also sends raw joystick events for a pad opened as a controller. They are skipped
        // here and in the button case, or the same movement would be handled twice with a
        // different numbering.
        if (!p || p->Ctl || e.jaxis.axis > 1) return true;
        (e.jaxis.axis == 0 ? p->StickX : p->StickY) = Thousandths(e.jaxis.value);
        SendAxes(*p);
        return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const Pad* p = Find(e.jbutton.which);
        if (!p || p->Ctl || e.jbutton.button >= kMaxButtons) return true;
        PlatInputJoyButton(p->Slot, e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* p = Find(e.caxis.which);
        if (!p) return true;
        // Only the left stick steers; the right stick and the triggers return without sending
        // anything.
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p->StickX = Thousandths(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p->StickY = Thousandths(e.caxis.value);
        else return true;
        SendAxes(*p);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* p = Find(e.cbutton.which);
        if (!p) return true;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // The d-pad counts twice: it moves the axes here, and its press is still passed on as a
        // button below the switch.
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            p->Up = down;
            SendAxes(*p);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            p->Down = down;
            SendAxes(*p);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            p->Left = down;
            SendAxes(*p);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            p->Right = down;
            SendAxes(*p);
            break;
        default: break;
        }
        PlatInputJoyButton(p->Slot, e.cbutton.button, down);
        return true;
    }
    default: return false;
    }
}

#endif
