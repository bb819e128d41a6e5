// The viewers' calls in their order, on the default data: where a missing
// venue file stops the match viewer's set-up, a played frame and the frames
// that hand over to the statistics and to the goal replay, and a frame ended
// early. What the set-ups leave is checked as state (myviewer_test.cpp).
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
    // One pass of the main loop; the calls its screen made.
    static Lines TracedPass() {
        FrameMs = float(FrameTimeDelta());
        FrameSeconds = FrameMs * 0.001f;
        TotInputUpdate();
        CallTrace trace;
        ScreenRunFrame();
        return trace.Lines();
    }
};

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
        MatchStarted.options.replayOnGoal = 1;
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

}  // namespace
