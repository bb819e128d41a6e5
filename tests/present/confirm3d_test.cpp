// The 3D confirmation: each action answered yes and no, where it returns and
// what it does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "competitions/handover.h"
#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/timer.h"
#include "frontend/options.h"
#include "matchstate/match_state.h"
#include "present/confirm3d.h"
#include "present/confirm3d_internal.h"
#include "present/menu3d.h"
#include "present/press3d.h"
#include "sound/sndsuppl.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord gBase = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
ScreenRecord gPause = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
ScreenRecord gSound = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class Confirm3dTest : public Screen3dTest {
protected:
    void SetUp() override {
        Screen3dTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        Screen3dTest::TearDown();
    }
    static void Reset() {
        Confirm3dReset();
        GameOptionsReset();
        MatchLeftEarly = 0;
        MatchFlow.MatchStateCur = 0;
    }
    // The base (the venue page), the pause menu and the sound screen, then
    // the question with the action.
    void Ask(int32_t action) {
        press_.Hold(-1);
        ScreenStackReset();
        ScreenSetFirst(&gBase);
        ScreenPush(&gPause);
        ScreenPush(&gSound);
        Confirm3dAction = action;
        Confirm3dReturnScreen = &gPause;
        Confirm3dLeaveScreen = &gBase;
        ScreenPush(&ScreenConfirm3d);
        ScreenRunFrame();
    }
    // One frame with the mouse held on button b (-1 released).
    void Frame(int32_t b) { press_.Frames(b); }
};

TEST_F(Confirm3dTest, EachAnswerReturnsWhereItsActionSays) {
    FrameMs = 100.0f;
    const struct {
        int32_t action, button;
        uint32_t state;
        ScreenRecord* after;
        int32_t leftEarly;
        int32_t caption;
    } kCases[] = {
        {0, 0, 0, &gSound, 0, 45}, {1, 0, 0, &gPause, 0, 46}, {2, 0, 0, &gSound, 0, 47},
        {3, 0, 0, &gSound, 0, 47}, {0, 1, 0, &gPause, 0, 45}, {1, 1, 0, &gPause, 0, 46},
        {2, 1, 0, nullptr, 0, 47}, {3, 1, 10, &gBase, 1, 47}, {3, 1, MATCH_END, &gBase, 0, 47},
    };
    for (const auto& c : kCases) {
        MatchFlow.MatchStateCur = c.state;
        MatchLeftEarly = 7;
        Ask(c.action);
        ASSERT_EQ(CurScreen, &ScreenConfirm3d) << c.action << " " << c.button;
        char text[MENU_TEXT_BYTES];
        MenuText(c.caption, 1000, text);
        EXPECT_STREQ(Confirm3dText.Text[1], text) << c.action;
        EXPECT_STREQ(Confirm3dText.Text[0], " ");
        Frame(c.button);
        // Quitting and leaving wait for the fade-out.
        for (int32_t i = 0; i < 30 && CurScreen == &ScreenConfirm3d; ++i) Frame(-1);
        EXPECT_EQ(CurScreen, c.after) << c.action << " " << c.button;
        if (c.action == 3 && c.button == 1) EXPECT_EQ(MatchLeftEarly, c.leftEarly) << c.state;
        else EXPECT_EQ(MatchLeftEarly, 7) << "only a confirmed leave writes it";
    }
}

TEST_F(Confirm3dTest, YesRestoresOrSavesTheOptions) {
    // The copy from before the changes: master at 40, the crowd switched off.
    GameOptionsReset();
    Confirm3dRestoreBlock = LiveSetup.options;
    Confirm3dRestoreBlock.sound[5].volume = 40;
    Confirm3dRestoreBlock.sound[2].on = 0;
    LiveSetup.options.sound[5].volume = 90;
    Ask(CONFIRM3D_DISCARD);
    Frame(1);
    EXPECT_EQ(std::memcmp(&LiveSetup.options, &Confirm3dRestoreBlock, sizeof LiveSetup.options), 0);
    EXPECT_EQ(CurScreen, &gPause);
    // Every group again, the switched-off crowd included.
    uint32_t v = 0, on = 1;
    SndGroupGetVolume(5, &v);
    SndGroupIsEnabled(2, &on);
    EXPECT_EQ(v, 40u);
    EXPECT_EQ(on, 0u);

    // Written in the working folder: a folder of its own for the test.
    char cwd[512];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char dir[] = "/tmp/confirm3d_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);
    LiveSetup.options.sound[5].volume = 85;
    Ask(CONFIRM3D_SAVE);
    Frame(1);
    EXPECT_EQ(CurScreen, &gPause);
    FILE* f = std::fopen("option.dat", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t bytes[300];
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    std::remove("option.dat");
    EXPECT_EQ(chdir(cwd), 0);
    rmdir(dir);
    ASSERT_EQ(n, 212u);
    int32_t master = 0;
    std::memcpy(&master, bytes + 108, 4);
    EXPECT_EQ(master, 85) << "the master's volume stands at byte 108";
}

}  // namespace
