// The match viewer on the default data: its set-up and its checks, the road
// from the set-up through the device and presentation screens into play,
// the pause screen, the statistics, the ways out of a competition match and
// the replay-on-goal question.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "competitions/handover.h"
#include "engine/fade.h"
#include "engine/imcode_internal.h"
#include "engine/screen.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "match/CControl_internal.h"
#include "match/camera.h"
#include "match/humanctl.h"
#include "match/lineup.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/hud.h"
#include "present/load_time_on_screen_internal.h"
#include "present/loadbarpower3d_internal.h"
#include "present/loadradar_internal.h"
#include "present/matchstats.h"
#include "present/menu3d.h"
#include "present/myviewer.h"
#include "present/myviewer_internal.h"
#include "present/pausemenu.h"
#include "present/pausemenu_internal.h"
#include "present/present.h"
#include "present/radar.h"
#include "present/slider.h"
#include "present/slider_loading_internal.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "present/viewer_fixture.h"
#include "support/gint_fixture.h"
#include "support/match_start_state.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord Below = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
ScreenRecord Competition = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class ViewerTest : public ViewerFixture {
protected:
    explicit ViewerTest(const char* devices = "0 devices keyboard\n") : ViewerFixture(devices) {}
    void SetUp() override {
        ViewerFixture::SetUp();
        ViewerReturnScreen = &Below;
        CompReturnScreen = &Competition;
    }
    // The match viewer pushed over a screen of the test's.
    void Start(ScreenRecord* first = &Below) {
        ScreenSetFirst(first);
        ScreenRunFrame();
        ScreenPush(&MatchViewerScreen);
    }
    // A match of a competition: the competition's screen over the test's,
    // the match pushed over it and played until it runs.
    void StartInCompetition(int32_t mode) {
        LiveSetup.gameMode = mode;
        ScreenSetFirst(&Below);
        ScreenRunFrame();
        ScreenPush(&Competition);
        ScreenRunFrame();
        Start(&Competition);
        UntilPlaying();
    }
};

TEST_F(ViewerTest, SetUpPlacesTheKickOffAndArmsTheMatch) {
    MatchViewerInit();
    // The line-up: footballer, place and heading per slot.
    const struct {
        int32_t footballer;
        float x, z, heading;
    } kLineUp[8] = {{0, -20, 180, -2.3562f}, {1, 250, -140, 1.0472f}, {2, -150, -150, 1.5708f}, {3, 555, 0, 1.5708f},
                    {6, 10, -100, -1.5708f}, {7, 140, 60, -1.5708f},  {8, -200, 100, 2.7489f},  {9, -555, 0, -1.5708f}};
    for (int32_t i = 0; i < 8; ++i) {
        const SceneRecord& r = PlayerBodies[i].Rec;
        EXPECT_EQ(r.FrameIndex, Footballers.Scene[kLineUp[i].footballer].Object) << i;
        EXPECT_FLOAT_EQ(r.X, kLineUp[i].x) << i;
        EXPECT_FLOAT_EQ(r.Z, kLineUp[i].z) << i;
        EXPECT_FLOAT_EQ(r.Heading, kLineUp[i].heading) << i;
    }
    EXPECT_EQ(MatchFlow.TeamEnd[0], 1);
    EXPECT_EQ(MatchFlow.TeamEnd[1], 0);
    // The slider's last step shows nine tenths.
    ASSERT_TRUE(Slider3DFrameAnimation);
    EXPECT_FLOAT_EQ(Slider3DFrameAnimation->Local[0][0], SliderScaleAtLoad * 0.9f);
    // Overlays, camera, recorder and the flags of a new match.
    EXPECT_EQ(TimeBannerLoaded, 1);
    EXPECT_EQ(RadarLoaded, 1);
    EXPECT_EQ(RadarVisible(), 1);
    EXPECT_EQ(PowerBarsLoaded, 1);
    EXPECT_EQ(CameraRegistry.NCameras, 9);
    EXPECT_EQ(CameraHost.Current, 2);
    EXPECT_EQ(Recording, 0);
    EXPECT_EQ(Viewer3DActive, 1);
    EXPECT_EQ(ViewerEntryKind, 1);
    EXPECT_EQ(ViewerRequests.PauseAllowed, 1);
    EXPECT_EQ(ViewerRequests.RecordStartRequest, 1);
    EXPECT_EQ(RecordingWanted, 1);
    EXPECT_EQ(DevicesAssigned + PresentationDone + EscapeLatch + ViewerRequests.StatsRequest +
                  ViewerRequests.EndRequest + EndFadeStage,
              0);
    EXPECT_EQ(FirstMatchFrame, 1);
    EXPECT_FLOAT_EQ(FrameMs, 33.33f);
    EXPECT_EQ(FadeState, 1);
    MatchViewerExit();
    EXPECT_EQ(D3DDevice, nullptr);
    const std::string log = ReadFile("qrxfps.log");
    EXPECT_NE(log.find("\n Pitch= park\n Elapsed Time= "), std::string::npos) << log;
}

// Both viewers start the match on its venue through the simulation's load
// and start: the venue's light values read anew, the footballers bound, the
// plan graph linked, whatever a match before left of them; the match viewer
// binds the devices as the device screens left the order rows, the replay
// viewer reads no devices, and both place their first camera round the
// kick-off spot, leaving the front end's set-up as it was. After the end, a
// second start leaves what the first left, and the replay viewer's start is the match viewer's but for the
// devices.
TEST_F(ViewerTest, BothViewersStartOnTheVenueAndASecondStartIsTheFirst) {
    const std::string lights = MatchStartState();
    int32_t keyboard = -1;
    for (int32_t ch = 0; ch < TotInputChannelCount() && keyboard < 0; ++ch)
        if (vTotInpChn[ch].Kind == 1) keyboard = ch;
    ASSERT_GE(keyboard, 0);
    const struct {
        const char* name;
        void (*start)();
        void (*end)();
        int32_t slot0Device;
    } kViewers[] = {
        {"match viewer", MatchViewerInit, MatchViewerExit, keyboard},
        {"replay viewer", ReplayViewerInit, [] { ReplayViewerScreen.Leave(); }, -1},
    };
    std::string shown[2];
    for (size_t v = 0; v < std::size(kViewers); ++v) {
        SCOPED_TRACE(kViewers[v].name);
        for (int32_t round = 0; round < 2; ++round) {
            // What a match or a screen before may have left.
            VenueAmbient[0] = VenueAmbient[1] = 3;
            VenueLight[0] = 0.5f;
            StrategyUnlinkGraph();
            DevSelResetState();
            ASSERT_TRUE(DevSelPlaceDevice(0, keyboard));
            // The cameras' target where a match before last had its ball.
            CameraHost.Target[0] = 340.0f;
            CameraHost.Target[2] = -163.0f;
            const MatchSetup chosen = LiveSetup;
            kViewers[v].start();
            // The match keeps its own set-up; the front end's choice is
            // left as it was (its seed and devices are the match's only).
            EXPECT_EQ(std::memcmp(&LiveSetup, &chosen, sizeof chosen), 0);
            EXPECT_EQ(MatchStarted.gameMode, chosen.gameMode);
            EXPECT_EQ(std::memcmp(&MatchStarted.options, &chosen.options, sizeof chosen.options), 0);
            const std::string state = MatchStartState();
            // The first camera is placed round the kick-off spot, in a
            // replay too: what a match before left is not its target.
            EXPECT_EQ(Cam.LookAt[0], 0.0f);
            EXPECT_EQ(Cam.LookAt[2], 0.0f);
            EXPECT_EQ(CameraHost.Current, 2);
            EXPECT_STREQ(MatchStarted.venueScene, "park\\park.agt");
            EXPECT_STREQ(MatchStarted.venue, "park");
            EXPECT_STREQ(MatchStarted.footballers, "Player_Reference.agt");
            EXPECT_EQ(Footballers.Ready, 1);
            EXPECT_NE(SceneRoot, nullptr);
            EXPECT_EQ(Banner.HudBarsLoaded, 1);
            EXPECT_EQ(MatchStateLine(state, "lights"), MatchStateLine(lights, "lights"));
            for (int32_t t = 0; t < 2; ++t) {
                ASSERT_NE(AiPlanning.TeamRootPlan[t], nullptr);
                EXPECT_EQ(AiPlanning.TeamRootPlan[t]->childCount, 3);
            }
            EXPECT_EQ(SlotDeviceChannel(0), kViewers[v].slot0Device);
            for (int32_t s = 1; s < NUM_PLAYER_SLOTS; ++s) EXPECT_EQ(SlotDeviceChannel(s), -1) << s;
            if (round == 0) shown[v] = state;
            else EXPECT_EQ(state, shown[v]);
            // Frames of play, so that the records a second start must set
            // afresh have moved.
            for (int32_t f = 0; f < 120; ++f) {
                MatchSimulationFrame(true);
                SceneFrameClose();
            }
            kViewers[v].end();
            EXPECT_EQ(D3DDevice, nullptr);
            NextMatch();
        }
    }
    // The same start but for the slot the keyboard drives.
    const std::string device = " device " + std::to_string(keyboard) + "\n";
    std::string matchViewer = shown[0];
    matchViewer.replace(matchViewer.find(device), device.size(), " device -1\n");
    EXPECT_EQ(matchViewer, shown[1]);
}

TEST_F(ViewerTest, SetUpChecksStopTheProgramWithTheirReports) {
    const struct {
        char* value;
        const char* expression;
        const char* message;
    } kChecks[] = {
        {FileAGT, "strlen(FileAGT)!=0", "No Input File Supplied"},
        {PathAGTTexture, "strlen(PathAGTTexture)!=0", "No Texture Directory Supplied"},
        {FileAnim, "strlen(FileAnim)!=0", "No Player File Supplied"},
        {FileAnimDat, "strlen(FileAnimDat)!=0", "No Animation File Supplied"},
    };
    for (const auto& c : kChecks) {
        char saved[260];
        std::memcpy(saved, c.value, sizeof saved);
        c.value[0] = 0;
        const std::string log = Fatal([] { MatchViewerInit(); });
        EXPECT_NE(log.find(c.expression), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_NE(log.find("myviewer"), std::string::npos) << log;
        std::memcpy(c.value, saved, sizeof saved);
        SceneFreeToBase();
        Graph3DRelease();
    }
    // A device that cannot be opened is reported before anything uses it.
    D3DDeviceProfile flatOnly = D3DProfileRGB();
    flatOnly.Emulation.dpcTriCaps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB;
    D3DSetDeviceProfiles(&flatOnly, 1);
    const std::string log = Fatal([] { MatchViewerInit(); });
    Graph3DRelease();
    EXPECT_NE(log.find("setObjs!=FALSE"), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to initialize 3d card"), std::string::npos) << log;
    EXPECT_EQ(SceneLight, nullptr);
}

TEST_F(ViewerTest, TheDevicesThenThePresentationByModeThenPlay) {
    const struct {
        int32_t mode;
        bool presentation;
    } kModes[] = {{0, false}, {1, true}, {3, true}, {5, false}, {6, false}};
    for (const auto& m : kModes) {
        SCOPED_TRACE(m.mode);
        LiveSetup.gameMode = m.mode;
        DevSel.SideComputer[1] = m.mode == 3;
        Start();
        Pass();
        // The first frame is over before any screen: the one-frame flags too.
        EXPECT_EQ(CurScreen, &MatchViewerScreen);
        EXPECT_EQ(FirstMatchFrame, 0);
        const std::vector<ScreenRecord*> seen = UntilPlaying();
        std::vector<ScreenRecord*> expected = {&MatchViewerScreen, &ScreenDevSelSetup, &MatchViewerScreen};
        if (m.presentation) expected.insert(expected.end(), {&ScreenPresentation, &MatchViewerScreen});
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(DevicesAssigned, 1);
        EXPECT_EQ(PresentationDone, 1);
        EXPECT_EQ(PlaySuspended, 0);
        ScreenReturnTo(&Below);
        EXPECT_EQ(D3DDevice, nullptr);
        EXPECT_EQ(DevicesAssigned + PresentationDone, 0);
        NextMatch();
    }
}

TEST_F(ViewerTest, AStatisticsRequestWhilePausedWaitsForPlay) {
    Start();
    UntilPlaying();
    ViewerRequests.PauseAllowed = 1;
    ViewerSetRequest();
    Pass();
    Pass();
    ASSERT_EQ(CurScreen, &PauseScreen);
    EXPECT_EQ(PlaySuspended, 1);
    EXPECT_EQ(Recording, 0);
    ViewerStatsRequest(0);
    for (int i = 0; i < 30; ++i) Pass();
    EXPECT_EQ(CurScreen, &PauseScreen);
    EXPECT_EQ(EndFadeStage, 0);
    EXPECT_EQ(ViewerRequests.Run, 1);
    // Escape resumes play; the request is taken then: the end fade, then
    // the statistics.
    EscapePass();
    EXPECT_EQ(CurScreen, &MatchViewerScreen);
    EXPECT_EQ(PlaySuspended, 0);
    EXPECT_EQ(Recording, RecordingWanted);
    Pass();
    EXPECT_EQ(EndFadeStage, 1);
    EXPECT_EQ(ViewerRequests.Run, 0);
    for (int i = 0; i < 40 && CurScreen == &MatchViewerScreen; ++i) Pass();
    EXPECT_EQ(CurScreen, &ScreenMatchStats);
    EXPECT_EQ(ViewerEntryKind, 2);
    EXPECT_EQ(ViewerRequests.StatsRequest, 0);
    EXPECT_EQ(Recording, 0);
}

TEST_F(ViewerTest, AtTheMatchEndThePauseIgnoresEscapeAndOffersStatisticsAndQuit) {
    Start();
    UntilPlaying();
    MatchFlow.MatchStateCur = MATCH_END;
    ViewerRequests.PauseAllowed = 1;
    ViewerSetRequest();
    Pass();
    ASSERT_EQ(CurScreen, &PauseScreen);
    for (int i = 0; i < 5; ++i) {
        EscapePass();
    }
    EXPECT_EQ(CurScreen, &PauseScreen);
    const int32_t on[PAUSE_MENU_ITEMS] = {0, 0, 0, 1, 0, 0, 0, 1, 1};
    for (int32_t i = 0; i < PAUSE_MENU_ITEMS; ++i) EXPECT_EQ(PauseMenuItems[i], on[i]) << i;
    // What the player sees: the first row (which leaves) and the enabled
    // ones usable, the others dimmed.
    const int32_t usable[PAUSE_MENU_ITEMS] = {1, 0, 0, 1, 0, 0, 0, 1, 1};
    for (int32_t i = 0; i < PAUSE_MENU_ITEMS; ++i) EXPECT_EQ(PauseMenuUsable[i], usable[i]) << i;
    // Before the end the camera angle is offered and escape resumes.
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    for (int i = 0; i < 20; ++i) Pass();
    EXPECT_EQ(PauseMenuItems[2], 1);
    EscapePass();
    EXPECT_EQ(CurScreen, &MatchViewerScreen);
}

// A screen the pause menu opens, left with Escape (the quit question with
// its cross), brings back the menu with the rows it had: in play, at half
// time and at full time. Space and Enter then choose the first row, and
// close the statistics as Escape does.
TEST_F(ViewerTest, ThePauseMenuKeepsItsRowsWhenComeBackToAndTakesSpaceAndEnter) {
    constexpr uint8_t kEnter = 0x1C;
    const struct {
        const char* when;
        uint32_t state;
        std::vector<int32_t> rows;  // the rows it opens then
    } kCases[] = {{"in play", MATCH_NORMAL, {1, 2, 3, 4, 5, 8}},
                  {"half time", MATCH_END_HALF_TIME, {2, 3, 4, 5, 8}},
                  {"full time", MATCH_END, {3}}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.when);
        Start();
        UntilPlaying();
        auto toPause = [&] {
            MatchFlow.MatchStateCur = c.state;
            ViewerRequests.PauseAllowed = 1;
            ViewerSetRequest();
            ASSERT_TRUE(Until(&PauseScreen));
            Passes(20);
        };
        toPause();
        int32_t items[PAUSE_MENU_ITEMS], usable[PAUSE_MENU_ITEMS];
        std::memcpy(items, PauseMenuItems, sizeof items);
        std::memcpy(usable, PauseMenuUsable, sizeof usable);
        for (const int32_t row : c.rows) {
            SCOPED_TRACE(row);
            EXPECT_TRUE(usable[row]);
            PauseMenuAction(row);
            Passes(15);
            ASSERT_NE(CurScreen, &PauseScreen);
            for (int i = 0; i < 10 && CurScreen != &PauseScreen; ++i) {
                EscapePass();
                Passes(10);
            }
            ASSERT_EQ(CurScreen, &PauseScreen);
            Passes(20);
            for (int32_t i = 0; i < PAUSE_MENU_ITEMS; ++i) {
                EXPECT_EQ(PauseMenuItems[i], items[i]) << "row " << i;
                EXPECT_EQ(PauseMenuUsable[i], usable[i]) << "row " << i;
            }
        }
        // Enter on the statistics closes them; then on the menu it takes the
        // first row: play goes on, or the match is left.
        PauseMenuAction(3);
        ASSERT_TRUE(Until(&ScreenMatchStats));
        Passes(15);
        PlatInputKey(kEnter, true);
        Pass();
        PlatInputKey(kEnter, false);
        ASSERT_TRUE(Until(&PauseScreen));
        Passes(20);
        for (const uint8_t key : {kSpace, kEnter}) {
            if (c.state == MATCH_END && key == kEnter) break;
            PlatInputKey(key, true);
            Pass();
            PlatInputKey(key, false);
            if (c.state == MATCH_END) {
                EXPECT_TRUE(Until(&Below, 120)) << "the match is left";
                break;
            }
            EXPECT_EQ(CurScreen, &MatchViewerScreen) << "play goes on";
            Passes(5);
            toPause();
        }
        if (D3DDevice) MatchViewerExit();
        NextMatch();
    }
}

TEST_F(ViewerTest, LeavingACompetitionMatchReturnsToTheCompetition) {
    const struct {
        int32_t mode;
        uint32_t state;
        bool asks;  // the confirmation is asked first
        ScreenRecord* target;
        int32_t leftEarly;
    } kCases[] = {{3, MATCH_END, false, &Competition, 0},
                  {3, MATCH_NORMAL, true, &Competition, 1},
                  {2, MATCH_NORMAL, true, &Competition, 1},
                  {1, MATCH_NORMAL, true, &Below, 1},
                  {1, MATCH_END, false, &Below, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.state));
        StartInCompetition(c.mode);
        MatchFlow.MatchStateCur = c.state;
        MatchLeftEarly = 1 - c.leftEarly;
        PauseMenuAction(7);
        if (c.asks) {
            ASSERT_EQ(CurScreen, &ScreenConfirm3d);
            EXPECT_EQ(Confirm3dAction, CONFIRM3D_LEAVE);
            EXPECT_EQ(Confirm3dLeaveScreen, c.target);
            // Answered yes, as the confirmation does it.
            MatchLeftEarly = MatchFlow.MatchStateCur != MATCH_END ? 1 : 0;
            ScreenReturnTo(Confirm3dLeaveScreen);
        }
        EXPECT_EQ(CurScreen, c.target);
        EXPECT_EQ(MatchLeftEarly, c.leftEarly);
        EXPECT_EQ(D3DDevice, nullptr) << "the match was left";
        NextMatch();
    }
}

// The same ways out of a competition match as the user takes them: the pause
// menu's quit row clicked, and at the match end no question; before it the
// 3D confirmation answered yes with the mouse.
class ViewerMouseTest : public ViewerTest {
protected:
    ViewerMouseTest() : ViewerTest("0 devices keyboard mouse\n") {}
};

TEST_F(ViewerMouseTest, TheQuitRowOfACompetitionMatchReturnsToTheCompetition) {
    constexpr int32_t kQuitRow = 7, kYes = 1;
    for (const uint32_t state : {MATCH_END, MATCH_NORMAL}) {
        SCOPED_TRACE(state);
        DevSel.SideComputer[1] = 1;
        StartInCompetition(3);
        ASSERT_EQ(CurScreen, &MatchViewerScreen);
        MatchFlow.MatchStateCur = state;
        MatchLeftEarly = state == MATCH_END ? 1 : 0;
        ViewerRequests.PauseAllowed = 1;
        ViewerSetRequest();
        ASSERT_TRUE(Until(&PauseScreen, 300));
        Passes(20);
        Click(kQuitRow);
        if (state != MATCH_END) {
            ASSERT_TRUE(Until(&ScreenConfirm3d));
            Passes(3);
            Click(kYes);
        }
        ASSERT_TRUE(Until(&Competition));
        EXPECT_EQ(MatchLeftEarly, state == MATCH_END ? 0 : 1);
        EXPECT_EQ(D3DDevice, nullptr) << "the match was left";
        NextMatch();
    }
}

// After full time one step leaves the match, with no question: the first
// row, Space, Enter, or the quit row; back where the match came from, or to
// the competition, the match recorded as played to its end. A dimmed row
// held under the pointer neither lights nor does anything.
TEST_F(ViewerMouseTest, AfterFullTimeOneStepLeavesTheMatch) {
    constexpr uint8_t kEnter = 0x1C;
    const struct {
        const char* step;
        int32_t mode;
        int32_t row;  // clicked, or -1 for the key
        uint8_t key;
        ScreenRecord* target;
    } kCases[] = {{"continue", 1, 0, 0, &Below},
                  {"space", 1, -1, kSpace, &Below},
                  {"enter", 1, -1, kEnter, &Below},
                  {"quit match", 1, 7, 0, &Below},
                  {"continue, league", 3, 0, 0, &Competition}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.step);
        if (c.mode == 1) {
            LiveSetup.gameMode = 1;
            Start();
            UntilPlaying();
        } else {
            DevSel.SideComputer[1] = 1;
            StartInCompetition(c.mode);
        }
        ASSERT_EQ(CurScreen, &MatchViewerScreen);
        MatchFlow.MatchStateCur = MATCH_END;
        MatchLeftEarly = 1;
        ViewerRequests.PauseAllowed = 1;
        ViewerSetRequest();
        ASSERT_TRUE(Until(&PauseScreen, 300));
        Passes(20);
        // The replay row is dimmed: held, it stays dark and the menu stays.
        MoveTo(1);
        PlatInputMouseButton(0, true);
        Passes(3);
        EXPECT_EQ(PauseMenuStates[1].On, 0);
        PlatInputMouseButton(0, false);
        Passes(40);
        ASSERT_EQ(CurScreen, &PauseScreen);
        if (c.row >= 0) {
            Click(c.row);
        } else {
            PlatInputKey(c.key, true);
            Pass();
            PlatInputKey(c.key, false);
        }
        std::vector<ScreenRecord*> seen;
        for (int32_t i = 0; i < 60 && CurScreen != c.target; ++i) {
            Pass();
            if (seen.empty() || seen.back() != CurScreen) seen.push_back(CurScreen);
        }
        EXPECT_EQ(CurScreen, c.target);
        for (ScreenRecord* s : seen) EXPECT_NE(s, &ScreenConfirm3d) << "no question for a match that is over";
        EXPECT_EQ(MatchLeftEarly, 0);
        EXPECT_EQ(D3DDevice, nullptr) << "the match was left";
        NextMatch();
    }
}

// Space skips the goal replay: the screen fades back to the match, which
// plays on; the replay was not shown to its end.
TEST_F(ViewerMouseTest, SpaceSkipsTheGoalReplay) {
    Start();
    UntilPlaying();
    RecStart();
    Passes(60);
    MatchStarted.options.replayOnGoal = 1;
    ViewerReplayOnGoalArm();
    ASSERT_TRUE(Until(&GoalReplayScreen));
    // After its fade-in the goal plays a recorded frame a pass.
    for (int i = 0; i < 40 && FadeState != 0; ++i) Pass();
    Pass();
    const int32_t playing = RecPosition(nullptr);
    Passes(3);
    EXPECT_EQ(RecPosition(nullptr), playing + 3);
    const size_t traced = PlatDebugCapture().size();
    PlatInputKey(kSpace, true);
    Pass();
    PlatInputKey(kSpace, false);
    EXPECT_NE(PlatDebugCapture().find("\nPremuto SPACEBAR\n", traced), std::string::npos);
    ASSERT_TRUE(Until(&MatchViewerScreen, 25)) << "back to the match within a second";
    EXPECT_EQ(ReplayMode, 0);
    EXPECT_EQ(GoalReplayCount, 0) << "skipped before its end";
    Passes(5);
    EXPECT_EQ(CurScreen, &MatchViewerScreen);
    MatchStarted.options.replayOnGoal = 0;
}

// Space pressed on "GOAL", before the replay screen starts, is taken for the
// replay that follows: it fades back to the match as soon as it starts. A
// Space in open play before the goal skips nothing.
TEST_F(ViewerMouseTest, SpaceOnGoalSkipsTheReplayThatFollows) {
    Start();
    UntilPlaying();
    RecStart();
    MatchStarted.options.replayOnGoal = 1;
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed on the goal" : "pressed before the goal");
        PlatInputKey(kSpace, true);
        Pass();
        PlatInputKey(kSpace, false);
        Passes(60);
        // The goal, as the rules raise it: a kick-off to the side that conceded.
        MatchFlow.MatchStateCur = MATCH_GOAL;
        MatchFlow.MatchStateNext = MATCH_KICK_OFF_GOAL;
        Award.awardedTeam = 1;
        Passes(5);
        ASSERT_EQ(CurScreen, &MatchViewerScreen) << "no replay yet";
        const size_t traced = PlatDebugCapture().size();
        if (pressed) {
            PlatInputKey(kSpace, true);
            Pass();
            PlatInputKey(kSpace, false);
        }
        ASSERT_TRUE(Until(&GoalReplayScreen, 600));
        for (int i = 0; i < 25 && CurScreen == &GoalReplayScreen; ++i) Pass();
        EXPECT_EQ(CurScreen == &MatchViewerScreen, pressed) << "back to the match within a second of its start";
        EXPECT_EQ(PlatDebugCapture().find("\nPremuto SPACEBAR\n", traced) != std::string::npos, pressed);
        if (!pressed) {
            // The replay goes on: Escape takes it back.
            EXPECT_EQ(CurScreen, &GoalReplayScreen);
            EscapePass();
        }
        ASSERT_TRUE(Until(&MatchViewerScreen, 50));
        EXPECT_EQ(GoalReplayCount, 0);
        for (int i = 0; i < 600 && MatchFlow.MatchStateCur != MATCH_NORMAL; ++i) Pass();
    }
    MatchStarted.options.replayOnGoal = 0;
}

TEST_F(ViewerTest, TheReplayOnGoalIsWantedOnceArmedUntilTheNewestFrame) {
    RecInit();
    RecStart();
    for (int i = 0; i < 3; ++i) {
        RecWriteFrameTime();
        RecBeginFrame();
    }
    RecStop();
    RecSetReplayMode(1);
    MatchStarted.options.replayOnGoal = 0;
    ViewerReplayOnGoalArm();
    EXPECT_EQ(ViewerRequests.ReplayOnGoalRequest, 0);
    EXPECT_EQ(ViewerReplayOnGoalWanted(), 0);
    MatchStarted.options.replayOnGoal = 1;
    ViewerReplayOnGoalArm();
    EXPECT_EQ(ViewerReplayOnGoalWanted(), 1);
    EXPECT_EQ(ViewerRequests.ReplayOnGoalPending, 0);
    // Off the newest frame it is wanted while requested.
    EXPECT_EQ(ViewerReplayOnGoalWanted(), 1);
    ViewerRequests.ReplayOnGoalRequest = 0;
    EXPECT_EQ(ViewerReplayOnGoalWanted(), 0);
    ViewerRequests.ReplayOnGoalRequest = 1;
    for (int i = 0; i < 5 && !RecAtLastFrame(); ++i) {
        RecPlayStep();
        RecPlayFrame(0);
    }
    ASSERT_EQ(RecAtLastFrame(), 1);
    EXPECT_EQ(ViewerReplayOnGoalWanted(), 0);
    RecSetReplayMode(0);
}

}  // namespace
