/*
 * Checks how input devices become channels and how their raw state reaches the channel records. A
 * test names its devices, binds them, sets keys, buttons or axes on the simulated platform and
 * calls Frame, which reads the devices into the records that Rec returns. Device choice has to
 * come before binding, because a second binding keeps the channels that exist; TotInputShutdown is
 * what lets another layout be tried. The remaining tests cover lost devices, presses shorter than
 * a frame, the dead zone and the fatal range checks.
 */
#include <functional>
#include <vector>

#include "input/input_internal.h"
#include "input_fixture.h"
#include "support/exit_hook.h"
#include "support/testutil.h"

// One keyboard gives two channels, kinds 2 and 1, so channel numbers run one ahead of device
// numbers from there on: the mouse is device 1 but channel 2. Joysticks follow in the order
// listed, and without a keyboard nothing is bound.
TEST_F(InputTest, ChannelLayoutFollowsTheDeviceTable) {
    struct Case {
        const char* devices;
        int32_t lowResult;
        std::vector<int> kinds;
        int32_t mouseIndex, joyFirst, nJoy;
    } cases[] = {
        {"keyboard", 1, {2, 1}, -1, -1, 0},
        {"keyboard mouse", 1, {2, 1, 3}, 1, -1, 0},
        {"keyboard mouse joystick gamepad", 1, {2, 1, 3, 5, 4}, 1, 2, 2},
        {"keyboard gamepad joystick", 1, {2, 1, 4, 5}, -1, 1, 2},  // no mouse: channel 2 is a joystick
        {"mouse joystick", 0, {}, -1, -1, 0},                      // no keyboard, no channels
        {"none", 0, {}, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices);
        TotInputShutdown();
        Devices(c.devices);
        int32_t n = Bind();
        ASSERT_EQ(n, static_cast<int32_t>(c.kinds.size()));
        EXPECT_EQ(TotInputChannelCount(), n);
        for (int32_t i = 0; i < n; ++i) EXPECT_EQ(vTotInpChn[i].Kind, c.kinds[i]) << "channel " << i;
        // With no channels the input object must be gone too, and the index checks below do not
        // apply.
        if (n == 0) {
            EXPECT_EQ(DInput, nullptr);
            EXPECT_EQ(PlatInputLiveDevices(), 0);
            continue;
        }
        EXPECT_EQ(KbDevIndex, 0);
        EXPECT_EQ(MouseDevIndex, c.mouseIndex);
        EXPECT_EQ(JoyFirstIndex, c.joyFirst);
        EXPECT_EQ(NJoysticks, c.nJoy);
        EXPECT_EQ(vTotInpChn[0].DevIndex, 0);  // the two keyboard tables
        EXPECT_EQ(vTotInpChn[1].DevIndex, 1);
        // DirectInput gives the dead zone in ten-thousandths of the way from centre to end, so
        // 5000 makes the inner half, up to 500 of 1000, read as 0.
        EXPECT_EQ(JoyRange.Min, -1000);
        EXPECT_EQ(JoyRange.Max, 1000);
        EXPECT_EQ(JoyRange.DeadZone, 5000);
    }
}

// Seventeen devices are offered for sixteen places, so the last joystick is left out: keyboard,
// mouse and 14 joysticks remain.
TEST_F(InputTest, TheDeviceTableHoldsSixteenDevicesAndShutdownReleasesThemAll) {
    std::string list = "keyboard mouse";
    for (int i = 0; i < 15; ++i) list += " joystick";
    Devices(list);
    EXPECT_EQ(PlatInputJoystickCount(), 15);
    EXPECT_EQ(Bind(), 17);  // 16 devices; the keyboard gives two channels
    EXPECT_EQ(n_inputDev, 16);
    EXPECT_EQ(NJoysticks, 14);
    EXPECT_EQ(PlatInputLiveDevices(), 16);
    char text[1024];
    LowInputDescribe(text, sizeof text);
    EXPECT_EQ(std::string(text).substr(0, 38), "Cn 0: t: 3; a: 0; b: 128  Cn 1: t: 2; ");
    TotInputShutdown();
    EXPECT_EQ(PlatInputLiveDevices(), 0);
    EXPECT_FALSE(PlatInputObjectAlive());
    EXPECT_EQ(n_inputDev, 0);
    EXPECT_EQ(KbDevIndex, -1);
}

TEST_F(InputTest, RecordsStartInitialAndDisabledUntilBound) {
    // Calls TotInputInit directly to see the channels before anything enables them; the held arrow
    // key must then leave no trace in the records.
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_EQ(TotInputInit(1, &params), 3);
    Key(DIK_LEFT, true);
    Frame();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Rec(i).Mode, INPUT_MODE_INITIAL);
        EXPECT_EQ(Rec(i).PrevMode, INPUT_MODE_INITIAL);
        EXPECT_EQ(Rec(i).Enabled, 0);
        EXPECT_EQ(Rec(i).Char, 'A');
        EXPECT_EQ(Rec(i).X, 0);
    }
    // A second binding keeps the channels.
    EXPECT_EQ(TotInputInit(1, &params), 3);
}

TEST_F(InputTest, LostInputReadsNothingThisFrameAndNormallyTheNext) {
    Devices("keyboard mouse joystick");
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 4);
    // All inputs are set once and stay held through the loop, so the value that returns after a
    // loss comes from reading the device's state again, not from a new press.
    Key(DIK_LEFT, true);
    Key(DIK_A, true);
    PlatInputMouseButton(0, true);
    PlatInputJoyButton(0, 1, true);
    PlatInputJoyAxes(0, 1000, 0);
    struct Case {
        const char* what;
        int32_t kind, n, channel;
        uint8_t action;
    } cases[] = {
        {"keyboard", 0, 0, 1, 1},  // kind-1 keyboard: A is action bit 0
        {"mouse", 1, 0, 2, 1},
        {"joystick", 2, 0, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, c.action);
        PlatInputLose(c.kind, c.n);
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, 0);
        if (c.kind == 0) {
            EXPECT_EQ(Rec(c.channel).X, 0);
        }
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, c.action);
    }
    EXPECT_EQ(Rec(1).X, -1000);
    EXPECT_EQ(Rec(3).X, 1000);
}

// A press and release that both come between two frames count as a press in
// the next frame and a release in the one after, for keys and buttons alike.
TEST_F(InputTest, APressShorterThanAFrameIsReadOnce) {
    Devices("keyboard mouse joystick");
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 4);
    struct Case {
        const char* what;
        std::function<void(bool)> press;
        int32_t channel;
        uint8_t action;
    } cases[] = {
        {"key", [](bool down) { PlatInputKey(DIK_A, down); }, 1, 1},
        {"mouse button", [](bool down) { PlatInputMouseButton(0, down); }, 2, 1},
        {"joystick button", [](bool down) { PlatInputJoyButton(0, 1, down); }, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads the released state first, so that the short press that follows is the only change
        // the next frame can see.
        Frame();
        c.press(true);
        c.press(false);
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, c.action);
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, 0);
        // Held across frames it stays down until let go.
        c.press(true);
        Frame();
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, c.action);
        c.press(false);
        Frame();
        EXPECT_EQ(Rec(c.channel).Action, 0);
    }
}

TEST_F(InputTest, JoystickAxesAreScaledThroughTheDeadZone) {
    Devices("keyboard gamepad");
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 3);
    // Beyond the dead zone the rest is stretched to the full range: 750 gives (750 - 500) * 1000 /
    // 500 = 500, while 400 and -499 give 0. Menu mode keeps only the direction, 1 or -1.
    struct Case {
        int32_t x, y;
        uint8_t mode;
        int32_t wantX, wantY;
    } cases[] = {
        {1000, -1000, INPUT_MODE_GAME, 1000, -1000}, {400, -499, INPUT_MODE_GAME, 0, 0},
        {750, -750, INPUT_MODE_GAME, 500, -500},     {0, 0, INPUT_MODE_GAME, 0, 0},
        {750, -1000, INPUT_MODE_MENU, 1, -1},        {300, 0, INPUT_MODE_MENU, 0, 0},
    };
    // Timed repeat with delay 0 counts in each frame, so the menu cases do not depend on the
    // clock.
    RepeatSettingsT noRepeat = {1, 0, nullptr};
    LocalInputSetRepeat(&noRepeat);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " mode " << int(c.mode));
        TotInputSetChannelMode(2, c.mode);
        PlatInputJoyAxes(0, c.x, c.y);
        Frame();
        EXPECT_EQ(Rec(2).X, c.wantX);
        EXPECT_EQ(Rec(2).Y, c.wantY);
    }
}

TEST_F(InputTest, ChannelNumbersOutOfRangeAreFatal) {
    TempDir dir;
    Bind();
    // The hook turns the exit into an exception that EndsInExit can catch. The code starts at 0,
    // so a call that returns normally cannot pass for the expected 1.
    PlatSetExitHook(ThrowingExit);
    auto fatal = [](const std::function<void()>& fn) {
        int code = 0;
        EndsInExit(fn, &code);
        return code;
    };
    // Three channels and two devices are bound, so channel 3 and device 2 are the first numbers
    // past the end.
    EXPECT_EQ(fatal([] { TotInputEnable(3, 1); }), 1);
    EXPECT_NE(ReadFile(dir.file("errore.log")).find("Range Error"), std::string::npos);
    EXPECT_EQ(fatal([] { TotInputSetChannelMode(-1, 0); }), 1);
    EXPECT_EQ(fatal([] { LocalInputLatchChannel(3, 0); }), 1);
    EXPECT_EQ(fatal([] { LowInputGetDeviceInfo(2, nullptr); }), 1);
    // One byte more than the 256 key states, so the size passed is true to the buffer and only the
    // range check can object.
    uint8_t state[257] = {};
    EXPECT_EQ(fatal([&] { KbKeyState(state, 257); }), 1);
    EXPECT_EQ(fatal([&] { KbShiftState(state, 0x36); }), 1);
    PlatSetExitHook(nullptr);
}
