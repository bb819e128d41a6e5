// The player frame: match-play start, the slot order, suspension, the state
// table, the small services and the off-ball gait step.
#include <cmath>

#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/position.h"
#include "match/slots.h"
#include "match/touchwrite.h"
#include "rules/rules_internal.h"

namespace {

// A match's start and every restart of play in it put each slot standing
// without the ball, whatever the play before left.
TEST_F(MatchTest, StartAndRestartPutEverySlotStandingWithoutTheBall) {
    // Leaves traces a restart has to wipe: an owner, a set-piece mode, a tackle, a pending
    // animation, a running clock and a used-up first-frame flag. It is called before both checks,
    // since the second would otherwise look at slots the first start had already put in order.
    const auto playedOn = [] {
        BallControl.BallOwner = 5;
        PlayerFrame.ControlMode[2] = CONTROL_SET_PIECE;
        PlayerFrame.PlayerMatches[6].state = PS_TACKLE;
        PlayerBodies[1].PendingAnim = 40;
        PlayerFrame.MatchPlayClock = 12.0f;
        PlayerWords.RunFirstFrame = 0;
    };
    // Shared by both paths, so a start and a restart are held to exactly the same state. The trace
    // text tells which of the two failed, and the streamed slot number tells where.
    const auto standing = [](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(BallControl.BallOwner, -1);
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            EXPECT_EQ(PlayerFrame.PlayerMatches[s].state, PS_STAND) << s;
            EXPECT_EQ(PlayerFrame.ControlMode[s], 0) << s;
            EXPECT_EQ(PlayerFrame.PrevControlMode[s], 0) << s;
            EXPECT_EQ(PlayerBodies[s].Rec.Row, 27) << s;
            EXPECT_EQ(PlayerBodies[s].PendingAnim, 0) << s;
            EXPECT_EQ(PlayerFrame.PlayerMatches[s].timerB, 700.0f) << s;
            EXPECT_EQ(PlayerFrame.PlayerMatches[s].turn, -2) << s;
            EXPECT_EQ(PlayerFrame.PlayerMatches[s].gestureAnim, -1) << s;
        }
        EXPECT_EQ(PlayerFrame.MatchPlayClock, 0.0f);
        EXPECT_EQ(PlayerWords.RunFirstFrame, 1);
        EXPECT_FLOAT_EQ(Turns.TurnRate[3], 0.0030003f);
        EXPECT_FLOAT_EQ(Turns.TurnBandLow[8], 0.0150015f);
    };
    playedOn();
    StartMatch();
    standing("the start");
    // The restart the ball's control runs once play was stopped for it.
    playedOn();
    BallControl.BControlRestartPending = 1;
    BControlFrame();
    standing("a restart");
}

// One frame is run from known positions, and the hold event list serves as the record of the order
// in which the slots were visited. The ball's new state is only pending before the frame, so
// finding it in Ball.state shows that the frame commits it.
TEST_F(MatchTest, FrameVisitsOutfieldThenKeepersAndRebuildsDistances) {
    StartMatch();
    Place(0, 100, 0);
    Place(1, 100, 30);
    Place(7, -500, 40);
    Ball.pos[0] = 130;
    Ball.pos[2] = 40;
    Ball.pendingState = BALL_STATE_HELD;
    MatchPlayFrame();
    // Slots 3 and 7 are the keepers, one at the end of each team's four, and they come after all
    // six outfield slots.
    const int expected[] = {0, 1, 2, 4, 5, 6, 3, 7};
    ASSERT_EQ(HoldEvents.HoldEventCount, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(HoldEvents.HoldEventSlots[i], expected[i]) << i;
    EXPECT_EQ(Ball.state, BALL_STATE_HELD) << "the ball state is committed";
    // Off the diagonal the table holds the squared distance between two slots, the same both ways:
    // slots 0 and 1 are 30 apart in z, giving 900. The diagonal holds a slot's squared distance to
    // the ball, so slot 0 at (100, 0) with the ball at (130, 40) gives 900 + 1600 = 2500.
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerDistSq[0][1], 900.0f);
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerDistSq[1][0], 900.0f);
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerDistSq[0][0], 30.0f * 30.0f + 40.0f * 40.0f);
    EXPECT_FLOAT_EQ(PlayerFrame.PlayerDistSq[7][7], 630.0f * 630.0f);
    // A single frame advances play by 20 ms, 0.02 s on the clock. The gait tests below count their
    // waiting times in these steps.
    EXPECT_FLOAT_EQ(PlayerFrame.MatchPlayClock, 0.02f);
    EXPECT_EQ(PlayerFrame.MatchLastFrameMs, 20.0f);
}

TEST_F(MatchTest, NothingChangesWhileSuspended) {
    StartMatch();
    // The move command, the pending release and the owner give the frames work to do; with nothing
    // waiting, unchanged state would prove little.
    Move(1, 3, 1.0f);
    PlayerFrame.PendingRelease = 1;
    BallControl.BallOwner = 1;
    PlaySuspended = 1;
    PlayerMatch before[NUM_PLAYER_SLOTS];
    SlotFrameFlags flags[NUM_PLAYER_SLOTS];
    // Whole records are compared byte by byte, so a change to a field this test does not name is
    // caught as well.
    std::memcpy(before, PlayerFrame.PlayerMatches, sizeof before);
    std::memcpy(flags, PlayerFrame.SlotFlags, sizeof flags);
    for (int i = 0; i < 5; ++i) MatchPlayFrame();
    EXPECT_EQ(std::memcmp(before, PlayerFrame.PlayerMatches, sizeof before), 0);
    EXPECT_EQ(std::memcmp(flags, PlayerFrame.SlotFlags, sizeof flags), 0);
    EXPECT_EQ(PlayerFrame.MatchPlayClock, 0.0f);
    EXPECT_EQ(PlayerFrame.PendingRelease, 1);
    EXPECT_EQ(BallControl.BallOwner, 1);
    EXPECT_EQ(HoldEvents.HoldEventCount, 0);
    // The first number after seed 77 is noted, then the seed is set again before more suspended
    // frames run. Had a frame drawn even once, the next number would be the second of the sequence
    // and differ from the noted one.
    GameSrand(77);
    const int32_t fresh = GameRand();
    GameSrand(77);
    for (int i = 0; i < 5; ++i) MatchPlayFrame();
    EXPECT_EQ(GameRand(), fresh) << "no random draw while suspended";
}

// The slot gets both a gait command and a finished animation, the two things that move other
// states on. It must still keep its state, ask for no animation and leave no position check.
TEST_F(MatchTest, KickStateRunsNoHandler) {
    StartMatch();
    PlayerFrame.PlayerMatches[2].state = PS_KICK;
    Move(2, 3);
    PlayerBodies[2].AnimEnded = 1;
    MatchPlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].state, PS_KICK);
    EXPECT_EQ(PlayerBodies[2].PendingAnim, 0);
    EXPECT_EQ(PlayerBodies[2].PosCheck, nullptr);
    EXPECT_EQ(PlayerFrame.PlayerMatches[2].moving, 0u);
    // Its neighbour runs its handler and leaves a position check.
    EXPECT_NE(PlayerBodies[1].PosCheck, nullptr);
}

TEST_F(MatchTest, ModeChangesRunTheirEnterHooks) {
    StartMatch();
    // Mode 1 without the ball drops to 0.
    PlayerFrame.ControlMode[1] = CONTROL_OWNER;
    // The previous mode is set to match, so the slot counts as already being the owner. The only
    // change left for the update to find is the drop caused by nobody owning the ball.
    PlayerFrame.PrevControlMode[1] = CONTROL_OWNER;
    ControlModeUpdate(1);
    EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OFF_BALL);
    EXPECT_EQ(PlayerFrame.LostBallFlag, 1);
    // Gaining the ball from mode 0 keeps the fields; from a set piece resets them.
    BallControl.BallOwner = 4;
    PlayerFrame.ControlMode[4] = CONTROL_OWNER;
    PlayerFrame.PlayerMatches[4].timerA = 5.0f;
    ControlModeUpdate(4);
    EXPECT_EQ(PlayerFrame.GainBallFlag, 1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[4].timerA, 5.0f);
    EXPECT_EQ(PlayerFrame.PrevControlMode[4], CONTROL_OWNER);
    BallControl.BallOwner = 5;
    // The previous mode decides whether the fields are reset. Slot 4 came from mode 0 and kept its
    // timerA of 5; slot 5 comes from a set piece with the same 5 and must end at 700.
    PlayerFrame.PrevControlMode[5] = CONTROL_SET_PIECE;
    PlayerFrame.ControlMode[5] = CONTROL_OWNER;
    PlayerFrame.PlayerMatches[5].timerA = 5.0f;
    ControlModeUpdate(5);
    EXPECT_EQ(PlayerFrame.PlayerMatches[5].timerA, 700.0f);
    // A broken mode is reported.
    PlayerFrame.ControlMode[6] = 7;
    EXPECT_NE(Fatal([] { ControlModeUpdate(6); }).find("Range Error"), std::string::npos);
}

// The first call is made before any owner is set and must leave both the launch command and the
// pending state untouched. The second, with slot 2 as owner, clears the owner, returns his mode to
// off-ball and asks for a launch.
TEST_F(MatchTest, ReleaseTakesTheBallOnlyFromAnOwner) {
    Ball.pos[0] = 10;
    Ball.pos[1] = 5.5f;
    Ball.pos[2] = -20;
    BallRelease();
    EXPECT_EQ(Ball.launch.command, 0u);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    BallControl.BallOwner = 2;
    PlayerFrame.ControlMode[2] = CONTROL_OWNER;
    BallRelease();
    EXPECT_EQ(BallControl.BallOwner, -1);
    EXPECT_EQ(PlayerFrame.ControlMode[2], CONTROL_OFF_BALL);
    EXPECT_EQ(Ball.launch.command, 2u);
    // The free ball starts from where the ball is now and without the owner's speed. The new ball
    // state is only left pending here, for a later commit.
    EXPECT_EQ(Ball.launch.freeBall.pos[2], -20.0f);
    EXPECT_EQ(Ball.launch.freeBall.vel[0], 0.0f);
    EXPECT_EQ(Ball.pendingState, 3u);
    EXPECT_EQ(BallControl.BallContactTouch, 1);
    EXPECT_EQ(Ball.prevPos[0], 10.0f);
}

// The value is changed in place through the pointer, and the result is 1 only if it was changed.
// With a limit of 5, an input of 7 becomes 5 and answers 1, while 5 itself stays and answers 0.
TEST_F(MatchTest, ClampSymmetricLeavesTheLimitsAlone) {
    struct Case {
        float in, limit, out;
        int32_t changed;
    } cases[] = {{-5, 5, -5, 0}, {5, 5, 5, 0}, {7, 5, 5, 1}, {-7, 5, -5, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        float v = c.in;
        EXPECT_EQ(ClampSymmetric(&v, c.limit), c.changed) << c.in;
        EXPECT_EQ(v, c.out) << c.in;
    }
}

TEST_F(MatchTest, LooseBallFlagsFollowTheTimesStrictly) {
    // The contact and the kicker are slot numbers: 0 to 3 belong to team 0, 4 to 7 to team 1. Take
    // contact 1 at 0.3 s: team 0 may touch (past 0.15) and chase at once, while team 1 may do
    // neither, being short of 0.6 and 0.45. Only team 0's entry in TeamWithoutHuman is set per
    // row.
    struct Case {
        int8_t owner;
        int32_t contact, kicker;
        uint32_t humanless0;
        float t;
        int32_t touch0, touch4, chase0, chase4, chaseKicker;
    } cases[] = {
        // Nobody touched yet: own 0.15 for touching, 0.45 for chasing.
        {-1, -1, -1, 1, 0.15f, 0, 0, 0, 0, -1},
        {-1, -1, -1, 1, 0.16f, 1, 1, 0, 0, -1},
        {-1, -1, -1, 1, 0.46f, 1, 1, 1, 1, -1},
        // Team 0 touched last: it may chase at once, team 1 after 0.45; team 1 touches after 0.6.
        {-1, 1, -1, 1, 0.3f, 1, 0, 1, 0, -1},
        {-1, 1, -1, 1, 0.6f, 1, 0, 1, 1, -1},
        {-1, 1, -1, 1, 0.61f, 1, 1, 1, 1, -1},
        // The last kicker waits 0.45 whatever his team.
        {-1, 1, 1, 1, 0.45f, 1, 0, 1, 0, 0},
        {-1, 1, 1, 1, 0.46f, 1, 0, 1, 1, 1},
        // A human side may always touch.
        {-1, 5, -1, 0, 0.0f, 1, 0, 0, 1, -1},
        // An owned ball: nothing.
        {3, -1, -1, 0, 9.0f, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        BallControl.BallOwner = c.owner;
        Possession.lastContact = c.contact;
        Possession.lastKicker = c.kicker;
        HumanCtl.TeamWithoutHuman[0] = c.humanless0;
        Possession.looseSeconds = c.t;
        LooseBallChaseFlags();
        const std::string at = std::to_string(c.contact) + " " + std::to_string(c.t);
        EXPECT_EQ(PlayerFrame.MayTouchLoose[0], c.touch0) << at;
        EXPECT_EQ(PlayerFrame.MayTouchLoose[3], c.touch0) << at;
        EXPECT_EQ(PlayerFrame.MayTouchLoose[4], c.touch4) << at;
        EXPECT_EQ(PlayerFrame.MayChaseLoose[2], c.chase0) << at;
        EXPECT_EQ(PlayerFrame.MayChaseLoose[4], c.chase4) << at;
        // A chaseKicker of -1 means there is nothing to check. In those rows the kicker is -1 as
        // well and must not be used as an index.
        if (c.chaseKicker >= 0) {
            EXPECT_EQ(PlayerFrame.MayChaseLoose[c.kicker], c.chaseKicker) << at;
        }
    }
    // The last row left slot 3 as the owner, so the ball is made loose again before the bad
    // contact is tried. Slot numbers end at 7, so 9 must be reported.
    BallControl.BallOwner = -1;
    Possession.lastContact = 9;
    EXPECT_NE(Fatal([] { LooseBallChaseFlags(); }).find("Range Error"), std::string::npos);
}

TEST_F(MatchTest, GoalAngleKeepsKeepersOffTheLineAndOutfieldFromCrossingIt) {
    constexpr float kPi = 3.14159265f;
    // Headings run from 0 along +z to pi/2 along +x. The limit is a quarter turn either side of
    // the bearing from the goal-line centre to the slot. From (625, 0) to (610, 200) that bearing
    // is about -0.075, so a heading of -2.5 lies outside and is brought to -0.075 - pi/2 =
    // -1.6457. Keepers are limited the other way round: a heading inside that half circle is moved
    // out to its edge.
    struct Case {
        int slot;
        float x, z, heading, out;
    } cases[] = {
        // From the goal-line centre (625, 0) a slot at (525, 0) bears -pi/2, away from the line.
        // A keeper commanded nearly straight out is turned along the line; back toward it he may go.
        {3, 525, 0, -1.4f, 0.0f},
        {3, 525, 0, -1.7f, kPi},
        {3, 525, 0, kPi / 2, kPi / 2},
        // An outfield player commanded back over the line runs along it; other headings stay.
        {1, 525, 0, 1.3f, 0.0f},
        {1, 525, 0, 1.8f, kPi},
        {1, 525, 0, -0.785f, -0.785f},
        // Nearly in line with the goal-line centre along the line, a heading clearly
        // toward the player's own side of the line stays; others are limited.
        {1, 610, 200, 2.5f, 2.5f},
        {1, 610, 200, -2.5f, -1.6457f},
        {1, -610, 200, -2.5f, -2.5f},
    };
    for (const Case& c : cases) {
        Place(c.slot, c.x, c.z);
        HumanCtl.ControlSlots[c.slot].heading = c.heading;
        GoalAngleAdjust(c.slot);
        // The wrapped difference is compared because pi and -pi are the same direction; a plain
        // subtraction would give 2 pi and fail.
        EXPECT_NEAR(WrapAngle(HumanCtl.ControlSlots[c.slot].heading - c.out), 0.0f, 0.01f)
            << c.slot << " " << c.x << " " << c.heading << " -> " << HumanCtl.ControlSlots[c.slot].heading;
    }
    // A broken heading is wrapped first.
    Place(1, 0, 300);
    HumanCtl.ControlSlots[1].heading = 10000.0f;
    GoalAngleAdjust(1);
    EXPECT_LE(std::fabs(HumanCtl.ControlSlots[1].heading), kPi);
    // NaN compares false with everything, so range checks alone would let it through. The adjusted
    // heading must come out finite.
    HumanCtl.ControlSlots[1].heading = NAN;
    GoalAngleAdjust(1);
    EXPECT_TRUE(std::isfinite(HumanCtl.ControlSlots[1].heading));
}

// Each prediction is position plus velocity times seconds, with no gravity and no stop at the
// ground: height 2 at -20 for 0.5 s gives -8. Callers that need a height above the pitch have to
// see to it themselves.
TEST_F(MatchTest, PredictionsAreStraightLines) {
    Ball.pos[0] = 1;
    Ball.pos[1] = 2;
    Ball.pos[2] = 3;
    Ball.vel[0] = 10;
    Ball.vel[1] = -20;
    Ball.vel[2] = 30;
    float p[3];
    BallPredictPosition(p, 0.5f);
    EXPECT_EQ(p[0], 6.0f);
    EXPECT_EQ(p[1], -8.0f);
    EXPECT_EQ(p[2], 18.0f);
    Place(5, 100, -100);
    PlayerBodies[5].Velocity[0] = 200;
    PlayerBodies[5].Velocity[2] = -100;
    float x, z;
    PlayerPredictPosition(&x, &z, 5, 0.25f);
    EXPECT_EQ(x, 150.0f);
    EXPECT_EQ(z, -125.0f);
}

TEST_F(MatchTest, PostUpdateSetsMotionAndLook) {
    Place(1, 0, 0, 0.3f);
    PlayerBodies[1].Velocity[0] = 50;
    Ball.pos[0] = 100;
    // In these rows ApplyMotion is 0 exactly where animMoving is 1, so a slot's movement comes
    // from one source at a time. The two PS_FALLEN rows differ only in the hold, which takes
    // moving from 1 to 0. A fallen or struck player does not look at the ball.
    struct Case {
        uint32_t state;
        int32_t hold;
        uint32_t moving, animMoving, apply;
        int32_t look;
    } cases[] = {
        {PS_GAIT2, 0, 1, 0, 1, 1},    {PS_STAND, 0, 0, 0, 1, 1},   {PS_REJOIN, 0, 1, 0, 1, 1},
        {PS_MOVE, 0, 0, 1, 0, 1},     {PS_FALLEN, 0, 1, 0, 1, 0},  {PS_FALLEN, 1, 0, 0, 1, 0},
        {PS_BALL_HIT, 0, 0, 0, 1, 0}, {PS_GESTURE, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        // The record is cleared for each row so that flags set by the row before cannot pass for
        // this row's result.
        PlayerFrame.PlayerMatches[1] = PlayerMatch{};
        PlayerFrame.PlayerMatches[1].state = c.state;
        PlayerBodies[1].MotionHold = c.hold;
        PlayerFrame.BallActionThisFrame = 0;
        PlayerPostUpdate(1);
        EXPECT_EQ(PlayerFrame.PlayerMatches[1].moving, c.moving) << c.state;
        EXPECT_EQ(PlayerFrame.PlayerMatches[1].animMoving, c.animMoving) << c.state;
        EXPECT_EQ(PlayerBodies[1].ApplyMotion, int32_t(c.apply)) << c.state;
        EXPECT_EQ(PlayerBodies[1].LookAtBall, c.look) << c.state;
    }
    PlayerFrame.PlayerMatches[1] = PlayerMatch{};
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    PlayerPostUpdate(1);
    // The velocity is copied from the body while the slot runs. Once it stands, the copy is zeroed
    // although the body's own velocity is still 50, as the check after the change to PS_STAND
    // shows.
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].velocityCopy[0], 50.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].headingCopy, 0.3f);
    // The ball lies straight along +x, which is pi/2. The player's own heading of 0.3 is not
    // subtracted, so this is a direction on the pitch and not a turn of the head.
    EXPECT_NEAR(PlayerBodies[1].LookAngle, 3.14159265f / 2, 0.01f);
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    PlayerPostUpdate(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].velocityCopy[0], 0.0f);
    // The owner does not look at the ball he holds.
    BallControl.BallOwner = 1;
    PlayerPostUpdate(1);
    EXPECT_EQ(PlayerBodies[1].LookAtBall, 0);
}

// One off-ball slot update at a time: the gait step's frame.
class OffBallGait : public MatchTest {
protected:
    // The order matters: StartMatch needs the fixture set up, and slot 1 is placed on the started
    // match. The start also leaves timerB at 700, which the sprint tests below depend on.
    void SetUp() override {
        MatchTest::SetUp();
        StartMatch();
        Place(1, 0, 0);
    }
    // The command is given anew before every frame, and the whole match frame is run rather than
    // the slot's handler alone. One call is therefore 20 ms of play, and the result is the state
    // after it.
    uint32_t Step(uint8_t gait) {
        Move(1, gait);
        MatchPlayFrame();
        return PlayerFrame.PlayerMatches[1].state;
    }
};

TEST_F(OffBallGait, GaitsRiseOneAFrameAndWaitOutOfGaitOne) {
    EXPECT_EQ(Step(3), PS_GAIT1) << "a standing slot starts in gait 1";
    // A pending animation is stored as its row plus one, which leaves 0 free to mean that none is
    // asked for.
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 4 + 1);
    EXPECT_EQ(Step(3), PS_GAIT1) << "20 ms in gait 1";
    EXPECT_EQ(Step(3), PS_GAIT1) << "40 ms";
    EXPECT_EQ(Step(3), PS_GAIT2) << "60 ms: past 50";
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 9 + 1);
    EXPECT_EQ(PlayerBodies[1].PendingKeys, KeyMaps.KeyMapA);
    // Only leaving gait 1 takes a wait; gait 2 gives way to gait 3 on the very next frame.
    EXPECT_EQ(Step(3), PS_GAIT3);
    EXPECT_EQ(PlayerBodies[1].PendingKeys, KeyMaps.KeyMapI);
    EXPECT_EQ(Step(3), PS_GAIT3);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].timerD, 0.0f);
    EXPECT_EQ(PlayerBodies[1].PosCheck, &CharMoveCheckRun);
    // Down one a frame, once 150 ms have passed since the sprint command.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Step(0), PS_GAIT3) << i;
    // Seven frames without the sprint command make 140 ms, and the eighth makes 160, the first
    // past 150. From here each frame drops one gait with no further wait.
    EXPECT_EQ(Step(0), PS_GAIT2);
    EXPECT_EQ(Step(0), PS_GAIT1);
    EXPECT_EQ(PlayerBodies[1].PendingKeys, KeyMaps.KeyMapB);
    EXPECT_EQ(Step(0), PS_GAIT0);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 20 + 1);
    // A walker commanded to stop stands at once.
    EXPECT_EQ(Step(GAIT_STOP), PS_STAND);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 27 + 1);
}

TEST_F(OffBallGait, StopWithinASprintRunsOnThenBrakes) {
    PlayerFrame.PlayerMatches[1].state = PS_GAIT3;
    PlayerBodies[1].Rec.Row = 11;
    // One sprint command restarts the time since sprinting. The start left timerB at 700, and with
    // that value a stop would make the slot stand at once instead of running on.
    Step(3);
    // 200 ms of stop: still sprinting; past 200: braking.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Step(GAIT_STOP), PS_GAIT3) << i;
    // The tenth frame of stop reaches exactly 200 ms, which is not yet past the limit; this
    // eleventh one makes 220.
    EXPECT_EQ(Step(GAIT_STOP), PS_BRAKE);
    // This is row 19 plus one, not the row 20 that gait 0 uses. StandAnim below holds the plain
    // row number, without the added one.
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 20);
    EXPECT_EQ(PlayerBodies[1].StandAnim, 27);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].timerB, 700.0f);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].velocityCopy[0], 0.0f);
    // The braking animation plays out, then the slot stands.
    PlayerBodies[1].PendingAnim = 0;
    // The test does the animation's part by hand: it clears the request and makes the asked-for
    // row the current one. Until AnimEnded is set the slot has to stay in its braking state, even
    // though stop is still commanded.
    PlayerBodies[1].Rec.Row = 19;
    EXPECT_EQ(Step(GAIT_STOP), PS_BRAKE);
    PlayerBodies[1].AnimEnded = 1;
    EXPECT_EQ(Step(GAIT_STOP), PS_STAND);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 27 + 1);
}

TEST_F(OffBallGait, StopLongAfterASprintStandsAtOnce) {
    PlayerFrame.PlayerMatches[1].state = PS_GAIT3;
    // 700 is far past the 200 ms in which a stopped sprinter still runs on, so both the extra
    // running and the braking are skipped.
    PlayerFrame.PlayerMatches[1].timerB = 700.0f;
    EXPECT_EQ(Step(GAIT_STOP), PS_STAND);
}

TEST_F(OffBallGait, HandlersWaitForTheirAnimation) {
    // Struck by the ball while running: the reaction, then standing.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    BallControl.BallContactSlot = 1;
    BallControl.BallContactPart = 3;
    Step(1);
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_BALL_HIT);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 73);
    // The contact is cleared by hand, so the following frames show the reaction playing out and
    // not a fresh hit.
    BallControl.BallContactSlot = -1;
    BallControl.BallContactPart = 0;
    PlayerBodies[1].PendingAnim = 0;
    PlayerBodies[1].Rec.Row = 72;
    EXPECT_EQ(Step(1), PS_BALL_HIT);
    EXPECT_EQ(PlayerFrame.SlotFlags[1].acted, 1u);
    PlayerBodies[1].AnimEnded = 1;
    EXPECT_EQ(Step(1), PS_STAND);
    // A fall plays out into the commanded gait.
    PlayerFrame.PlayerMatches[1].state = PS_FALLEN;
    PlayerBodies[1].PendingAnim = 0;
    PlayerBodies[1].AnimEnded = 1;
    // Getting up from a fall goes straight to the commanded gait 2, whereas a standing slot has to
    // rise through gait 1 first.
    EXPECT_EQ(Step(2), PS_GAIT2);
    EXPECT_EQ(PlayerBodies[1].PendingAnim, 9 + 1);
    EXPECT_EQ(PlayerBodies[1].PosCheck, &CharMoveCheckMoveAlt);
    // A broken command gait is reported.
    EXPECT_NE(Fatal([this] { Step(9); }).find("Range Error"), std::string::npos);
}

}  // namespace
