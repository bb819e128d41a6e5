// Action requests: ball actions given off the ball become requests, live
// 750 ms (one update on a computer-only team), turn the player toward a near
// ball, come back as commands once the player holds the ball, and set up the
// first-time move search.
#include <cmath>

#include "match/actionreq.h"
#include "match/kick.h"
#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/playerparts.h"
#include "match/reception.h"

namespace {

constexpr float kPi = 3.14159265f;

class ActionReqTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        ActionRequestsReset();
        KickReset();
        ReceptionReset();
        std::memset(MoveSearches.MoveSearchRecords, 0, sizeof MoveSearches.MoveSearchRecords);
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        HumanCtl.TeamWithoutHuman[0] = 0;  // a human plays team 0
        PlayerFrame.SlotChannel[1] = 0;
    }
    static ControlSlot& Command(int slot, uint8_t kind) {
        ControlSlot& c = HumanCtl.ControlSlots[slot];
        c = ControlSlot{};
        c.cmdClass = CMD_BALL_ACTION;
        c.gait = kind;
        c.aimHeading = 1.0f;
        c.lift = 0.25f;
        c.curve = -0.5f;
        c.power = 0.8f;
        c.extra1 = 3;
        c.targetX = 100.0f;
        c.targetZ = -50.0f;
        c.targetSlot = 2;
        return c;
    }
};

TEST_F(ActionReqTest, BallActionsOffTheBallBecomeRequests) {
    static const float vel[3] = {1, 2, 3};
    struct Case {
        uint8_t kind;
        bool shotTable;
        int32_t kind2;  // the request's kind
    } cases[] = {
        {KICK_DRIVE, true, 3},  {KICK_SHOT, true, 1},       {KICK_PASS, false, 4},
        {KICK_CROSS, false, 6}, {KICK_MATE_PASS, false, 8},
    };
    for (const Case& t : cases) {
        ActionRequestsReset();
        PlayerFrame.PlayerMatches[1].state = PS_GAIT2;
        ControlSlot& c = Command(1, t.kind);
        c.velocityRef = vel;
        CommandFilter(1);
        EXPECT_EQ(c.cmdClass, CMD_NONE) << int(t.kind);
        EXPECT_EQ(c.gait, PS_GAIT2) << "the state's low byte";
        const ActionRequest& r = t.shotTable ? ActionRequests.ShotRequests[1] : ActionRequests.PassRequests[1];
        const ActionRequest& other = t.shotTable ? ActionRequests.PassRequests[1] : ActionRequests.ShotRequests[1];
        EXPECT_EQ(r.active, 1);
        EXPECT_EQ(other.active, 0);
        EXPECT_EQ(r.kind, t.kind2);
        EXPECT_EQ(r.countdownMs, 750.0f);
        if (t.kind == KICK_SHOT) {
            EXPECT_EQ(r.lift, 0.25f);
            EXPECT_EQ(r.curve, -0.5f);
        } else {
            EXPECT_EQ(r.aimHeading, 1.0f);
        }
        EXPECT_EQ(r.power, t.kind == KICK_MATE_PASS ? 0.0f : 0.8f) << int(t.kind);
        if (!t.shotTable) {
            EXPECT_EQ(r.targetX, 100.0f);
            EXPECT_EQ(r.targetZ, -50.0f);
            EXPECT_EQ(r.targetSlot, 2);
            EXPECT_EQ(r.extra1, 3.0f);
            EXPECT_EQ(r.velocityRef, vel);
        }
    }
    // The owner who has not acted keeps his command for the kick.
    BallControl.BallOwner = 1;
    ActionRequestsReset();
    Command(1, KICK_SHOT);
    CommandFilter(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(ActionRequests.ShotRequests[1].active, 0);
    // A kicker's new action is dropped, a spin is kept; a feint is no request.
    PlayerFrame.SlotFlags[1].acted = 1;
    PlayerFrame.PlayerMatches[1].state = PS_KICK;
    Command(1, KICK_PASS);
    CommandFilter(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_NONE);
    EXPECT_EQ(HumanCtl.ControlSlots[1].gait, PS_KICK);
    EXPECT_EQ(ActionRequests.PassRequests[1].active, 0);
    Command(1, KICK_SPIN);
    CommandFilter(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    Command(1, KICK_FEINT);
    CommandFilter(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
}

TEST_F(ActionReqTest, RequestsLive750MsOrOneUpdateOnAComputerTeam) {
    Command(1, KICK_PASS);
    CommandFilter(1);
    int updates = 0;
    while (ActionRequests.PassRequests[1].active && updates < 100) {
        HumanCtl.ControlSlots[1] = ControlSlot{};
        AiCommandIssue(1);
        ++updates;
    }
    // 37 frames of 20 ms leave 10 ms; the 38th goes below 0.
    EXPECT_EQ(updates, 38);
    // A request of a computer-only team is made and played in one update.
    HumanCtl.TeamWithoutHuman[1] = 1;
    Command(5, KICK_SHOT);
    AiCommandIssue(5);
    EXPECT_EQ(ActionRequests.ShotRequests[5].active, 1) << "made by this update";
    HumanCtl.ControlSlots[5] = ControlSlot{};
    AiCommandIssue(5);
    EXPECT_EQ(ActionRequests.ShotRequests[5].active, 0);
}

TEST_F(ActionReqTest, AnOwnerGetsHisRequestBackAsACommand) {
    // A shot request re-issues its command every frame until the kick starts.
    Command(1, KICK_SHOT);
    CommandFilter(1);
    BallControl.BallOwner = 1;
    for (int i = 0; i < 3; ++i) {
        HumanCtl.ControlSlots[1] = ControlSlot{};
        AiCommandIssue(1);
        EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
        EXPECT_EQ(HumanCtl.ControlSlots[1].gait, KICK_SHOT);
        EXPECT_EQ(HumanCtl.ControlSlots[1].lift, 0.25f);
        EXPECT_EQ(HumanCtl.ControlSlots[1].power, 0.8f);
        EXPECT_EQ(ActionRequests.ShotRequests[1].active, 1);
    }
    // Once kicking (acted), the request only counts down.
    PlayerFrame.SlotFlags[1].acted = 1;
    PlayerFrame.PlayerMatches[1].state = PS_KICK;
    HumanCtl.ControlSlots[1] = ControlSlot{};
    AiCommandIssue(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_NONE);
    // A pass request comes back once, before a shot request.
    ActionRequestsReset();
    PlayerFrame.SlotFlags[1].acted = 0;
    PlayerFrame.PlayerMatches[1].state = PS_STAND;
    BallControl.BallOwner = -1;
    Command(1, KICK_DRIVE);
    CommandFilter(1);
    Command(1, KICK_MATE_PASS);
    CommandFilter(1);
    BallControl.BallOwner = 1;
    HumanCtl.ControlSlots[1] = ControlSlot{};
    AiCommandIssue(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].gait, KICK_MATE_PASS);
    EXPECT_EQ(HumanCtl.ControlSlots[1].targetSlot, 2);
    EXPECT_EQ(ActionRequests.PassRequests[1].active, 0);
    EXPECT_EQ(ActionRequests.ShotRequests[1].active, 1);
    HumanCtl.ControlSlots[1] = ControlSlot{};
    AiCommandIssue(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].gait, KICK_DRIVE);
    EXPECT_EQ(HumanCtl.ControlSlots[1].aimHeading, 1.0f);
    EXPECT_EQ(ActionRequests.ShotRequests[1].active, 0);
    // A computer team's owner never gets one back.
    HumanCtl.TeamWithoutHuman[0] = 1;
    Command(1, KICK_PASS);
    PlayerFrame.SlotFlags[1].acted = 1;
    CommandFilter(1);
    PlayerFrame.SlotFlags[1].acted = 0;
    HumanCtl.ControlSlots[1] = ControlSlot{};
    AiCommandIssue(1);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_NONE);
}

TEST_F(ActionReqTest, AWaitingPlayerTurnsTowardANearBall) {
    struct Case {
        uint32_t state;
        float bx, bz, heading;
        bool turns;
    } cases[] = {
        {PS_GAIT1, 50, 50, 0, true},       // ahead-right, 0.79 rad off
        {PS_GAIT3, -79, 10, -1.0f, true},  // within 80 on both axes
        {PS_GAIT0, 80, 0, 0, false},       // 80 is not within 80
        {PS_STAND, 50, 50, 0, false},      // standing players are left alone
        {PS_GAIT2, 0, -50, 0, false},      // behind him: pi off
        {PS_GAIT2, -50, -10, 0, true},     // 1.77 rad off
    };
    for (const Case& t : cases) {
        Place(1, 0, 0, t.heading);
        PlayerFrame.PlayerMatches[1].state = t.state;
        Ball.pos[0] = t.bx;
        Ball.pos[2] = t.bz;
        HumanCtl.ControlSlots[1].heading = 9.0f;
        RequestFaceBall(1);
        if (t.turns)
            EXPECT_NEAR(HumanCtl.ControlSlots[1].heading, std::atan2(t.bx, t.bz), 1e-3f) << t.bx << " " << t.bz;
        else EXPECT_EQ(HumanCtl.ControlSlots[1].heading, 9.0f) << t.bx << " " << t.bz;
    }
}

TEST_F(ActionReqTest, FirstTouchDecisionByStateBallAndCharge) {
    // A contact move under way has acted.
    PlayerFrame.PlayerMatches[1].state = PS_MOVE;
    EXPECT_EQ(KickAiDecide(1), 1);
    // A held ball leaves the requests waiting.
    PlayerFrame.PlayerMatches[1].state = PS_GAIT1;
    Command(1, KICK_PASS);
    CommandFilter(1);
    BallControl.BallOwner = 5;
    EXPECT_EQ(KickAiDecide(1), 0);
    EXPECT_EQ(ActionRequests.PassRequests[1].active, 1);
    // While the shot is charged the decision is taken, and a ball running
    // into the player is taken over.
    BallControl.BallOwner = -1;
    ActionRequests.ShotRequests[1].charging = 1;
    Place(1, 0, 0, 0);
    PlayerBodies[1].PrevPos[0] = PlayerBodies[1].PrevPos[2] = 0.0f;
    Ball.pos[0] = Ball.prevPos[0] = 5.0f;
    Ball.pos[2] = Ball.prevPos[2] = 10.0f;
    Ball.vel[2] = -100.0f;
    Reception.ReceptionSwitch = 1;
    PlayerFrame.MayChaseLoose[1] = 1;
    PlayerFrame.PlayerMatches[1].mayChaseNow = 1;
    EXPECT_EQ(KickAiDecide(1), 1);
    EXPECT_EQ(BallControl.BallOwner, 1);
    EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OWNER);
    // Without leave to chase nothing is taken.
    BallControl.BallOwner = -1;
    PlayerFrame.ControlMode[1] = CONTROL_OFF_BALL;
    PlayerFrame.MayChaseLoose[1] = 0;
    EXPECT_EQ(KickAiDecide(1), 1);
    EXPECT_EQ(BallControl.BallOwner, -1);
}

// A computer penalty taker's first-time shot aims with half his scatter of
// the frame; outside a penalty the scatter is used whole.
TEST_F(ActionReqTest, PenaltyFirstTimeShotHalvesTheAimError) {
    PlayerFrame.SlotChannel[2] = -1;
    SkillInit();
    GameSrand(3);
    SkillFieldUpdate();
    const float e = SlotParams(2).fieldFactor;
    ASSERT_NE(e, 0.0f);
    HumanCtl.ControlSlots[2] = ControlSlot{};
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    RequestShotAim(2);
    EXPECT_FLOAT_EQ(Kicks.KickRecords[2].aim[2], e * 0.5f);
    SkillFieldUpdate();
    const float e2 = SlotParams(2).fieldFactor;
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    RequestShotAim(2);
    EXPECT_FLOAT_EQ(Kicks.KickRecords[2].aim[2], e2);
}

TEST_F(ActionReqTest, FirstTimeMovesAreSearchedByGaitAndTurn) {
    struct Case {
        uint8_t kind;
        uint32_t state;
        float heading;  // body heading; the aim is toward +x (pi/2)
        int first, end, plainMove;
    } cases[] = {
        {KICK_PASS, PS_STAND, kPi / 2, 0, 21, 0},      {KICK_PASS, PS_STAND, -kPi / 2, 0, 21, 1},
        {KICK_PASS, PS_GAIT2, kPi / 2, 0, 21, 2},      {KICK_PASS, PS_GAIT1, -kPi / 2, 0, 21, 3},
        {KICK_CROSS, PS_STAND, 0, 39, 40, 39},         {KICK_SHOT, PS_GAIT2, kPi / 2, 21, 39, 21},
        {KICK_MATE_PASS, PS_GAIT3, kPi / 2, 0, 21, 2},
    };
    PlayerFrame.SlotChannel[1] = -1;  // computer: aims at the request's target
    MatchFlow.TeamEnd[0] = 0;         // attacking the goal at +625
    for (const Case& t : cases) {
        ActionRequestsReset();
        std::memset(MoveSearches.MoveSearchRecords, 0, sizeof MoveSearches.MoveSearchRecords);
        Place(1, 0, 0, t.heading);
        PlayerFrame.PlayerMatches[1].state = t.state;
        ControlSlot& c = Command(1, t.kind);
        c.targetX = 300.0f;
        c.targetZ = 0.0f;
        CommandFilter(1);
        if (t.kind == KICK_SHOT) RequestTryShot(1);
        else RequestTryPass(1);
        const MoveSearchRecord& m = MoveSearches.MoveSearchRecords[1];
        EXPECT_EQ(m.first, t.first) << int(t.kind);
        EXPECT_EQ(m.end, t.end) << int(t.kind);
        EXPECT_EQ(m.allowed[t.plainMove], 1) << int(t.kind) << " " << t.state;
        if (t.first == 0) {
            for (int i = 0; i < 4; ++i)
                if (i != t.plainMove) {
                    EXPECT_EQ(m.allowed[i], 0) << i;
                }
        }
        if (t.kind == KICK_SHOT) {
            // Toward the goal at +625 from the centre.
            EXPECT_NEAR(m.wantedHeading, kPi / 2, 0.2f);
        } else {
            EXPECT_NEAR(m.wantedHeading, kPi / 2, 1e-3f) << int(t.kind);
        }
    }
}

}  // namespace
