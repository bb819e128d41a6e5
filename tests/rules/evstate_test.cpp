// The match state machine: restart placement, the shoot-out rotation, and
// whole sequences of states on 20 ms frames.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ai/airt.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"
#include "rules/touch.h"

namespace {

class EvStateTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerFrame.PlayerMatches[s].state = PS_STAND;
    }
    // One frame as the viewer runs it: the team AI first, here only the
    // flags its roles raise (every outfield player in position and clear of
    // the restricted square), then the rules.
    static void Frame() {
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s)
            AiSituationBits[s] = SlotIsKeeper(s) ? 0u : SITUATION_CLEAR_OF_AREA | SITUATION_IN_POSITION;
        ViewerHeadlessFrame();
        MatchFrame();
    }
    // Frames until the state is s; the states passed through, in order.
    static std::vector<uint32_t> Until(uint32_t s, int limit = 3000) {
        std::vector<uint32_t> seen{MatchFlow.MatchStateCur};
        for (int i = 0; i < limit && MatchFlow.MatchStateCur != s; ++i) {
            Frame();
            if (seen.back() != MatchFlow.MatchStateCur) seen.push_back(MatchFlow.MatchStateCur);
        }
        return seen;
    }
    // A fresh match on until open play.
    void StartToOpenPlay() {
        StartMatch();
        ASSERT_EQ(Until(MATCH_NORMAL).back(), MATCH_NORMAL);
    }
    static MatchSetup ShootOutSetup() {
        MatchSetup setup = FreshMatchSetup();
        setup.gameMode = GAME_MODE_PENALTY;
        return setup;
    }
};

TEST_F(EvStateTest, RestartsArePlacedOnTheirSpots) {
    // Team 0 defends +625.
    const struct {
        const char* what;
        uint32_t next;
        int32_t team, other;
        float spotX, spotZ;
        int32_t taker;
        float x, z;
    } cases[] = {
        {"kick-off after team 0 scored: team 1's keeper", MATCH_KICK_OFF_GOAL, 0, 7, 0, 0, 7, -575, 0},
        {"goal kick of team 0", MATCH_GOAL_KICK, 0, -1, 625, 50, 3, 575, 0},
        {"corner of team 1, +z", MATCH_CORNER_KICK, 1, -1, 625, 20, 4, 594.82f, 407.5f},
        {"corner of team 0, -z", MATCH_CORNER_KICK, 0, -1, -625, -1, 0, -594.82f, -407.5f},
        {"throw-in held inside the pitch", MATCH_THROW_IN, 1, -1, 100, 432, 4, 100, 407.5f},
        {"throw-in near a goal: pushed to 411", MATCH_THROW_IN, 0, -1, -620, 432, 0, -594.82f, 407.5f},
        {"free kick from in front of a goal", MATCH_FREE_KICK, 1, 2, 460, 0, 4, 214, 0},
        {"free kick for a fouled keeper", MATCH_FREE_KICK, 0, 3, 100, 100, 3, 575, 0},
        {"penalty of team 0 (defends +625)", MATCH_PENALTY, 0, -1, 0, 0, 0, -60, 0},
        {"penalty of team 1", MATCH_PENALTY, 1, -1, 0, 0, 4, 60, 0},
        {"no restart follows", MATCH_END, 1, -1, 0, 0, -1, 33, 44},
    };
    for (const auto& c : cases) {
        RestartSpot = {2, 33, 0, 44};
        Award.awardedTeam = c.team;
        Award.otherPlayer = c.other;
        Award.restartSpot[0] = c.spotX;
        Award.restartSpot[2] = c.spotZ;
        EvRestartPlace(c.next);
        EXPECT_EQ(RestartSpot.Slot, c.taker) << c.what;
        EXPECT_EQ(Award.RestartOwner, c.taker) << c.what;
        EXPECT_NEAR(RestartSpot.X, c.x, 0.01f) << c.what;
        EXPECT_NEAR(RestartSpot.Z, c.z, 0.01f) << c.what;
        EXPECT_FLOAT_EQ(RestartSpot.Y, 5.5f) << c.what;
    }
}

TEST_F(EvStateTest, PlacingTheBallPutsKeepersTakerAndTheRestrictedSquare) {
    RestartSpot = {5, 200, 5.5f, -100};
    MatchFlow.MatchStateCur = MATCH_FREE_KICK;
    EvPlaceBallForRestart();
    EXPECT_FLOAT_EQ(PlayerBodies[3].Rec.X, 575.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[7].Rec.X, -575.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[7].Rec.Heading, MathHalfPi) << "facing the goal at +625";
    EXPECT_EQ(BallControl.BallOwner, 5);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_HELD);
    EXPECT_FLOAT_EQ(Ball.pos[0], 200.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[5].Rec.Z, -100.0f);
    EXPECT_EQ(PlayerFrame.ControlMode[5], CONTROL_SET_PIECE);
    EXPECT_EQ(SetPieceTaker, 5);
    EXPECT_EQ(AreaRestrict.on, 1);
    EXPECT_FLOAT_EQ(AreaRestrict.x1, 60.0f);
    EXPECT_FLOAT_EQ(AreaRestrict.z2, 40.0f);
    EXPECT_EQ(Award.RestartOwner, 5);

    RestartSpot = {1, -60, 5.5f, 0};
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    EvPlaceBallForRestart();
    EXPECT_EQ(PlayerFrame.ControlMode[1], CONTROL_OWNER);
    EXPECT_FLOAT_EQ(AreaRestrict.x1, -625.0f);
    EXPECT_FLOAT_EQ(AreaRestrict.x2, 0.0f);
    EXPECT_FLOAT_EQ(PlayerBodies[1].Rec.Heading, -MathHalfPi);

    RestartSpot.Slot = 8;
    EXPECT_NE(Fatal([] { EvPlaceBallForRestart(); }).find("Range Error"), std::string::npos);
}

TEST_F(EvStateTest, NobodyStandsWhereTheBallIsLaid) {
    // Team 1 attacks +x: its taker's ball lies up to 20 ahead of him along x.
    // The fouled man lies on the spot, the fouler just ahead of it; they are
    // put 30 from the line from the spot to the ball, on their own side where
    // the pitch allows. Men clear of it stay where they are.
    const auto fromLine = [](int s, float sx, float sz) {
        const float x = PlayerBodies[s].Rec.X - sx, z = PlayerBodies[s].Rec.Z - sz;
        const float t = std::clamp(x, 0.0f, 20.0f);
        return std::hypot(x - t, z);
    };
    const struct {
        const char* what;
        float spotX, spotZ;
        int32_t slot;
        float x, z;
        bool moves;
        float zAfterMin, zAfterMax;
    } cases[] = {
        {"lying on the spot", 200, -100, 4, 203, -96, true, -70.5f, 412.5f},
        {"just ahead, beside the ball", 200, -100, 6, 215, -110, true, -412.5f, -129.5f},
        {"behind the taker", 200, -100, 2, 185, -100, true, -412.5f, 412.5f},
        {"40 beyond the spot", 200, -100, 0, 260, -100, false, -100, -100},
        {"35 to the side", 200, -100, 1, 200, -135, false, -135, -135},
        {"between the ball and the touchline", 100, 407.5f, 6, 110, 410, true, -412.5f, 377.5f},
    };
    for (const auto& c : cases) {
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) Place(s, -300.0f + 40.0f * float(s), -300.0f);
        Place(c.slot, c.x, c.z);
        RestartSpot = {5, c.spotX, 5.5f, c.spotZ};
        MatchFlow.MatchStateCur = MATCH_FREE_KICK;
        EvPlaceBallForRestart();
        const float d = fromLine(c.slot, c.spotX, c.spotZ);
        if (c.moves) {
            EXPECT_GE(d, 29.9f) << c.what;
            EXPECT_LE(d, 30.1f) << c.what << ": put at the edge, no farther";
        } else {
            EXPECT_FLOAT_EQ(PlayerBodies[c.slot].Rec.X, c.x) << c.what;
        }
        EXPECT_GE(PlayerBodies[c.slot].Rec.Z, c.zAfterMin) << c.what;
        EXPECT_LE(PlayerBodies[c.slot].Rec.Z, c.zAfterMax) << c.what;
        EXPECT_LE(std::fabs(PlayerBodies[c.slot].Rec.X), 600.0f) << c.what;
        EXPECT_FLOAT_EQ(PlayerBodies[c.slot].CurPos[2], PlayerBodies[c.slot].Rec.Z) << c.what;
        EXPECT_FLOAT_EQ(PlayerBodies[5].Rec.X, c.spotX) << c.what << ": the taker stays on his spot";
    }
}

TEST_F(EvStateTest, NobodyIsPutOntoAnotherWhenTheBallIsLaid) {
    // Bodies nearer than 20 overlap, and the collisions shove one out of
    // the other in a frame, as often toward the ball as not. The taker (5)
    // is at (200, -100) and his ball lies along +x; the clearance is 30.
    const struct {
        const char* what;
        std::vector<std::pair<int32_t, std::pair<float, float>>> bodies;
    } cases[] = {
        {"a man stands where the one inside would go", {{6, {210, -80}}, {1, {210, -70}}}},
        {"two inside side by side", {{6, {205, -85}}, {0, {212, -88}}}},
        {"three inside, on the spot and either side", {{6, {200, -95}}, {0, {210, -110}}, {1, {215, -90}}}},
    };
    for (const auto& c : cases) {
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) Place(s, -300.0f + 40.0f * float(s), -300.0f);
        for (const auto& [slot, at] : c.bodies) Place(slot, at.first, at.second);
        RestartSpot = {5, 200, 5.5f, -100};
        MatchFlow.MatchStateCur = MATCH_FREE_KICK;
        EvPlaceBallForRestart();
        for (const auto& [slot, at] : c.bodies) {
            const float x = PlayerBodies[slot].Rec.X - 200.0f, z = PlayerBodies[slot].Rec.Z + 100.0f;
            EXPECT_GE(std::hypot(x - std::clamp(x, 0.0f, 20.0f), z), 29.9f) << c.what << ": slot " << slot;
            for (int o = 0; o < NUM_PLAYER_SLOTS; ++o) {
                if (o == slot) continue;
                const float gap = std::hypot(PlayerBodies[o].Rec.X - PlayerBodies[slot].Rec.X,
                                             PlayerBodies[o].Rec.Z - PlayerBodies[slot].Rec.Z);
                EXPECT_GE(gap, 20.0f) << c.what << ": slot " << slot << " on slot " << o;
            }
        }
    }
}

TEST_F(EvStateTest, ShootOutAlternatesTeamsAndRotatesTheOutfieldPlayers) {
    ShootoutStart();
    EXPECT_EQ(MatchFlow.MatchPeriod, MATCH_PERIOD_SHOOTOUT);
    const struct {
        int32_t taker, round, flag;
        float x;
    } expected[] = {{0, 1, 0, -60}, {4, 1, 1, 60}, {1, 2, 0, -60}, {5, 2, 1, 60},
                    {2, 3, 0, -60}, {6, 3, 1, 60}, {0, 4, 0, -60}, {4, 4, 1, 60}};
    for (const auto& e : expected) {
        EXPECT_EQ(RestartSpot.Slot, e.taker);
        EXPECT_EQ(Shootout.ShootoutRound, e.round);
        EXPECT_EQ(Shootout.ShootoutRoundFlag, e.flag);
        EXPECT_FLOAT_EQ(RestartSpot.X, e.x);
        ShootoutNextTaker();
    }
}

TEST_F(EvStateTest, KickOffWaitsARandomTimeAfterItsWhistleThenPlayRuns) {
    // The wait is the next draw from the match's seed after the
    // commentator's picks of his two kick-off lines: the start draws none.
    GameSrand(99);
    GameRand();
    GameRand();
    const float expectedWait = float(GameRand() % 2000);
    StartMatch(FreshMatchSetup("park", 99));
    const std::vector<uint32_t> states = Until(MATCH_NORMAL);
    EXPECT_EQ(states, (std::vector<uint32_t>{MATCH_BEFORE_KICK_OFF, MATCH_KICK_OFF, MATCH_NORMAL}));
    EXPECT_EQ(MatchFlow.MatchPeriod, 0);
    EXPECT_EQ(MatchFlow.PlayRunning, 1);
    EXPECT_EQ(MatchFlow.PlayActive, 1);
    EXPECT_EQ(Ball.pendingState, 0u) << "the ball was dropped on the centre spot";
    StartMatch(FreshMatchSetup("park", 99));
    Until(MATCH_KICK_OFF);
    for (int i = 0; i < 3000 && EvWork.doneAt <= 0.0f; ++i) Frame();
    ASSERT_GT(EvWork.doneAt, 0.0f) << "the kick-off's wait never began";
    EXPECT_EQ(EvWork.randomWait, expectedWait);
    EXPECT_EQ(EvWork.banner, 7);
    EXPECT_EQ(EvWork.comment, 11);
    EXPECT_EQ(EvWork.comment2, 10);
}

TEST_F(EvStateTest, KickOffWaitsForEveryOutfieldPlayerInPosition) {
    StartMatch();
    Until(MATCH_KICK_OFF);
    PlayerFrame.PlayerMatches[5].state = PS_GAIT1;
    for (int i = 0; i < 500; ++i) Frame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_KICK_OFF) << "no time limit";
    EXPECT_EQ(EvWork.ready, 0);
    PlayerFrame.PlayerMatches[5].state = PS_STAND;
    EXPECT_EQ(Until(MATCH_NORMAL).back(), MATCH_NORMAL);
}

TEST_F(EvStateTest, AGoalAfterTimeUpEndsTheHalfWithTheHalfTimeWhistle) {
    StartToOpenPlay();
    PeriodClock.MatchClock = GameClock{0, 2, 0, 0};
    // The ball crosses into the +x goal in the frame the time runs out.
    Ball.state = 3;
    Possession.stateAtKick = MATCH_NORMAL;
    Possession.lastKicker = Possession.lastToucher = Possession.lastContact = 5;
    SetBall(640, 20, 0, 620, 20, 0);
    Frame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_GOAL);
    EXPECT_EQ(TeamStats[1].goals, 1);
    EXPECT_EQ(EvWork.whistle, 2) << "the half-time selections";
    EXPECT_EQ(EvWork.banner, 8);
    EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_BEFORE_KICK_OFF);
    const std::vector<uint32_t> states = Until(MATCH_KICK_OFF);
    EXPECT_EQ(states, (std::vector<uint32_t>{MATCH_GOAL, MATCH_END_HALF_TIME, MATCH_BEFORE_KICK_OFF, MATCH_KICK_OFF}));
    EXPECT_EQ(MatchFlow.MatchPeriod, 1);
    EXPECT_EQ(PeriodClock.MatchClock.minutes, 0);
}

TEST_F(EvStateTest, ABallOutRestartsWithAThrowInAndAStateBeforeTheEndIsSkipped) {
    StartToOpenPlay();
    Ball.state = 3;
    Possession.lastContact = Possession.lastToucher = 1;
    SetBall(100, 5, 440, 100, 5, 430);
    Frame();
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_BALL_OUT);
    EXPECT_EQ(EvWork.whistle, 0);
    EXPECT_EQ(EvWork.banner, 5);
    EXPECT_EQ(RestartSpot.Slot, 4);
    EXPECT_EQ(MatchFlow.PlayRunning, 0);
    Until(MATCH_THROW_IN);
    MatchFlow.MatchStateCur = MATCH_THROW_IN;
    // The ball control serves the restart: the taker holds the ball.
    EvPlaceBallForRestart();
    Ball.state = BALL_STATE_HELD;
    Until(MATCH_NORMAL, 300);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_THROW_IN) << "the taker has not played the ball";
    EXPECT_EQ(MatchFlow.PlayRunning, 1);
    BallControl.BallOwner = -1;
    Ball.state = 3;
    EXPECT_EQ(Until(MATCH_NORMAL, 20).back(), MATCH_NORMAL);

    // Second half: time up with the goals apart ends the match at once.
    MatchFlow.MatchPeriod = 1;
    PeriodClock.MatchClock = GameClock{0, 2, 0, 0};
    TeamStats[0].goals = 1;
    Ball.state = BALL_STATE_DEAD;
    Frame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END_HALF_TIME);
    EXPECT_EQ(MatchFlow.MatchStateNext, MATCH_END);
    Frame();
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END) << "the half-time state was skipped";
    Frames(200);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END);
    EXPECT_EQ(EvWork.banner, 16);
    EXPECT_EQ(Award.awardedTeam, 0);
}

TEST_F(EvStateTest, APenaltyTakerCarryingTheBallBackEndsTheRestart) {
    StartMatch(ShootOutSetup());
    Until(MATCH_PENALTY);
    EXPECT_EQ(RestartSpot.Slot, 0);
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    EvPlaceBallForRestart();
    Ball.state = BALL_STATE_HELD;
    Until(MATCH_NORMAL, 200);
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_PENALTY);
    EXPECT_EQ(MatchFlow.PlayRunning, 1) << "released: the taker may play";
    Ball.pos[0] = -21.0f;  // team 0 shoots at -625: the ball is back over the line at -22
    // Play resumes, and in that frame the referee judges the attempt a miss.
    EXPECT_EQ(Until(MATCH_MISS_PENALTY, 5).back(), MATCH_MISS_PENALTY);
    EXPECT_EQ(Award.awardedTeam, 1);
}

// The miss that decides a shoot-out ends the match even while the ball is
// still over the line: the end is not taken for another attempt gone out
// (which raised the out event again over the end and stopped the game with a
// range report).
TEST_F(EvStateTest, AShootOutDecidedByABallGoneOutEndsTheMatch) {
    StartMatch(ShootOutSetup());
    Until(MATCH_PENALTY);
    MatchFlow.MatchStateCur = MATCH_PENALTY;
    EvPlaceBallForRestart();
    Ball.state = BALL_STATE_HELD;
    Until(MATCH_NORMAL, 200);
    ASSERT_EQ(MatchFlow.PlayRunning, 1);
    // Team 0 takes the last attempt of the third round, a goal behind.
    Shootout.ShootoutRound = 3;
    Shootout.ShootoutRoundFlag = 1;
    TeamStats[1].goals = 1;
    BallControl.BallOwner = -1;
    Ball.state = 3;
    SetBall(-640, 5.5f, 200, -620, 5.5f, 200);
    EXPECT_EQ(Until(MATCH_END, 20).back(), MATCH_END);
    Frames(100);
    EXPECT_EQ(MatchFlow.MatchStateCur, MATCH_END);
}

TEST_F(EvStateTest, AContinueWithoutItsRecordAndABadStateAreRangeReports) {
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_THROW_IN;
    EvStateReset();
    EXPECT_NE(Fatal([] { EvStateFrame(); }).find("currMRes!=-1"), std::string::npos);
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_BALL_OUT;
    EvStateReset();
    EXPECT_NE(Fatal([] { EvStateFrame(); }).find("currMEv!=-1"), std::string::npos);
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = 26;
    EXPECT_NE(Fatal([] { EvStateFrame(); }).find("Range Error"), std::string::npos);
    MatchFlow.MatchStateCur = 1;
    MatchFlow.MatchStatePrev = 0xFFFFFFFFu;
    EXPECT_NE(Fatal([] { EvStateFrame(); }).find("Range Error"), std::string::npos);
}

}  // namespace
