// The cameras: the registry's calling order on logged callbacks, the enter
// and place values of the eight behaviours, smoothing, the target rules, the
// stadium limits, the free-camera input and the hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "match/CControl_internal.h"
#include "match/cambehave_internal.h"
#include "match/camera.h"
#include "platform/inputscript.h"
#include "platform/win32.h"
#include "present/menu3d.h"
#include "present/viewer.h"
#include "support/catch_fatal.h"

namespace {

// Drives the camera code step by step and compares the globals it leaves behind: Cam, CameraHost,
// CameraRegistry, CamInput and ViewMatrix. One test registers logging callbacks of its own; the
// others use CamRegisterAll, select a camera, set a target and call CamStep. CamStep takes no
// arguments: it works on the array given at selection and may rewrite it, so tests set target_
// again before a step that needs a fresh value. As the state is global, the fixture resets it
// before and after each test, and the input fixture also starts and stops the input channels.
std::vector<std::string> gLog;
float gScaleAtEnter = 0.0f;  // the projection's field scale an enter found

template <int N>
int32_t Enter(float*) {
    // The projection is read inside the callback, not after it, so the test can tell whether it
    // was already set when enter ran.
    gLog.push_back("enter" + std::to_string(N));
    float f, b;
    ProjectionGet(&f, &b, &gScaleAtEnter);
    return 0;
}
template <int N>
int8_t Step() {
    gLog.push_back("step" + std::to_string(N));
    // Negative on purpose: camera 1 returns the byte 0xFF, which comes out of CamStep as -1 only
    // if it is sign-extended; zero-extended it would be 255.
    return int8_t(-N);
}
template <int N>
void Leave() {
    gLog.push_back("leave" + std::to_string(N));
}
template <int N>
void Place(float*) {
    gLog.push_back("place" + std::to_string(N));
}

class CameraTest : public ::testing::Test {
protected:
    // The known frame time, screen size and projection matter to the expected numbers: the input
    // steps scale with 33.33 ms, and the picture's 640 by 480 gives the 0.75 in the overhead test.
    // The angle tables must exist before a test calls TabHeading.
    void SetUp() override {
        MathTablesInit();
        CameraReset();
        ScreenWidth = 640;
        ScreenHeight = 480;
        FrameMs = 33.33f;
        ReplayMode = 0;
        ProjectionSet(50.0f, 160000.0f, 0.25f);
        gLog.clear();
        target_[0] = target_[1] = target_[2] = 0.0f;
    }
    void TearDown() override {
        CameraReset();
        ReplayMode = 0;
    }
    static void Projection(float* f, float* b, float* s) { ProjectionGet(f, b, s); }
    // The camera's place in the world: the origin of the view.
    static void Eye(float* out) {
        const float* m = &ViewMatrix[0][0];
        // Solves eye * R + t = 0 for row vectors, t being elements 12 to 14. The inverse of R is
        // taken as its transpose, so this holds only while the view's 3x3 part is a pure rotation.
        for (int c = 0; c < 3; ++c) out[c] = -(m[12] * m[4 * c] + m[13] * m[4 * c + 1] + m[14] * m[4 * c + 2]);
    }
    static float Length(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
    // Camera c made active and placed around the target.
    void Select(int32_t c) {
        CamRegisterAll();
        // A negative number makes CamSelect run the camera's place callback before its enter.
        // Camera 1 is selected with the plain number, since it starts from the view it finds.
        CamSelect(c == 1 ? 1 : -c, target_);
    }
    void Target(float x, float y, float z) { target_[0] = x, target_[1] = y, target_[2] = z; }
    float target_[3];
};

TEST_F(CameraTest, RegistryCallsInOrderAndSkipsTheActiveCamera) {
    CamRegister(Enter<1>, Step<1>, Leave<1>, Place<1>, 0.82f, -1);
    CamRegister(Enter<2>, Step<2>, Leave<2>, Place<2>, 0.0f, -1);
    // Two registrations give 3 because numbering starts at 1 and the count includes slot 0. The
    // field is given whole and stored halved: 0.82 becomes 0.41.
    EXPECT_EQ(CameraRegistry.NCameras, 3);
    EXPECT_FLOAT_EQ(CameraRegistry.CameraControls[1].HalfField, 0.41f);
    EXPECT_EQ(CameraRegistry.CameraControls[2].Reserved, -1);
    float p[3] = {1, 2, 3};
    // The first selection leaves nothing; the projection comes before enter.
    CamSelect(1, p);
    EXPECT_EQ(gLog, std::vector<std::string>({"enter1"}));
    float f, b, s;
    Projection(&f, &b, &s);
    EXPECT_FLOAT_EQ(f, 50.0f);
    EXPECT_FLOAT_EQ(b, 60000.0f);
    EXPECT_NEAR(s, std::tan(0.41f), 2e-4f);
    // Exact equality with the final scale shows the projection was changed before enter ran;
    // otherwise enter would have logged the 0.25 from SetUp.
    EXPECT_EQ(gScaleAtEnter, s);
    gLog.clear();
    CamSelect(1, p);
    CamSelect(-1, p);
    EXPECT_TRUE(gLog.empty()) << "the active camera again runs nothing";
    // Leave, place, enter; a camera without a half field keeps the projection.
    ProjectionSet(10.0f, 20.0f, 0.5f);
    // Camera 2 was registered with a field of 0, so the values just set must survive its
    // selection.
    CamSelect(-2, p);
    EXPECT_EQ(gLog, std::vector<std::string>({"leave1", "place2", "enter2"}));
    Projection(&f, &b, &s);
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(s, 0.5f);
    gLog.clear();
    CamSwitch(2, p);
    EXPECT_EQ(gLog, std::vector<std::string>({"enter2"})) << "switching to the active camera re-enters it";
    gLog.clear();
    // Unlike a selection with a negative number, a switch runs no place callback, only the old
    // camera's leave and the new one's enter.
    CamSwitch(1, p);
    EXPECT_EQ(gLog, std::vector<std::string>({"leave2", "enter1"}));
    EXPECT_EQ(CamStep(), -1) << "the step's byte is sign-extended";
    // Outside the registered cameras: a debug line and nothing else.
    gLog.clear();
    // Emptied first so that the message found below can only come from the calls that follow.
    PlatDebugClear();
    CamSelect(3, p);
    CamSelect(-7, p);
    CamSwitch(0, p);
    CamSwitch(-1, p);
    CamPlace(9, p);
    EXPECT_TRUE(gLog.empty());
    EXPECT_EQ(CameraHost.Current, 1);
    EXPECT_NE(PlatDebugCapture().find("CamSwitch: no camera 0"), std::string::npos);
    // Placing needs no selection: camera 2's callback runs while camera 1 stays the current one.
    CamPlace(2, p);
    EXPECT_EQ(gLog, std::vector<std::string>({"place2"}));
    // Nine cameras fit; the tenth is the fatal report.
    for (int i = 3; i <= 9; ++i) CamRegister(nullptr, nullptr, nullptr, nullptr, 0.82f, -1);
    // Seven cameras here and the two above make nine; with slot 0 the count is 10, so the next
    // registration must fail.
    EXPECT_EQ(CameraRegistry.NCameras, 10);
    const std::string log = CatchFatal([] { CamRegister(nullptr, nullptr, nullptr, nullptr, 0.82f, -1); });
    EXPECT_NE(log.find("NCameras<MAXCAMERAS"), std::string::npos) << log;
    EXPECT_NE(log.find("Maximunm Number Of Camera Controls Exceeded"), std::string::npos) << log;
    // A camera without callbacks steps to 0.
    CameraHost.Current = 5;
    // Camera 5 is one of those registered with null callbacks, so a null step must be skipped
    // rather than called.
    EXPECT_EQ(CamStep(), 0);
}

TEST_F(CameraTest, EveryCameraEntersWithItsOwnValues) {
    const float corner = TabHeading(437.5f, 625.0f);
    // One row per camera. Distances are negative, and a larger magnitude is further away, so
    // farLimit is the smaller number: -937.5 against -437.5. Camera 8 may not tilt, and both its
    // pitch limits are 0.
    const struct {
        int32_t camera, zoom, tilt, turn;
        float yaw, pitch, distance, farLimit, nearLimit, low, high;
    } kCameras[] = {
        {1, 1, 1, 1, 0.3f, -0.5f, -600.0f, -875.0f, -250.0f, -1.1787964f, -0.1963f},
        {2, 1, 1, 0, 0.0f, -0.3536f, -647.5f, -937.5f, -437.5f, -0.45f, -0.1963f},
        {3, 1, 1, 0, MathPi, -0.3536f, -647.5f, -937.5f, -437.5f, -0.45f, -0.1963f},
        {4, 1, 1, 0, MathHalfPi, -0.363f, -551.25f, -750.0f, -437.5f, -0.45f, -0.1963f},
        {5, 1, 1, 0, -MathHalfPi, -0.363f, -551.25f, -750.0f, -437.5f, -0.45f, -0.1963f},
        {6, 1, 1, 0, corner, -0.3542f, -633.75f, -937.5f, -437.5f, -0.45f, -0.1963f},
        {7, 1, 1, 0, -corner, -0.3542f, -633.75f, -937.5f, -437.5f, -0.45f, -0.1963f},
        {8, 1, 0, 0, MathHalfPi, -1.3707963f, -803.75f, -937.5f, -437.5f, 0.0f, 0.0f},
    };
    for (const auto& c : kCameras) {
        SCOPED_TRACE(c.camera);
        // Registering and setting the view again in each round keeps a row from depending on the
        // camera before it. Pitch comes first in CameraSetAngles, so camera 1 is expected with yaw
        // 0.3, pitch -0.5 and the distance -600 set below.
        CamRegisterAll();
        // The free camera takes the view it finds; the others are placed.
        CameraSetAngles(-0.5f, 0.3f);
        const float at[3] = {10, 0, 20};
        CameraSetState(at, 0, 0, -600.0f);
        CamSelect(c.camera == 1 ? 1 : -c.camera, target_);
        EXPECT_EQ(CameraHost.Current, c.camera);
        EXPECT_EQ(Cam.MayZoom, c.zoom);
        EXPECT_EQ(Cam.MayTilt, c.tilt);
        EXPECT_EQ(Cam.MayTurn, c.turn);
        EXPECT_NEAR(Cam.Yaw, c.yaw, 2e-3f);
        EXPECT_NEAR(Cam.Pitch, c.pitch, 2e-3f);
        EXPECT_FLOAT_EQ(Cam.Distance, c.distance);
        EXPECT_EQ(Cam.FarLimit, c.farLimit);
        EXPECT_EQ(Cam.NearLimit, c.nearLimit);
        EXPECT_EQ(Cam.LowPitch, c.low);
        EXPECT_EQ(Cam.HighPitch, c.high);
        // Example for camera 2: 647.5 * sin(0.41) is about 258.1, divided by cos(0.41 - 0.3536)
        // about 258.5, times 0.6 about 155.1. The tolerance is relative, a thousandth of the
        // value.
        const float h = -c.distance * std::sin(0.41f) / std::cos(0.41f - std::fabs(Cam.Pitch)) * 0.6f;
        EXPECT_NEAR(Cam.Margin, h, h * 1e-3f);
        float f, b, s;
        Projection(&f, &b, &s);
        EXPECT_EQ(f, 62.5f);
        EXPECT_EQ(b, 60000.0f);
        EXPECT_NEAR(s, std::tan(0.41f), 2e-4f);
        // Cameras 2-8 start with a saved default view; the free camera has
        // none.
        EXPECT_EQ(CameraRegistry.CameraViews[c.camera].Saved, c.camera == 1 ? 0 : 1);
        if (c.camera > 1) {
            EXPECT_FLOAT_EQ(CameraRegistry.CameraViews[c.camera].Params[2], c.distance);
        }
    }
}

TEST_F(CameraTest, SwitchResumesTheSavedViewAndTheFreeCameraKeepsTheEngines) {
    CamRegisterAll();
    // No place callback runs on a switch, so these values come from the default view saved at
    // registration.
    CamSwitch(4, target_);
    EXPECT_NEAR(Cam.Yaw, MathHalfPi, 1e-6f);
    EXPECT_NEAR(Cam.Pitch, -0.363f, 2e-3f);
    EXPECT_FLOAT_EQ(Cam.Distance, -551.25f);
    // Camera 1 has no saved view: the view stays, and the free camera
    // starts from it.
    CameraSetAngles(-0.6f, 1.0f);
    const float at[3] = {0, 0, 0};
    CameraSetState(at, 0, 0, -500.0f);
    float before[16];
    std::memcpy(before, ViewMatrix, sizeof before);
    CamSwitch(1, target_);
    // Compared byte for byte: entering the free camera must not rebuild the matrix even with
    // rounding differences, while Cam's yaw, pitch and distance are read back from the engine's
    // view.
    EXPECT_EQ(std::memcmp(before, ViewMatrix, sizeof before), 0);
    EXPECT_NEAR(Cam.Yaw, 1.0f, 2e-3f);
    EXPECT_NEAR(Cam.Pitch, -0.6f, 2e-3f);
    EXPECT_FLOAT_EQ(Cam.Distance, -500.0f);
}

TEST_F(CameraTest, TheLookAtIsSmoothedAndHighBallsAreLowered) {
    Select(1);
    Target(100, 0, 0);
    CamStep();
    // From 0 toward 100 the first step reaches 60; the next covers a fifth of the remaining 40 and
    // gives 68.
    EXPECT_NEAR(Cam.LookAt[0], 60.0f, 1e-4f);
    CamStep();
    EXPECT_NEAR(Cam.LookAt[0], 68.0f, 1e-4f);
    // The margin sets how far a high target is lowered. A height of h + 30 comes down by h to 30;
    // 4h would come down to 3h but is capped at 1.5h. The result is written back into target_.
    const float h = Cam.Margin;
    ASSERT_GT(h, 0.0f);
    Target(100, h + 30.0f, 0);
    CamStep();
    EXPECT_NEAR(target_[1], 30.0f, 1e-3f);
    Target(100, 4.0f * h, 0);
    CamStep();
    EXPECT_NEAR(target_[1], 1.5f * h, 1e-3f);
    // In a replay the look-at is the recorded one.
    ReplayMode = 1;
    SceneCameraVector[0] = 7, SceneCameraVector[1] = 8, SceneCameraVector[2] = 9;
    CamStep();
    EXPECT_EQ(Cam.LookAt[0], 7.0f);
    EXPECT_EQ(Cam.LookAt[2], 9.0f);
}

TEST_F(CameraTest, SideCameraTurnsPastAnEndAndFreezesBeyondItsOwnSide) {
    Select(2);
    Target(700, 0, 0);
    CamStep();
    // The target stops at 625, and the 75 units beyond it go into the heading instead: 700 - 625 =
    // 75 is the second argument below.
    EXPECT_EQ(target_[0], 625.0f);
    EXPECT_NEAR(Cam.Yaw, -TabHeading(437.5f, 75.0f), 1e-6f);
    EXPECT_LT(Cam.Yaw, -0.1f) << "turned toward the corner on its own side";
    // Back inside: straight again.
    Target(0, 0, 0);
    CamStep();
    EXPECT_EQ(Cam.Yaw, 0.0f);
    // Beyond its own side line the look-at stops until the ball is back.
    Target(100, 0, -500);
    CamStep();
    EXPECT_EQ(Cam.Frozen, 1);
    // Taken after the step that froze the view, so the next step, with a target still further out,
    // must leave exactly these values.
    const float held[3] = {Cam.LookAt[0], Cam.LookAt[1], Cam.LookAt[2]};
    Target(300, 0, -600);
    CamStep();
    EXPECT_EQ(Cam.LookAt[0], held[0]);
    EXPECT_EQ(Cam.LookAt[2], held[2]);
    // The far side only clamps.
    Target(0, 0, 0);
    CamStep();
    EXPECT_EQ(Cam.Frozen, 0);
    Target(0, 0, 600);
    CamStep();
    EXPECT_EQ(target_[2], 437.5f);
    EXPECT_EQ(Cam.Frozen, 0);
}

TEST_F(CameraTest, MirroredCamerasAndTheirTargetRules) {
    // Cameras 3, 4 and 5 freeze beyond one side only and just clamp on the opposite one. Cameras 6
    // and 7 slide the target at the slope 437.5 / 625 = 0.7 as they clamp: z 500 is 62.5 too far,
    // so x moves by 62.5 / 0.7 = 89.29; x -700 is 75 too far, so z drops by 75 * 0.7 = 52.5, from
    // 100 to 47.5.
    const struct {
        int32_t camera;
        float in[3], out[3];
        int32_t frozen;
    } kRules[] = {
        {3, {0, 0, 500}, {0, 0, 437.5f}, 1},
        {3, {0, 0, -500}, {0, 0, -437.5f}, 0},
        {4, {700, 0, 0}, {625, 0, 0}, 1},
        {4, {-700, 0, 0}, {-625, 0, 0}, 0},
        {5, {-700, 0, 0}, {-625, 0, 0}, 1},
        {5, {700, 0, 0}, {625, 0, 0}, 0},
        {6, {0, 0, 500}, {89.285713f, 0, 437.5f}, 0},
        {7, {0, 0, 500}, {-89.285713f, 0, 437.5f}, 0},
        {6, {-700, 0, 100}, {-625, 0, 47.5f}, 0},
        {7, {700, 0, 100}, {625, 0, 47.5f}, 0},
    };
    for (const auto& r : kRules) {
        SCOPED_TRACE(r.camera);
        Select(r.camera);
        Target(r.in[0], r.in[1], r.in[2]);
        CamStep();
        EXPECT_NEAR(target_[0], r.out[0], 1e-3f);
        EXPECT_NEAR(target_[2], r.out[2], 1e-3f);
        EXPECT_EQ(Cam.Frozen, r.frozen);
    }
    // End A past a side turns toward the ball from its own end.
    Select(4);
    Target(0, 0, 500);
    CamStep();
    // The 62.5 is again the part cut off by the clamp, 500 - 437.5.
    EXPECT_NEAR(Cam.Yaw, -TabHeading(62.5f, -625.0f), 1e-6f);
    Select(5);
    Target(0, 0, 0);
    CamStep();
    EXPECT_NEAR(Cam.Yaw, -MathHalfPi, 1e-6f);
}

TEST_F(CameraTest, CamerasOneToFiveStayWithinTheStadiumSphere) {
    const float kSpots[][3] = {{620, 0, 430}, {-620, 0, -430}, {620, 0, -430}, {0, 0, 0}, {-600, 0, 400}};
    for (int32_t c = 1; c <= 5; ++c)
        for (const auto& spot : kSpots) {
            SCOPED_TRACE(c);
            Select(c);
            // The far limit is the hardest case for the sphere. Forty steps let the smoothed
            // look-at settle, and the target is written anew each time because a step may have
            // clamped it.
            Cam.Distance = Cam.FarLimit;
            for (int i = 0; i < 40; ++i) {
                Target(spot[0], spot[1], spot[2]);
                CamStep();
            }
            float eye[3];
            Eye(eye);
            EXPECT_LE(Length(eye), 1000.5f) << spot[0] << " " << spot[2];
        }
}

TEST_F(CameraTest, TheOverheadCameraKeepsThePictureInsideTheStadium) {
    Select(8);
    // Half the picture's extent at the target, about 349 at the distance -803.75. The full value
    // applies along z and three quarters of it along x, so z 480 is pulled in to about 500 - 349 =
    // 151 and x 600 to about 687.5 - 262 = 425.5.
    const float t = std::tan(0.41f) * -Cam.Distance;
    Target(600, 0, 480);
    CamStep();
    EXPECT_NEAR(target_[2] + t, 500.0f, 0.5f);
    EXPECT_NEAR(target_[0] + t * 0.75f, 687.5f, 0.5f);
    Target(-600, 0, -480);
    CamStep();
    EXPECT_NEAR(target_[2] - t, -500.0f, 0.5f);
    EXPECT_NEAR(target_[0] - t * 0.75f, -687.5f, 0.5f);
}

class CameraInputTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        std::string error;
        // The script fixes which devices exist, so it is parsed before the input starts. The
        // channels are then looked up by Kind, as their numbers are not assumed; with several of a
        // kind the last one is used.
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse joystick\n", error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        ASSERT_GT(TotInputInit(1, &params), 0);
        for (int32_t ch = 0; ch < TotInputChannelCount(); ++ch) {
            if (vTotInpChn[ch].Kind == 1) keyboard_ = ch;
            if (vTotInpChn[ch].Kind == 4 || vTotInpChn[ch].Kind == 5) joystick_ = ch;
        }
        ASSERT_GE(keyboard_, 0);
        ASSERT_GE(joystick_, 0);
        CameraHost.PointerChannel = -1;
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputScriptClear();
        CameraTest::TearDown();
    }
    void Set(int32_t ch, int32_t x, int32_t y, uint8_t action) {
        // Starts from the channel's current data so that the fields not set here, such as Mode,
        // keep their values.
        TotInputData d = TotInputCurrent[ch];
        d.X = x, d.Y = y, d.Action = action;
        TotInputSetData(ch, &d);
    }
    int32_t keyboard_ = -1, joystick_ = -1;
};

TEST_F(CameraInputTest, AFrameOfInputTurnsTiltsAndZoomsOnlyOnRequest) {
    Select(1);
    Cam.Yaw = 0.0f, Cam.Pitch = -0.5f, Cam.Distance = -500.0f;
    // Without a request nothing moves.
    Set(joystick_, 1000, -1000, 0);
    CamStep();
    EXPECT_EQ(Cam.Yaw, 0.0f);
    EXPECT_EQ(Cam.Distance, -500.0f);
    RepeatSettingsT before;
    // Saved before the request, because taking the input changes the repeat settings and the
    // keyboard's mode, and both are compared with these copies after the release.
    LocalInputGetRepeat(&before);
    const uint8_t mode = TotInputCurrent[keyboard_].Mode;
    CamInput.CamInputRequest = 1;
    CamStep();
    ASSERT_EQ(CamInput.CamInputActive, 1);
    EXPECT_EQ(CamPrimaryChannel, keyboard_);
    EXPECT_EQ(TotInputCurrent[keyboard_].Mode, INPUT_MODE_MENU);
    RepeatSettingsT quick;
    LocalInputGetRepeat(&quick);
    EXPECT_EQ(quick.Mode, 1);
    EXPECT_EQ(quick.Delay, 0);
    // Each row is one frame of 33.33 ms at full deflection: 0.052355 is a quarter turn per second,
    // 0.034903 is 60 degrees per second, and 11.11 is a third of a unit per millisecond.
    const struct {
        int32_t x, y;
        uint8_t keys, joyButtons;
        float yaw, pitch, distance;
    } kFrames[] = {
        {1000, 0, 0, 0, -0.052355f, 0, 0},                                     // the stick turns
        {-1000, 0, 0, 0, 0.052355f, 0, 0}, {0, -1000, 0, 0, 0, 0, 11.11f},     // up zooms in
        {0, 1000, 0, 0, 0, 0, -11.11f},    {0, 0, 4, 0, 0, 0.034903f, 0},      // the keyboard tilts
        {0, 0, 8, 0, 0, -0.034903f, 0},    {0, -1000, 0, 1, 0, 0.034903f, 0},  // with the fire button the stick tilts
    };
    for (const auto& f : kFrames) {
        // Reset for every row, so the differences do not add up and no row runs into a limit.
        Cam.Yaw = 0.0f, Cam.Pitch = -0.5f, Cam.Distance = -500.0f;
        Set(joystick_, f.x, f.y, f.joyButtons);
        Set(keyboard_, 0, 0, f.keys);
        CamStep();
        EXPECT_NEAR(Cam.Yaw, f.yaw, 1e-5f) << f.x << " " << f.y << " " << int(f.keys);
        EXPECT_NEAR(Cam.Pitch, -0.5f + f.pitch, 1e-5f) << f.x << " " << f.y << " " << int(f.keys);
        EXPECT_NEAR(Cam.Distance, -500.0f + f.distance, 1e-3f) << f.x << " " << f.y << " " << int(f.keys);
    }
    // At a limit the input stops there: zoomed in to the near limit, tilted
    // up to the highest pitch.
    Cam.Yaw = 0.0f, Cam.Pitch = -0.2f, Cam.Distance = -255.0f;
    // Unlimited, this frame would give -255 + 11.11 = -243.89 and -0.2 + 0.0349 = -0.1651; both
    // pass their limits and end on them.
    Set(joystick_, 0, -1000, 0);
    Set(keyboard_, 0, 0, 4);
    CamStep();
    EXPECT_EQ(Cam.Distance, -250.0f);
    EXPECT_FLOAT_EQ(Cam.Pitch, -0.1963f);
    Set(joystick_, 0, 0, 0);
    Set(keyboard_, 0, 0, 0);
    // Given back: the read modes and the repeat as they were.
    CamInput.CamInputRequest = 0;
    CamStep();
    EXPECT_EQ(CamInput.CamInputActive, 0);
    EXPECT_EQ(TotInputCurrent[keyboard_].Mode, mode);
    RepeatSettingsT after;
    LocalInputGetRepeat(&after);
    EXPECT_EQ(after.Mode, before.Mode);
    EXPECT_EQ(after.Delay, before.Delay);
    Cam.Yaw = 0.0f;
    // Full deflection again, now without a request: the yaw must stay at 0, as it did at the
    // start.
    Set(joystick_, 1000, 0, 0);
    CamStep();
    EXPECT_EQ(Cam.Yaw, 0.0f);
}

TEST_F(CameraTest, HoldKeepsTheViewExactly) {
    Select(1);
    Cam.Pitch = -0.5f, Cam.Distance = -500.0f;
    CamInput.CamHoldView = 1;
    CamStep();
    float held[16];
    // The copy is taken after a step made with the hold already on. The changes to yaw, pitch and
    // distance below then reach Cam but must not reach the matrix.
    std::memcpy(held, ViewMatrix, sizeof held);
    for (int i = 0; i < 3; ++i) {
        Cam.Yaw += 0.3f, Cam.Pitch -= 0.1f, Cam.Distance -= 50.0f;
        CamStep();
        EXPECT_EQ(std::memcmp(held, ViewMatrix, sizeof held), 0);
    }
    CamInput.CamHoldView = 0;
    Cam.Yaw = 1.0f;
    CamStep();
    EXPECT_EQ(Cam.Yaw, 1.0f);
}

}  // namespace
