// The in-match screens through the main loop's passes on the default data: a
// match played to its first frames, then with the keyboard and the mouse
// (moved and clicked as a user does) the pause menu's statistics, the sound
// settings saved, a replay named and saved, and the match left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/fade.h"
#include "engine/recorder.h"
#include "frontend/save_util.h"
#include "platform/platfile.h"
#include "present/camangle.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/matchstats_internal.h"
#include "present/myviewer_internal.h"
#include "present/press3d.h"
#include "present/savereplay_internal.h"
#include "present/viewer_fixture.h"
#include "rules/stats.h"

namespace {

ScreenRecord TestPage = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class InMatchScreensTest : public ViewerFixture {
protected:
    InMatchScreensTest() : ViewerFixture("0 devices keyboard mouse\n") {}
    void SetUp() override {
        ViewerFixture::SetUp();
        SaveFilesReset();
        ViewerReturnScreen = &TestPage;
        // "option.dat" is written in the working folder.
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        std::snprintf(dir_, sizeof dir_, "/tmp/inmatch_XXXXXX");
        ASSERT_NE(mkdtemp(dir_), nullptr);
        ASSERT_EQ(chdir(dir_), 0);
        std::remove(ReplaySlotPath(16).c_str());
    }
    void TearDown() override {
        std::remove(ReplaySlotPath(16).c_str());
        std::remove((std::string(dir_) + "/option.dat").c_str());
        EXPECT_EQ(chdir(cwd_), 0);
        rmdir(dir_);
        ViewerFixture::TearDown();
        GameOptionsReset();
    }
    using ViewerFixture::Pass;
    static void Pass(int32_t n) {
        for (int32_t i = 0; i < n; ++i) Pass();
    }
    static void Key(uint8_t code) {
        PlatInputKey(code, true);
        Pass();
        PlatInputKey(code, false);
        Pass();
    }
    // Escape, then passes until the pause menu is up and usable.
    static void Pause() {
        ViewerRequests.PauseAllowed = 1;
        EscapePass();
        ASSERT_TRUE(Until(&PauseScreen));
        Pass(20);
    }
    char cwd_[512] = {}, dir_[64] = {};
};

TEST_F(InMatchScreensTest, StatisticsSoundReplayAndLeavingFromThePause) {
    ScreenSetFirst(&TestPage);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    UntilPlaying();
    ASSERT_EQ(CurScreen, &MatchViewerScreen);
    ASSERT_NE(CameraHost.PointerChannel, -1) << "a mouse drives the 3D pointer";
    Pass(10);

    // Statistics: both scores and nine rows per side.
    TeamStats[0].goals = 2;
    TeamStats[1].goals = 1;
    Pause();
    Click(3);
    ASSERT_TRUE(Until(&ScreenMatchStats));
    Pass(3);
    EXPECT_STREQ(StatsValueBlock.Text[0], "2");
    EXPECT_STREQ(StatsValueBlock.Text[1], "1");
    for (int32_t b = 2; b < 20; ++b) EXPECT_NE(StatsValueBlock.Text[b][0], 0) << b;
    Key(0x01);
    ASSERT_TRUE(Until(&PauseScreen));
    Pass(20);

    // Sound: the master raised to 85 % by holding its arrow (a step every
    // 300 ms), OK, yes: "option.dat" has it.
    LiveSetup.options.sound[5].volume = 75;
    Click(5);
    ASSERT_TRUE(Until(&ScreenSoundOpt3d));
    Pass(15);
    MoveTo(2);
    PlatInputMouseButton(0, true);
    for (int32_t i = 0; i < 150 && LiveSetup.options.sound[5].volume < 85; ++i) Pass();
    PlatInputMouseButton(0, false);
    Pass();
    EXPECT_EQ(LiveSetup.options.sound[5].volume, 85);
    Click(SOUNDOPT3D_OK);
    ASSERT_TRUE(Until(&ScreenConfirm3d));
    Pass(3);
    Click(1);
    ASSERT_TRUE(Until(&PauseScreen));
    {
        std::ifstream in("option.dat", std::ios::binary);
        const std::string f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(f.size(), 212u);
        int32_t master = 0;
        std::memcpy(&master, f.data() + 108, 4);
        EXPECT_EQ(master, 85);
    }
    Pass(20);

    // Replay: record opens the save-replay screen; slot 16 named "GOAL 1".
    Click(1);
    ASSERT_TRUE(Until(&InstantReplayScreen));
    Pass(5);
    ReplayMenuResult[1] = 9;  // the tape panel's record button
    ASSERT_TRUE(Until(&ScreenSaveReplay));
    Pass(3);
    Click(15);
    ASSERT_EQ(SaveReplayNaming.Editing, 1);
    for (uint8_t code : {0x22, 0x18, 0x1E, 0x26, 0x39, 0x02}) Key(code);  // g o a l space 1
    EXPECT_STREQ(SaveReplayNaming.Name, "GOAL 1");
    Key(0x1C);
    ASSERT_TRUE(Until(&InstantReplayScreen));
    ExpectReplaySlot(16, "GOAL 1");
    ReplayMenuResult[1] = 9;
    ASSERT_TRUE(Until(&ScreenSaveReplay));
    Pass(3);
    EXPECT_STREQ(SaveReplayText.Text[16], "GOAL 1");
    Key(0x01);
    ASSERT_TRUE(Until(&InstantReplayScreen));
    ReplayMenuResult[1] = 10;  // eject: back to the pause menu
    ASSERT_TRUE(Until(&PauseScreen));
    Pass(20);

    // Leave the match, yes: back to the test page, left early.
    Click(7);
    ASSERT_TRUE(Until(&ScreenConfirm3d));
    Pass(3);
    Click(1);
    ASSERT_TRUE(Until(&TestPage));
    EXPECT_EQ(MatchLeftEarly, 1);
}

// Space, Enter and Escape on every in-match screen, each pressed once as a
// player does, in the game's own frames: within a second (25 passes of 40 ms)
// the screen is left for the one it leads to, or, on the tape panel, the
// picture moves. A screen still standing there fails.
TEST_F(InMatchScreensTest, SpaceEnterAndEscapeLeadOnWithinASecondOnEveryScreen) {
    constexpr uint8_t kSpaceKey = 0x39, kEnter = 0x1C, kEscape = 0x01;
    constexpr int32_t kSecond = 25;
    ScreenSetFirst(&TestPage);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    UntilPlaying();
    ASSERT_EQ(CurScreen, &MatchViewerScreen);
    RecStart();
    Pass(60);
    const struct {
        const char* name;
        int32_t row;  // the pause menu's row that opens it; -1 the pause menu, -2 the goal replay
        ScreenRecord* screen;
    } kScreens[] = {{"pause menu", -1, &PauseScreen},      {"tape panel", 1, &InstantReplayScreen},
                    {"camera", 2, &ScreenCamAngle},        {"statistics", 3, &ScreenMatchStats},
                    {"devices", 4, &ScreenDevSelPause},    {"sound", 5, &ScreenSoundOpt3d},
                    {"goal replay", -2, &GoalReplayScreen}};
    for (const auto& c : kScreens) {
        for (const uint8_t key : {kSpaceKey, kEnter, kEscape}) {
            SCOPED_TRACE(std::string(c.name) + (key == kSpaceKey ? " space" : key == kEnter ? " enter" : " escape"));
            if (c.row == -2) {
                if (CurScreen == &PauseScreen) {
                    EscapePass();
                    ASSERT_TRUE(Until(&MatchViewerScreen));
                }
                RecStart();
                Pass(60);
                MatchStarted.options.replayOnGoal = 1;
                ViewerReplayOnGoalArm();
                ASSERT_TRUE(Until(&GoalReplayScreen));
                for (int i = 0; i < 40 && FadeState != 0; ++i) Pass();
                Pass(5);
            } else {
                if (CurScreen != &PauseScreen) Pause();
                ASSERT_EQ(CurScreen, &PauseScreen);
                if (c.row >= 0) {
                    PauseMenuAction(c.row);
                    ASSERT_TRUE(Until(c.screen));
                    Pass(20);
                }
            }
            ASSERT_EQ(CurScreen, c.screen);
            const int32_t at = RecPosition(nullptr);
            PlatInputKey(key, true);
            Pass();
            PlatInputKey(key, false);
            if (c.screen == &InstantReplayScreen && key != kEscape) {
                // The panel opens on a still picture: the key plays it on,
                // and the same key again holds it.
                Pass(3);
                EXPECT_EQ(CurScreen, c.screen);
                EXPECT_GT(RecPosition(nullptr), at) << "the picture moves";
                PlatInputKey(key, true);
                Pass();
                PlatInputKey(key, false);
                Pass();
                const int32_t held = RecPosition(nullptr);
                Pass(5);
                EXPECT_EQ(RecPosition(nullptr), held) << "held";
                // Played on to its end, where it stands; the key again plays
                // it from its start.
                int32_t count = 0;
                RecPosition(&count);
                PlatInputKey(key, true);
                Pass();
                PlatInputKey(key, false);
                Pass(count + 5);
                const int32_t end = RecPosition(nullptr);
                Pass(3);
                EXPECT_EQ(RecPosition(nullptr), end) << "stands at its end";
                PlatInputKey(key, true);
                Pass();
                PlatInputKey(key, false);
                Pass(3);
                EXPECT_LT(RecPosition(nullptr), end) << "played again from its start";
                EscapePass();
                ASSERT_TRUE(Until(&PauseScreen, kSecond));
                continue;
            }
            int32_t i = 0;
            for (; i < kSecond && CurScreen == c.screen; ++i) Pass();
            EXPECT_NE(CurScreen, c.screen) << "the screen stands after " << i << " passes";
            // Where it leads: play, the pause menu, or (devices) the screen
            // the device choice goes on with.
            if (c.row == -1 || c.row == -2) {
                EXPECT_EQ(CurScreen, &MatchViewerScreen);
            } else if (c.screen != &ScreenDevSelPause) {
                EXPECT_EQ(CurScreen, &PauseScreen);
            }
            for (int j = 0; j < 10 && CurScreen != &PauseScreen && CurScreen != &MatchViewerScreen; ++j) {
                EscapePass();
                Pass(10);
            }
            ASSERT_TRUE(CurScreen == &PauseScreen || CurScreen == &MatchViewerScreen);
            if (CurScreen == &MatchViewerScreen) Pass(10);
        }
    }
    MatchStarted.options.replayOnGoal = 0;
}

}  // namespace
