// The viewers' calls in their order, on the default data: the match
// viewer's set-up (and where a missing venue file stops it), a played frame
// and the frames that hand over to the statistics and to the goal replay,
// a frame ended early, both tear-downs, and the replay viewer's set-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/hanim.h"
#include "engine/imcode_internal.h"
#include "matchstate/match_state.h"
#include "present/calltrace.h"
#include "present/myviewer_internal.h"
#include "present/slider_loading_internal.h"
#include "present/viewer.h"
#include "present/viewer_fixture.h"
#include "support/testutil.h"

namespace {

ScreenRecord TraceBelow = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

using Lines = std::vector<std::string>;

class ViewerTraceTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        ViewerReturnScreen = &TraceBelow;
        CallTrace::NameScreen(&ScreenDevSelSetup, "devices");
        CallTrace::NameScreen(&ScreenPresentation, "presentation");
        CallTrace::NameScreen(&PauseScreen, "pause");
        CallTrace::NameScreen(&ScreenMatchStats, "statistics");
        CallTrace::NameScreen(&GoalReplayScreen, "goal replay");
        CallTrace::NameScreen(&ScreenConfirm3d, "confirmation");
    }
    // The lights and the projection both viewers set.
    static Lines Lights() {
        return {"ShadowMatrixSet 1.0",
                "AmbientLightSet 255",
                "DirectionalLightCreate",
                "LightAmbientAltSet 255 255 255 255",
                "LightDirectionalAltSet 0 0 0 1.0 1.0 0 4.0",
                "ProjectionSet 50.0 160000.0 0.25",
                "LightFlagSet"};
    }
    // The loading both viewers share, from the footballers to the venue's
    // scene.
    static Lines Stadium() {
        return {"ModelLibOpen",
                "Menu3dResetAll",
                "LoadingSliderStart",
                "LoadingSliderSet 0.1",
                "PlayerModelLoad Player_Reference.agt",
                "HudBarsLoad",
                "LoadingSliderSet 0.2",
                "SceneLoad park\\park.agt",
                "LoadingSliderSet 0.3",
                "ModelLibClose"};
    }
    // One pass of the main loop; the calls its screen made.
    static Lines TracedPass() {
        FrameMs = float(FrameTimeDelta());
        FrameSeconds = FrameMs * 0.001f;
        TotInputUpdate();
        CallTrace trace;
        ScreenRunFrame();
        return trace.Lines();
    }
    static void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }
    // The match's start both viewers and the headless runner make: the
    // kick-off line-up (slot i takes footballer j, in the plain look), then
    // the players', the ball's, the rules' and the AI's records.
    static Lines Start() {
        Lines l;
        for (int i = 0; i < 8; ++i) {
            Append(l, Binding(i));
            l.push_back(Joined("ScenePlayerSetAnim ", i, " 0"));
        }
        Append(l, {"MatchPlayInit", "BallMoteInit", "BControlInit", "MatchModulesInit", "AiInit"});
        return l;
    }
    // Slot i takes its footballer's body, and the body answers to the slot.
    static Lines Binding(int i) {
        static const int kFootballer[8] = {0, 1, 2, 3, 6, 7, 8, 9};
        const std::string pair = std::to_string(i) + " " + std::to_string(kFootballer[i]);
        return {"TeamSlotAssign " + pair, "PlayerModelSetValue " + pair};
    }
    static Lines TearDownCalls(bool replay) {
        Lines l = {"AiExit"};
        if (replay) l.push_back("RecSetReplayMode 0");
        Append(l, {"SceneFreeToBase", "Graph3DRelease", "SndStopAll", "SndMasterFadeCancel", "SndScnUnload 2",
                   "MatchModulesExit", "SndDetach common", "SndDetach park", "FpsLogWrite"});
        return l;
    }
};

TEST_F(ViewerTraceTest, TheMatchViewerSetsUpInItsOrder) {
    Lines expected = {"Graph3DInit", "Graph3DClearBuffers", "SceneStart"};
    Append(expected, Lights());
    // The registry before the first selection; the recorder before the checks.
    Append(expected, {"CamRegisterAll", "CamSelect -2", "RecInit"});
    Append(expected, Stadium());
    Append(expected, {"DevSelResetFlags", "TimeBannerLoad", "RadarLoad", "RadarSetVisible 1", "PowerBarInit",
                      "LoadingSliderSet 0.5", "SndScnLoad 2", "SndAttach common", "SndAttach park",
                      "LoadingSliderSet 0.6", "InputReadAllForViewer"});
    Append(expected, Start());
    Append(expected, {"HumanCtlReadChannels", "LoadingSliderSet 0.7", "FpsReset", "FrameTimeDelta",
                      "LoadingSliderSet 0.8", "FadeInStart 500", "SndMasterFadeIn 500", "LoadingSliderSet 0.9",
                      "CdPlayQueue", "LoadingSliderSet 1.0", "Graph3DClearBuffers"});
    {
        CallTrace trace;
        MatchViewerInit();
        EXPECT_EQ(trace.Lines(), expected);
    }
    // The slider asked for 1.0 shows nine tenths; the line-up's places.
    EXPECT_FLOAT_EQ(Slider3DFrameAnimation->Local[0][0], SliderScaleAtLoad * 0.9f);
    EXPECT_FLOAT_EQ(PlayerBodies[1].Rec.X, 250.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[1].Rec.Z, -140.0f);
    EXPECT_NEAR(PlayerBodies[1].Rec.Heading, 3.14159265f / 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PlayerBodies[4].Rec.X, 10.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[4].Rec.Z, -100.0f);
    EXPECT_EQ(MatchFlow.TeamEnd[0], 1);
    EXPECT_EQ(MatchFlow.TeamEnd[1], 0);

    CallTrace trace;
    MatchViewerExit();
    EXPECT_EQ(trace.Lines(), TearDownCalls(false));
}

TEST_F(ViewerTraceTest, WithoutItsVenueFileTheSetUpStopsAfterTheRecorder) {
    FileAGT[0] = 0;
    CallTrace trace;
    const std::string log = Fatal([] { MatchViewerInit(); });
    EXPECT_NE(log.find("strlen(FileAGT)!=0"), std::string::npos) << log;
    EXPECT_NE(log.find("No Input File Supplied"), std::string::npos) << log;
    ASSERT_FALSE(trace.Lines().empty());
    EXPECT_EQ(trace.Lines().back(), "RecInit");
    SceneFreeToBase();
    Graph3DRelease();
}

TEST_F(ViewerTraceTest, APlayedFrameInItsOrderAndItsHandOvers) {
    ScreenSetFirst(&TraceBelow);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    Pass();
    // Before the devices are chosen a frame shows the still stadium and ends
    // early; the one-frame flags are cleared all the same.
    FirstMatchFrame = AnimPlayersHold = 1;
    EXPECT_EQ(TracedPass(), (Lines{"FadeInDone", "SceneMenuFrameBegin", "SceneRenderRoot", "SceneRecordFrame"}));
    EXPECT_EQ(FirstMatchFrame, 0);
    EXPECT_EQ(AnimPlayersHold, 0);
    UntilPlaying();
    ASSERT_EQ(CurScreen, &MatchViewerScreen);
    // Until the kick-off banner has run its course the radar stays hidden.
    for (int i = 0; i < 200 && !HudBannerDone(); ++i) Pass();
    ASSERT_TRUE(HudBannerDone());
    Pass();
    {
        ViewerRequests.RecordStartRequest = 1;
        EXPECT_EQ(TracedPass(), (Lines{"FadeInDone",
                                       "RecInit",
                                       "RecStart",
                                       "HudBannerDone",
                                       "RadarVisible",
                                       "InputMenuBackPressed",
                                       "SceneMenuFrameBegin",
                                       "HumanCtlTick",
                                       "SceneRenderRoot",
                                       "HudBannerDone",
                                       "MatchPlayFrame",
                                       "AnimStepAll",
                                       "BControlFrame",
                                       "MatchFrame",
                                       "CamStep",
                                       "PointerChannelRelease 0",
                                       "TimeBannerUpdate",
                                       "RadarDraw",
                                       "PowerBarDraw",
                                       "SceneRecordFrame",
                                       "FpsCount"}));
        EXPECT_EQ(Recording, 1);
    }
    {
        // The statistics: the end fade, then the recording stopped before
        // the screen is pushed.
        // As the rules ask at half time.
        ViewerStatsRequest(0);
        ViewerRequests.StatsMatchState = MATCH_END_HALF_TIME;
        CallTrace trace;
        for (int i = 0; i < 40 && CurScreen == &MatchViewerScreen; ++i) Pass();
        ASSERT_EQ(CurScreen, &ScreenMatchStats);
        const Lines seen = trace.Only({"FadeOutStart", "RecStop", "ScreenPush", "FpsCount"});
        ASSERT_GE(seen.size(), 4u);
        EXPECT_EQ(seen.front(), "FadeOutStart 500");
        EXPECT_EQ(Lines(seen.end() - 3, seen.end()), (Lines{"RecStop", "ScreenPush statistics", "FpsCount"}));
        EXPECT_EQ(Recording, 0);
    }
    // The statistics close on escape and ask for the pause menu, which
    // escape leaves.
    for (int i = 0; i < 60 && !(CurScreen == &MatchViewerScreen && !PlaySuspended && !EscapeLatch); ++i) {
        if (i % 5 == 4) EscapePass();
        else Pass();
    }
    ASSERT_EQ(CurScreen, &MatchViewerScreen);
    {
        // The goal replay after the same fade: its trace, the recording
        // stopped, the screen pushed.
        ViewerRequests.RecordStartRequest = 1;
        Pass();
        ASSERT_EQ(Recording, 1);
        LiveSetup.options.replayOnGoal = 1;
        ViewerReplayOnGoalArm();
        ViewerEndRequest();
        CallTrace trace;
        for (int i = 0; i < 40 && CurScreen == &MatchViewerScreen; ++i) Pass();
        ASSERT_EQ(CurScreen, &GoalReplayScreen);
        const Lines seen = trace.Only({"FadeOutStart", "OutputDebugString", "RecStop", "ScreenPush", "FpsCount"});
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(seen.front(), "FadeOutStart 500");
        EXPECT_EQ(Lines(seen.end() - 4, seen.end()),
                  (Lines{"OutputDebugString ReplayOnGoal Process", "RecStop", "ScreenPush goal replay", "FpsCount"}));
        EXPECT_EQ(Recording, 0);
    }
}

TEST_F(ViewerTraceTest, AFrameThatOpensThePauseEndsEarlyAndClearsTheOneFrameFlags) {
    ScreenSetFirst(&TraceBelow);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    UntilPlaying();
    for (int i = 0; i < 200 && !HudBannerDone(); ++i) Pass();
    FirstMatchFrame = 1;
    AnimPlayersHold = 1;
    ViewerRequests.PauseAllowed = 1;
    EscapeLatch = 1;
    CallTrace trace;
    Pass();
    EXPECT_EQ(trace.Only({"FadeInDone", "HudBannerDone", "RadarVisible", "ScreenPush", "SceneRecordFrame", "FpsCount"}),
              (Lines{"FadeInDone", "HudBannerDone", "RadarVisible", "ScreenPush pause"}));
    EXPECT_EQ(CurScreen, &PauseScreen);
    EXPECT_EQ(FirstMatchFrame, 0);
    EXPECT_EQ(AnimPlayersHold, 0);
}

TEST_F(ViewerTraceTest, TheReplayViewerSetsUpInItsOrder) {
    // The registry comes before the lights; no recorder start, no frame-rate
    // reset, no overlays of the match, no channels read; the match's start
    // as the match viewer's (the recording then places the players).
    Lines expected = {"Graph3DInit", "Graph3DClearBuffers", "SceneStart", "CamRegisterAll"};
    Append(expected, Lights());
    Append(expected, {"CamSelect -2"});
    Append(expected, Stadium());
    Append(expected,
           {"LoadingSliderSet 0.5", "SndScnLoad 2", "SndAttach common", "SndAttach park", "LoadingSliderSet 0.6"});
    Append(expected, Start());
    Append(expected, {"LoadingSliderSet 0.7", "FrameTimeDelta", "LoadingSliderSet 0.8", "FadeInStart 500",
                      "SndMasterFadeIn 500", "LoadingSliderSet 0.9", "CdPlayQueue", "LoadingSliderSet 1.0",
                      "Graph3DClearBuffers", "ReplayMenuLoad", "FadeInStart 500", "RecSetReplayMode 1"});
    {
        CallTrace trace;
        ReplayViewerInit();
        EXPECT_EQ(trace.Lines(), expected);
    }
    CallTrace trace;
    ReplayViewerScreen.Leave();
    EXPECT_EQ(trace.Lines(), TearDownCalls(true));
}

}  // namespace
