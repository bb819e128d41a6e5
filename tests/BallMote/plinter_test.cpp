/*
 * Puts players around a ball and checks who is planned to reach it. PlInterFrame works from the
 * ball's state, the players' positions and, for a rolling ball, the path that BallLaunchPath made,
 * and fills a candidate list for each height band. The queries for the best player, a player's
 * status and his target point read those lists, so a frame has to run before they are asked. The
 * last test needs no world and checks only how two records are ranked.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "BallMote/plinter.h"
#include "ball_fixture.h"
#include "engine/maths.h"
#include "match/match.h"

using balltest::FreeBall;

namespace {
void Place(int32_t slot, float x, float z) {
    PlayerBodies[slot].Rec.X = x;
    PlayerBodies[slot].Rec.Z = z;
}
}  // namespace

class PlanTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        MathTablesInit();
        // The candidate lists are global and would otherwise carry over from an earlier test.
        InterceptClearCandidates();
        BallSetHeight(0, 30);
        BallSetHeight(1, 60);
        // Slots 0 to 3 stand at x = -200, -250, -300 and -350, and the slots from 4 on mirror them
        // at 200, 250 and so on, so the teams face each other across the centre.
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) Place(s, s < 4 ? -200.0f - 50 * s : 200.0f + 50 * (s - 4), 0);
    }
    void TearDown() override {
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) Place(s, 0, 0);
        InterceptClearCandidates();
        BallTest::TearDown();
    }
    const InterceptCandidates& Band(int32_t b) const { return InterceptCandidateLists[b]; }
};

TEST_F(PlanTest, ARestingBallIsEveryonesTargetOutsideTheGoalAreas) {
    Ball.state = BALL_STATE_DEAD;
    Ball.pos[0] = 0, Ball.pos[1] = 5.5f, Ball.pos[2] = 0;
    Place(1, 0, 100);
    Place(2, 0, -100);  // as far as slot 1: the slot decides
    PlInterFrame();
    const InterceptCandidates& c = Band(0);
    // Both teams have a candidate here; with the fast ball below only team 0 has one and the count
    // is 1.
    EXPECT_EQ(c.validCount, 2);
    EXPECT_EQ(c.team[0][0].slot, 1);
    EXPECT_EQ(c.team[0][1].slot, 2);
    EXPECT_EQ(c.team[0][0].count, 2);
    EXPECT_EQ(c.team[0][0].entries[0].pathPos, 0.0f);
    EXPECT_FLOAT_EQ(c.team[0][0].entries[0].distance, 100.0f);
    EXPECT_EQ(c.team[0][3].slot, 3);  // the keeper is never planned
    EXPECT_EQ(c.team[0][3].count, 0);
    EXPECT_EQ(c.bestTeam, 0);
    EXPECT_EQ(PlInterBestPlayer(0, 0), 1);
    // Team -1 asks for the best player of either team.
    EXPECT_EQ(PlInterBestPlayer(-1, 0), 1);

    // Inside a goal area nobody plans for it.
    Ball.pos[0] = 600;
    PlInterFrame();
    EXPECT_EQ(Band(0).validCount, 0);
    EXPECT_EQ(Band(0).bestTeam, -1);
    const float here[3] = {0, 0, 0};
    float target[3];
    EXPECT_EQ(PlInterPlayerStatus(1, here, 0, target, nullptr, nullptr), -1);
}

TEST_F(PlanTest, OnlyTheTeamInFrontReachesAFastBall) {
    // Rolling fast toward team 0's players, away from team 1's.
    BallLaunch l = FreeBall(0, 5.5f, 0, -1300, 0, 0);  // too fast to be met at its end
    BallLaunchPath(&l);
    Ball.state = 4;
    PlInterFrame();
    const InterceptCandidates& c = Band(0);
    ASSERT_EQ(c.validCount, 1);
    EXPECT_EQ(c.bestTeam, 0);
    const int32_t best = PlInterBestPlayer(0, 0);
    ASSERT_GE(best, 0);
    const float here[3] = {PlayerBodies[best].Rec.X, 0, PlayerBodies[best].Rec.Z};
    // gap starts at -1, so the check below holds whether the call leaves it alone or writes -1.
    float target[3], gap = -1, distance = -1;
    EXPECT_EQ(PlInterPlayerStatus(best, here, 0, target, &gap, &distance), 2);
    EXPECT_GE(distance, 0.0f);
    EXPECT_EQ(gap, -1.0f);  // no gap without a rival
    EXPECT_EQ(PlInterPlayerStatus(5, here, 0, target, &gap, &distance), -1);
    float point[3];
    EXPECT_TRUE(PlInterPlayerPoint(best, point, 0, nullptr));
    EXPECT_FALSE(PlInterPlayerPoint(5, point, 0, nullptr));
    // The target that a player is given must itself lie on the ball's path.
    EXPECT_TRUE(PlInterPointOnPath(point, 0));
    const float off[3] = {0, 0, 300};
    EXPECT_FALSE(PlInterPointOnPath(off, 0));
}

TEST_F(PlanTest, AHeldBallFreezesThePlan) {
    Ball.state = BALL_STATE_DEAD;
    Ball.pos[0] = 0, Ball.pos[1] = 5.5f, Ball.pos[2] = 0;
    PlInterFrame();
    ASSERT_EQ(Band(0).validCount, 2);
    Ball.state = BALL_STATE_HELD;
    // This frame keeps the lists of the frame before, so the team's best below still comes from
    // the resting ball.
    PlInterFrame();
    const float here[3] = {0, 0, 0};
    float target[3];
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s)
        EXPECT_EQ(PlInterPlayerStatus(s, here, 0, target, nullptr, nullptr), -1) << s;
    EXPECT_GE(PlInterBestPlayer(0, 0), 0);  // a team's best is still read
    EXPECT_EQ(PlInterBestPlayer(-1, 0), -1);
}

TEST(PlanCompare, RecordsRankByPathPositionDistanceAndSlot) {
    // Both records start zeroed, so they have no entries. A negative result means that the first
    // argument ranks ahead.
    InterceptRecord a{}, b{};
    a.slot = 2, b.slot = 1;
    EXPECT_GT(InterceptCompare(a, b), 0);  // both empty: by slot
    a.count = 2;
    // Having entries beats having none, even with the higher slot.
    EXPECT_LT(InterceptCompare(a, b), 0);
    b.count = 2;
    a.entries[0].pathPos = b.entries[0].pathPos = 0.5f;
    a.entries[0].distance = b.entries[0].distance = 10;
    EXPECT_GT(InterceptCompare(a, b), 0);
    a.entries[0].distance = 9;
    EXPECT_LT(InterceptCompare(a, b), 0);
    b.entries[0].pathPos = 0.4f;
    // The earlier point on the path wins although a has the shorter distance, 9 against 10.
    EXPECT_GT(InterceptCompare(a, b), 0);
}
