// SDL input events reach the DirectInput devices as the game reads them:
// keys by position, the mouse's motion, wheel and buttons, and pads (SDL's
// virtual joysticks stand in for real ones) plugged in and out while it runs.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input/Totinput.h"
#include "platform/dinput.h"
#include "platform/sdl/sdlinput.h"
#include "sdl/sdl_fixture.h"

namespace {
struct Input {
    IDirectInput* di = nullptr;
    std::vector<IDirectInputDevice*> devices;
    Input() { DirectInputCreate(nullptr, DIRECTINPUT_VERSION, &di, nullptr); }
    ~Input() {
        for (auto* d : devices) d->Release();
        if (di) di->Release();
    }
    IDirectInputDevice* Open(const GUID& guid, const DIDATAFORMAT& format) {
        IDirectInputDevice* d = nullptr;
        if (!di || di->CreateDevice(guid, &d, nullptr) != DI_OK) return nullptr;
        devices.push_back(d);
        d->SetDataFormat(&format);
        d->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
        d->Acquire();
        return d;
    }
    std::vector<DIDEVICEINSTANCE> Joysticks() {
        std::vector<DIDEVICEINSTANCE> found;
        di->EnumDevices(
            DIDEVTYPE_JOYSTICK,
            [](LPCDIDEVICEINSTANCE inst, void* ref) -> BOOL {
                static_cast<std::vector<DIDEVICEINSTANCE>*>(ref)->push_back(*inst);
                return DIENUM_CONTINUE;
            },
            &found, DIEDFL_ATTACHEDONLY);
        return found;
    }
};

void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

SDL_Event KeyEvent(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(PlatSdlWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

class SdlInput : public SdlTest {};

TEST_F(SdlInput, KeysArriveByPositionAsKeyboardCodes) {
    Start(true);
    GameWindow();
    Input in;
    IDirectInputDevice* kb = in.Open(GUID_SysKeyboard, c_dfDIKeyboard);
    ASSERT_NE(kb, nullptr);
    struct Case {
        SDL_Scancode sc;
        uint8_t dik;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, DIK_ESCAPE},
        {SDL_SCANCODE_A, DIK_A},
        {SDL_SCANCODE_Z, DIK_Z},
        {SDL_SCANCODE_1, DIK_1},
        {SDL_SCANCODE_0, DIK_0},
        {SDL_SCANCODE_SPACE, DIK_SPACE},
        {SDL_SCANCODE_RETURN, DIK_RETURN},
        {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER},
        {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
        {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
        {SDL_SCANCODE_LSHIFT, DIK_LSHIFT},
        {SDL_SCANCODE_RALT, DIK_RMENU},
        {SDL_SCANCODE_UP, DIK_UP},
        {SDL_SCANCODE_LEFT, DIK_LEFT},
        {SDL_SCANCODE_PAGEDOWN, DIK_NEXT},
        {SDL_SCANCODE_F1, DIK_F1},
        {SDL_SCANCODE_F12, DIK_F12},
        {SDL_SCANCODE_KP_0, DIK_NUMPAD0},
        {SDL_SCANCODE_KP_8, DIK_NUMPAD8},
        {SDL_SCANCODE_PRINTSCREEN, DIK_SYSRQ},
        {SDL_SCANCODE_GRAVE, DIK_GRAVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        uint8_t state[256];
        Push(KeyEvent(c.sc, true));
        DrainMessages();
        ASSERT_EQ(kb->GetDeviceState(sizeof state, state), DI_OK);
        EXPECT_TRUE(state[c.dik] & 0x80);
        int held = 0;
        for (uint8_t v : state) held += (v & 0x80) ? 1 : 0;
        EXPECT_EQ(held, 1);
        Push(KeyEvent(c.sc, false));
        DrainMessages();
        ASSERT_EQ(kb->GetDeviceState(sizeof state, state), DI_OK);
        EXPECT_FALSE(state[c.dik] & 0x80);
    }
    // Every scan code maps to a distinct code or to none.
    std::vector<int> seen(256, 0);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (uint8_t dik = PlatDikFromScancode(sc)) ++seen[dik];
    for (int dik = 0; dik < 256; ++dik)
        if (dik != DIK_BACKSLASH && dik != DIK_SYSRQ) {
            EXPECT_LE(seen[size_t(dik)], 1) << dik;
        }

    // A key pressed and let go between two reads is read down once.
    uint8_t state[256];
    Push(KeyEvent(SDL_SCANCODE_SPACE, true));
    Push(KeyEvent(SDL_SCANCODE_SPACE, false));
    DrainMessages();
    ASSERT_EQ(kb->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_TRUE(state[DIK_SPACE] & 0x80);
    ASSERT_EQ(kb->GetDeviceState(sizeof state, state), DI_OK);
    EXPECT_FALSE(state[DIK_SPACE] & 0x80);

    // A key held when the window loses the focus is let go.
    Push(KeyEvent(SDL_SCANCODE_W, true));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(PlatSdlWindow());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    DrainMessages();
    kb->GetDeviceState(sizeof state, state);
    EXPECT_FALSE(state[DIK_W] & 0x80);
}

TEST_F(SdlInput, MouseMotionWheelAndButtons) {
    Start(true);
    GameWindow();
    Input in;
    IDirectInputDevice* mouse = in.Open(GUID_SysMouse, c_dfDIMouse);
    ASSERT_NE(mouse, nullptr);
    DIMOUSESTATE ms{};
    mouse->GetDeviceState(sizeof ms, &ms);  // forget what came before
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(PlatSdlWindow());
    e.motion.xrel = 7;
    e.motion.yrel = -3;
    Push(e);
    e.motion.xrel = 5;
    e.motion.yrel = 10;
    Push(e);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -1;
    Push(w);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    Push(b);
    DrainMessages();
    ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
    EXPECT_EQ(ms.lX, 12);
    EXPECT_EQ(ms.lY, 7);
    EXPECT_EQ(ms.lZ, -120);
    EXPECT_FALSE(ms.rgbButtons[0] & 0x80);
    EXPECT_TRUE(ms.rgbButtons[1] & 0x80);
    b.type = SDL_MOUSEBUTTONUP;
    Push(b);
    DrainMessages();
    ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
    EXPECT_EQ(ms.lX, 0);
    EXPECT_FALSE(ms.rgbButtons[1] & 0x80);
    // A click whose press and release both come before the next read (a
    // touchpad tap) is read as a press, then as a release.
    b.button.button = SDL_BUTTON_LEFT;
    b.type = SDL_MOUSEBUTTONDOWN;
    Push(b);
    b.type = SDL_MOUSEBUTTONUP;
    Push(b);
    DrainMessages();
    ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
    EXPECT_TRUE(ms.rgbButtons[0] & 0x80);
    ASSERT_EQ(mouse->GetDeviceState(sizeof ms, &ms), DI_OK);
    EXPECT_FALSE(ms.rgbButtons[0] & 0x80);
}

TEST_F(SdlInput, PadsPluggedInAndOutWhileRunningWithTheirAxesInTheSetRange) {
    // The dummy window never has the focus; SDL drops pad motion without it.
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    Start(true);
    GameWindow();
    Input in;
    EXPECT_TRUE(in.Joysticks().empty());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    DrainMessages();
    auto sticks = in.Joysticks();
    ASSERT_EQ(sticks.size(), 1u);
    IDirectInputDevice* joy = in.Open(sticks[0].guidInstance, c_dfDIJoystick);
    ASSERT_NE(joy, nullptr);
    DIPROPRANGE range{};
    range.diph = {sizeof range, sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET};
    range.lMin = -100;
    range.lMax = 100;
    ASSERT_EQ(joy->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
    range.diph.dwObj = DIJOFS_Y;
    ASSERT_EQ(joy->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);

    SDL_Joystick* virt = SDL_JoystickOpen(index);  // the test's own handle to move it
    ASSERT_NE(virt, nullptr);
    struct Case {
        Sint16 x, y;
        LONG wantX, wantY;
    } cases[] = {
        {0, 0, 0, 0},
        {32767, -32768, 100, -100},
        {-32768, 32767, -100, 100},
        {16384, -16384, 50, -50},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(virt, 0, c.x);
        SDL_JoystickSetVirtualAxis(virt, 1, c.y);
        SDL_JoystickSetVirtualButton(virt, 2, c.x > 0 ? SDL_PRESSED : SDL_RELEASED);
        SDL_JoystickUpdate();
        DrainMessages();
        DIJOYSTATE js{};
        if (auto* j2 = static_cast<IDirectInputDevice2*>(joy)) j2->Poll();
        ASSERT_EQ(joy->GetDeviceState(sizeof js, &js), DI_OK);
        EXPECT_NEAR(js.lX, c.wantX, 1) << c.x;
        EXPECT_NEAR(js.lY, c.wantY, 1) << c.y;
        EXPECT_EQ(bool(js.rgbButtons[2] & 0x80), c.x > 0) << c.x;
    }
    // Pulled out: reads say the input is lost, nothing breaks.
    SDL_JoystickClose(virt);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    DrainMessages();
    EXPECT_TRUE(in.Joysticks().empty());
    DIJOYSTATE js{};
    EXPECT_NE(joy->GetDeviceState(sizeof js, &js), DI_OK);
    // A "pad added" event for a device that is not there is ignored.
    SDL_Event bogus{};
    bogus.type = SDL_JOYDEVICEADDED;
    bogus.jdevice.which = 42;
    Push(bogus);
    bogus.type = SDL_JOYDEVICEREMOVED;
    bogus.jdevice.which = 4242;
    Push(bogus);
    DrainMessages();
    EXPECT_TRUE(in.Joysticks().empty());
}

// Two pads plugged in before the game starts, as a player has them: the
// channels are built before the first look at the messages, so the pads must
// be open by then. Pulling the first leaves the second on its channel with
// what it holds; a pad plugged in again takes the empty channel.
TEST_F(SdlInput, PadsPluggedInBeforeStartHaveChannelsAndKeepThemWhileOthersComeAndGo) {
    ::setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    ASSERT_EQ(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0), 0) << SDL_GetError();
    ASSERT_EQ(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 6, 0), 1) << SDL_GetError();
    SDL_Joystick* first = SDL_JoystickOpen(0);  // the test's own handles to move them
    SDL_Joystick* second = SDL_JoystickOpen(1);
    ASSERT_TRUE(first && second);
    Start(true);
    GameWindow();
    TotInputShutdown();
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_EQ(TotInputInit(1, &params), 5) << "keyboard (two channels), mouse and two pads";
    EXPECT_EQ(vTotInpChn[3].Kind, 5);
    EXPECT_EQ(vTotInpChn[4].Kind, 5);
    EXPECT_EQ(vTotInpChn[4].Buttons, 6);
    for (int32_t i = 0; i < 5; ++i) {
        TotInputSetChannelMode(i, INPUT_MODE_GAME);
        TotInputEnable(i, 3);
    }
    auto frame = [] {
        SDL_JoystickUpdate();
        DrainMessages();
        TotInputUpdate();
    };
    SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(second, 0, 32767);
    SDL_JoystickSetVirtualButton(second, 1, SDL_PRESSED);
    frame();
    EXPECT_EQ(TotInputCurrent[3].Action, 0x01);
    EXPECT_EQ(TotInputCurrent[4].X, 1000);
    EXPECT_EQ(TotInputCurrent[4].Action, 0x02);

    // The first is pulled: its channel reads nothing, the second's channel
    // keeps its pad, its held button and its stick.
    SDL_JoystickClose(first);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(TotInputCurrent[3].Action, 0);
    EXPECT_EQ(TotInputCurrent[4].X, 1000);
    EXPECT_EQ(TotInputCurrent[4].Action, 0x02);
    EXPECT_EQ(PlatInputJoystickCount(), 1);
    // Events of a pad that was never opened (or is gone) change nothing.
    for (Uint32 type : {Uint32(SDL_JOYAXISMOTION), Uint32(SDL_JOYBUTTONDOWN), Uint32(SDL_CONTROLLERBUTTONDOWN),
                        Uint32(SDL_CONTROLLERAXISMOTION)}) {
        SDL_Event e{};
        e.type = type;
        e.jaxis.which = 4242;  // the same place in every one of these events
        Push(e);
    }
    frame();
    EXPECT_EQ(TotInputCurrent[3].Action, 0);
    EXPECT_EQ(TotInputCurrent[4].X, 1000);
    EXPECT_EQ(TotInputCurrent[4].Action, 0x02);

    // Plugged in again: the empty channel reads the pad once it is regained.
    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(again, 0) << SDL_GetError();
    SDL_Joystick* back = SDL_JoystickOpen(again);
    ASSERT_NE(back, nullptr);
    SDL_JoystickSetVirtualButton(back, 2, SDL_PRESSED);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(TotInputCurrent[3].Action, 0x04);
    EXPECT_EQ(TotInputCurrent[4].Action, 0x02);
    EXPECT_EQ(PlatInputJoystickCount(), 2);
    TotInputShutdown();
    SDL_JoystickClose(back);
    SDL_JoystickClose(second);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Caps lock as the system has it when the game starts and when the window
// gets the focus back, so text entry has the right case.
TEST_F(SdlInput, CapsLockIsReadFromTheSystemAtStartAndOnFocus) {
    SDL_SetModState(KMOD_CAPS);
    Start(true);
    EXPECT_TRUE(GetKeyState(VK_CAPITAL) & 1);
    SDL_SetModState(KMOD_NONE);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(PlatSdlWindow());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    DrainMessages();
    EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 1);
}
