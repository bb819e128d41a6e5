// The ball on every venue as a match sets it up: the venue's scene loaded,
// the pitch record and faces built, then a shot, a lofted pass, a ground
// pass and a lob, each advanced at 25 frames a second until it rests or
// leaves the pitch, with every frame dumped to the trace log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/hanim_internal.h"
#include "engine/scene_fixture.h"
#include "engine/timer.h"
#include "match/banner.h"
#include "matchstate/host.h"
#include "matchstate/prgtrace.h"
#include "support/match_start.h"

namespace {

class BallVenueTest : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        SceneInit();
        SceneMarkBase();
        FrameMs = 40.0f;
        FrameSeconds = 0.04f;
        TraceReset();
        BallMoteReset();
    }
    void TearDown() override {
        SceneFreeToBase();
        SceneExit();
        BallMoteReset();
        MatchOptionsReset();
        SceneDataTest::TearDown();
    }
    void LoadVenue(const std::string& venue) {
        SceneStart();
        ModelLibOpen();
        // The banner frames the venue's banner animations move come first,
        // as in the match viewer.
        Banner.HudBarsLoaded = 0;
        HudBarsLoad();
        SceneLoad((venue + "\\" + venue + ".agt").c_str());
        ModelLibClose();
        BallWorldStart(venue.c_str());
        Ball.state = 3;
    }
};

bool OffPitch(const float* p) { return std::fabs(p[0]) > 625.0f || std::fabs(p[2]) > 437.5f; }

}  // namespace

TEST_F(BallVenueTest, EveryPitchPlaysAShotALoftedPassAGroundPassAndALob) {
    const char* venues[] = {"quenorgard", "port", "park", "street", "airport", "bronx"};
    const float receiver[3] = {0, 0, 60};
    int32_t frames = 0;
    for (const char* venue : venues) {
        SCOPED_TRACE(venue);
        // Each venue in a scene of its own, the last one freed as the viewer
        // frees it when the match is left.
        if (venue != venues[0]) SceneFreeToBase();
        LoadVenue(venue);
        ASSERT_EQ(CurrentPitch, &PitchTable[PitchFind(venue)]);
        if (std::string(venue) == "bronx") {
            // The sign in the stands answers the ball with its animation, once.
            ASSERT_EQ(NCollFun, 1);
            ASSERT_GT(NHTAnimations, 20);
            ASSERT_EQ(TexAnimHandles[20].State, HANIM_STOPPED);
            TabColl[0].CollFun();
            EXPECT_EQ(TexAnimHandles[20].State, HANIM_START);
        } else {
            EXPECT_EQ(NCollFun, 0);
        }

        BallLaunch launches[4] = {};
        launches[0].command = LAUNCH_SHOT;
        launches[0].source = 1;
        launches[0].shot = {1400, {300, 5.5f, 30, 1}, {640, 40, -20, 1}, 0.2f, 0, 0};
        launches[1].command = LAUNCH_LOFTED;
        launches[1].lofted.elevation = 0.5233f;
        launches[1].lofted.start[1] = 5.5f;
        launches[1].lofted.heading = 0.7853982f;
        launches[1].lofted.distance = 400;
        launches[1].lofted.targetHeight = 60;
        launches[1].targetVel = receiver;
        launches[2].command = LAUNCH_GROUND;
        launches[2].ground.start[1] = 5.5f;
        launches[2].ground.target[0] = 200;
        launches[3].command = LAUNCH_LOB;
        launches[3].lob.pos[0] = 100, launches[3].lob.pos[1] = 5.5f, launches[3].lob.pos[2] = -100;
        launches[3].lob.apex = 120;
        launches[3].lob.distance = 150;
        for (BallLaunch& l : launches) {
            SCOPED_TRACE(l.command);
            TracePrg("\n%s launch %u", venue, l.command);
            BallLaunchPath(&l);
            if (l.command == LAUNCH_GROUND) {
                // By hand: s0 = sqrt(2 a d + 340^2), and it slows to 340 over (s0 - 340) / a.
                const float a = CurrentPitch->rollDecel;
                const float s0 = std::sqrt(2.0f * a * 200.0f + 115600.0f);
                const float t = (s0 - 340.0f) / a;
                EXPECT_NEAR(BallMotePath.segments[0].duration, t, 1e-5f);
                float p[3], v[3];
                ASSERT_TRUE(BallMoteGetState(t - 0.001f, 0, p, v, nullptr, nullptr));
                EXPECT_NEAR(p[0], 200.0f, 0.5f);
                EXPECT_NEAR(v[0], 340.0f, 0.1f);
            }
            bool done = false;
            for (int i = 0; i < 750 && !done; ++i, ++frames) {
                float pos[3];
                uint32_t bits = 0;
                ASSERT_TRUE(BallMoteGetState(FrameSeconds, 1, pos, nullptr, &bits, nullptr));
                BallMoteDump(FrameSeconds, bits);
                done = (bits & BALL_AT_REST) || OffPitch(pos);
            }
            EXPECT_TRUE(done);
        }
        SceneFreeToBase();
    }
    const std::string log = ReadFile("prgtrace.log");
    EXPECT_EQ(log.rfind("\nquenorgard launch 1", 0), 0u);
    size_t dumps = 0;
    for (size_t at = log.find("iMote"); at != std::string::npos; at = log.find("iMote", at + 1)) ++dumps;
    EXPECT_EQ(dumps, size_t(frames));
    EXPECT_NE(log.find("\n state :"), std::string::npos);
}
