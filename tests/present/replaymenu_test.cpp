// The replay panel on the default data: the camera it follows and names,
// the goal replays' camera sequence, the pending camera change, the progress
// bar, and a panel without its bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/recorder.h"
#include "match/camera.h"
#include "present/frames_model.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

// Panel, cameras and recorder are globals shared between tests, so they are reset both before and
// after each one.
class ReplayMenuTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        Menu3dReset();
        ReplayMenuClear();
        CameraReset();
        LoadMenuTable(0, 1000);
        SceneStart();
        CamRegisterAll();
        // The tests start from camera 2, which the loaded panel reports as ReplayCamera 2 with
        // command 1: commands count from 0, cameras from 1.
        CamSelect(-2, CameraHost.Target);
        RecInit();
    }
    void TearDown() override {
        // The progress test ends while still in replay mode; for the others this call changes
        // nothing.
        RecSetReplayMode(0);
        ReplayMenuClear();
        Menu3dReset();
        CameraReset();
        GintTest::TearDown();
    }
    // Expected names are read from the loaded menu table, so the tests check which item the panel
    // picks and not its wording.
    static std::string Item(int32_t item) {
        char text[MENU_TEXT_BYTES];
        MenuText(item, 1000, text);
        return text;
    }
};

TEST_F(ReplayMenuTest, ThePanelFollowsTheActiveCameraAndNamesIt) {
    ReplayMenuLoad();
    ASSERT_NE(ReplayMenuScreen.Root, nullptr);
    EXPECT_FLOAT_EQ(ReplayMenuScreen.Root->Local[3][2], 0.9090909f);
    EXPECT_EQ(ReplayCameraCommand, 1);
    EXPECT_EQ(ReplayCamera, 2);
    EXPECT_EQ(ReplayCameraPending, 1);
    EXPECT_EQ(ReplayMenuText.Text[0], Item(60));
    EXPECT_EQ(Menu3dButtonCount, REPLAY_MENU_BUTTONS);
    // A command outside the cameras changes nothing and stays pending.
    ReplayCameraCommand = 8;
    ReplayMenuApplyCommand();
    EXPECT_EQ(CameraHost.Current, 2);
    EXPECT_EQ(ReplayCameraPending, 1);
    // The key twin switches without renaming; the panel's own names it.
    ReplayCameraCommand = 0;
    ReplayMenuApplyCommandKey();
    EXPECT_EQ(CameraHost.Current, 1);
    EXPECT_EQ(ReplayCamera, 1);
    EXPECT_EQ(ReplayCameraPending, 0);
    EXPECT_EQ(CamInput.CamInputRequest, 1);
    EXPECT_EQ(ReplayMenuText.Text[0], Item(60));
    // The key twin cleared the pending flag, so the command and the flag are both set again before
    // the next apply.
    ReplayCameraCommand = 3;
    ReplayCameraPending = 1;
    ReplayMenuApplyCommand();
    EXPECT_EQ(CameraHost.Current, 4);
    EXPECT_EQ(ReplayMenuText.Text[0], Item(62));
    ReplayCameraCommand = 0;
    ReplayCameraPending = 1;
    ReplayMenuApplyCommand();
    EXPECT_EQ(ReplayMenuText.Text[0], Item(68)) << "camera 1 has its own name";
    // A pending flag without a change applies nothing.
    ReplayMenuApplyCommand();
    EXPECT_EQ(CameraHost.Current, 1);
}

TEST_F(ReplayMenuTest, GoalReplaysWatchThroughCamerasFourSixSixThenTheFirst) {
    ReplayMenuLoad();
    ReplayMenuReset();
    ASSERT_NE(ReplayCaptionModel, nullptr);
    EXPECT_FLOAT_EQ(ReplayCaptionModel->Local[3][2], 0.8181818f);
    // As cameras these are 4, 6, 6 and then 2 twice. Each ReplayMenuSetActive(1) moves the
    // sequence on by one, and ReplayMenuReset above starts it.
    const int32_t kCommands[5] = {3, 5, 5, 1, 1};
    for (int32_t expected : kCommands) {
        ReplayMenuSetActive(1);
        EXPECT_EQ(ReplayCameraCommand, expected);
        EXPECT_EQ(ReplayCameraPending, 1);
    }
    ReplayMenuSetActive(0);
    EXPECT_EQ(ReplayCameraPending, 0);
    // None of the commands above was applied, so the current camera has not changed and the
    // command falls back to match it.
    EXPECT_EQ(ReplayCameraCommand, CameraHost.Current - 1);
    // The panel's still is a release of its latched play.
    ReplayMenuSetStill();
    EXPECT_EQ(ReplayMenuResult[1], 3);
    EXPECT_EQ(ButtonGroupRelease, 3);
}

TEST_F(ReplayMenuTest, TheBarShowsHowFarTheReplayHasPlayed) {
    ReplayMenuLoad();
    ASSERT_NE(ReplayBarFrame, nullptr);
    const float full = ReplayBarLength;
    // With a length of zero the comparisons below would hold whatever the bar did.
    ASSERT_GT(full, 0.0f);
    ReplayMenuUpdateProgress();
    EXPECT_FLOAT_EQ(ReplayBarFrame->Local[0][0], full * 0.01f) << "nothing recorded";
    RecStart();
    // Frames with nothing but their time are enough, since the bar depends on the play position
    // and the count, not on what was recorded.
    for (int32_t n = 0; n < 10; ++n) {
        RecWriteFrameTime();
        RecBeginFrame();
    }
    RecStop();
    RecSetReplayMode(1);
    float last = -1.0f;
    // Twelve rounds over ten frames: the last steps go past the newest frame, where the bar must
    // neither shrink nor grow beyond its full length.
    for (int32_t n = 0; n < 12; ++n) {
        ReplayMenuUpdateProgress();
        const float now = ReplayBarFrame->Local[0][0];
        EXPECT_LE(now, full);
        EXPECT_GE(now, last);
        last = now;
        RecPlayStep();
    }
    EXPECT_GT(last, full * 0.5f);
    // A play position past the count (a header that disagrees with its
    // frames) shows the whole bar, no more.
    int32_t count = 0;
    RecPosition(&count);
    // Moves the recorder's own play index past the ten frames, which stepping cannot do because it
    // holds on the newest.
    FrameIndex += count + 5;
    ReplayMenuUpdateProgress();
    EXPECT_FLOAT_EQ(ReplayBarFrame->Local[0][0], full);
    // Loaded again, the panel starts from its whole length.
    ReplayMenuLoad();
    EXPECT_FLOAT_EQ(ReplayBarLength, full);
    EXPECT_FLOAT_EQ(ReplayBarFrame->Local[0][0], full);
}

TEST_F(ReplayMenuTest, APanelWithoutItsBarIsTheFatalReport) {
    const char* kept = ReplayMenuScreen.Model;
    // The model has the panel's buttons and its dial, so the load gets as far as looking for the
    // bar and fails there.
    ASSERT_TRUE(WriteFramesModel(std::string(ModelsDir) + "replay_nobar.agt", {{"But_up", 0, 0},
                                                                               {"But_down", 10, 0},
                                                                               {"But-frwd", 20, 0},
                                                                               {"But_paus", 30, 0},
                                                                               {"But_play", 40, 0},
                                                                               {"But_ffwd", 50, 0},
                                                                               {"But_srwd", 60, 0},
                                                                               {"But_sfwd", 70, 0},
                                                                               {"But_star", 80, 0},
                                                                               {"But_rec", 90, 0},
                                                                               {"But_ejec", 100, 0},
                                                                               {"Dial_s1", 0, 20}}));
    ReplayMenuScreen.Model = "replay_nobar.agt";
    const std::string log = Fatal([] { ReplayMenuLoad(); });
    // Put back before the checks: the screen record is a global, and later tests load the panel
    // through it.
    ReplayMenuScreen.Model = kept;
    EXPECT_NE(log.find("FrameStretch!=NULL"), std::string::npos) << log;
    // The spelling has to match the report letter for letter.
    EXPECT_NE(log.find("model strectch not found"), std::string::npos) << log;
}

}  // namespace
