// Locomotion: heading turns, the owner's run, stopping, the keeper's facing
// run, and the hooks around a change of control.
#include <cmath>

#include "match/camera.h"
#include "match/keeper.h"
#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/slots.h"

namespace {

constexpr float kLocoPi = 3.14159265f;

class LocomotionTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        StartMatch();
        CameraReset();
    }
};

TEST_F(LocomotionTest, TurnsAtTheGaitRateAndSharpTurnsChangeState) {
    // Every turn below starts from heading 0, not the kick-off line-up's.
    for (PlayerBody& b : PlayerBodies) b.Rec.Heading = 0.0f;
    // A jog turns 0.015 rad/ms: 0.3 in a 20 ms frame.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    Move(1, 1, 1.0f);
    EXPECT_EQ(HeadingTurn(1), 0);
    EXPECT_NEAR(PlayerBodies[1].Rec.Heading, 0.30003f, 1e-5f);
    EXPECT_NEAR(PlayerWords.LastHeadingError, -1.0f, 1e-5f);
    Move(1, 1, 0.4f);
    HeadingTurn(1);
    EXPECT_EQ(PlayerBodies[1].Rec.Heading, 0.4f) << "the last bit is taken in full";
    // Beyond 2.4 rad: a runner drops to gait 1 without turning.
    PlayerFrame.PlayerMatches[2].state = PS_GAIT2;
    Move(2, 2, 2.5f);
    EXPECT_EQ(HeadingTurn(2), 0);
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].state, PS_GAIT1);
    EXPECT_EQ(PlayerBodies[2].Rec.Heading, 0.0f);
    // A sprinter within 150 ms of sprinting turns around.
    PlayerFrame.PlayerMatches[4].state = PS_GAIT3;
    PlayerFrame.PlayerMatches[4].timerB = 100.0f;
    PlayerFrame.PlayerMatches[4].velocityCopy[0] = 30.0f;
    PlayerFrame.PlayerMatches[4].headingCopy = 0.5f;
    Move(4, 3, -2.6f);
    EXPECT_EQ(HeadingTurn(4), 1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[4].state, PS_START);
    EXPECT_EQ(PlayerBodies[4].PendingAnim, 10 + 1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[4].velocityCopy[0], -30.0f);
    EXPECT_NEAR(PlayerFrame.PlayerMatches[4].headingCopy, 0.5f - kLocoPi, 1e-5f);
    EXPECT_EQ(PlayerBodies[4].ReturnAnim, 27);
    EXPECT_EQ(PlayerFrame.SlotFlags[4].busyAnim, 1u);
    // Long after the sprint it just turns.
    PlayerFrame.PlayerMatches[5].state = PS_GAIT3;
    Move(5, 3, -2.6f);
    EXPECT_EQ(HeadingTurn(5), 0);
    EXPECT_EQ(PlayerFrame.PlayerMatches[5].state, PS_GAIT3);
    // The owner turns around with the animation of the side and sprint time.
    PlayerFrame.PlayerMatches[6].state = PS_GAIT2;
    PlayerFrame.PlayerMatches[6].timerB = 0.0f;
    PlayerFrame.PlayerMatches[6].timerD = 500.0f;
    Move(6, 2, 2.6f);
    EXPECT_EQ(OwnerHeadingTurn(6), 1);
    EXPECT_EQ(PlayerBodies[6].PendingAnim, 38 + 1);
    // Bad headings are wrapped before they are used.
    PlayerFrame.PlayerMatches[0].state = PS_GAIT1;
    Move(0, 1, NAN);
    HeadingTurn(0);
    EXPECT_TRUE(std::isfinite(PlayerBodies[0].Rec.Heading));
    Move(0, 1, 10000.0f);
    HeadingTurn(0);
    EXPECT_LE(std::fabs(HumanCtl.ControlSlots[0].heading), kLocoPi);
}

// The ball owner's run, one frame at a time.
class OwnerRun : public LocomotionTest {
protected:
    void SetUp() override {
        LocomotionTest::SetUp();
        Place(1, 0, 0);
        BallControl.BallOwner = 1;
        PlayerFrame.ControlMode[1] = PlayerFrame.PrevControlMode[1] = CONTROL_OWNER;
    }
    uint32_t Step(uint8_t gait, float heading = 0.0f) {
        Move(1, gait, heading);
        MatchPlayFrame();
        // The engine applies a request in its scene update.
        PlayerBody& b = PlayerBodies[1];
        if (b.PendingAnim) {
            b.Rec.Row = uint8_t((b.PendingAnim - 1) % 10000);
            b.PendingAnim = 0;
            b.PendingKeys = nullptr;
        }
        return PlayerFrame.PlayerMatches[1].state;
    }
};

TEST_F(OwnerRun, ShiftsOneGaitPerChangeAtTheUpKeyMap) {
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    PlayerBodies[1].Rec.Row = 28;
    Move(1, 3);
    MatchPlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_GAIT2);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 29 + 1);
    EXPECT_NE(PlayerBodies[1].PendingKeys, nullptr);
    EXPECT_EQ(PlayerBodies[1].PendingKeys[3], 3) << "the owner's identity map";
    EXPECT_EQ(PlayerBodies[1].Started, 1);
    PlayerBodies[1].PendingAnim = 0;
    PlayerBodies[1].Rec.Row = 29;
    EXPECT_EQ(Step(3), PS_GAIT3);
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 30);
    EXPECT_EQ(Step(3), PS_GAIT3);
    // Down from the sprint through the second slot.
    PlayerFrame.PlayerMatches[1].timerB = 700.0f;
    EXPECT_EQ(Step(2), PS_GAIT3);
    EXPECT_EQ(PlayerBodies[1].SecondAnim, 29 + 1);
    ASSERT_NE(PlayerBodies[1].SecondDone, nullptr);
    *PlayerBodies[1].SecondDone = 1;  // the engine ends the sprint's cycle
    EXPECT_EQ(Step(2), PS_GAIT2);
}

TEST_F(OwnerRun, LettingGoStopsAfter200MsOrBrakesWhenFast) {
    // A jogging owner keeps going 200 ms, then stands.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    PlayerBodies[1].Rec.Row = 28;
    EXPECT_EQ(Step(1), PS_GAIT1);
    int frames = 0;
    while (Step(GAIT_STOP) == PS_GAIT1 && frames < 50) ++frames;
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND);
    EXPECT_EQ(frames, 9) << "200 ms at 20 ms a frame";
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 27);
    // Running fast: on for 200 ms, then the brake.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT3;
    PlayerBodies[1].Rec.Row = 30;
    PlayerFrame.PlayerMatches[1].timerB = 0.0f;
    PlayerFrame.PlayerMatches[1].timerC = 0.0f;
    frames = 0;
    while (Step(GAIT_STOP) == PS_GAIT3 && frames < 50) ++frames;
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_BRAKE);
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 5);
    EXPECT_EQ(PlayerBodies[1].ReturnAnim, 27);
}

TEST_F(OwnerRun, StandingOwnerTurnsOnTheSpotUntilNearlyFacing) {
    PlayerBodies[1].Rec.Heading = 0.0f;
    // 1.5 rad away: the standing owner turns at 0.0105 rad/ms and starts below 0.4.
    int frames = 0;
    while (Step(2, 1.5f) == PS_STAND && frames < 50) ++frames;
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_GAIT1);
    EXPECT_LT(std::fabs(PlayerWords.LastHeadingError), 0.4f);
    EXPECT_GT(frames, 3);
}

TEST_F(LocomotionTest, RunStopByBallAndSpeed) {
    struct Case {
        int slot;
        uint32_t state;
        int8_t owner;
        float timerB;
        uint32_t inHands;
        uint32_t outState;
        int32_t anim;
    } cases[] = {
        {1, PS_GAIT3, -1, 700, 0, PS_BRAKE, 19},  {1, PS_GAIT1, -1, 700, 0, PS_STAND, 27},
        {3, PS_GAIT0, -1, 700, 0, PS_STAND, 108}, {3, PS_GAIT0, 3, 700, 1, PS_STAND, 109},
        {1, PS_GAIT2, 1, 100, 0, PS_BRAKE, 5},    {1, PS_GAIT2, 1, 700, 0, PS_STAND, 27},
    };
    for (const Case& c : cases) {
        PlayerFrame.PlayerMatches[c.slot].state = c.state;
        PlayerFrame.PlayerMatches[c.slot].timerB = c.timerB;
        PlayerFrame.PlayerMatches[c.slot].inHands = c.inHands;
        PlayerFrame.PlayerMatches[c.slot].turnSide = 2;
        BallControl.BallOwner = c.owner;
        RunStop(c.slot);
        EXPECT_EQ(PlayerFrame.PlayerMatches[c.slot].state, c.outState) << c.slot << " " << c.state;
        EXPECT_EQ(PlayerBodies[c.slot].PendingAnim, c.anim + 1) << c.slot << " " << c.state;
        EXPECT_EQ(PlayerFrame.PlayerMatches[c.slot].turnSide, 0u);
        EXPECT_EQ(PlayerFrame.SlotFlags[c.slot].frameFlag, 1u);
    }
    PlayerBodies[1].PendingAnim = 0;
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    PlayerFrame.PlayerMatches[1].timerE = 700.0f;
    RunStop(1);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 0);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].timerE, 0.0f);
}

TEST_F(LocomotionTest, KeeperFacesTheBallWhileRunning) {
    // The ball lies along +z from the keeper; his body already faces it.
    Place(3, 500, 0, 0.0f);
    Ball.pos[0] = 500;
    Ball.pos[2] = 300;
    PlayerFrame.PlayerMatches[3].state = PS_GAIT0;
    PlayerFrame.PlayerMatches[3].timerF = 700.0f;
    // Commanded 100 degrees away: a side step, the body still toward the ball.
    Move(3, 0, 1.745f);
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].side, 1);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 117 + 1);
    EXPECT_NEAR(PlayerBodies[3].ForcedHeading, 1.745f - kLocoPi / 2, 1e-4f);
    EXPECT_TRUE(PlayerBodies[3].BodyFlags & BODY_FORCED_HEADING);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].timerF, 0.0f);
    // No new side within 100 ms of the last change.
    Move(3, 0, 0.0f);
    PlayerBodies[3].PendingAnim = 0;
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].side, 1);
    PlayerFrame.PlayerMatches[3].timerF = 100.0f;
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].side, 0);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 118 + 1);
    // 150 degrees from running forward: backwards.
    PlayerFrame.PlayerMatches[3].timerF = 100.0f;
    Move(3, 0, 2.618f);
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].side, -2);
    EXPECT_EQ(PlayerBodies[3].PendingAnim, 119 + 1);
    EXPECT_NEAR(PlayerBodies[3].ForcedHeading, 2.618f - kLocoPi, 1e-4f);
    // The body turns toward the ball at 0.00628 rad/ms.
    PlayerBodies[3].Rec.Heading = 1.0f;
    KeeperFaceRun(3);
    EXPECT_NEAR(PlayerBodies[3].Rec.Heading, 1.0f - 0.00628f * 20.0f, 1e-5f);
}

TEST_F(LocomotionTest, AKeeperWaitingToStandIsBusyOnlyWhileHeWaits) {
    Place(3, 500, 0, 0.0f);
    Ball.pos[0] = 500;
    Ball.pos[2] = 300;
    PlayerFrame.PlayerMatches[3].state = PS_GAIT0;
    PlayerFrame.PlayerMatches[3].timerF = 50.0f;
    Move(3, GAIT_STOP);
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_GAIT0);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].motionWord, 1u);
    PlayerFrame.PlayerMatches[3].timerF = 100.0f;
    KeeperFaceRun(3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_STAND);
    EXPECT_EQ(PlayerFrame.PlayerMatches[3].motionWord, 0u);
}

TEST_F(LocomotionTest, KeeperBackpedalsOnlyAsAComputerOwner) {
    BallControl.BallOwner = 7;
    PlayerBodies[7].Rec.Heading = 0.0f;
    Move(7, 0, 2.5f);
    KeeperBackpedalCheck(7);
    EXPECT_EQ(PlayerFrame.PlayerMatches[7].turnSide, 2u);
    EXPECT_NEAR(HumanCtl.ControlSlots[7].heading, 2.5f - kLocoPi, 1e-5f);
    PlayerFrame.SlotChannel[7] = 0;
    PlayerFrame.PlayerMatches[7].turnSide = 2;
    KeeperBackpedalCheck(7);
    EXPECT_EQ(PlayerFrame.PlayerMatches[7].turnSide, 0u);
}

// A computer keeper out of his goal runs at his one gait; sent to run for a
// ball he runs in the field rows' fast run once he faces his way. A run state
// whose body still plays the standing row (a kick's follow-through handed it
// over so) asks for the run row: he stood a second and more beside a ball that
// was his, "running" on the spot.
TEST_F(LocomotionTest, KeeperRunRowFollowsHisPaceAndLeavesTheStandingRow) {
    struct Case {
        const char* what;
        int32_t row;  // the row the body plays
        uint8_t gait;
        float heading;
        int owner;
        int32_t asked;  // the row asked for, -1 none
    } const cases[] = {
        {"running, the body still in the standing row", 108, 0, 0.2f, -1, 28},
        {"running in his run row", 28, 0, 0.2f, -1, -1},
        {"sent to run fast, facing his way", 28, 3, 0.2f, -1, 11},
        {"sent to run fast, facing away: he turns at his gait first", 28, 3, 2.0f, -1, -1},
        {"the fast run played on", 11, 3, 0.2f, -1, -1},
        {"the fast run ended: back to his gait", 11, 0, 0.2f, -1, 28},
        {"with the ball he keeps his gait", 28, 3, 0.2f, 3, -1},
    };
    for (const Case& c : cases) {
        Place(3, 500, 0, 0.0f);
        PlayerWords.CurrentGaitSet = &GaitSets.GaitSetKeeperField;
        PlayerFrame.SlotChannel[3] = -1;
        BallControl.BallOwner = int8_t(c.owner);
        PlayerFrame.PlayerMatches[3].state = PS_GAIT0;
        PlayerFrame.PlayerMatches[3].turnSide = 0;
        PlayerBodies[3].Rec.Row = uint8_t(c.row);
        PlayerBodies[3].PendingAnim = 0;
        Move(3, c.gait, c.heading);
        KeeperRunAi(3);
        EXPECT_EQ(PlayerFrame.PlayerMatches[3].state, PS_GAIT0) << c.what;
        EXPECT_EQ(PlayerBodies[3].PendingAnim, c.asked + 1) << c.what;
    }
}

TEST_F(LocomotionTest, TakerAimsAQuarterTurnPerSecond) {
    BallControl.BallOwner = 2;
    PlayerFrame.ControlMode[2] = PlayerFrame.PrevControlMode[2] = CONTROL_SET_PIECE;
    PlayerWords.SetPieceAimDone = 0;
    PlayerBodies[2].Rec.Heading = 0.0f;
    HumanCtl.ControlSlots[2].turn = 1;
    for (int i = 0; i < 50; ++i) SteerControl(2);  // 1 s
    EXPECT_NEAR(PlayerBodies[2].Rec.Heading, kLocoPi / 2, 1e-4f);
    EXPECT_NEAR(CameraHost.AimYaw, -kLocoPi / 2, 1e-4f);
    // After the kick the camera the match is seen through stays.
    PlayerWords.SetPieceAimDone = 1;
    PlayerFrame.PlayerMatches[2].state = PS_KICK;
    CameraHost.Current = 5;
    SteerControl(2);
    EXPECT_EQ(CameraHost.Current, 5);
    // A taker who lost the ball is off the ball.
    BallControl.BallOwner = -1;
    SteerControl(2);
    EXPECT_EQ(PlayerFrame.ControlMode[2], CONTROL_OFF_BALL);
}

TEST_F(LocomotionTest, GainingTheBallKeepsOrResetsTheSlot) {
    Place(1, 0, 0);
    // From mode 0: the fields stay and the gait restarts without a jump.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT2;
    PlayerFrame.PlayerMatches[1].timerA = 5.0f;
    BallControl.BallOwner = 1;
    PlayerFrame.ControlMode[1] = CONTROL_OWNER;
    Move(1, 2);
    MatchPlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_GAIT2);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 29 + 1);
    ASSERT_NE(PlayerBodies[1].PendingKeys, nullptr);
    EXPECT_EQ(PlayerBodies[1].PendingKeys[0], KEY_MAP_KEEP_TIME);
    EXPECT_GT(PlayerFrame.PlayerMatches[1].timerA, 0.0f);
    EXPECT_LT(PlayerFrame.PlayerMatches[1].timerA, 700.0f);
    // From a set piece: reset.
    PlayerFrame.ControlMode[2] = PlayerFrame.PrevControlMode[2] = CONTROL_SET_PIECE;
    PlayerFrame.PlayerMatches[2].timerA = 5.0f;
    BallControl.BallOwner = 2;
    PlayerFrame.ControlMode[2] = CONTROL_OWNER;
    ControlModeUpdate(2);
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].timerA, 700.0f);
}

TEST_F(LocomotionTest, SaveBandsAndALongShot) {
    struct Case {
        int32_t a, b;
        bool easy, otherHuman, penalty, longShot;
        int32_t difficulty, p0, p1;
    } cases[] = {
        {60, 20, true, true, false, false, 0, 0, 50},   {60, 20, true, false, false, false, 0, 10, 25},
        {60, 20, false, true, true, false, 0, 15, 22},  {60, 20, false, true, true, false, 2, 0, 30},
        {60, 20, false, true, false, false, 1, 40, 10}, {60, 20, false, false, true, false, 0, 0, 0},
        {30, 10, false, false, false, true, 0, 60, 40}, {45, 10, false, false, false, true, 0, 80, 20},
        {10, 10, false, false, false, true, 0, 50, 50}, {30, 10, true, false, false, true, 0, 10, 10},
    };
    for (const Case& c : cases) {
        const SaveBands s = KeeperSaveBands(c.a, c.b, c.easy, c.otherHuman, c.penalty, c.longShot, c.difficulty);
        EXPECT_EQ(s.p0, c.p0) << c.a << " " << c.easy << c.otherHuman << c.penalty << c.longShot << c.difficulty;
        EXPECT_EQ(s.p1, c.p1) << c.a << " " << c.easy << c.otherHuman << c.penalty << c.longShot << c.difficulty;
    }
    // A computer keeper whose first percentage is 30 facing a long shot: 60/40, never outcome 2.
    Footballers.Profiles[3].Skill[5] = 100;
    SkillInit();
    ASSERT_EQ(FootballerParamsTable[3].pctLow, 30);
    MatchFlow.TeamEnd[0] = 1;
    MatchFlow.PlayActive = 1;
    Place(3, 600, 0);
    Ball.pos[0] = 300;
    Possession.lastKicker = Possession.lastToucher = 5;
    Possession.lastKickClass = 1;
    Possession.kickPos[0] = -200;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        GameSrand(seed);
        const int32_t r = GameRand() % 100;
        GameSrand(seed);
        KeeperSaveChoose(3);
        EXPECT_EQ(MoveSearches.MoveSearchRecords[3].sideFactor, r < 60 ? 1.5f : 3.0f) << r;
    }
    // Nothing while play is not active, and no save in the half his team attacks.
    MoveSearches.MoveSearchRecords[3].sideFactor = 0.0f;
    Ball.pos[0] = -300;
    KeeperSaveChoose(3);
    EXPECT_EQ(MoveSearches.MoveSearchRecords[3].sideFactor, 0.0f);
    MatchFlow.PlayActive = 0;
    Ball.pos[0] = 300;
    EXPECT_EQ(KeeperSaveChoose(3), 0);
    EXPECT_EQ(MoveSearches.MoveSearchRecords[3].sideFactor, 0.0f);
}

}  // namespace
