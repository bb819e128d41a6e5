// The camera-angle screen over a venue on the default data: a camera chosen
// and confirmed with the radar turned for it, a choice cancelled after its
// view was saved, the default view, and the clock standing while the screen
// runs.
#include <gtest/gtest.h>

#include <cstring>

#include "BallMote/ballmote.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "match/CControl_internal.h"
#include "match/camera.h"
#include "match/playermodel.h"
#include "match/playermodel_internal.h"
#include "present/camangle.h"
#include "present/camangle_internal.h"
#include "present/loadradar_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/present.h"
#include "present/radar.h"
#include "rules/driver.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

void Idle() {}
ScreenRecord gBelow = {-1, Idle, nullptr, nullptr, nullptr, nullptr};

class CamAngleTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        Reset();
        LoadMenuTable(0, 1000);
        LoadVenue();
        RadarLoad();
        CamRegisterAll();
        CamSelect(-2, CameraHost.Target);
        ScreenSetFirst(&gBelow);
        ScreenRunFrame();
        ScreenPush(&ScreenCamAngle);
        ScreenRunFrame();
        ASSERT_EQ(CurScreen, &ScreenCamAngle);
        // No pointer picks here: the test presses the buttons itself.
        Menu3dButtonCount = 0;
    }
    void TearDown() override {
        // Before the scene goes: the present folder's reset also forgets the
        // venue's ground signs, which point into it.
        Reset();
        GintTest::TearDown();
    }
    // The engine's screens and fade at rest, the present folder back to its
    // start, and the ball as a match's start leaves it, on the centre spot:
    // the screen moves the match behind it, and the cameras follow the ball
    // (a ball another test left near an end shortened the saved view's
    // distance, which the stadium's sphere limits).
    static void Reset() {
        ScreenStackReset();
        FadeReset();
        PresentReset();
        BallMoteReset();
    }
    void Press(int32_t button) {
        CamAngleResults[0] = button;
        ScreenRunFrame();
        CamAngleResults[0] = -1;
    }
    // Frames until the screen has popped itself, at most n.
    bool LeftWithin(int32_t frames) {
        for (int32_t i = 0; i < frames && CurScreen != &gBelow; ++i) ScreenRunFrame();
        return CurScreen == &gBelow;
    }
    static void RadarFor(int32_t mode, float* out) {
        RadarSetOrientation(mode);
        std::memcpy(out, RadarRoot->Local, 16 * sizeof(float));
    }
};

TEST_F(CamAngleTest, OkKeepsTheChosenCameraAndTurnsTheRadarForIt) {
    EXPECT_EQ(CamAngleEntry, 2);
    EXPECT_EQ(CamInput.CamInputRequest, 1);
    Press(1);  // "Camera_02": camera 3
    EXPECT_EQ(CameraHost.Current, 3);
    Press(2);  // "Camera_03": camera 4
    EXPECT_EQ(CameraHost.Current, 4);
    Press(8);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CameraHost.Current, 4);
    EXPECT_EQ(CamInput.CamInputRequest, 0);
    ASSERT_NE(RadarRoot, nullptr);
    float turned[16], expected[16];
    std::memcpy(turned, RadarRoot->Local, sizeof turned);
    RadarFor(2, expected);
    EXPECT_EQ(std::memcmp(turned, expected, sizeof turned), 0);
    // Back in play the match places its overlays again: the turn stays.
    RadarLoad();
    EXPECT_EQ(std::memcmp(turned, RadarRoot->Local, sizeof turned), 0);
}

TEST_F(CamAngleTest, BackReturnsToTheFirstCameraAfterSavingTheChosenView) {
    Press(2);
    ASSERT_EQ(CameraHost.Current, 4);
    Cam.Distance = -700.0f;  // the user zoomed out
    ScreenRunFrame();
    Press(7);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CameraHost.Current, 2);
    EXPECT_FLOAT_EQ(CameraRegistry.CameraViews[4].Params[2], -700.0f);
    CamSwitch(4, CameraHost.Target);
    EXPECT_FLOAT_EQ(Cam.Distance, -700.0f) << "camera 4 resumes where it was left";
}

TEST_F(CamAngleTest, BackToTheFreeCameraLeavesTheRadarAsItIs) {
    CamAngleEntry = 1;  // opened over the free camera
    Press(5);
    ASSERT_EQ(CameraHost.Current, 7);
    // The radar as the match left it: it stays so.
    float before[16];
    RadarFor(1, before);
    Press(7);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CameraHost.Current, 1);
    EXPECT_EQ(std::memcmp(before, RadarRoot->Local, sizeof before), 0);
    RadarLoad();
    EXPECT_EQ(std::memcmp(before, RadarRoot->Local, sizeof before), 0);
}

TEST_F(CamAngleTest, DefaultPlacesTheChosenCameraAndTheClockStands) {
    const GameClock clock = PeriodClock.MatchClock;
    Cam.Distance = -900.0f, Cam.Pitch = -0.2f;
    Press(9);
    EXPECT_FLOAT_EQ(Cam.Distance, -647.5f);
    EXPECT_FLOAT_EQ(Cam.Pitch, -0.3536f);
    for (int i = 0; i < 20; ++i) ScreenRunFrame();
    EXPECT_EQ(std::memcmp(&clock, &PeriodClock.MatchClock, sizeof clock), 0);
    EXPECT_EQ(CurScreen, &ScreenCamAngle);
}

}  // namespace
