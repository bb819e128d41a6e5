// Kicks on the default venue: commands accepted or held, the aim, the turn
// toward it, the ball request at the contact and the way back into a gait.
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match_internal.h"
#include "match/playerparts.h"
#include "match/skill.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/touch.h"
#include "venue_fixture.h"

namespace {

constexpr float kKickPi = 3.14159265f;

class KickTest : public MatchVenueTest {
protected:
    void SetUp() override {
        MatchVenueTest::SetUp();
        KickReset();
        GameSrand(42);
        LoadVenue(27);
        Fresh();
    }
    // A match started afresh on the loaded venue, the ball in play.
    static void Fresh() {
        PlayStart();
        MatchFlow.TeamEnd[0] = 0;
        MatchFlow.TeamEnd[1] = 1;
    }
    // Slot 1 holds the ball at the centre, facing +x, standing.
    static void Owner(int slot = 1, float heading = kKickPi / 2.0f) {
        BallControl.BallOwner = int8_t(slot);
        Ball.state = BALL_STATE_HELD;
        PlayerFrame.ControlMode[slot] = PlayerFrame.PrevControlMode[slot] = CONTROL_OWNER;
        PlayerFrame.PlayerMatches[slot].state = PS_STAND;
        PlayerBody& b = PlayerBodies[slot];
        b.Rec.X = b.CurPos[0] = 0.0f;
        b.Rec.Z = b.CurPos[2] = 0.0f;
        b.Rec.Heading = heading;
    }
    static void Place(int slot, float x, float z) {
        PlayerBodies[slot].CurPos[0] = PlayerBodies[slot].Rec.X = x;
        PlayerBodies[slot].CurPos[2] = PlayerBodies[slot].Rec.Z = z;
    }
    static void Command(int slot, uint8_t kind, float power = 1.0f) {
        ControlSlot& c = HumanCtl.ControlSlots[slot];
        c = ControlSlot{};
        c.cmdClass = CMD_BALL_ACTION;
        c.gait = kind;
        c.power = power;
        c.aimHeading = AIM_NONE;
        c.targetSlot = -1;
    }
    static void Stop(int slot) {
        HumanCtl.ControlSlots[slot] = ControlSlot{};
        HumanCtl.ControlSlots[slot].cmdClass = CMD_MOVE;
        HumanCtl.ControlSlots[slot].gait = GAIT_STOP;
        HumanCtl.ControlSlots[slot].targetSlot = -1;
    }
    static void PlayFrame() {
        SceneMenuFrameBegin();
        MatchPlayFrame();
        AnimStepAll();
    }
    // Frames until the slot's kick has launched (at most 100).
    static int UntilLaunch(int slot) {
        int frames = 0;
        while (!Kicks.KickRecords[slot].launched && frames < 100) {
            PlayFrame();
            ++frames;
        }
        return frames;
    }
};

TEST_F(KickTest, ShotAimByLiftCurveAndEnd) {
    struct Case {
        float lift, curve;
        uint32_t end;
        float x, y, z;
    } cases[] = {
        {0.0f, 0.0f, 0, 625.0f, 34.5f, 0.0f},    {-1.0f, 0.0f, 0, 625.0f, 15.5f, 0.0f},
        {1.0f, 0.0f, 0, 625.0f, 103.5f, 0.0f},   {0.0f, 1.0f, 0, 625.0f, 34.5f, -113.5f},
        {0.0f, 1.0f, 1, -625.0f, 34.5f, 113.5f}, {0.5f, -1.0f, 1, -625.0f, 69.0f, -113.5f},
    };
    PlayerFrame.SlotChannel[1] = 0;
    for (const Case& t : cases) {
        MatchFlow.TeamEnd[0] = t.end;
        Command(1, KICK_SHOT);
        HumanCtl.ControlSlots[1].lift = t.lift;
        HumanCtl.ControlSlots[1].curve = t.curve;
        float aim[4] = {1, 1, 1, 1};
        KickShotAim(1, aim);
        EXPECT_FLOAT_EQ(aim[0], t.x) << t.lift << " " << t.curve;
        EXPECT_FLOAT_EQ(aim[1], t.y) << t.lift << " " << t.curve;
        EXPECT_FLOAT_EQ(aim[2], t.z) << t.lift << " " << t.curve;
        EXPECT_EQ(aim[3], 0.0f);
    }
}

TEST_F(KickTest, ComputerShotScatterIsTheSkillModelsAndTossesACoinOnlyOnItsOwnSide) {
    // The footballer's scatter of this frame, drawn by the skill model until
    // it points to the positive side.
    SkillInit();
    Place(2, 500.0f, 0.0f);
    GameSrand(11);
    for (int i = 0; i < 100 && !(SlotParams(2).fieldFactor > 1.0f); ++i) SkillFieldUpdate();
    ASSERT_GT(SlotParams(2).fieldFactor, 1.0f);
    const float e = SlotParams(2).fieldFactor, h = SlotParams(2).fieldFactorScaled;
    Command(2, KICK_SHOT);
    HumanCtl.ControlSlots[2].lift = 30.0f;
    float aim[4];
    // Straight ahead: always moved by +e, and lifted by the height offset.
    for (int i = 0; i < 20; ++i) {
        KickShotAim(2, aim);
        EXPECT_FLOAT_EQ(aim[2], e);
        EXPECT_FLOAT_EQ(aim[1], 30.0f + h);
    }
    // On the scatter's side: either way, about half each.
    HumanCtl.ControlSlots[2].curve = 50.0f;
    int low = 0, high = 0;
    for (int i = 0; i < 200; ++i) {
        KickShotAim(2, aim);
        if (aim[2] == 50.0f - e) ++low;
        else if (aim[2] == 50.0f + e) ++high;
    }
    EXPECT_EQ(low + high, 200);
    EXPECT_GT(low, 60);
    EXPECT_GT(high, 60);
}

// A human's shot from the centre: the body winds up in the kick state, turns
// toward the goal, the ball leaves at the contact instant as a shot aimed at
// the goal, and the kicker goes back to standing.
TEST_F(KickTest, HumanShotLaunchesAtTheContactAndEndsStanding) {
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1, 0.0f);  // facing +z, the goal at +x
    Command(1, KICK_SHOT, 1.0f);
    PlayFrame();
    const KickRecord& k = Kicks.KickRecords[1];
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_KICK);
    EXPECT_EQ(k.kind, KICK_SHOT);
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 47 - 1) << "standing, full power";
    EXPECT_EQ(BallControl.BallOwner, 1);
    Stop(1);
    const int frames = UntilLaunch(1);
    ASSERT_LT(frames, 100);
    EXPECT_TRUE(k.turnDone) << "the turn ends before the contact";
    EXPECT_NEAR(WrapAngle(PlayerBodies[1].Rec.Heading - k.bodyHeading), 0.0f, 1e-4f);
    EXPECT_EQ(BallControl.BallOwner, -1);
    EXPECT_EQ(Ball.state, 0u) << "a shot";
    EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OFF_BALL);
    EXPECT_EQ(Ball.launch.source, 1u);
    EXPECT_GT(Ball.vel[0], 500.0f) << "toward the goal at +x";
    // The ball's own frame step is not run here: it is moved by hand.
    Ball.pos[0] = 40.0f;
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].ballAway, 0u) << "within 50";
    Ball.pos[0] = 60.0f;
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].ballAway, 1u);
    for (int i = 0; i < 150 && PlayerFrame.PlayerMatches[1].state == PS_KICK; ++i) PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND);
    EXPECT_EQ(k.kind, KICK_NONE);
}

TEST_F(KickTest, KindsPickTheirAnimationAndBallCommand) {
    struct Case {
        uint8_t kind;
        uint32_t shortFlag;
        int anim;
        uint32_t ballState;
    } cases[] = {
        {KICK_DRIVE, 0, 47, 1}, {KICK_PASS, 0, 50, 2},      {KICK_CROSS, 0, 58, 2},
        {KICK_CROSS, 1, 69, 2}, {KICK_MATE_PASS, 0, 50, 2},
    };
    for (const Case& t : cases) {
        Fresh();
        PlayerFrame.SlotChannel[1] = 0;
        Owner(1);
        Command(1, t.kind, 0.5f);
        HumanCtl.ControlSlots[1].shortFlag = t.shortFlag;
        // The one mate within reach stands straight ahead.
        Place(0, -1000.0f, 700.0f);
        Place(2, 300.0f, 0.0f);
        Place(3, -600.0f, 0.0f);
        PlayFrame();
        EXPECT_EQ(PlayerBodies[1].Rec.Row, t.anim - 1) << int(t.kind);
        Stop(1);
        ASSERT_LT(UntilLaunch(1), 100) << int(t.kind);
        EXPECT_EQ(Ball.state, t.ballState) << int(t.kind);
        EXPECT_EQ(BallControl.BallOwner, -1) << int(t.kind);
        EXPECT_GT(Ball.vel[0], 50.0f) << int(t.kind) << " along the body's heading, +x";
    }
}

TEST_F(KickTest, MatePassGoesToTheNearestMateAndLeadsHim) {
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1, kKickPi / 2.0f);
    // Mates 0 and 2; 2 is nearer and stands off to the side.
    PlayerBodies[0].CurPos[0] = PlayerBodies[0].Rec.X = -500.0f;
    PlayerBodies[2].CurPos[0] = PlayerBodies[2].Rec.X = 200.0f;
    PlayerBodies[2].CurPos[2] = PlayerBodies[2].Rec.Z = 200.0f;
    PlayerFrame.PlayerMatches[2].velocityCopy[2] = 100.0f;
    Command(1, KICK_MATE_PASS, 0.5f);
    PlayFrame();
    const KickRecord& k = Kicks.KickRecords[1];
    EXPECT_EQ(k.receiver, 2);
    EXPECT_EQ(k.receiverVel, PlayerFrame.PlayerMatches[2].velocityCopy);
    Stop(1);
    float receiverZ = 0.0f;
    for (int i = 0; i < 100 && !k.launched; ++i) {
        // His point: 20 ahead of him.
        receiverZ = PlayerBodies[2].CurPos[2] + 20.0f * TabCos(PlayerFrame.PlayerMatches[2].headingCopy);
        PlayFrame();
    }
    ASSERT_TRUE(k.launched);
    EXPECT_EQ(Kicks.PassReceiver, 2);
    EXPECT_GT(k.aim[2], receiverZ + 1.0f) << "the receiver's run is led";
    EXPECT_EQ(Ball.launch.ground.ownGoalX, 0.0f) << "a human's lead is his own";
    EXPECT_GT(Ball.vel[0], 0.0f);
    EXPECT_GT(Ball.vel[2], 0.0f);
}

// A computer's pass to a mate goes where it was aimed, whatever writes over
// the ball's shared launch record while he turns to play it (a pass once went
// off toward the passer's own goal).
TEST_F(KickTest, AMatePassKeepsItsTargetWhileHeTurns) {
    PlayerFrame.SlotChannel[1] = -1;
    Owner(1, -kKickPi / 2.0f);
    Place(2, 300.0f, 200.0f);
    Command(1, KICK_MATE_PASS);
    ControlSlot& c = HumanCtl.ControlSlots[1];
    c.targetSlot = 2;
    c.targetX = 300.0f;
    c.targetZ = 200.0f;
    Kicks.KickRecords[1].receiver = 2;
    PlayFrame();
    const KickRecord& k = Kicks.KickRecords[1];
    ASSERT_EQ(k.kind, KICK_MATE_PASS);
    for (int i = 0; i < 100 && !k.launched; ++i) {
        Ball.launch.ground.target[0] = -400.0f;
        Ball.launch.ground.target[2] = -300.0f;
        PlayFrame();
    }
    ASSERT_TRUE(k.launched);
    EXPECT_GT(Ball.vel[0], 0.0f);
    EXPECT_GT(Ball.vel[2], 0.0f);
    EXPECT_NEAR(std::atan2(Ball.vel[2], Ball.vel[0]), std::atan2(200.0f, 300.0f), 0.2f);
    EXPECT_EQ(Ball.launch.ground.ownGoalX, -625.0f) << "a computer's lead keeps out of his own goal";
}

// A human's pass to a mate: with a mate to serve the ball is rolled to him;
// with nobody to serve it becomes an ordinary pass along the body, never a
// pass at no one, and the kicker is free again once it is played.
TEST_F(KickTest, HumanMatePassWithoutReceiverBecomesAPassAlongTheBody) {
    struct Case {
        const char* what;
        float aim;
        uint32_t alt;
        float mateZ;    // slot 2, straight to the kicker's left (+z)
        float keeperZ;  // slot 3, the same way
        int receiver;
        uint8_t kind;
        uint32_t launch;
    } cases[] = {
        {"nearest mate in reach", 0.0f, 0, 600.0f, 3000.0f, 2, KICK_MATE_PASS, LAUNCH_GROUND},
        {"the mate the stick points at", AIM_MATE, 0, 600.0f, 3000.0f, 2, KICK_MATE_PASS, LAUNCH_GROUND},
        {"nobody within reach", 0.0f, 0, 2000.0f, 3000.0f, -1, KICK_PASS, LAUNCH_LOFTED},
        {"an outfield mate asked, only the keeper near", 0.0f, 1, 2000.0f, 600.0f, -1, KICK_PASS, LAUNCH_LOFTED},
    };
    for (const Case& t : cases) {
        Fresh();
        PlayerFrame.SlotChannel[1] = 0;
        Owner(1, kKickPi / 2.0f);  // facing +x
        Place(0, -3000.0f, 0.0f);
        Place(2, 0.0f, t.mateZ);
        Place(3, 0.0f, t.keeperZ);
        Command(1, KICK_MATE_PASS, 0.5f);
        HumanCtl.ControlSlots[1].aimHeading = t.aim;
        HumanCtl.ControlSlots[1].altButton = t.alt;
        PlayFrame();
        const KickRecord& k = Kicks.KickRecords[1];
        EXPECT_EQ(k.kind, t.kind) << t.what;
        EXPECT_EQ(k.receiver, t.receiver) << t.what;
        Stop(1);
        ASSERT_LT(UntilLaunch(1), 100) << t.what;
        EXPECT_EQ(BallControl.BallLastLaunch, t.launch) << t.what;
        EXPECT_EQ(BallControl.BallOwner, -1) << t.what;
        if (t.receiver >= 0) {
            EXPECT_EQ(Kicks.PassReceiver, t.receiver) << t.what;
            EXPECT_GT(Ball.vel[2], 50.0f) << t.what << ": toward the mate at +z";
        } else {
            EXPECT_GT(Ball.vel[0], 50.0f) << t.what << ": along the body, +x";
            EXPECT_LT(std::fabs(Ball.vel[2]), 0.1f * Ball.vel[0]) << t.what;
        }
        for (int i = 0; i < 150 && PlayerFrame.PlayerMatches[1].state == PS_KICK; ++i) PlayFrame();
        EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND) << t.what;
        EXPECT_EQ(PlayerFrame.SlotFlags[1].acted, 0u) << t.what;
    }
}

TEST_F(KickTest, TurnSetUp) {
    struct Case {
        uint8_t kind;
        float heading;  // body heading; the aim is +x (pi/2) for the shot
        bool negative;
        bool minimum;
    } cases[] = {
        {KICK_SHOT, kKickPi / 2.0f - 3.0f, true, false},   // 3 to the left: taken to the right
        {KICK_SHOT, kKickPi / 2.0f + 1.0f, true, false},   // 1 to the right
        {KICK_SHOT, kKickPi / 2.0f - 1.0f, false, false},  // 1 to the left
        {KICK_SHOT, kKickPi / 2.0f, false, true},          // no turn: the least rate
    };
    PlayerFrame.SlotChannel[1] = 0;
    for (const Case& t : cases) {
        Owner(1, t.heading);
        PlayerFrame.PlayerMatches[1].state = PS_STAND;
        PlayerFrame.SlotFlags[1] = SlotFrameFlags{};
        Kicks.KickRecords[1].idle = 1;
        Command(1, t.kind);
        KickAcceptCommand(1);
        const KickRecord& k = Kicks.KickRecords[1];
        ASSERT_EQ(k.kind, t.kind);
        EXPECT_EQ(k.turnRate < 0.0f, t.negative) << t.heading;
        EXPECT_GE(std::fabs(k.turnRate), 10.0f);
        if (t.minimum) {
            EXPECT_FLOAT_EQ(std::fabs(k.turnRate), 10.0f);
        }
    }
}

TEST_F(KickTest, BeforePlayRunsAHumanKickWaitsAndAComputerKickIsDropped) {
    MatchFlow.PlayRunning = 0;
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1);
    Owner(5);
    BallControl.BallOwner = 1;
    Command(1, KICK_PASS);
    Command(5, KICK_PASS);
    KickUpdate(1);
    KickUpdate(5);
    EXPECT_EQ(Kicks.KickRecords[1].idle, 0);
    EXPECT_EQ(Kicks.KickRecords[5].idle, 1);
    Stop(1);
    Stop(5);
    KickUpdate(1);
    EXPECT_EQ(Kicks.KickRecords[1].kind, KICK_NONE);
    MatchFlow.PlayRunning = 1;
    KickUpdate(1);
    EXPECT_EQ(Kicks.KickRecords[1].kind, KICK_PASS) << "started on the first frame of play";
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_KICK);
    // The computer's dropped command does not come back.
    BallControl.BallOwner = 5;
    KickUpdate(5);
    EXPECT_EQ(Kicks.KickRecords[5].kind, KICK_NONE);
}

TEST_F(KickTest, CommandsThatStartNothing) {
    Owner(1);
    for (uint8_t kind : {uint8_t(2), uint8_t(5), uint8_t(0), uint8_t(200)}) {
        Command(1, kind);
        KickUpdate(1);
        EXPECT_EQ(Kicks.KickRecords[1].kind, KICK_NONE) << int(kind);
        EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND) << int(kind);
        EXPECT_EQ(Kicks.KickRecords[1].requestedKind, KICK_NONE) << int(kind);
    }
    // Not the owner: nothing starts and the request stays.
    BallControl.BallOwner = 0;
    Command(1, KICK_SHOT);
    KickUpdate(1);
    EXPECT_EQ(Kicks.KickRecords[1].kind, KICK_NONE);
    EXPECT_EQ(Kicks.KickRecords[1].requestedKind, KICK_SHOT);
    // A bad receiver slot is no receiver.
    BallControl.BallOwner = 1;
    Command(1, KICK_MATE_PASS);
    HumanCtl.ControlSlots[1].targetSlot = 99;
    KickUpdate(1);
    EXPECT_EQ(Kicks.KickRecords[1].receiver, -1);
    // Already kicking: a new kick is ignored.
    Command(1, KICK_SHOT);
    KickAcceptCommand(1);
    EXPECT_EQ(Kicks.KickRecords[1].kind, KICK_MATE_PASS);
}

TEST_F(KickTest, SpinOnceBeforeTheLaunchAndAsAReAimAfterIt) {
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1);
    Command(1, KICK_SHOT);
    PlayFrame();
    const KickRecord& k = Kicks.KickRecords[1];
    ASSERT_EQ(k.spinOpen, 1);
    Command(1, KICK_SPIN);
    HumanCtl.ControlSlots[1].spin = 1.0f;
    KickAcceptCommand(1);
    EXPECT_FLOAT_EQ(k.spin, 0.5235988f);
    EXPECT_EQ(k.spinOpen, 0);
    HumanCtl.ControlSlots[1].spin = -1.0f;
    KickAcceptCommand(1);
    EXPECT_FLOAT_EQ(k.spin, 0.5235988f) << "a second spin does nothing";
    // A cross: its spin after the ball has gone re-aims the ball.
    Fresh();
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1);
    Command(1, KICK_CROSS);
    PlayFrame();
    Stop(1);
    ASSERT_LT(UntilLaunch(1), 100);
    Command(1, KICK_SPIN);
    HumanCtl.ControlSlots[1].spin = 1.0f;
    KickAcceptCommand(1);
    EXPECT_EQ(Ball.launch.command, LAUNCH_REAIM);
    EXPECT_FLOAT_EQ(Ball.launch.reaim.curl, 0.5235988f);
}

TEST_F(KickTest, FakeNeverTouchesTheBall) {
    PlayerFrame.SlotChannel[1] = 0;
    Owner(1);
    Command(1, KICK_FEINT);
    PlayFrame();
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_KICK);
    EXPECT_EQ(PlayerBodies[1].Rec.Row, 60 - 1);
    Stop(1);
    for (int i = 0; i < 100 && PlayerFrame.PlayerMatches[1].state == PS_KICK; ++i) {
        PlayFrame();
        EXPECT_EQ(BallControl.BallOwner, 1);
        EXPECT_EQ(Ball.state, BALL_STATE_HELD);
    }
    EXPECT_EQ(PlayerFrame.PlayerMatches[1].state, PS_STAND);
}

}  // namespace
