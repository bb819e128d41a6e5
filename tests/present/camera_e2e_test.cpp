// The cameras in the game's own main loop on the default data, with input
// given as a player gives it: a match paused, each camera of the
// camera-angle screen chosen and confirmed, and the match shot through it;
// then the instant replay's panel playing with its growing bar, its camera
// button stepping to the free camera, and a drag on empty space turning it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "engine/convrender.h"
#include "engine/maths.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "present/camangle.h"
#include "present/loadradar_internal.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/match_game.h"
#include "present/menu3d.h"
#include "present/myviewer_internal.h"
#include "present/press3d.h"
#include "present/radar.h"
#include "support/shot.h"
#include "ui2d/menu_util.h"

namespace {

constexpr uint8_t kEscape = 0x01, kPrintScreen = 0xB7;
constexpr int32_t kWidth = 640, kHeight = 480;

bool OnPicture(float x, float y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// What a camera showed when its picture was taken: the ball, each goal (the
// middle of its goal line, and whether a corner of its frame is in the
// picture) and how steeply the view looks down.
struct View {
    int32_t camera = 0;
    bool ballSeen = false;
    float ballX = 0, ballY = 0;
    bool goalAhead[2] = {false, false}, goalInPicture[2] = {false, false};
    float goalX[2] = {0, 0};
    float down = 0;
    // The radar as play shows it, and as the camera turns it.
    float radar[16] = {}, radarForCamera[16] = {};
};

View Look() {
    View v;
    v.camera = CameraHost.Current;
    v.ballSeen = ScreenOf(Ball.pos, &v.ballX, &v.ballY);
    for (int g = 0; g < 2; ++g) {
        const float line = g ? PITCH_HALF_X : -PITCH_HALF_X;
        const float middle[3] = {line, 0.0f, 0.0f};
        float y = 0;
        v.goalAhead[g] = ScreenOf(middle, &v.goalX[g], &y);
        for (float z : {-113.5f, 113.5f})
            for (float h : {0.0f, 105.0f}) {
                const float post[3] = {line, h, z};
                float px = 0, py = 0;
                if (ScreenOf(post, &px, &py) && OnPicture(px, py)) v.goalInPicture[g] = true;
            }
    }
    // The view's forward axis in the world; its downward part.
    v.down = -ViewMatrix[1][2];
    if (RadarRoot) {
        std::memcpy(v.radar, RadarRoot->Local, sizeof v.radar);
        RadarTurnForCamera(CameraHost.Current);
        std::memcpy(v.radarForCamera, RadarRoot->Local, sizeof v.radarForCamera);
        std::memcpy(RadarRoot->Local, v.radar, sizeof v.radar);
    }
    return v;
}

// The pixels of a shot's row that have the progress bar's yellow.
int32_t BarPixels(const std::string& name, int32_t row) {
    return ReadShot(name).count(0, row, kWidth, row + 1, [](uint32_t c) {
        return (c >> 16 & 255) > 180 && (c >> 8 & 255) > 140 && (c & 255) < 110;
    });
}

class CameraGameTest : public MatchGameTest {
protected:
    void SetUp() override {
        MatchGameTest::SetUp();
        TestEntryAt(5, "match page", &MatchStartPage());
    }
    // The game was left in a replay, with the free camera holding the input
    // and the goal replays switched off.
    void TearDown() override {
        CameraReset();
        GameOptionsReset();
        MatchGameTest::TearDown();
    }
    // The pointer moved from where it stands to a pixel, then f. A screen
    // that takes the input channels as it opens may drop a move: it is
    // made again.
    void PointThen(int32_t x, int32_t y, std::function<void()> f, int32_t tries = 6) {
        const TotInputData& m = TotInputCurrent[CameraHost.PointerChannel];
        if (m.X == x && m.Y == y) return f();
        if (tries == 0) return ADD_FAILURE() << "the pointer does not reach " << x << " " << y;
        PlatInputMouseMove(x - m.X, y - m.Y, 0);
        After(1, [=, this] { PointThen(x, y, f, tries - 1); });
    }
    // The showing 3D screen's button b clicked where it was drawn.
    void ClickButton(int32_t b) {
        int32_t x = 0, y = 0;
        Press3d::Spot(b, &x, &y);
        PointThen(x, y, [this] {
            PlatInputMouseButton(0, true);
            After(3, [] { PlatInputMouseButton(0, false); });
        });
    }
};

// The pause menu's rows and the camera-angle screen's OK button.
constexpr int32_t kResumeRow = 0, kReplayRow = 1, kCameraRow = 2, kOk = 8;
// The tape panel's buttons.
constexpr int32_t kCameraUp = 0, kPlay = 4;

TEST_F(CameraGameTest, EachCameraShowsTheMatchAndTheReplayPanelTurnsTheFreeCamera) {
    // "Camera_02" ... "Camera_07", then "Camera_01": the replay then starts
    // on the match's own side camera, from which "But_up" steps to the free
    // camera.
    const int32_t order[7] = {1, 2, 3, 4, 5, 6, 0};
    enum class Step { Play, Pausing, Choosing, Confirming, Shooting, Replay, Done } step = Step::Play;
    int32_t round = 0, passes = 0, chosen[7] = {};
    std::vector<View> views;
    std::vector<float> bar;
    int32_t barShots[2] = {-1, -1};
    std::string caption;
    int32_t replayCamera = -1;
    float yawStill[2] = {0, 0}, yawDragged = 0;
    bool shot = false;
    ScreenRecord* last = nullptr;
    // The ball on the ground in the middle of the pitch, where no camera
    // shifts its view to keep the picture inside the stadium.
    auto quiet = [] {
        return Ball.pos[1] < 8.0f && std::fabs(Ball.pos[0]) < 200.0f && std::fabs(Ball.pos[2]) < 150.0f;
    };
    const int rc = Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            if (cur != last) passes = 0;
            last = cur;
            ++passes;
            const bool playing = cur == &MatchViewerScreen && DevicesAssigned && PresentationDone &&
                                 ViewerRequests.FadeInFinished && !PlaySuspended && FadeState == 0;
            // A goal's replay would keep the match from the cameras for long.
            MatchStarted.options.replayOnGoal = 0;
            switch (step) {
            case Step::Play:
                // Not before the pass after the shot: the shot's key holds
                // every key then down until it is let go. The replay needs
                // no ball.
                if (playing && passes >= 3 && (round == 7 || quiet())) {
                    Key(kEscape);
                    step = Step::Pausing;
                }
                break;
            case Step::Pausing:
                if (cur == &PauseScreen && passes == 2) {
                    ClickButton(round < 7 ? kCameraRow : kReplayRow);
                    step = round < 7 ? Step::Choosing : Step::Replay;
                }
                break;
            case Step::Choosing:
                if (cur != &ScreenCamAngle) break;
                if (passes == 2) ClickButton(order[round]);
                if (passes == 8) {
                    chosen[round] = CameraHost.Current;
                    ClickButton(kOk);
                    step = Step::Confirming;
                }
                break;
            case Step::Confirming:
                // Back on the pause menu, once its fade-in is over (the
                // match stands still meanwhile), escape resumes the match.
                if (cur == &PauseScreen && passes >= 2 && FadeState == 0) {
                    Key(kEscape);
                    step = Step::Shooting;
                    shot = false;
                }
                break;
            case Step::Shooting:
                // The key is read in the next pass, and the one after it
                // writes the picture that pass drew: what the camera showed
                // is looked at between the two.
                if (!playing) break;
                if (!shot) {
                    Key(kPrintScreen);
                    shot = true;
                } else {
                    views.push_back(Look());
                    ++round;
                    step = Step::Play;
                }
                break;
            case Step::Replay:
                if (cur != &InstantReplayScreen) break;
                if (passes == 2) ClickButton(kPlay);
                if (passes >= 5 && passes < 29 && ReplayBarFrame) bar.push_back(ReplayBarFrame->Local[0][0]);
                // The pictures after the panel's fade-in.
                if (passes == 15 || passes == 26) Key(kPrintScreen);
                if (passes == 17) barShots[0] = int32_t(Shots().size());
                if (passes == 28) barShots[1] = int32_t(Shots().size());
                if (passes == 29) ClickButton(kCameraUp);
                if (passes == 36) {
                    caption = ReplayMenuText.Text[0];
                    replayCamera = CameraHost.Current;
                    yawStill[0] = Cam.Yaw;
                    // Empty space right of the middle.
                    PointThen(560, 120, [&] {
                        yawStill[1] = Cam.Yaw;
                        PlatInputMouseButton(0, true);
                    });
                }
                if (passes == 50) {
                    PlatInputMouseButton(0, false);
                    yawDragged = Cam.Yaw;
                    step = Step::Done;
                    PostQuitMessage(0);
                }
                break;
            case Step::Done: break;
            }
        },
        // Frames of 80 ms: the half-second fades and the wait before the
        // kick-off take half the passes, and the match moves on only a few
        // frames between two pictures.
        1500, 80);
    EXPECT_EQ(rc, 1);
    ASSERT_EQ(step, Step::Done) << "round " << round << " " << PlatDebugCapture();

    // Seven pictures, each through the camera chosen, all different.
    const std::vector<std::string> shots = Shots();
    ASSERT_EQ(shots.size(), 9u);
    std::vector<std::string> pictures;
    for (size_t i = 0; i < 7; ++i) pictures.push_back(ReadFile(shots[i]));
    for (size_t i = 0; i < 7; ++i)
        for (size_t j = i + 1; j < 7; ++j) EXPECT_NE(pictures[i], pictures[j]) << shots[i] << " " << shots[j];
    ASSERT_EQ(views.size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
        const View& v = views[k];
        SCOPED_TRACE("camera " + std::to_string(order[k] + 2));
        EXPECT_EQ(chosen[k], order[k] + 2);
        EXPECT_EQ(v.camera, order[k] + 2) << "kept after OK";
        ASSERT_TRUE(v.ballSeen);
        EXPECT_LT(std::hypot(v.ballX - kWidth * 0.5f, v.ballY - kHeight * 0.5f), 40.0f) << v.ballX << " " << v.ballY;
        if (v.camera == 2 || v.camera == 3) {
            // Side cameras: a goal to each side of the ball.
            ASSERT_TRUE(v.goalAhead[0] && v.goalAhead[1]);
            EXPECT_LT(std::min(v.goalX[0], v.goalX[1]), kWidth * 0.5f);
            EXPECT_GT(std::max(v.goalX[0], v.goalX[1]), kWidth * 0.5f);
        } else if (v.camera == 4 || v.camera == 5) {
            // End cameras: one goal in the picture, the other out of it (the
            // one behind, high as the camera stands, may still lie in front
            // of its plane).
            EXPECT_NE(v.goalInPicture[0], v.goalInPicture[1]);
        }
        if (v.camera == 8) EXPECT_GT(v.down, 0.9f) << "from above";
        else EXPECT_LT(v.down, 0.6f);
        // Back in play the radar keeps the turn chosen with the camera: the
        // end camera's is a quarter turn.
        EXPECT_EQ(std::memcmp(v.radar, v.radarForCamera, sizeof v.radar), 0);
        if (v.camera != 2) {
            EXPECT_NE(std::memcmp(v.radar, RadarLoadedMatrix, sizeof v.radar), 0);
        }
        if (v.camera == 4) {
            EXPECT_NEAR(v.radar[0], 0.0f, 1e-6f);
            EXPECT_NEAR(std::fabs(v.radar[1]), 0.00625f, 1e-6f);
        }
    }

    // The replay: its panel's bar grows while it plays, on the picture too.
    ASSERT_EQ(bar.size(), 24u);
    EXPECT_GT(bar.back(), bar.front());
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]);
    EXPECT_LE(bar.back(), ReplayBarLength);
    EXPECT_EQ(barShots[0], 8);
    EXPECT_EQ(barShots[1], 9);
    const int32_t barRow = kHeight / 2 + 160;  // the bar's middle: 80 below the centre in screen units
    const int32_t before = BarPixels(shots[7], barRow), after = BarPixels(shots[8], barRow);
    EXPECT_GT(before, 0);
    EXPECT_GT(after, before);
    // The tape panel's eleven buttons (model x -130 + 26 k, y -100) each show
    // a picture of its own; record's is a red dot.
    const Shot panel = ReadShot(shots[7]);
    for (int a = 0; a < 11; ++a)
        for (int b = a + 1; b < 11; ++b)
            EXPECT_GT(panel.differ(panel, 50 + 52 * a, 430, 70 + 52 * a, 450, 52 * (b - a)), 20)
                << "tape buttons " << a << " and " << b << " look alike";
    EXPECT_GT(
        panel.count(518, 430, 538, 450, [](uint32_t c) { return (c >> 16 & 255) >= 180 && (c >> 8 & 255) < 100; }), 40)
        << "record's dot";
    // The camera's name stands on the bare place "Dial_s1" (model point
    // (-100, -66), pixel (120, 372)), left-aligned: the small font's yellow
    // letters from its first letter's left edge at the place on.
    const auto letters = panel.runs(100, 366, 420, 379, [](uint32_t c) {
        return (c >> 16 & 255) >= 200 && (c >> 8 & 255) >= 180 && (c & 255) < 120;
    });
    ASSERT_GE(letters.size(), 3u) << "the camera's name";
    EXPECT_NEAR(letters.front().first, 120, 3) << "the camera's name";
    // "But_up" steps from camera 2 to the free camera and names it.
    EXPECT_EQ(replayCamera, 1);
    char freeCamera[MENU_TEXT_BYTES];
    MenuText(68, 1000, freeCamera);
    EXPECT_EQ(caption, freeCamera);
    EXPECT_EQ(yawStill[0], yawStill[1]) << "without a drag the free camera stays";
    EXPECT_GT(std::fabs(yawDragged - yawStill[1]), 0.1f) << "a drag on empty space turns it";
}

}  // namespace
