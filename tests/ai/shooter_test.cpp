// The computer player on the ball: the pass records of each team, the shot
// and next positions with the aim across the goal mouth, and the shooter's
// decisions and commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/bmflight.h"
#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/shooter.h"
#include "ai/tasktrack.h"
#include "ai_fixture.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "match/position.h"
#include "match/skill.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "rules/driver.h"

namespace {

// Every kick kind covers 250 units a second, so a pass over d takes d / 250 s.
constexpr float kSpeed = 250.0f;

void PlaceShooter(int32_t s, float x, float z) {
    PlayerBodies[s].Rec.X = x;
    PlayerBodies[s].Rec.Z = z;
}

void Distances() {
    for (int32_t a = 0; a < 8; ++a)
        for (int32_t b = 0; b < 8; ++b) {
            const float dx = PlayerBodies[a].Rec.X - (a == b ? Ball.pos[0] : PlayerBodies[b].Rec.X);
            const float dz = PlayerBodies[a].Rec.Z - (a == b ? Ball.pos[2] : PlayerBodies[b].Rec.Z);
            PlayerFrame.PlayerDistSq[a][b] = dx * dx + dz * dz;
        }
}

// The draw the generator gives next after seeding with seed.
int32_t FirstDraw(uint32_t seed, int32_t mod) {
    GameSrand(seed);
    return GameRand() % mod;
}

class Shooting : public aitest::AiTest {
protected:
    void SetUp() override {
        // Team 0 defends +625 and attacks the goal at -625, the ends a match
        // starts with; team 1 the other way.
        StartMatch();
        ASSERT_EQ(MatchFlow.TeamEnd[0], 1);
        PassHelpReset();
        for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
            const float d = KICK_TABLE_STEP * float(i + 1);
            for (auto& kind : KickTableData.KickTables) kind[i] = {d / kSpeed, kSpeed, kSpeed * kSpeed};
            KickTableData.KickHeights[i] = {100.0f, d - 100.0f, 3};
        }
        for (int32_t s = 0; s < 8; ++s) {
            PlayerBodies[s].Footballer = int8_t(s);
            PlayerFrame.PlayerMatches[s].state = PS_STAND;
            // Far off the pitch, where no line passes near.
            PlaceShooter(s, 3000.0f + 100.0f * s, s < 4 ? 5000.0f : -5000.0f);
            FootballerParams& fp = FootballerParamsTable[s];
            fp.fieldFactorSmall = 5.0f;
            fp.attr7Limit = 100;
            fp.pctLow = 30;
            fp.pctMid = 40;
            fp.pctHigh = 30;
            fp.rollOk = 100;
        }
        HumanCtl.TeamWithoutHuman[0] = HumanCtl.TeamWithoutHuman[1] = 1;
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
        PeriodClock.PeriodTimeUp = 0;
        PeriodClock.PeriodMsLeft = 600000;
        AiStrategy.AiPossessionTeam = 0;
        AiStrategy.AiBallPlayer = 0;
        AiLists.AiClock = 10.0f;
    }
    void TearDown() override {
        AiTest::TearDown();
        KickTablesReset();
        PassHelpReset();
        MatchPlayReset();
    }

    // Gives the slot a positioning role on its way to run point r.
    static RoleReachYourPosition* RunTo(int32_t slot, float x, float z, uint32_t arrived = 0) {
        auto* role = AiNew<RoleReachYourPosition>(nullptr, nullptr, 10, 10);
        auto* task = AiNew<TaskTrack>(1, nullptr, nullptr, slot);
        task->arrived = arrived;
        LinkAssign(role, &AiPlanning.AiControllers[slot].role);
        LinkAssign(task, &role->task);
        AiPlanning.AiControllers[slot].runPoint[0] = x;
        AiPlanning.AiControllers[slot].runPoint[1] = z;
        return role;
    }
};

// ------------------------------------------------------------ pass records

TEST_F(Shooting, PassPointClear) {
    struct Case {
        float mate[2], point[2], opponent[2];
        bool clear;
        const char* what;
    } cases[] = {
        {{90, 0}, {90, 0}, {3000, 0}, false, "mate 90 from the passer: the point is within 100"},
        {{300, 0}, {300, 0}, {3000, 0}, true, "mate 300 away, nobody near"},
        {{300, 500}, {300, 0}, {3000, 0}, false, "the passer is nearer the point than 0.7 of the mate"},
        {{300, 100}, {300, 0}, {395, 0}, true, "opponent at exactly 0.95 of the mate's distance"},
        {{300, 100}, {300, 0}, {394, 0}, false, "opponent nearer than 0.95 of it"},
    };
    PlaceShooter(0, 0, 0);
    for (const Case& c : cases) {
        PlaceShooter(1, c.mate[0], c.mate[1]);
        PlaceShooter(5, c.opponent[0], c.opponent[1]);
        EXPECT_EQ(PassPointClear(&PassRecords[0], 0, 1, c.point), c.clear) << c.what;
    }
}

TEST_F(Shooting, LeadPointsOfRunningMates) {
    struct Case {
        float passer[2], mate[2], run[2], velocity[2];
        uint32_t arrived;
        uint8_t running;
        float lead[2];
        const char* what;
    } cases[] = {
        // The ground pass to the run point takes 300 / 250 = 1.2 s: 300 of
        // run covers the 100 left, so the run point is the lead.
        {{0, 0}, {-200, 0}, {-300, 0}, {-1, 0}, 0, 1, {-300, 0}, "run point 100 ahead, 1.2-s pass"},
        // The table answers 500 with its 562.5 entry.
        {{0, 0}, {-500, 0}, {-125, 0}, {1, 0}, 0, 1, {-312.5f, 0}, "the pass arrives after 187.5 of a 375 run"},
        {{-300, 420}, {-300, 300}, {-300, 700}, {0, 1}, 0, 1, {-300, 700}, "beyond the side line: the run point"},
        {{0, 0}, {-500, 0}, {-100, 0}, {-1, 0}, 0, 0, {-500, 0}, "moving away from his run point"},
        {{0, 0}, {-500, 0}, {-100, 0}, {1, 0}, 1, 0, {-500, 0}, "arrived: no run"},
    };
    for (const Case& c : cases) {
        PlaceShooter(0, c.passer[0], c.passer[1]);
        PlaceShooter(1, c.mate[0], c.mate[1]);
        RunTo(1, c.run[0], c.run[1], c.arrived);
        PlayerFrame.PlayerMatches[1].velocityCopy[0] = c.velocity[0];
        PlayerFrame.PlayerMatches[1].velocityCopy[2] = c.velocity[1];
        PassRecordLeads(&PassRecords[0], 0);
        const PassRecord& r = PassRecords[0];
        EXPECT_EQ(r.running[1], c.running) << c.what;
        EXPECT_NEAR(r.groundLead[1][0], c.lead[0], 0.5f) << c.what;
        EXPECT_NEAR(r.groundLead[1][1], c.lead[1], 0.5f) << c.what;
        // Slot 2 has no role: he is where he stands.
        EXPECT_EQ(r.running[2], 0) << c.what;
        EXPECT_EQ(r.groundLead[2][0], PlayerBodies[2].Rec.X) << c.what;
    }
}

TEST_F(Shooting, RoutesAndTheBestMate) {
    PlaceShooter(0, 0, 0);
    PlaceShooter(1, -300, 0);    // free, 325 from the goal he attacks
    PlaceShooter(2, -200, 250);  // free, farther from it
    PassRecord& r = PassRecords[0];
    PassRecordLeads(&r, 0);
    PassRecordRoutes(&r, 0);
    EXPECT_EQ(r.groundAim[1][0], -300.0f);
    EXPECT_EQ(r.groundAim[1][1], 0.0f);
    EXPECT_EQ(r.groundOk[1], 1);
    EXPECT_EQ(r.groundOk[2], 1);
    EXPECT_EQ(r.groundOk[0] | r.loftedOk[0] | r.wallOk[0], 0) << "the passer's own entry";
    PassRecordComplete(&r, 0);
    EXPECT_EQ(r.bestMate, 1);
    EXPECT_FLOAT_EQ(r.bestQuality, r.quality[1]);
    EXPECT_GT(r.quality[1], r.quality[2]);

    // A mate who has just kicked has every flag clear and is never chosen.
    PlayerFrame.PlayerMatches[1].state = PS_KICK;
    PassRecordRoutes(&r, 0);
    EXPECT_EQ(r.groundOk[1] | r.loftedOk[1] | r.wallOk[1], 0);
    PassRecordComplete(&r, 0);
    EXPECT_EQ(r.bestMate, 2);
}

TEST_F(Shooting, RecordsOfTheOtherTeamAndOfAPossessionWithoutPasser) {
    PlaceShooter(0, 0, 0);
    PlaceShooter(1, -300, 0);
    PlaceShooter(2, -200, 250);
    RunTo(1, -400, 0);
    PlayerFrame.PlayerMatches[1].velocityCopy[0] = -1.0f;
    PassRecord& r = PassRecords[0];
    // Flags left over from an earlier frame.
    for (int32_t i = 0; i < 3; ++i) r.groundOk[i] = r.loftedOk[i] = r.wallOk[i] = r.running[i] = 1;

    // In possession through the last holder only: nobody passes, so the
    // record is that of a team out of possession (and no position of a
    // slot -1 is read).
    AiStrategy.AiPossessionTeam = 0;
    AiStrategy.AiBallPlayer = -1;
    PassRecordsRebuild();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.running[i], 0) << i;
        EXPECT_EQ(r.groundOk[i] | r.loftedOk[i] | r.wallOk[i], 0) << i;
        EXPECT_EQ(r.groundLead[i][0], PlayerBodies[i].Rec.X) << i;
        EXPECT_EQ(r.loftedLead[i][1], PlayerBodies[i].Rec.Z) << i;
    }

    // The other team's record for its player of interest: no runs, leads
    // where the players stand, his own flags clear.
    AiStrategy.AiPossessionTeam = 1;
    AiStrategy.AiBallPlayer = 4;
    AiStrategy.AiOtherPlayer = 0;
    PassRecordsRebuild();
    EXPECT_EQ(r.running[1], 0);
    EXPECT_EQ(r.groundLead[1][0], -300.0f);
    EXPECT_EQ(r.groundOk[0] | r.loftedOk[0] | r.wallOk[0], 0);
    EXPECT_EQ(r.groundOk[1], 1);
}

TEST_F(Shooting, OutOfRangeIndexesAndSlotsAreRangeReports) {
    const std::function<void()> calls[] = {
        [] { PassRecordResetMate(&PassRecords[0], 3, 0); },
        [] { PassRecordResetMate(&PassRecords[0], -1, 0); },
        [] { PassRecordLeads(&PassRecords[0], 8); },
        [] { PassRecordRoutes(&PassRecords[1], -2); },
        [] { PassLaneOf(&PassRecords[0], 3); },
        [] { ShooterPass(&Shooter, 3); },
    };
    for (const auto& call : calls) EXPECT_NE(CatchFatal(call).find("Range Error"), std::string::npos);
}

// ---------------------------------------------------------- shot and aim

TEST_F(Shooting, ShotQualityByDistance) {
    struct Case {
        float d, w, q;
    } cases[] = {
        {300.0f * 300.0f, 1.0f, 1.0f},
        {300.0f * 300.0f, 0.5f, 0.5f},
        {301.0f * 301.0f, 1.0f, 0.3f},
        {214334.7f, 1.0f, 0.0f},
        {765625.0f, 1.0f, 0.0f},
        {2.0e6f, 1.0f, 0.0f},
        {(214334.7f + 90556.414f) * 0.5f, 1.0f, 0.55f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ShotQuality(c.d, c.w), c.q, 1e-3f) << c.d;
}

TEST_F(Shooting, AimSearchMarginsAndGapWidth) {
    ShooterState& st = Shooter;
    st = ShooterState{};
    st.slot = 0;
    st.keeperSlot = 7;
    st.skillFactor = 1.0f;  // w = 5
    st.shotPos[0] = -300.0f;
    st.shotDistSq = 325.0f * 325.0f;
    struct Case {
        float start, end, keeperZ;
        int32_t attr7;
        bool found;
        float aim;
        const char* what;
    } cases[] = {
        {0, 16, -30, 100, false, 0, "a gap of exactly 11 + w does not qualify"},
        {0, 40, -30, 100, true, 12.5f, "keeper 70 from the far end: margin 27.5, aim away from him"},
        {0, 40, -22, 100, true, 23.5f, "keeper 62 from the far end: margin 16.5"},
        {-40, 0, 30, 100, true, -12.5f, "keeper beyond the end: aim near the start"},
        {0, 40, -30, 0, true, 20.0f, "without the skill roll: the middle of the gap"},
    };
    for (const Case& c : cases) {
        st.shotAll = ShotWindows{};
        st.shotAll.count = 1;
        st.shotAll.gaps[0] = {c.start, c.end, c.end - c.start, 1.0f, 0.0f};
        for (ShotBlocker& b : st.shotScratch) b = ShotBlocker{};
        st.shotScratch[7] = {1, SHOT_OPPONENT, c.keeperZ, c.keeperZ};
        PlaceShooter(7, -620.0f, c.keeperZ);
        FootballerParamsTable[0].attr7Limit = c.attr7;
        st.aimOffset = 999.0f;
        EXPECT_EQ(ShotAimSearch(&st), c.found) << c.what;
        EXPECT_FLOAT_EQ(st.aimOffset, c.found ? c.aim : 999.0f) << c.what;
        if (c.found) {
            EXPECT_GT(st.aimedQuality, 0.0f) << c.what;
        }
    }
}

TEST_F(Shooting, AimBlockedOnlyOutsideOpponentGaps) {
    ShooterState& st = Shooter;
    st = ShooterState{};
    st.shotOpp.count = 2;
    st.shotOpp.gaps[0] = {-60.0f, -50.0f, 10.0f, 0.0f, 0.0f};  // narrow, still counts here
    st.shotOpp.gaps[1] = {10.0f, 40.0f, 30.0f, 1.0f, 0.0f};
    struct Case {
        float aim;
        uint8_t blocked;
    } cases[] = {{10.0f, 0}, {40.0f, 0}, {-55.0f, 0}, {0.0f, 1}, {40.5f, 1}};
    for (const Case& c : cases) {
        st.aimOffset = c.aim;
        ShotAimCheck(&st);
        EXPECT_EQ(st.aimBlocked, c.blocked) << c.aim;
    }
}

TEST_F(Shooting, ShotAndNextPositionsByRole) {
    ShooterState& st = Shooter;
    st = ShooterState{};
    st.slot = 1;
    PlaceShooter(1, -100, 50);
    Ball.pos[0] = -120.0f;
    Ball.pos[2] = 40.0f;

    // No role: judged from where he stands, no next position.
    ShooterPositions(&st);
    EXPECT_EQ(st.shotPos[0], -100.0f);
    EXPECT_EQ(st.nextPresent, 0);

    // An interceptor going for the ball himself strikes it at his low point.
    auto* in = AiNew<RoleInterceptor>(nullptr, nullptr, 10000, 0);
    LinkAssign(in, &AiPlanning.AiControllers[1].role);
    in->chaseFlag = 1;
    in->pointLow[0] = -150.0f;
    in->pointLow[1] = 20.0f;
    ShooterPositions(&st);
    EXPECT_EQ(st.shotPos[0], -150.0f);
    EXPECT_EQ(st.shotPos[1], 20.0f);
    EXPECT_EQ(st.nextPresent, 0);
    EXPECT_EQ(st.nextReachable, 0);
    EXPECT_EQ(st.positionFixed, 1);

    // The ball owner on a positioning run with no free support point: a next
    // position that cannot be reached, his run point.
    BallControl.BallOwner = 1;
    RoleReachYourPosition* reach = RunTo(1, -250, 100);
    reach->supportFlag = 0;
    ShooterPositions(&st);
    EXPECT_EQ(st.nextPresent, 1);
    EXPECT_EQ(st.nextReachable, 0);
    EXPECT_EQ(st.nextPos, AiPlanning.AiControllers[1].runPoint);
    EXPECT_EQ(st.shotPos[0], -100.0f);
}

// ---------------------------------------------------------------- shooter

class Shooter1 : public Shooting {
protected:
    void SetUp() override {
        Shooting::SetUp();
        // Slot 1 on the ball 350 from the goal he attacks, the opposing
        // keeper on his line.
        BallControl.BallOwner = AiStrategy.AiBallPlayer = 1;
        AiStrategy.AiPossessionTeam = 0;
        PlaceShooter(1, -275, 0);
        PlaceShooter(7, -615, 0);
        Ball.pos[0] = -275.0f;
        Ball.pos[2] = 0.0f;
        Distances();
    }
    static void Evaluate() {
        Distances();
        PassRecordLeads(&PassRecords[0], 1);
        PassRecordRoutes(&PassRecords[0], 1);
        ShooterEvaluate(&Shooter, 1);
    }
};

TEST_F(Shooter1, NoMateNoAimedShotDecidesNothingAndTheRoleCarriesOn) {
    // Opponents all across the mouth: no aimed shot; the mates are down.
    PlayerFrame.PlayerMatches[0].state = PlayerFrame.PlayerMatches[2].state = PS_FALLEN;
    PlaceShooter(4, -500, -40);
    PlaceShooter(5, -500, 40);
    PlaceShooter(6, -500, 0);
    Evaluate();
    ShooterDecide(&Shooter);
    EXPECT_EQ(Shooter.decision, SHOOTER_NO_DECISION);
    EXPECT_EQ(Shooter.aimedShotPossible, 0);
    ShooterAct(&Shooter);
    EXPECT_EQ(AiPlanning.AiControllers[1].commanded, 0);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, 0);
}

TEST_F(Shooter1, PenaltyWithoutReachableNextPositionShootsAtOnce) {
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    Evaluate();
    EXPECT_EQ(Shooter.canAdvance, 1);
    EXPECT_EQ(Shooter.mustShootNow, 1);
    EXPECT_NE(AiSituationBits[1] & 0x8000000u, 0u);
    ShooterDecide(&Shooter);
    EXPECT_EQ(Shooter.decision, SHOOTER_NOW_POS);
    ShooterAct(&Shooter);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(HumanCtl.ControlSlots[1].gait, 1);
}

TEST_F(Shooter1, ShotTargetByDrawAgainstTheThresholds) {
    // With s = 0.3 x attribute 5: high 69 - (s + 8.25), middle 34.5, low
    // s + 5.5.
    const float s = 0.3f * float(SkillAttribute(SlotFootballer(1), 5));
    struct Case {
        int32_t lo, hi;  // the band of the draw
        float target;
    } cases[] = {{0, 30, 69.0f - (s + 8.25f)}, {30, 70, 34.5f}, {70, 100, s + 5.5f}};
    Shooter.slot = 1;
    for (const Case& c : cases) {
        uint32_t seed = 1;
        while (!(FirstDraw(seed, 100) >= c.lo && FirstDraw(seed, 100) < c.hi)) ++seed;
        GameSrand(seed);
        Shooter.aimBlocked = 0;
        Shooter.aimOffset = 33.25f;
        HumanCtl.ControlSlots[1] = ControlSlot{};
        ShooterShoot(&Shooter);
        EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[1].lift, c.target) << c.lo;
        EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[1].curve, 33.25f) << "the aim goes across the mouth";
    }
    // A blocked aim always goes high, without a draw.
    GameSrand(5);
    const int32_t next = GameRand();
    GameSrand(5);
    Shooter.aimBlocked = 1;
    ShooterShoot(&Shooter);
    EXPECT_FLOAT_EQ(HumanCtl.ControlSlots[1].lift, 69.0f - (s + 8.25f));
    EXPECT_NE(GameRand(), next) << "only the roll factor drew";
}

TEST_F(Shooter1, PeriodEndingForcesTheShot) {
    PeriodClock.PeriodMsLeft = 1500;
    Evaluate();
    ASSERT_EQ(Shooter.aimedShotPossible, 1);
    EXPECT_EQ(Shooter.mustShootNow, 1);
    ShooterDecide(&Shooter);
    EXPECT_EQ(Shooter.decision, SHOOTER_NOW_POS);

    // Without an aimed shot nothing but the shot stands: no pass, no run.
    PlaceShooter(4, -500, -40);
    PlaceShooter(5, -500, 40);
    PlaceShooter(6, -500, 0);
    PlaceShooter(2, -200, 250);
    Evaluate();
    ShooterDecide(&Shooter);
    EXPECT_EQ(Shooter.decision, SHOOTER_NO_DECISION);
    EXPECT_EQ(Shooter.mustShootNow, 1);
}

TEST_F(Shooter1, UnmarkedMateNearerTheGoalTakesThePass) {
    // A marker behind the player and one in his line to goal; mate 0 free
    // and nearer the goal, mate 2 marked.
    // His next position, 275 from the goal, sees more of it than mate 0's
    // pass promises, so he would carry the ball on.
    RunTo(1, -350, 0)->supportFlag = 1;
    PlaceShooter(4, -200, 30);
    PlaceShooter(5, -500, 0);
    PlaceShooter(6, -100, 300);
    PlaceShooter(0, -450, -230);
    PlaceShooter(2, -100, 280);
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    Evaluate();
    EXPECT_EQ(Shooter.unmarked, 0);
    EXPECT_GE(Shooter.opponentsNear, 1);
    EXPECT_EQ(Shooter.unmarkedMate, 0);
    EXPECT_NE(AiSituationBits[0] & 0x100u, 0u) << "the free mate's touch bit";
    EXPECT_EQ(AiSituationBits[2] & 0x100u, 0u);
    ShooterDecide(&Shooter);
    EXPECT_EQ(Shooter.decision, SHOOTER_PASS_TO_UNMARK);
    ShooterAct(&Shooter);
    EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
    EXPECT_EQ(Kicks.KickRecords[1].receiver, 0);
}

// A computer taker held at a restart: a marker standing within 50 of him at
// a free kick, or, at a throw-in by his own goal, an opponent closing the lane
// to his keeper. Neither gives way by himself, so the taker waits for them
// only for the set-piece wait after the release; then he plays the ball.
TEST_F(Shooter1, HeldSetPieceTakerPlaysTheBallOnceTheWaitIsOver) {
    struct Case {
        const char* what;
        uint32_t state;
        float taker[2], opponent[2];
    } cases[] = {
        {"free kick, a marker on the taker", MATCH_FREE_KICK, {-100.0f, 80.0f}, {-140.0f, 85.0f}},
        {"throw-in by the own goal, the keeper's lane closed", MATCH_THROW_IN, {463.0f, 407.5f}, {519.0f, 204.0f}},
    };
    PlaceShooter(3, 575, 0);  // his keeper, on his line of the goal at +625
    PlayerFrame.PlayerMatches[0].state = PlayerFrame.PlayerMatches[2].state = PS_FALLEN;  // no mate to pass to
    for (const Case& c : cases) {
        for (const float wait : {2.5f, SET_PIECE_WAIT_LIMIT + 0.1f}) {
            SCOPED_TRACE(std::string(c.what) + ", waited " + std::to_string(wait));
            GameSrand(1);
            MatchFlow.MatchStateCur = c.state;
            PlayerFrame.ControlMode[1] = CONTROL_SET_PIECE;
            PlaceShooter(1, c.taker[0], c.taker[1]);
            Ball.pos[0] = c.taker[0];
            Ball.pos[2] = c.taker[1];
            PlaceShooter(4, c.opponent[0], c.opponent[1]);
            ShooterTeams.TeamCouldNotActTime[0] = 10.0f;
            AiLists.AiClock = 10.0f + wait;
            HumanCtl.ControlSlots[1] = ControlSlot{};
            AiPlanning.AiControllers[1].commanded = 0;
            Evaluate();
            // The marker holds the free kick until the wait is over; the
            // throw-in's opponent stands off the taker and closes the lane.
            const bool waitOver = wait > SET_PIECE_WAIT_LIMIT;
            ASSERT_EQ(Shooter.canAdvance, c.state == MATCH_THROW_IN || waitOver ? 1 : 0);
            if (c.state == MATCH_THROW_IN) {
                ASSERT_FALSE(AiKeeperPassFree(1, Shooter.shotPos));
            }
            ShooterDecide(&Shooter);
            ShooterAct(&Shooter);
            if (!waitOver) {
                EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, 0) << "he still waits";
            } else {
                EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
                EXPECT_EQ(AiPlanning.AiControllers[1].commanded, 1);
            }
        }
    }
}

// As the period runs out a taker must act at once: at a free kick by his
// own goal he shoots, but a throw-in there is thrown to his side, never at
// the other goal.
TEST_F(Shooter1, ThrowInAsThePeriodEndsIsThrownToHisSideNotAtGoal) {
    struct Case {
        const char* what;
        uint32_t state;
        bool pass;
    } cases[] = {
        {"throw-in", MATCH_THROW_IN, true},
        {"free kick", MATCH_FREE_KICK, false},
    };
    PlaceShooter(3, 575, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSrand(1);
        MatchFlow.MatchStateCur = c.state;
        PlayerFrame.ControlMode[1] = CONTROL_SET_PIECE;
        PlaceShooter(1, 463.0f, 407.5f);
        Ball.pos[0] = 463.0f;
        Ball.pos[2] = 407.5f;
        PeriodClock.PeriodMsLeft = 1000;
        ShooterTeams.TeamCouldNotActTime[0] = 10.0f;
        AiLists.AiClock = 10.0f + SET_PIECE_WAIT_LIMIT + 0.1f;
        HumanCtl.ControlSlots[1] = ControlSlot{};
        AiPlanning.AiControllers[1].commanded = AiPlanning.AiControllers[1].targetSet = 0;
        Evaluate();
        ShooterDecide(&Shooter);
        ASSERT_EQ(Shooter.mustShootNow, 1);
        // No decision of his own play: the set piece's.
        ShooterSetPiece(&Shooter);
        EXPECT_EQ(HumanCtl.ControlSlots[1].cmdClass, CMD_BALL_ACTION);
        EXPECT_EQ(AiPlanning.AiControllers[1].targetSet, c.pass ? 1 : 0) << "a pass, not a shot";
    }
}

TEST_F(Shooting, KeeperBusy) {
    struct Case {
        uint32_t motion, state;
        int32_t placed;
        float left;
        uint8_t busy;
    } cases[] = {
        {0, PS_STAND, 0, 0.0f, 0},     {1, PS_STAND, 0, 0.0f, 1},    {0, PS_KICK, 0, 0.0f, 1},
        {0, PS_STAND, 1, 6006.25f, 0}, {0, PS_STAND, 1, 6007.0f, 1}, {0, PS_STAND, 0, 9000.0f, 0},
    };
    for (const Case& c : cases) {
        PlayerFrame.PlayerMatches[7].motionWord = c.motion;
        PlayerFrame.PlayerMatches[7].state = c.state;
        PlayerFrame.KeeperPlaced[1] = c.placed;
        KeeperPlacedDistSq[1] = c.left;
        KeeperBusyUpdate();
        EXPECT_EQ(ShooterTeams.KeeperBusy[1], c.busy) << c.motion << " " << c.state << " " << c.placed << " " << c.left;
        EXPECT_EQ(ShooterTeams.KeeperBusy[0], 0);
    }
}

TEST_F(Shooting, FreeSpotForTheTeamAndItsMirror) {
    // Team 1 attacks +x: its spots are the table's; an opponent sits on the
    // middle front spot, so a wing spot has more room.
    PlaceShooter(4, 0, 0);
    PlaceShooter(0, 187.5f, 0);
    float out[2];
    const int32_t i = FreeSpotChoose(SetPieceSpots, 6, 1, nullptr, 0.0f, out);
    EXPECT_NE(i, 1);
    EXPECT_EQ(out[0], SetPieceSpots[i][0]);
    // Team 0 attacks -x: the same spots mirrored; a reference point rules out
    // the spots within the minimum distance.
    const float ref[2] = {-187.5f, -306.25f};
    const int32_t j = FreeSpotChoose(SetPieceSpots, 6, 0, ref, 1.0e7f, out);
    EXPECT_EQ(j, -1);
    const int32_t k = FreeSpotChoose(SetPieceSpots, 6, 0, ref, 1.0f, out);
    ASSERT_GE(k, 0);
    EXPECT_NE(k, 0);
    EXPECT_EQ(out[0], -SetPieceSpots[k][0]);
}

}  // namespace
