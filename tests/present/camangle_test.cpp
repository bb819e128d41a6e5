// The camera-angle screen over a venue on the default data: a camera chosen
// and confirmed with the radar turned for it, a choice cancelled after its
// view was saved, the default view, and the clock standing while the screen
// runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/fade.h"
#include "engine/gint_fixture.h"
#include "engine/screen.h"
#include "present/camangle.h"
#include "present/camera.h"
#include "present/menu3d.h"
#include "present/playermodel.h"
#include "present/radar.h"
#include "rules/driver.h"
#include "support/shot.h"
#include "ui2d/menu_util.h"

namespace {

void Idle() {}
ScreenRecord gBelow = {-1, Idle, nullptr, nullptr, nullptr, nullptr};

class CamAngleTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        Menu3dReset();
        CamAngleReset();
        CameraReset();
        RadarReset();
        FadeReset();
        ScreenStackReset();
        LoadMenuTable(0, 1000);
        LoadVenue();
        RadarLoad();
        CamRegisterAll();
        CamSelect(-2, CameraTarget);
        ScreenSetFirst(&gBelow);
        ScreenRunFrame();
        ScreenPush(&ScreenCamAngle);
        ScreenRunFrame();
        ASSERT_EQ(CurScreen, &ScreenCamAngle);
        // No pointer picks here: the test presses the buttons itself.
        Menu3dButtonCount = 0;
    }
    void TearDown() override {
        // The venue's ground signs are gone with the scene.
        for (int32_t& sign : PlayerSignObject) sign = -1;
        ScreenStackReset();
        CamAngleReset();
        Menu3dReset();
        RadarReset();
        CameraReset();
        FadeReset();
        GintTest::TearDown();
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
    EXPECT_EQ(CamInputRequest, 1);
    Press(1);  // "Camera_02": camera 3
    EXPECT_EQ(CurrentCamera, 3);
    Press(2);  // "Camera_03": camera 4
    EXPECT_EQ(CurrentCamera, 4);
    Press(8);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CurrentCamera, 4);
    EXPECT_EQ(CamInputRequest, 0);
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
    ASSERT_EQ(CurrentCamera, 4);
    Cam.Distance = -700.0f;  // the user zoomed out
    ScreenRunFrame();
    Press(7);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CurrentCamera, 2);
    EXPECT_FLOAT_EQ(CameraViews[4].Params[2], -700.0f);
    CamSwitch(4, CameraTarget);
    EXPECT_FLOAT_EQ(Cam.Distance, -700.0f) << "camera 4 resumes where it was left";
}

TEST_F(CamAngleTest, BackToTheFreeCameraLeavesTheRadarAsItIs) {
    CamAngleEntry = 1;  // opened over the free camera
    Press(5);
    ASSERT_EQ(CurrentCamera, 7);
    // The radar as the match left it: it stays so.
    float before[16];
    RadarFor(1, before);
    Press(7);
    ASSERT_TRUE(LeftWithin(200));
    EXPECT_EQ(CurrentCamera, 1);
    EXPECT_EQ(std::memcmp(before, RadarRoot->Local, sizeof before), 0);
    RadarLoad();
    EXPECT_EQ(std::memcmp(before, RadarRoot->Local, sizeof before), 0);
}

TEST_F(CamAngleTest, DefaultPlacesTheChosenCameraAndTheClockStands) {
    const GameClock clock = MatchClock;
    Cam.Distance = -900.0f, Cam.Pitch = -0.2f;
    Press(9);
    EXPECT_FLOAT_EQ(Cam.Distance, -647.5f);
    EXPECT_FLOAT_EQ(Cam.Pitch, -0.3536f);
    for (int i = 0; i < 20; ++i) ScreenRunFrame();
    EXPECT_EQ(std::memcmp(&clock, &MatchClock, sizeof clock), 0);
    EXPECT_EQ(CurScreen, &ScreenCamAngle);
}

// The screen as the player sees it once its fade is over: the title whole
// inside the picture, and back, OK and default each with a picture of its
// own.
TEST_F(CamAngleTest, TheTitleStandsWholeAndEachButtonHasItsOwnPicture) {
    for (int i = 0; i < 40 && FadeState != 0; ++i) ScreenRunFrame();
    ScreenRunFrame();
    const Shot shot = ShotNow();
    // "CAMERA ANGLE" in the title font: twelve letters ten units apart, 240
    // pixels.
    const auto glyph = [](uint32_t c) { return (c >> 16 & 255) >= 230 && (c >> 8 & 255) >= 230 && (c & 255) >= 230; };
    const int title = int(240 - 2 * FrameFind("Title_Camera")->Local[3][1]);
    // Over the title bar (the column from x -156 to -6), which hides the match.
    EXPECT_GT(shot.width(8, title - 12, 308, title + 12, glyph), 200) << "the title cut";
    // The three buttons, where their frames stand: no two alike.
    int x[3], y = 0;
    for (int k = 0; k < 3; ++k) {
        const SceneFrame* f = FrameFind(("Camera_Button_0" + std::to_string(k + 1)).c_str());
        ASSERT_NE(f, nullptr);
        x[k] = int(320 + 2 * f->Local[3][0]);
        y = int(240 - 2 * f->Local[3][1]);
    }
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT(shot.differ(shot, x[a] - 16, y - 8, x[a] + 16, y + 8, x[b] - x[a]), 32 * 16 / 5)
                << "buttons " << a << " and " << b << " look alike";
}

}  // namespace
