// The replay steps on a recording of numbered frames: play and reverse hold
// at the ends and set the menu to still, fast forward skips one frame, the
// camera buttons step once per press, slow motion's rhythm.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/recorder.h"
#include "engine/screen.h"
#include "platform/mmsystem.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/menu3d_internal.h"
#include "present/replaysteps.h"
#include "present/savereplay.h"
#include "present/savereplay_internal.h"
#include "support/gint_fixture.h"

namespace {

std::vector<int32_t> gShown;
void Numbered(void* object) {
    int32_t v;
    std::memcpy(&v, object, sizeof v);
    gShown.push_back(v);
}

class ReplayStepsTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        LoadVenue();
        PlatClockUseDriven(1000, 20);
        RecInit();
        RecRegisterType(7, Numbered, 4);
        RecStart();
        FrameMs = 20.0f;
        for (int32_t n = 1; n <= 10; ++n) {
            RecWriteFrameTime();
            RecWriteObject(&n, 7);
            RecBeginFrame();
        }
        RecStop();
        RecSetReplayMode(1);
        ReplayMenuLoad();
        // No button of the panel is picked here: the tests set its results.
        Menu3dButtonCount = 0;
        steps_ = ReplaySteps{};
    }
    void TearDown() override {
        RecSetReplayMode(0);
        RecRegisterType(7, nullptr, 0);
        PlatClockUseReal();
        GintTest::TearDown();
    }
    // The frame a dispatch with this command shows.
    int32_t Shown(int32_t command) {
        ReplayMenuResult[1] = command;
        gShown.clear();
        ReplayDispatch(steps_);
        return gShown.empty() ? -1 : gShown.back();
    }
    ReplaySteps steps_;
};

TEST_F(ReplayStepsTest, PlayAndReverseHoldAtTheEndsAndTurnToStill) {
    for (int32_t n = 1; n <= 10; ++n) EXPECT_EQ(Shown(4), n);
    EXPECT_EQ(ReplayMenuResult[1], 4);
    EXPECT_EQ(Shown(4), 10) << "held on the newest";
    EXPECT_EQ(ReplayMenuResult[1], 3) << "the menu turned to still";
    EXPECT_EQ(Shown(3), 10);
    RecRewind();
    Shown(4);
    EXPECT_EQ(Shown(2), 1) << "held on the oldest";
    EXPECT_EQ(ReplayMenuResult[1], 3);
    // Fast forward skips exactly one recorded frame per shown frame.
    RecRewind();
    EXPECT_EQ(Shown(5), 2);
    EXPECT_EQ(Shown(5), 4);
    EXPECT_EQ(Shown(8), 1) << "rewind shows the oldest";
    // Record holds the picture and opens the save-replay screen over it.
    ScreenStackReset();
    EXPECT_EQ(Shown(9), 1);
    EXPECT_EQ(CurScreen, &ScreenSaveReplay);
    ScreenStackReset();
}

TEST_F(ReplayStepsTest, ReverseStepsOneFrameAShownFrameAtBothSpeeds) {
    struct Case {
        const char* what;
        int32_t command;
        std::vector<int32_t> shown;  // from the newest frame
    } cases[] = {
        {"reverse", 2, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1}},
        // One moving frame, five still ones, then every other call.
        {"slow reverse", 6, {9, 9, 9, 9, 9, 9, 8, 8, 7, 7}},
    };
    for (const Case& c : cases) {
        RecRewind();
        for (int32_t n = 1; n <= 10; ++n) Shown(4);
        std::vector<int32_t> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) shown.push_back(Shown(c.command));
        EXPECT_EQ(shown, c.shown) << c.what;
        Shown(3);  // ends the slow state
    }
}

TEST_F(ReplayStepsTest, ACameraButtonStepsOnceFromTheCameraShown) {
    // A press steps from the camera the replay shows (a panel loaded over
    // camera 2 has command 1): next is camera 3, held it steps no further.
    auto press = [this](int32_t button) {
        ReplayMenuResult[0] = -1;
        Shown(3);
        ReplayMenuResult[0] = button;
        Shown(3);
    };
    ReplayCameraCommand = 1;
    press(1);
    EXPECT_EQ(ReplayCamera, 3);
    EXPECT_EQ(ReplayCameraPending, 0) << "applied";
    Shown(3);
    EXPECT_EQ(ReplayCamera, 3) << "held: no second step";
    // Previous from camera 1 wraps to camera 8, next from 8 back to 1.
    ReplayCameraCommand = 0;
    press(0);
    EXPECT_EQ(ReplayCamera, 8);
    press(1);
    EXPECT_EQ(ReplayCamera, 1);
    ReplayMenuResult[0] = -1;
}

TEST_F(ReplayStepsTest, SlowMotionMovesOnceHoldsFiveThenAlternates) {
    std::vector<int32_t> shown;
    for (int i = 0; i < 10; ++i) shown.push_back(Shown(7));
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 2, 2, 3, 3}));
    // Another command ends the slow state: the next slow call moves at once.
    Shown(3);
    EXPECT_EQ(Shown(7), 4);
}

}  // namespace
