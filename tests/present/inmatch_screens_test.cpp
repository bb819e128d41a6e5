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

#include "frontend/save_util.h"
#include "platform/platfile.h"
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

}  // namespace
