// Position constraints: walls, the heading slide, goal circles, the
// restricted square and the keeper's tackle check.
#include <cmath>

#include "match/match_fixture.h"
#include "match/position.h"

namespace {

constexpr float kPositionPi = 3.14159265f;

class PositionTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        PositionReset();
        for (PlayerMatch& pm : PlayerFrame.PlayerMatches) pm.goalAngleReady = 1;
    }
};

TEST_F(PositionTest, HeadingsIntoAWallStopOrSlideAlongIt) {
    struct Case {
        int8_t wx, wz;
        float heading;
        int32_t answer;
        float out;
    } cases[] = {
        // The +x wall lies at heading pi/2: within 0.17 of it answers 1, unchanged.
        {1, 0, kPositionPi / 2, 1, kPositionPi / 2},
        {1, 0, kPositionPi / 2 - 0.16f, 1, kPositionPi / 2 - 0.16f},
        // 30 degrees off the normal: along the line, 0.1 off it.
        {1, 0, kPositionPi / 2 - 0.5236f, 0, 0.1f},
        {1, 0, kPositionPi / 2 + 0.5236f, 0, kPositionPi - 0.1f},
        {1, 0, -1.0f, 0, -1.0f},
        {-1, 0, -kPositionPi / 2, 1, -kPositionPi / 2},
        {-1, 0, -kPositionPi / 2 + 0.5236f, 0, -0.1f},
        {-1, 0, -kPositionPi / 2 - 0.5236f, 0, -kPositionPi + 0.1f},
        // The +z wall at heading 0, the -z wall at pi.
        {0, 1, 0.1f, 1, 0.1f},
        {0, 1, 0.5236f, 0, kPositionPi / 2 - 0.1f},
        {0, 1, -0.5236f, 0, -kPositionPi / 2 + 0.1f},
        {0, -1, kPositionPi, 1, kPositionPi},
        {0, -1, kPositionPi - 0.5236f, 0, kPositionPi / 2 + 0.1f},
        {0, -1, -kPositionPi + 0.5236f, 0, -kPositionPi / 2 - 0.1f},
        {0, -1, 0.5f, 0, 0.5f},
        // A corner: the x slide, then the z slide on its result, which is blocked.
        {1, 1, 0.8f, 1, 0.8f},
        {1, 1, -0.8f, 0, -kPositionPi / 2 + 0.1f},
        // A broken or huge heading is wrapped first.
        {1, 0, kPositionPi / 2 + 20 * kPositionPi, 1, kPositionPi / 2},
    };
    for (const Case& c : cases) {
        PositionReset();
        PlayerBodies[2].WallX = c.wx;
        PlayerBodies[2].WallZ = c.wz;
        HumanCtl.ControlSlots[2].heading = c.heading;
        EXPECT_EQ(RunDirSlide(2), c.answer) << int(c.wx) << int(c.wz) << " " << c.heading;
        EXPECT_NEAR(WrapAngle(HumanCtl.ControlSlots[2].heading - c.out), 0.0f, 1e-3f) << c.heading;
    }
    // With both bytes clear the last wall is used; the edge bytes have their own memory.
    PlayerBodies[2].WallX = 1;
    PlayerBodies[2].WallZ = 0;
    HumanCtl.ControlSlots[2].heading = 1.0f;
    RunDirSlide(2);
    PlayerBodies[2].WallX = 0;
    HumanCtl.ControlSlots[2].heading = kPositionPi / 2;
    EXPECT_EQ(RunDirSlide(2), 1);
    HumanCtl.ControlSlots[2].heading = kPositionPi / 2;
    EXPECT_EQ(RunDirSlideAlt(2), 0);
    HumanCtl.ControlSlots[2].heading = 10000.0f;  // the "no direction" marker is wrapped, not used as an index
    EXPECT_EQ(RunDirSlideAlt(2), 0);
    EXPECT_LE(std::fabs(HumanCtl.ControlSlots[2].heading), kPositionPi);
}

TEST_F(PositionTest, WallByteHoldsWithinTenButMovesOnlyPastTheWall) {
    Place(1, 605, 0);
    EXPECT_EQ(PlayerSpaceCheck(1, -1.0f, 0.0f), 0) << "an inward step is not pushed";
    EXPECT_EQ(PlayerBodies[1].Rec.X, 605.0f);
    EXPECT_EQ(PlayerBodies[1].WallX, 1);
    EXPECT_EQ(PlayerSpaceCheck(1, 2.0f, 0.0f), 0);
    EXPECT_EQ(PlayerBodies[1].Rec.X, 600.0f);
    Place(1, 591, 0);
    EXPECT_EQ(PlayerSpaceCheck(1, 1.0f, 0.0f), 0) << "held from 590 after a contact";
    EXPECT_EQ(PlayerBodies[1].Rec.X, 591.0f);
    Place(1, 589, 0);
    EXPECT_EQ(PlayerSpaceCheck(1, 1.0f, 0.0f), 1);
    EXPECT_EQ(PlayerBodies[1].WallX, 0);
    Place(1, 591, 0);
    EXPECT_EQ(PlayerSpaceCheck(1, 1.0f, 0.0f), 1) << "without a contact the wall starts at 600";
    // The forced form pushes back whatever the step.
    Place(1, -20, -420);
    EXPECT_EQ(PlayerSpaceCheck(~1, 0.0f, 3.0f), 0);
    EXPECT_EQ(PlayerBodies[1].Rec.Z, -412.5f);
    EXPECT_EQ(PlayerBodies[1].WallZ, -1);
    // A computer keeper is caught only at the goal line and put back at 600.
    Place(3, 610, 0);
    EXPECT_EQ(PlayerSpaceCheck(~3, 0.0f, 0.0f), 1);
    Place(3, 626, 0);
    EXPECT_EQ(PlayerSpaceCheck(~3, 0.0f, 0.0f), 0);
    EXPECT_EQ(PlayerBodies[3].Rec.X, 600.0f);
}

TEST_F(PositionTest, GoalCirclesPushToTheirRims) {
    // An outfield player inside the circle goes to 181.5 from the goal-line centre.
    Place(1, 525, 0);
    PlayerBodies[1].PosCheck = CharMoveCheckRun;
    GoalCircleKeep(1, 0.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[1].Rec.X, 625.0f - 181.5f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].goalAngleArmed, 1u);
    // Within the 10-unit band the push flag stays; beyond it clears.
    Place(1, 625.0f - 190.0f, 0);
    GoalCircleKeep(1, 0.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].goalAngleArmed, 1u);
    Place(1, 625.0f - 192.0f, 0);
    GoalCircleKeep(1, 0.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].goalAngleArmed, 0u);
    // Exactly on the goal-line centre: straight into the pitch.
    Place(5, -625, 0);
    GoalCircleKeep(5, 0.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[5].Rec.X, -625.0f + 181.5f);
    EXPECT_EQ(PlayerBodies[5].Rec.Z, 0.0f);
    EXPECT_TRUE(std::isfinite(PlayerBodies[5].Rec.X));
    // Only reported while enforcement is off.
    Place(2, 600, 30);
    PlayerFrame.PlayerMatches[2].goalAngleReady = 0;
    GoalCircleKeep(2, 0.0f);
    EXPECT_EQ(PlayerBodies[2].Rec.X, 600.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].frameKick, 1u);
    // A keeper stays within 165 of his own goal (team 0 defends +625 here).
    MatchFlow.TeamEnd[0] = 1;
    Place(3, 625 - 200, 0);
    GoalCircleKeep(3, 0.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[3].Rec.X, 625.0f - 165.0f);
    Place(3, 625 - 100, 0);
    GoalCircleKeep(3, 0.0f);
    EXPECT_EQ(PlayerBodies[3].Rec.X, 525.0f);
    // The step test blocks an outfield step inward near the circle and a keeper's outward.
    Place(1, 625 - 190, 0);
    EXPECT_EQ(GoalCircleTest(1, 1.0f, 0.0f), 1);
    EXPECT_EQ(GoalCircleTest(1, -1.0f, 0.0f), 0);
    EXPECT_EQ(PlayerDirFree(1, 1.0f, 0.0f), 0);
    Place(3, 625 - 160, 0);
    EXPECT_EQ(GoalCircleTest(3, -1.0f, 0.0f), 1);
    Place(1, 590, 300);
    EXPECT_EQ(PlayerDirFree(1, 1.0f, 0.0f), 0);
    EXPECT_EQ(PlayerDirFree(1, 0.0f, 1.0f), 1);
}

TEST_F(PositionTest, RestrictedSquareLetsHumansOutByTheNearerSide) {
    AreaRestrictSet(-140, 140, -140, 140);
    PlayerFrame.SlotChannel[1] = 0;
    struct Case {
        float x, z, outX, outZ;
        int8_t wx, wz;
    } cases[] = {
        {100, 20, 140, 20, -1, 0},   // nearer x2
        {-100, 20, -140, 20, 1, 0},  // nearer x1
        {10, -120, 10, -140, 0, 1},  // z is nearer than x
        {0, 0, 140, 0, -1, 0},       // ties: x2 over x1, then x over z
        {0, 130, 0, 140, 0, -1},
    };
    for (const Case& c : cases) {
        Place(1, c.x, c.z);
        PlayerFrame.PlayerMatches[1].wallContact = 0;
        EXPECT_EQ(PlayerSpaceCheck(1, 0.0f, 0.0f), 0) << c.x << " " << c.z;
        EXPECT_EQ(PlayerBodies[1].Rec.X, c.outX) << c.x << " " << c.z;
        EXPECT_EQ(PlayerBodies[1].Rec.Z, c.outZ) << c.x << " " << c.z;
        EXPECT_EQ(PlayerBodies[1].WallX, c.wx);
        EXPECT_EQ(PlayerBodies[1].WallZ, c.wz);
    }
    // The taker, the keepers and the computer's players are not pushed.
    SetPieceTaker = 1;
    Place(1, 10, 10);
    EXPECT_EQ(PlayerSpaceCheck(1, 0.0f, 0.0f), 1);
    SetPieceTaker = -1;
    PlayerFrame.SlotChannel[3] = 1;
    Place(3, 10, 10);
    EXPECT_EQ(PlayerSpaceCheck(3, 0.0f, 0.0f), 1);
    Place(2, 10, 10);
    EXPECT_EQ(PlayerSpaceCheck(2, 0.0f, 0.0f), 1);
    // The edge flags see the square too, without moving anyone.
    Place(2, 100, 0);
    EXPECT_EQ(PlayerEdgeFlags(2, 0.0f), 1);
    EXPECT_EQ(PlayerBodies[2].EdgeX, -1);
    EXPECT_EQ(PlayerBodies[2].Rec.X, 100.0f);
    AreaRestrictClear();
    EXPECT_EQ(PlayerEdgeFlags(2, 0.0f), 0);
    // Limits are clamped to the pitch.
    AreaRestrictSet(-700, 0, -500, 500);
    EXPECT_EQ(AreaRestrict.x1, -625.0f);
    EXPECT_EQ(AreaRestrict.z2, 437.5f);
}

TEST_F(PositionTest, KeeperTackleCheckAllowsTheGoalMouth) {
    struct Case {
        float x, z, outX, outZ;
        int32_t answer;
    } cases[] = {
        {640, 50, 640, 50, 1},                                    // behind the line inside the mouth
        {640, 100, 625, 100, 0},                                  // outside the mouth, nearer the line
        {630, 80, 630, 77.5f, 1},                                 // nearer the post line
        {-640, -100, -625, -100, 0}, {100, 440, 100, 437.5f, 0},  // touch line
    };
    for (const Case& c : cases) {
        float pos[3] = {c.x, 0.0f, c.z};
        EXPECT_EQ(KeeperSpaceCheck(~3, pos, 0.0f, 0.0f), c.answer) << c.x << " " << c.z;
        EXPECT_EQ(pos[0], c.outX) << c.x << " " << c.z;
        EXPECT_EQ(pos[2], c.outZ) << c.x << " " << c.z;
    }
}

TEST_F(PositionTest, PointsAgainstThePitch) {
    float p[3] = {700, 0, -500};
    EXPECT_EQ(PointClampPitch(p, 0.0f, 0, nullptr), 0);
    EXPECT_EQ(p[0], 625.0f);
    EXPECT_EQ(p[2], -437.5f);
    float q[3] = {610, 0, 0};
    const float ref[3] = {605, 0, 0};
    EXPECT_EQ(PointClampPitch(q, 0.0f, 1, ref), 1);
    EXPECT_EQ(q[0], 605.0f) << "back to the reference, not past the inner wall";
    float over[2];
    const float out[3] = {630, 0, 400};
    EXPECT_EQ(PointOutsidePitch(out, over), 1);
    EXPECT_EQ(over[0], 5.0f);
    EXPECT_EQ(over[1], 0.0f);
    EXPECT_EQ(PointOutsideInner(out, over), 1);
    const float in[3] = {0, 0, 0};
    EXPECT_EQ(PointOutsidePitch(in, over), 0);
}

}  // namespace
