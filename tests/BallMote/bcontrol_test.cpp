// Ball control without players: the summary flags, committing requests,
// placing and releasing the ball, and every way into play carrying a path.
#include <gtest/gtest.h>

#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "BallMote/ballobject.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ball_fixture.h"
#include "engine/timer.h"
#include "match/camera.h"
#include "match/match.h"
#include "match/slots.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"

using balltest::CatchFatal;
using balltest::FreeBall;

namespace {

// Drives ball control through shared globals: a test writes a state, a request or a flag into
// Ball, BallControl or MatchFlow, calls an update, and reads the same globals back. A state change
// is a request in Ball.pendingState, which stays there until BControlCommitState or BControlFrame
// serves it and sets it back to BALL_STATE_NONE. Since the globals outlive a test, the fixture
// resets them on both sides and starts from a dead ball with play running. Tests that step frames
// count on the fixed frame length set here.
class BControlTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        MatchStateReset();
        MatchPlayReset();
        BallObjectReset();
        // The same 20 ms step in both units; the two must agree, and the frame loops below turn
        // into play time through them, 60 frames being 1.2 s.
        FrameMs = 20.0f;
        FrameSeconds = 0.02f;
        PlaySuspended = 0;
        Ball.state = BALL_STATE_DEAD;
        // The last state is set along with the current one, so that the first frame does not start
        // with a difference between them.
        BallControl.BallLastState = BALL_STATE_DEAD;
    }
    void TearDown() override {
        MatchStateReset();
        MatchPlayReset();
        // The penalty cases leave their game mode behind, which would move the ball's placing in
        // later tests.
        MatchStarted.gameMode = 0;
        BallTest::TearDown();
    }
};

TEST_F(BControlTest, SummaryFlagsAtTheirLimits) {
    // The speeds are horizontal and taken as a length without sign: (2.4, 3.1) is 3.92 long and so
    // below 4, though its components add up to 5.5. The rising cases keep nearlyStill at 1, so vy
    // does not count there. The apex is y + vy * vy / 784: 30 + 3600 / 784 = 34.59 is low, 30 +
    // 4900 / 784 = 36.25 is not, and neither is a height of exactly 35.
    struct Case {
        float vx, vz, y, vy;
        uint32_t belowFast, nearlyStill, lowApex;
    } cases[] = {
        {1020, 0, 5.5f, 0, 0, 0, 1},  // exactly 1020 is fast
        {1019.9f, 0, 5.5f, 0, 1, 0, 1}, {0, -1020, 5.5f, 0, 0, 0, 1},
        {4, 0, 5.5f, 0, 1, 0, 1},                                 // exactly 4 is not still
        {2.4f, 3.1f, 5.5f, 0, 1, 1, 1}, {0, 0, 30, 60, 1, 1, 1},  // apex 34.59
        {0, 0, 30, 70, 1, 1, 0},                                  // apex 36.25
        {0, 0, 30, -70, 1, 1, 1},                                 // falling: nothing higher ahead
        {0, 0, 35, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Ball.vel[0] = c.vx, Ball.vel[1] = c.vy, Ball.vel[2] = c.vz;
        Ball.pos[1] = c.y;
        BControlFlagsUpdate();
        EXPECT_EQ(Ball.belowFast, c.belowFast) << c.vx << " " << c.vz;
        EXPECT_EQ(Ball.nearlyStill, c.nearlyStill) << c.vx << " " << c.vz;
        EXPECT_EQ(Ball.lowApex, c.lowApex) << c.y << " " << c.vy;
    }
}

// Still is where the ball went nowhere since the last frame, whatever its
// state word says (against the boards it flips between flight and dead) and
// whatever its velocity; a held ball is no loose ball lying still.
TEST_F(BControlTest, LyingStillIsALooseBallThatWentNowhere) {
    // A tiny step still counts as none: 0.005 lies still, 0.02 does not. The 300 velocity with no
    // step shows that the position decides.
    struct Case {
        uint32_t state;
        int8_t owner;
        float step, vx;
        uint32_t lyingStill;
    } cases[] = {
        {BALL_STATE_DEAD, -1, 0.0f, 0.0f, 1},      {BALL_STATE_FLIGHT, -1, 0.0f, 300.0f, 1},
        {BALL_STATE_ROLLING, -1, 0.005f, 0.0f, 1}, {BALL_STATE_ROLLING, -1, 0.02f, 1.0f, 0},
        {BALL_STATE_FLIGHT, -1, 2.0f, 100.0f, 0},  {BALL_STATE_HELD, 2, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Ball.state = c.state;
        BallControl.BallOwner = c.owner;
        Ball.pos[0] = 100.0f, Ball.pos[1] = 5.5f, Ball.pos[2] = -50.0f;
        // The first update stands for the previous frame and records this position; without it the
        // second would measure the step from where the last case ended.
        BControlFlagsUpdate();
        Ball.pos[2] += c.step;
        Ball.vel[0] = c.vx;
        BControlFlagsUpdate();
        EXPECT_EQ(Ball.lyingStill, c.lyingStill) << c.state << " " << c.step;
    }
}

TEST_F(BControlTest, KickSoundBandsCompareTheSpeed) {
    // The bands are bits that add up as the speed reaches 160, 600 and 1200, each limit included:
    // 1, then 3, then 7.
    struct Case {
        float speed;
        uint32_t bands;
    } cases[] = {{34.7f, 0}, {159.9f, 0}, {160, 1}, {599, 1}, {600, 3}, {1199, 3}, {1200, 7}, {2000, 7}};
    for (const Case& c : cases) {
        // Along a diagonal, so that the length, not a component, decides.
        const float v[3] = {c.speed * 0.6f, 0.0f, c.speed * 0.8f};
        EXPECT_EQ(BallKickSoundBands(v), c.bands) << c.speed;
    }
}

TEST_F(BControlTest, PlacedAtTheDropPointOrThePenaltySpot) {
    struct Case {
        int32_t mode;
        uint32_t end0;
        float x, y;
    } cases[] = {{0, 1, 0, BALL_DROP_HEIGHT}, {GAME_MODE_PENALTY, 1, -60, 5.5f}, {GAME_MODE_PENALTY, 0, 60, 5.5f}};
    for (const Case& c : cases) {
        MatchStarted.gameMode = c.mode;
        // The spot's side follows team 0's end: 1 puts the ball at x = -60, 0 at x = 60.
        MatchFlow.TeamEnd[0] = c.end0;
        // Leftovers from play, a state and a waiting request, which the reset has to overwrite.
        Ball.state = 3;
        Ball.pendingState = 0;
        BControlMatchReset();
        EXPECT_EQ(Ball.state, BALL_STATE_DEAD);
        EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
        EXPECT_EQ(Ball.effect, -1);
        EXPECT_FLOAT_EQ(Ball.pos[0], c.x);
        EXPECT_FLOAT_EQ(Ball.pos[1], c.y);
        EXPECT_FLOAT_EQ(Ball.pos[2], 0.0f);
        EXPECT_FLOAT_EQ(BallControl.BallGroundPoint[1], c.y);
    }
}

TEST_F(BControlTest, TheLaterOfTwoRequestsWinsAndIsServedOnce) {
    // A launch from x = 100, far from the drop point, so the path's start tells which request was
    // served.
    Ball.launch = FreeBall(100, 50, 0, 300, 0, 0);
    Ball.pendingState = 3;
    BControlRelease();  // the later write: play from the drop point
    BControlCommitState(0);
    EXPECT_EQ(Ball.state, 0u);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    EXPECT_EQ(Ball.launched, 1u);
    EXPECT_EQ(Ball.launch.command, 0u);
    float pos[3], vel[3], spin[3];
    ASSERT_TRUE(BallMoteGetState(0.0f, 0, pos, vel, nullptr, spin));
    EXPECT_NEAR(pos[0], 0.0f, 1e-3f);
    EXPECT_NEAR(pos[1], BALL_DROP_HEIGHT, 1e-2f);
    // Cleared by hand, so a second serving of the same request would show as 1 again. Neither
    // argument value may bring that about.
    Ball.launched = 0;
    BControlCommitState(0);
    BControlCommitState(1);
    EXPECT_EQ(Ball.launched, 0u);
}

TEST_F(BControlTest, ReleasedBallFallsOntoTheSpotAndBounces) {
    BControlRelease();
    float lowest = 1e9f, lowestAt = -1, after = 0;
    std::string log = CatchFatal([&] {
        for (int f = 0; f < 60; ++f) {
            BControlFrame();
            if (Ball.pos[1] < lowest) lowest = Ball.pos[1], lowestAt = float(f);
            // While the ball falls, each frame is a new lowest and this is skipped; it gathers
            // heights only once a frame fails to go lower, which is the rebound.
            if (lowestAt >= 0 && f > lowestAt) after = std::fmax(after, Ball.pos[1]);
        }
    });
    ASSERT_EQ(log, "");
    // The frames sample the path every 20 ms and can miss the moment of contact, hence the wide
    // tolerance.
    EXPECT_NEAR(lowest, 5.5f, 3.0f);
    EXPECT_GT(after, lowest + 10.0f) << "no bounce";
    EXPECT_NEAR(Ball.pos[0], 0.0f, 1.0f);
    EXPECT_NEAR(Ball.pos[2], 0.0f, 1.0f);
    EXPECT_LE(Ball.state, 5u);
    // The follow camera looks at the ball's ground point.
    EXPECT_FLOAT_EQ(CameraHost.Target[0], BallControl.BallGroundPoint[0]);
}

// Every way into play carries a path, so the ball can always be moved.
TEST_F(BControlTest, EveryWayIntoPlayMovesTheBall) {
    struct Way {
        const char* name;
        void (*enter)();
    } ways[] = {
        {"release by ball control", [] { BControlRelease(); }},
        {"release by the holder",
         [] {
             BallControl.BallOwner = 1;
             PlayerFrame.ControlMode[1] = CONTROL_OWNER;
             Ball.state = BallControl.BallLastState = BALL_STATE_HELD;
             Ball.pos[0] = 50, Ball.pos[1] = 30, Ball.pos[2] = -40;  // in the hands
             BallRelease();
         }},
        {"knocked loose without a launch",
         [] {
             BallControl.BallOwner = 2;
             Ball.state = BallControl.BallLastState = BALL_STATE_HELD;
             Ball.pos[0] = -80, Ball.pos[1] = 5.5f, Ball.pos[2] = 30;
             Ball.vel[0] = 200, Ball.vel[1] = 0, Ball.vel[2] = 0;
             // Only the state is requested and Ball.launch is left alone, so the path has to come
             // from the ball's own position and velocity.
             Ball.pendingState = 3;
         }},
        {"deflected from a dead ball",
         [] {
             Ball.pos[0] = 10, Ball.pos[1] = 40, Ball.pos[2] = 10;
             Ball.vel[0] = 0, Ball.vel[1] = 100, Ball.vel[2] = 150;
             Ball.pendingState = 3;
         }},
        {"rolling from a dead ball",
         [] {
             Ball.pos[0] = 0, Ball.pos[1] = 5.5f, Ball.pos[2] = 0;
             Ball.pendingState = 4;
         }},
    };
    for (const Way& w : ways) {
        BControlReset();
        // Drops the path of the previous way, which could otherwise move the ball and hide a way
        // that brings none.
        BallMoteClear();
        Ball.state = BallControl.BallLastState = BALL_STATE_DEAD;
        w.enter();
        // Taken after the entry, since entries place the ball themselves and that jump must not
        // count as movement.
        const float start[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
        bool moved = false;
        const std::string log = CatchFatal([&] {
            for (int f = 0; f < 30; ++f) {
                BControlFrame();
                // Latched over the frames, so a ball that comes back to its start still counts as
                // moved.
                moved = moved || std::fabs(Ball.pos[0] - start[0]) + std::fabs(Ball.pos[1] - start[1]) +
                                         std::fabs(Ball.pos[2] - start[2]) >
                                     0.5f;
            }
        });
        EXPECT_EQ(log, "") << w.name;
        EXPECT_EQ(BallControl.BallOwner, -1) << w.name;
        EXPECT_LE(Ball.state, 5u) << w.name;
        // That entry sets no velocity, so movement is not asked of it; it must still run without a
        // fatal error and end with no owner. The std::string makes this a comparison of text, not
        // of pointers.
        if (std::string(w.name) != "rolling from a dead ball") {
            EXPECT_TRUE(moved) << w.name;
        }
    }
}

TEST_F(BControlTest, APauseRequestSuspendsPlayThenTheRestartPlacesTheBall) {
    MatchFlow.MatchStateCur = MATCH_KICK_OFF;
    MatchFlow.MatchPeriod = 0;
    Ball.state = BallControl.BallLastState = 3;
    BControlRequest();
    Ball.pauseRequest = 1;
    // The first frame takes the pause request, suspends play and places the ball; the restart
    // comes only with the next frame.
    BControlFrame();
    EXPECT_EQ(PlaySuspended, 1);
    EXPECT_EQ(Ball.pauseRequest, 0u);
    EXPECT_FLOAT_EQ(Ball.pos[1], BALL_DROP_HEIGHT);
    const uint32_t end0 = MatchFlow.TeamEnd[0];
    BControlFrame();
    EXPECT_EQ(PlaySuspended, 0);
    EXPECT_EQ(Ball.state, BALL_STATE_DEAD);
    EXPECT_EQ(BallControl.BControlRestartFlag, 0);
    EXPECT_EQ(MatchFlow.TeamEnd[0], end0) << "no change of ends before the first half";
    EXPECT_EQ(PlayPhaseWord, 4u);
    // A kick-off of the second half changes ends.
    MatchFlow.MatchPeriod = 1;
    // The same two frames again, now with MatchPeriod at 1, the only input that differs from the
    // round that kept the ends.
    BControlRequest();
    Ball.pauseRequest = 1;
    BControlFrame();
    BControlFrame();
    EXPECT_NE(MatchFlow.TeamEnd[0], end0);
    // The controllers turn round with their teams.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        const AiController& c = AiPlanning.AiControllers[s];
        EXPECT_EQ(c.team, SlotTeam(s)) << s;
        // The goal's sign follows the team's end, nonzero giving 625 and zero -625, so a
        // controller left with its first-half goal fails here.
        EXPECT_FLOAT_EQ(c.ownGoalX, MatchFlow.TeamEnd[SlotTeam(s)] ? 625.0f : -625.0f) << s;
    }
}

TEST_F(BControlTest, MalformedRequestsAreDropped) {
    // A value that is no state: the request is used up and the state stays as it was.
    Ball.pendingState = 77;
    BControlCommitState(0);
    EXPECT_EQ(Ball.state, BALL_STATE_DEAD);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    // A held ball with nobody holding it stays where it is.
    Ball.pendingState = BALL_STATE_HELD;
    BallControl.BallOwner = -1;
    const std::string log = CatchFatal([] { BControlFrame(); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(Ball.state, BALL_STATE_HELD);
}

// What the ball struck lasts one frame, whatever the ball does next: a ball
// taken or dead the frame after a deflection, or play suspended, must not
// leave the struck player reacting again.
TEST_F(BControlTest, StrikeWordsLastOneFrameInEveryState) {
    struct Case {
        uint32_t state;
        int suspended;
    } cases[] = {{BALL_STATE_DEAD, 0}, {BALL_STATE_HELD, 0}, {BALL_STATE_DEAD, 1}};
    for (const Case& c : cases) {
        // Both words get the same state, so the clearing cannot depend on a change of state.
        Ball.state = BallControl.BallLastState = c.state;
        Ball.pendingState = BALL_STATE_NONE;
        BallControl.BallOwner = -1;  // a held ball with no holder: no player data needed
        PlaySuspended = c.suspended;
        // Values away from their neutral ones, so that the frame must write each. The slot's
        // neutral value is -1, as 0 is a real slot.
        BallControl.BallContactSlot = 3, BallControl.BallContactPart = 2, BallControl.BallContactStrength = 1,
        BallObject.BallSceneryHit = 1;
        BControlFrame();
        EXPECT_EQ(BallControl.BallContactSlot, -1) << c.state << " " << c.suspended;
        EXPECT_EQ(BallControl.BallContactPart, 0);
        EXPECT_EQ(BallControl.BallContactStrength, 0);
        EXPECT_EQ(BallObject.BallSceneryHit, 0u);
    }
    // The last case leaves play suspended, which must not carry over into other tests.
    PlaySuspended = 0;
    BallControl.BallOwner = -1;
}

}  // namespace
