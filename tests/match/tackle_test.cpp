// Tackles: the wait between tries, the choice of move, and what a tackle
// does to the ball and to the man on it.
#include "match/tackle.h"

#include "engine/hanim.h"
#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/touchwrite.h"
#include "rules/touch.h"

namespace {

class TackleTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // No scene: an earlier test may have left the player animations loaded.
        AnimResetPlayers();
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerBodies[s].Footballer = int8_t(s);
        TackleStateReset();
        TackleInit();
        for (TackleMove& m : Tackles.TackleMoves) {
            m.length = 400.0f;
            m.length2 = 600.0f;
        }
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            Place(s, -300.0f + 60.0f * float(s), 300.0f);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            PlayerFrame.SlotChannel[s] = s;  // no computer-only rolls
        }
        PlayerFrame.MatchPlayClock = 10.0f;
        BallControl.BallOwner = -1;
        Ball.pendingState = BALL_STATE_NONE;
    }
    static void Skills(int tackler, int owner, int tackling, int holding) {
        Footballers.Profiles[PlayerBodies[tackler].Footballer].Skill[6] = uint8_t(tackling);
        Footballers.Profiles[PlayerBodies[owner].Footballer].Skill[8] = uint8_t(holding);
    }
    static void BallAt(float x, float y, float z) {
        Ball.pos[0] = x;
        Ball.pos[1] = y;
        Ball.pos[2] = z;
    }
};

TEST_F(TackleTest, ANewTackleWaitsForTheLastOneButABodyCheckDoesNot) {
    struct Case {
        float since;
        int32_t standing, body;
        uint32_t state;
    } cases[] = {
        {0.79f, 1, 0, PS_STAND},
        {0.8f, 1, 0, PS_TACKLE},
        {0.79f, 0, 1, PS_CHALLENGE},
        {5.0f, 0, 0, PS_STAND},
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f);
        Place(4, 0.0f, 30.0f);
        BallAt(0.0f, 0.0f, 30.0f);
        Tackles.TackleRecords[0].lastTry = PlayerFrame.MatchPlayClock - c.since;
        HumanCtl.TackleRequestStanding[0] = c.standing;
        HumanCtl.TackleRequestBodyCheck[0] = c.body;
        EXPECT_EQ(TackleDecide(0), c.state != PS_STAND ? 1 : 0) << c.since;
        EXPECT_EQ(PlayerFrame.PlayerMatches[0].state, c.state) << c.since;
        if (c.state != PS_STAND) {
            EXPECT_EQ(PlayerBodies[0].PendingAnim, Tackles.TackleMoves[Tackles.TackleRecords[0].move].anim + 1);
        }
    }
}

TEST_F(TackleTest, TheMoveFollowsHowTheTacklerStandsToTheBallAndItsOwner) {
    struct Case {
        bool sliding, moving;
        float ballZ;   // ball on the tackler's line, +z
        float ownerX;  // owner beside the ball; 1000: no owner
        float ownerHeading;
        int32_t move, inRange;
    } cases[] = {
        {false, true, 20, 1000, 0, 0, 1},     {false, false, 40, 1000, 0, 1, 1}, {false, false, 20, 1000, 0, 2, 1},
        {true, false, 100, 1000, 0, 3, 1},    {true, false, 250, 1000, 0, 3, 0},  // the ball will be out of reach
        {true, false, 60, 0, 3.14159f, 3, 1},                                     // the owner faces the tackler
        {true, false, 60, 0, 1.5708f, 5, 1},                                      // the tackler comes from one side...
        {true, false, 60, 0, -1.5708f, 4, 1},                                     // ...or the other
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f);
        PlayerFrame.PlayerMatches[0].moving = c.moving;
        BallAt(0.0f, 0.0f, c.ballZ);
        if (c.ownerX != 1000) {
            Place(4, c.ownerX, c.ballZ, c.ownerHeading);
            BallControl.BallOwner = 4;
        }
        (c.sliding ? HumanCtl.TackleRequestSliding : HumanCtl.TackleRequestStanding)[0] = 1;
        ASSERT_EQ(TackleDecide(0), 1);
        EXPECT_EQ(Tackles.TackleRecords[0].move, c.move) << c.ballZ << " " << c.ownerHeading;
        EXPECT_EQ(Tackles.TackleRecords[0].ballInRange, c.inRange) << c.ballZ;
    }
}

// A player has one touch a frame: a sliding tackle that knocks the ball on
// in a frame in which he already touched it keeps that first touch (the
// rules read one touch per player and frame), though the ball still goes.
TEST_F(TackleTest, ASlidingTackleKeepsTheTouchAlreadyWrittenThisFrame) {
    Place(0, 0.0f, 0.0f);
    BallAt(0.0f, 0.0f, 10.0f);
    Ball.vel[2] = 100.0f;
    PlayerBodies[0].Velocity[2] = 200.0f;
    Skills(0, 4, 75, 75);
    HumanCtl.TackleRequestSliding[0] = 1;
    ASSERT_EQ(TackleDecide(0), 1);
    Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
    Tackles.TackleRecords[0].contactPoint[2] = 10.0f;
    MatchWriteTouch(0, PACT_DEFLECTBALL, 0, DEFLECT_MEDIUM, -1, 0, 0);
    TackleStatePlay(0);
    EXPECT_EQ(Tackles.TackleRecords[0].resolved, 1);
    EXPECT_EQ(Ball.launch.command, 2u);
    EXPECT_EQ(FrameTouches.TouchEvents[0].kind, uint32_t(PACT_DEFLECTBALL));
    EXPECT_EQ(FrameTouches.TouchEvents[0].classWord, uint32_t(DEFLECT_MEDIUM));
}

TEST_F(TackleTest, TheBallInReachIsWonKnockedOnOrKept) {
    struct Case {
        const char* name;
        bool sliding, owner;
        int tackling, holding;
        int8_t ballOwner;
        bool ownerDown;
        float ownerX;  // off the tackler's line
    } cases[] = {
        {"standing on a loose ball", false, false, 75, 75, 0, false, 0.0f},
        {"sliding on a loose ball", true, false, 75, 75, -1, false, 0.0f},
        {"owner beaten", false, true, 100, 0, 0, true, 0.0f},
        {"owner knocked off the ball", false, true, 0, 100, -1, true, 0.0f},
        {"owner off the line knocked off the ball", false, true, 0, 100, -1, true, 8.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f);
        BallAt(0.0f, 0.0f, 10.0f);
        Ball.vel[2] = 100.0f;
        PlayerBodies[0].Velocity[2] = 200.0f;
        if (c.owner) {
            Place(4, c.ownerX, 15.0f);
            BallControl.BallOwner = 4;
            PlayerFrame.ControlMode[4] = CONTROL_OWNER;
        }
        Skills(0, 4, c.tackling, c.holding);
        (c.sliding ? HumanCtl.TackleRequestSliding : HumanCtl.TackleRequestStanding)[0] = 1;
        ASSERT_EQ(TackleDecide(0), 1);
        Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
        Tackles.TackleRecords[0].contactPoint[2] = 10.0f;
        TackleStatePlay(0);
        EXPECT_EQ(Tackles.TackleRecords[0].resolved, 1) << c.name;
        EXPECT_EQ(BallControl.BallOwner, c.ballOwner) << c.name;
        if (c.owner && c.ballOwner < 0) {
            // He staggered with it: it runs on loose from him.
            EXPECT_EQ(PlayerFrame.ControlMode[4], CONTROL_OFF_BALL) << c.name;
            EXPECT_EQ(Ball.launch.command, 2u) << c.name;
            EXPECT_GT(Ball.launch.freeBall.vel[2], 0.0f) << "away from the tackler";
            // Off his line, it leaves to that side.
            EXPECT_EQ(Ball.launch.freeBall.vel[0] > 0.0f, c.ownerX > 0.0f) << c.name;
        }
        if (c.sliding) {
            EXPECT_EQ(Ball.launch.command, 2u);
            EXPECT_FLOAT_EQ(Ball.launch.freeBall.vel[2], 100.0f + 1.5f * 200.0f);
            EXPECT_EQ(FrameTouches.TouchEvents[0].classWord, (uint32_t(SHOTINPUT_SHOT) << 16) | SHOT_SLIDINGTACKLE);
        }
        if (c.ballOwner == 0) {
            EXPECT_EQ(PlayerFrame.ControlMode[0], CONTROL_OWNER) << c.name;
        }
        EXPECT_EQ(PlayerFrame.PlayerMatches[4].state == PS_FALLEN, c.ownerDown) << c.name;
        EXPECT_FLOAT_EQ(Tackles.TackleRecords[0].lastTry, PlayerFrame.MatchPlayClock);
        // A man already down is not brought down again by the next tackle.
        if (c.ownerDown) {
            PlayerBodies[4].PendingAnim = 0;
            Tackles.TackleRecords[0].resolved = 0;
            TackleStatePlay(0);
            EXPECT_EQ(PlayerBodies[4].PendingAnim, 0) << c.name;
        }
    }
}

// A sliding tackler is a body in the ball's way until the frame in which his
// tackle meets a loose ball: only then does the body test leave him out (it
// used to leave him out from the start of the slide, so a shot crossed his
// legs).
TEST_F(TackleTest, ATacklerIsLeftOutOfTheBodyTestOnlyWhenHeMeetsTheBall) {
    struct Case {
        const char* name;
        float ballZ;
        uint32_t frameStart;
    } cases[] = {{"ball 150 away", 150.0f, 1u}, {"ball in reach", 10.0f, 0u}};
    for (const Case& c : cases) {
        SetUp();
        Place(0, 0.0f, 0.0f);
        BallAt(0.0f, 0.0f, c.ballZ);
        HumanCtl.TackleRequestSliding[0] = 1;
        ASSERT_EQ(TackleDecide(0), 1) << c.name;
        Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
        Tackles.TackleRecords[0].contactPoint[2] = 10.0f;
        PlayerFrame.PlayerMatches[0].frameStart = 1;  // as every slot update starts
        TackleStatePlay(0);
        EXPECT_EQ(PlayerFrame.PlayerMatches[0].frameStart, c.frameStart) << c.name;
    }
}

// A body check fells its target whether the duel is won or lost, and a
// target brought down with the ball loses it: it runs on loose from his feet,
// away from the man who checked him, not left for him to lie on.
TEST_F(TackleTest, ABodyCheckFellsItsTargetAndTheBallRunsLoose) {
    struct Case {
        const char* name;
        int checking, holding;
    } cases[] = {{"the check wins the duel", 100, 0}, {"the target wins the duel", 0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Place(0, 0.0f, 0.0f);
        Place(4, 0.0f, 20.0f, 0.0f);  // facing away: the check comes from behind
        BallControl.BallOwner = 4;
        PlayerFrame.ControlMode[4] = CONTROL_OWNER;
        Footballers.Profiles[PlayerBodies[0].Footballer].Skill[2] = uint8_t(c.checking);
        Footballers.Profiles[PlayerBodies[4].Footballer].Skill[2] = uint8_t(c.holding);
        HumanCtl.TackleRequestBodyCheck[0] = 1;
        ASSERT_EQ(TackleDecide(0), 1);
        EXPECT_EQ(Tackles.TackleRecords[0].move, 6);
        EXPECT_EQ(Tackles.TackleRecords[0].target, 4);
        Tackles.TackleRecords[0].starting = 0;
        Tackles.TackleRecords[0].contactPoint[2] = 20.0f;
        PlayerBodies[0].Rec.Time = 100.0f;
        // No scene here: the contact point stays where the test put it.
        Tackles.TackleRecords[0].contactPoint[0] = 0.0f;
        EXPECT_EQ(Fatal([] { ChallengeStatePlay(0); }), "");
        EXPECT_EQ(PlayerFrame.PlayerMatches[4].state, uint32_t(PS_FALLEN));
        EXPECT_EQ(BallControl.BallOwner, -1);
        EXPECT_EQ(PlayerFrame.ControlMode[4], CONTROL_OFF_BALL);
        EXPECT_EQ(Ball.launch.command, 2u);
        EXPECT_GT(Ball.launch.freeBall.vel[2], 100.0f) << "away from the checker";
    }
}

}  // namespace
