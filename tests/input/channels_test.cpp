#include <unistd.h>

#include <string>
#include <vector>

#include "engine/setgraph2D.h"
#include "input/input_internal.h"
#include "input_fixture.h"
#include "support/testutil.h"

TEST_F(InputTest, ALatchedKeyCountsOnlyWhenPressedAnew) {
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 3);
    Key(DIK_A, true);  // held while the latch is taken
    Key(DIK_LEFT, true);
    LocalInputLatchChannel(1, INPUT_MODE_GAME);
    Key(DIK_S, true);  // pressed after the latch: counts at once
    struct Step {
        std::vector<std::pair<uint8_t, bool>> keys;
        int32_t x;
        uint8_t action;
    } steps[] = {
        {{}, 0, 0x02},
        {{}, 0, 0x02},
        {{{DIK_A, false}, {DIK_LEFT, false}}, 0, 0x02},
        {{{DIK_A, true}}, 0, 0x03},
        {{{DIK_LEFT, true}}, -1000, 0x03},
    };
    int n = 0;
    for (const Step& s : steps) {
        for (auto [k, down] : s.keys) Key(k, down);
        Frame();
        EXPECT_EQ(Rec(1).X, s.x) << "step " << n;
        EXPECT_EQ(Rec(1).Action, s.action) << "step " << n;
        ++n;
    }
}

TEST_F(InputTest, LatchesLapseInAnotherModeAndClearBitsKeepsOnlyTheNamedInputs) {
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 3);
    Key(DIK_A, true);
    Key(DIK_S, true);
    Key(DIK_RIGHT, true);
    TotInputClearAll(INPUT_MODE_MENU);  // taken in menu mode, read in game mode
    Frame();
    EXPECT_EQ(Rec(1).Action, 0x03);
    EXPECT_EQ(Rec(1).X, 1000);

    TotInputClearBits(1, 0, 0, 0x02, 0);  // consume S only
    Frame();
    EXPECT_EQ(Rec(1).Action, 0x01);
    EXPECT_EQ(Rec(1).X, 1000);
    Key(DIK_S, false);
    Frame();
    Key(DIK_S, true);
    Frame();
    EXPECT_EQ(Rec(1).Action, 0x03);
}

TEST_F(InputTest, MenuRepeatByEdgeAndByTime) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    struct Step {
        uint32_t advanceMs;
        bool right;
        int32_t x;
    };
    struct Case {
        const char* name;
        RepeatSettingsT settings;
        std::vector<Step> steps;
    } cases[] = {
        {"edge: counts on release",
         {0, 100, nullptr},
         {{16, true, 0}, {16, true, 0}, {16, true, 0}, {16, false, 1}, {16, false, 0}}},
        {"timed: at once, then after the delay plus a frame",
         {1, 100, nullptr},
         {{16, true, 1},
          {50, true, 0},
          {49, true, 0},
          {1, true, 0},
          {16, true, 1},
          {16, true, 0},
          {16, false, 0},
          {16, true, 1}}},
        {"timed with delay 0: every frame", {1, 0, nullptr}, {{16, true, 1}, {16, true, 1}, {16, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalInputSetRepeat(&c.settings);
        TotInputSetChannelMode(1, INPUT_MODE_GAME);
        Key(DIK_RIGHT, false);
        Frame();
        TotInputSetChannelMode(1, INPUT_MODE_MENU);  // a fresh repeat state
        int n = 0;
        for (const Step& s : c.steps) {
            PlatClockAdvance(s.advanceMs);
            Key(DIK_RIGHT, s.right);
            Frame();
            EXPECT_EQ(Rec(1).X, s.x) << "step " << n++;
        }
    }
    RepeatSettingsT got{};
    LocalInputGetRepeat(&got);
    EXPECT_EQ(got.Delay, 0);
    EXPECT_EQ(got.Timer, RepeatTimerMs);  // a null timer keeps the millisecond timer
}

TEST_F(InputTest, ModesSaveRestoreAndSettingTheSameModeKeepsTheState) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    TotInputRestoreModes();  // nothing saved: nothing happens
    EXPECT_EQ(Rec(1).Mode, INPUT_MODE_MENU);
    TotInputSaveModes();
    TotInputSetModeAll(INPUT_MODE_GAME);
    EXPECT_EQ(Rec(0).Mode, INPUT_MODE_GAME);
    TotInputRestoreModes();
    EXPECT_EQ(Rec(0).Mode, INPUT_MODE_MENU);
    TotInputSetModeAll(INPUT_MODE_GAME);
    TotInputRestoreModes();  // the second restore does nothing
    EXPECT_EQ(Rec(0).Mode, INPUT_MODE_GAME);

    // Text entry: setting text mode again does not latch the held key.
    TotInputSetChannelMode(1, INPUT_MODE_TEXT);
    Frame();
    Key(DIK_K, true);
    Frame();
    EXPECT_EQ(Rec(1).Char, 'k');
    TotInputSetChannelMode(1, INPUT_MODE_TEXT);
    Frame();
    EXPECT_EQ(Rec(1).Char, 'k');

    // A disabled channel's record stays as it was.
    TotInputEnable(1, 0);
    Key(DIK_K, false);
    Frame();
    EXPECT_EQ(Rec(1).Char, 'k');
    TotInputData placed = Rec(2);
    placed.X = 123;
    TotInputSetData(2, &placed);
    EXPECT_EQ(Rec(2).X, 123);
}

// Escape, Space, and Space or Enter as a confirmation, each once a press;
// Enter is no Space (the start screen's code entry opens on Space alone).
TEST_F(InputTest, MenuOwnerBackSpaceAndEnterCountOncePerPress) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    struct Case {
        const char* name;
        uint8_t key;
        int32_t (*helper)();
    } cases[] = {{"back", DIK_ESCAPE, InputMenuBackPressed},
                 {"space", DIK_SPACE, InputMenuOwnerAction},
                 {"space confirms", DIK_SPACE, InputMenuOwnerConfirm},
                 {"enter confirms", DIK_RETURN, InputMenuOwnerConfirm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Key(c.key, true);
        std::vector<int32_t> got;
        for (int i = 0; i < 4; ++i) {
            Frame();
            got.push_back(c.helper());
        }
        Key(c.key, false);
        Frame();
        got.push_back(c.helper());
        Key(c.key, true);
        Frame();
        got.push_back(c.helper());
        EXPECT_EQ(got, (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
        Key(c.key, false);
        Frame();
    }
    Key(DIK_RETURN, true);
    Frame();
    EXPECT_EQ(InputMenuOwnerAction(), 0);
    Key(DIK_RETURN, false);
    Frame();
}

TEST_F(InputTest, WithoutAMenuOwnerTheHelpersAnswerNothing) {
    Key(DIK_ESCAPE, true);
    Key(DIK_SPACE, true);
    Key(DIK_SYSRQ, true);
    InputScreenshotEnable();
    // No channels at all, owner 0 as at program start.
    EXPECT_EQ(InputMenuBackPressed(), 0);
    EXPECT_EQ(InputMenuOwnerAction(), 0);
    InputScreenshotKey();
    EXPECT_EQ(ScreenshotCounter, 0u);
    // Channels but no owner.
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    Frame();
    MenuOwnerChannel = -1;
    EXPECT_EQ(InputMenuBackPressed(), 0);
    EXPECT_EQ(InputMenuOwnerAction(), 0);
    InputScreenshotKey();
    EXPECT_EQ(ScreenshotCounter, 0u);
    EXPECT_EQ(Rec(0).Function, 7);  // the record is left alone
}

TEST_F(InputTest, HoldingPrintScreenTakesOneScreenshotPerPress) {
    TempDir dir;
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    Key(DIK_SYSRQ, true);
    Frame();
    InputScreenshotEnable();
    InputScreenshotKey();  // no picture open: nothing written, nothing counted
    EXPECT_EQ(ScreenshotCounter, 0u);
    ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    InputScreenshotDisable();
    InputScreenshotKey();
    EXPECT_EQ(ScreenshotCounter, 0u);
    InputScreenshotEnable();
    for (int i = 0; i < 5; ++i) {  // the main loop's order: key, then read
        InputScreenshotKey();
        Frame();
    }
    EXPECT_EQ(ScreenshotCounter, 1u);
    Key(DIK_SYSRQ, false);
    InputScreenshotKey();
    Frame();
    Key(DIK_SYSRQ, true);
    Frame();
    InputScreenshotKey();
    EXPECT_EQ(ScreenshotCounter, 2u);
    EXPECT_EQ(ReadFile(dir.file("sshot00.ppm")).rfind("P3\n", 0), 0u);
    EXPECT_EQ(ReadFile(dir.file("sshot01.ppm")).rfind("P3\n", 0), 0u);
    EXPECT_EQ(ReadFile(dir.file("sshot02.ppm")), "");
    // A shot the disk cannot take whole is said, and play goes on.
    ASSERT_EQ(::symlink("/dev/full", "sshot02.ppm"), 0);
    PlatDebugClear();
    Key(DIK_SYSRQ, false);
    Frame();
    Key(DIK_SYSRQ, true);
    Frame();
    InputScreenshotKey();
    EXPECT_NE(PlatDebugCapture().find("sshot02.ppm could not be written: No space left on device"), std::string::npos)
        << PlatDebugCapture();
    Graph2DRelease();
    InputResetScreenshotCounter();
    EXPECT_EQ(ScreenshotCounter, 0u);
}

// A shot latches Print Screen alone: Space or Enter pressed in the frame it
// is let go counts, and a key held across the shot reads as held.
TEST_F(InputTest, AShotLeavesEveryOtherKeyAsItIs) {
    TempDir dir;
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    InputScreenshotEnable();
    for (uint8_t key : {DIK_SPACE, DIK_RETURN}) {
        SCOPED_TRACE(key);
        const uint32_t shots = ScreenshotCounter;
        Key(DIK_SYSRQ, true);
        Frame();
        Key(DIK_SYSRQ, false);
        Key(key, true);
        InputScreenshotKey();
        Frame();
        EXPECT_EQ(ScreenshotCounter, shots + 1);
        EXPECT_EQ(InputMenuOwnerConfirm(), 1);
        Key(key, false);
        InputScreenshotKey();
        Frame();
        EXPECT_EQ(ScreenshotCounter, shots + 1);
    }
    Key(DIK_ESCAPE, true);
    Key(DIK_SYSRQ, true);
    Frame();
    InputScreenshotKey();
    Frame();
    EXPECT_EQ(Rec(0).Function, 2);  // Escape still held; Print Screen waits for its release
    Key(DIK_ESCAPE, false);
    Key(DIK_SYSRQ, false);
    Frame();
    Graph2DRelease();
    InputResetScreenshotCounter();
}

TEST_F(InputTest, TheViewerGivesTheMenusToTheGameKeyboard) {
    Devices("keyboard mouse gamepad");
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 4);
    for (int32_t i = 0; i < 4; ++i) TotInputEnable(i, 0);
    InputReadAllForViewer();
    EXPECT_EQ(MenuOwnerChannel, 0);
    EXPECT_EQ(Rec(0).Enabled, 1);
    EXPECT_EQ(Rec(0).Mode, INPUT_MODE_GAME);
    for (int32_t i = 1; i < 4; ++i) {
        EXPECT_EQ(Rec(i).Enabled, 0);
        EXPECT_EQ(Rec(i).Mode, INPUT_MODE_MENU);
    }
    Key(DIK_ESCAPE, true);
    Frame();
    EXPECT_EQ(InputMenuBackPressed(), 1);
    Frame();
    EXPECT_EQ(InputMenuBackPressed(), 0);
}

// A pointer's position is no held input: latching every channel (as the
// screenshot key does) leaves it where it is, while its buttons are latched.
TEST_F(InputTest, ALatchKeepsThePointerWhereItIs) {
    Devices("keyboard mouse");
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    Frame();  // the mouse takes pointer mode
    PlatInputMouseMove(200, 150, 0);
    PlatInputMouseButton(0, true);
    Frame();
    ASSERT_EQ(Rec(2).Mode, INPUT_MODE_POINTER);
    ASSERT_EQ(Rec(2).X, 200);
    TotInputClearAll(INPUT_MODE_POINTER);
    Frame();
    EXPECT_EQ(Rec(2).X, 200);
    EXPECT_EQ(Rec(2).Y, 150);
    EXPECT_EQ(Rec(2).Action & 1, 0);
    PlatInputMouseMove(10, 0, 0);
    Frame();
    EXPECT_EQ(Rec(2).X, 210);
}
