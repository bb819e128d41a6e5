// The match statistics: shots, saves and their take-back, goals with their
// scorers and assists, passes and stolen balls, set pieces, attacking time,
// the per-footballer table and the per-place goals; and a short match whose
// counts are checked against a hand count.
#include <array>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "match/lineup.h"
#include "matchstate/touches.h"
#include "platform/win32.h"
#include "rules/referee.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"

namespace {

class StatsTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        LineupReset();
        // The second team's footballers start at place 6; place k plays
        // player-table row 100 + k.
        for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerBodies[s].Footballer = int8_t(s < 4 ? s : s + 2);
        for (int k = 0; k < NUM_LINEUP_PLACES; ++k) Lineup.PlayerIndex[k] = 100 + k;
        StatsReset();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        MatchFlow.MatchPeriod = 0;
        MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
    }
    // The footballer's row of a slot.
    static const int32_t* Player(int slot) { return Lineup.PlayerStats[100 + (slot < 4 ? slot : slot + 2)]; }
    static void Kick(int slot, uint32_t input, uint32_t kind = SHOT_NORMAL) {
        FrameTouches.TouchEvents[slot] = TouchEvent{PACT_SHOT, (input << 16) | kind, -1, 0, 0, 0};
        MatchTouchToPossession(slot);
    }
    static void Stop(int slot) {
        FrameTouches.TouchEvents[slot] = TouchEvent{PACT_STOPBALL, PLSTOP_BALL_EASY, -1, 0, 1, 0};
        MatchTouchToPossession(slot);
    }
    static void Dive(int keeper) {
        FrameTouches.TouchEvents[keeper] = TouchEvent{PACT_DIVE, GOALKEEPER_LOW_DIVE << 16, -1, 0, 0, 0};
        MatchTouchToPossession(keeper);
    }
    // One statistics frame, then the frame's events are gone.
    static void StatsStep() {
        StatsFrame();
        MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur;
        MatchTouchEventsClear();
    }
    // A goal into the net of the team that does not score.
    static void Goal(int32_t team, int32_t scorer) {
        MatchFlow.MatchStateCur = MATCH_GOAL;
        Award.awardedTeam = team;
        Award.responsiblePlayer = scorer;
        Award.otherPlayer = (1 - team) * 4 + 3;
        StatsStep();
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    }
};

TEST_F(StatsTest, AShotIsCountedOnceAndAGoalAddsNoSecondShot) {
    // Team 0 (defends +625) shoots at -625 and hits the post.
    Kick(1, SHOTINPUT_SHOT);
    StatsStep();
    const float post[3] = {-625.0f, 30.0f, 40.0f};
    MatchBallEvent(0x2, post);
    StatsStep();
    EXPECT_EQ(TeamStats[0].shotsOnGoal, 1);
    EXPECT_EQ(Player(1)[PSTAT_SHOTS_ON_GOAL], 1);
    MatchBallEvent(0x2, post);  // the other post
    StatsStep();
    Goal(0, 1);
    EXPECT_EQ(TeamStats[0].shotsOnGoal, 1);
    EXPECT_EQ(TeamStats[0].goals, 1);
    EXPECT_EQ(Player(1)[PSTAT_GOALS], 1);
    EXPECT_EQ(Player(7)[PSTAT_GOALS_CONCEDED], 1);
    // A goal from a shot nothing counted is a shot on goal.
    Kick(2, SHOTINPUT_SHOT);
    StatsStep();
    Goal(0, 2);
    EXPECT_EQ(TeamStats[0].shotsOnGoal, 2);
    EXPECT_EQ(Player(2)[PSTAT_SHOTS_ON_GOAL], 0) << "only a super shot adds the scorer's own";
    Kick(2, SHOTINPUT_SUPER);
    StatsStep();
    Goal(0, 2);
    EXPECT_EQ(Player(2)[PSTAT_SHOTS_ON_GOAL], 1);
    EXPECT_EQ(Player(2)[PSTAT_SUPER_SHOTS], 1);
    EXPECT_EQ(TeamStats[0].superShots, 1);
    // A board hit counts only inside the goal mouth.
    Kick(5, SHOTINPUT_SHOT);
    StatsStep();
    const float wide[3] = {625.0f, 10.0f, 200.0f};
    MatchBallEvent(0x1000, wide);
    StatsStep();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 0);
    const float mouth[3] = {625.0f, 10.0f, 10.0f};
    MatchBallEvent(0x1000, mouth);
    StatsStep();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1);
}

TEST_F(StatsTest, ASaveIsTakenBackWhenTheShotStillGoesInNeverBelowNought) {
    Kick(5, SHOTINPUT_SHOT);
    StatsStep();
    Dive(3);
    StatsStep();
    EXPECT_EQ(TeamStats[0].saves, 1);
    EXPECT_EQ(Player(3)[PSTAT_SAVES], 1);
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1) << "a save makes the kick a shot on goal";
    Goal(1, 5);
    EXPECT_EQ(TeamStats[0].saves, 0);
    EXPECT_EQ(Player(3)[PSTAT_SAVES], 0);
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1);

    // A real save, then a later kick the keeper touches in the frame it goes
    // in: that touch was never counted, so the earlier save stays.
    Kick(6, SHOTINPUT_SHOT);
    StatsStep();
    Dive(3);
    StatsStep();
    ASSERT_EQ(TeamStats[0].saves, 1);
    Kick(5, SHOTINPUT_SHOT);
    StatsStep();
    Dive(3);
    MatchFlow.MatchStateCur = MATCH_GOAL;  // the same frame
    Award.awardedTeam = 1;
    Award.responsiblePlayer = 5;
    Award.otherPlayer = 3;
    StatsStep();
    EXPECT_EQ(TeamStats[0].saves, 1);
    EXPECT_EQ(Player(3)[PSTAT_SAVES], 1);
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;

    // The take-back floors at nought.
    SaveStats(7, -1);
    EXPECT_EQ(TeamStats[1].saves, 0);
    EXPECT_EQ(Player(7)[PSTAT_SAVES], 0);
    // Only keepers save.
    SaveStats(2, 1);
    EXPECT_EQ(TeamStats[0].saves, 1);
}

// A save is a keeper's stop of a shot on goal by the opponents, one per such
// shot: his second touch of the same shot, or a dive at a ball his own mate
// turned last, is none, so saves never outnumber the opponents' shots on goal.
TEST_F(StatsTest, ASaveIsOneStopOfAnOpponentsShotOnGoal) {
    // Parried, then touched again on the rebound: one shot, one save.
    Kick(5, SHOTINPUT_SHOT);
    StatsStep();
    Dive(3);
    StatsStep();
    Dive(3);
    StatsStep();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1);
    EXPECT_EQ(TeamStats[0].saves, 1);
    EXPECT_EQ(Player(3)[PSTAT_SAVES], 1);

    // An opponent's pass turned by the keeper's own mate: no shot on goal,
    // so his dive is no save.
    Kick(6, SHOTINPUT_PASS);
    StatsStep();
    FrameTouches.TouchEvents[1] = TouchEvent{PACT_DEFLECTBALL, DEFLECT_MEDIUM, -1, 0, 0, 0};
    MatchTouchToPossession(1);
    StatsStep();
    Dive(3);
    StatsStep();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1);
    EXPECT_EQ(TeamStats[0].saves, 1);

    // A new shot is a new save.
    Kick(6, SHOTINPUT_SHOT);
    StatsStep();
    Dive(3);
    StatsStep();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 2);
    EXPECT_EQ(TeamStats[0].saves, 2);
    EXPECT_LE(TeamStats[0].saves, TeamStats[1].shotsOnGoal);
}

// A defender's deflection of an opponent's ball already going into his goal
// leaves the goal the opponent's, and so does a sliding tackle that knocks it
// on; one that turns a ball going wide, or whose ball was a mate's, is his own
// goal, as is a kick of his own; a later deliberate touch ends it.
constexpr TouchEvent kDeflection{PACT_DEFLECTBALL, DEFLECT_MEDIUM, -1, 0, 0, 0};
constexpr TouchEvent kTackleKnock{PACT_SHOT, SHOTINPUT_SHOT << 16 | SHOT_SLIDINGTACKLE, -1, 0, 0, 0};
constexpr TouchEvent kClearance{PACT_SHOT, SHOTINPUT_SHOT << 16 | SHOT_NORMAL, -1, 0, 0, 0};

TEST_F(StatsTest, AGoalAfterADeflectionIsTheShootersWhenItWasGoingInAnyway) {
    MatchFlow.TeamEnd[0] = 1, MatchFlow.TeamEnd[1] = 0;  // team 0 defends +625
    struct Case {
        const char* what;
        int32_t shooter, exitKind;
        float exitZ;
        bool stopAfter;
        int32_t scorer;
        TouchEvent touch = kDeflection;
    } cases[] = {
        {"going in anyway", 5, BEXIT_STRAIGHT_GOAL, 40.0f, false, 5},
        {"curling in anyway", 5, BEXIT_CURVE_GOAL, -70.0f, false, 5},
        {"going wide", 5, BEXIT_OUT, 120.0f, false, 1},
        {"past the post", 5, BEXIT_STRAIGHT_GOAL, 90.0f, false, 1},
        {"a mate's ball", 2, BEXIT_STRAIGHT_GOAL, 0.0f, false, 1},
        {"stopped after", 5, BEXIT_STRAIGHT_GOAL, 0.0f, true, 1},
        {"knocked on by a sliding tackle", 5, BEXIT_STRAIGHT_GOAL, 40.0f, false, 5, kTackleKnock},
        {"a sliding tackle's knock going wide", 5, BEXIT_OUT, 120.0f, false, 1, kTackleKnock},
        {"kicked in by the defender", 5, BEXIT_STRAIGHT_GOAL, 40.0f, false, 1, kClearance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchPossessionReset();
        MatchFlow.MatchStateCur = MATCH_NORMAL;
        Kick(c.shooter, SHOTINPUT_SHOT);
        Possession.touchedThisFrame = 0;  // the deflection comes a frame later
        Possession.prevBallPathValue = c.exitKind;
        Possession.prevBallPathExit[0] = 625.0f, Possession.prevBallPathExit[1] = 20.0f;
        Possession.prevBallPathExit[2] = c.exitZ;
        FrameTouches.TouchEvents[1] = c.touch;
        MatchTouchToPossession(1);
        EXPECT_EQ(Possession.lastToucher, 1) << "play still sees the deflector";
        Possession.touchedThisFrame = 0;  // what follows comes a frame later
        if (c.stopAfter) Stop(1);
        // A second defender's touch of a ball still going in changes nothing.
        FrameTouches.TouchEvents[2] = TouchEvent{PACT_DEFLECTBALL, DEFLECT_MEDIUM, -1, 0, 0, 0};
        if (c.scorer == 5) MatchTouchToPossession(2);
        const float in[3] = {640.0f, 20.0f, 0.0f};
        ASSERT_TRUE(GoalCheck(1, in));
        EXPECT_EQ(Award.awardedTeam, 1);
        EXPECT_EQ(Award.responsiblePlayer, c.scorer);
        MatchTouchEventsClear();
    }
}

// A shot blocked in the frame it is struck has no way of the frame before:
// the block is judged by the kick's own way, and the kick comes first
// whichever slot blocks it, so play sees the blocker last.
TEST_F(StatsTest, AShotBlockedInItsOwnFrameIsJudgedByTheKicksWay) {
    struct Case {
        const char* what;
        int32_t shooter, blocker;
        float kickExitZ;
        int32_t scorer;
    } cases[] = {
        {"going in, blocked by a lower slot", 5, 1, 30.0f, 5},
        {"going in, blocked by a higher slot", 1, 5, -30.0f, 1},
        {"going wide, blocked by a lower slot", 5, 1, 150.0f, 1},
        {"going wide, blocked by a higher slot", 1, 5, 150.0f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchPossessionReset();
        MatchTouchEventsClear();
        // The blocker's team defends +625.
        const int32_t defending = SlotTeam(c.blocker);
        MatchFlow.TeamEnd[defending] = 1, MatchFlow.TeamEnd[1 - defending] = 0;
        MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
        // The frame before: the shooter held the ball, its old way nowhere.
        Possession.prevBallPathValue = BEXIT_STAYS;
        BallControl.KickExitKind = std::fabs(c.kickExitZ) < 77.5f ? BEXIT_STRAIGHT_GOAL : BEXIT_OUT;
        BallControl.KickExitPoint[0] = 625.0f, BallControl.KickExitPoint[1] = 20.0f;
        BallControl.KickExitPoint[2] = c.kickExitZ;
        FrameTouches.TouchEvents[c.shooter] = TouchEvent{PACT_SHOT, SHOTINPUT_SHOT << 16 | SHOT_NORMAL, -1, 0, 0, 0};
        FrameTouches.TouchEvents[c.blocker] = TouchEvent{PACT_DEFLECTBALL, DEFLECT_MEDIUM, -1, 0, 0, 0};
        MatchRulesFrame();
        EXPECT_EQ(Possession.lastToucher, c.blocker) << "the block comes after the kick";
        const float in[3] = {640.0f, 20.0f, 0.0f};
        ASSERT_TRUE(GoalCheck(1, in));
        EXPECT_EQ(Award.responsiblePlayer, c.scorer);
    }
    MatchTouchEventsClear();
}

TEST_F(StatsTest, GoalsGetScorerEntriesUpToAHundredAndThePerPlaceCount) {
    PeriodClock.MatchClock = GameClock{0, 1, 7, 250};
    MatchFlow.MatchPeriod = 1;
    Goal(1, 6);
    ASSERT_EQ(TeamStats[1].goals, 1);
    const ScorerEntry& e = TeamStats[1].scorers[0];
    EXPECT_EQ(e.footballer, 108);
    EXPECT_EQ(e.goalKind, GOAL_KIND_NORMAL);
    EXPECT_EQ(e.time.seconds, 7);
    EXPECT_EQ(e.period, 1);
    EXPECT_EQ(MatchScorers[8].goals, 1);
    // An own goal: the scorer's own goals, not his place's goals.
    Goal(1, 2);
    EXPECT_EQ(TeamStats[1].scorers[1].goalKind, GOAL_KIND_OWN);
    EXPECT_EQ(TeamStats[1].scorers[1].footballer, 102);
    EXPECT_EQ(Player(2)[PSTAT_OWN_GOALS], 1);
    EXPECT_EQ(Player(2)[PSTAT_GOALS], 0);
    EXPECT_EQ(MatchScorers[2].goals, 0);
    // A penalty.
    Possession.stateAtKick = MATCH_PENALTY;
    Possession.lastKicker = 4;
    Goal(1, 4);
    EXPECT_EQ(TeamStats[1].scorers[2].goalKind, GOAL_KIND_PENALTY);
    // Goals past the hundredth are counted with no entry.
    TeamStats[1].goals = 99;
    Goal(1, 5);
    EXPECT_EQ(TeamStats[1].scorers[99].footballer, 107);
    const TeamStatsRecord before = TeamStats[1];
    Goal(1, 6);
    EXPECT_EQ(TeamStats[1].goals, 101);
    EXPECT_EQ(std::memcmp(TeamStats[1].scorers, before.scorers, sizeof before.scorers), 0);
    EXPECT_EQ(TeamStats[1].playerStats, before.playerStats) << "nothing written past the entries";
    EXPECT_EQ(MatchScorers[8].goals, 2);
}

TEST_F(StatsTest, PassesStolenBallsAndAssists) {
    // A pass received by a team-mate.
    Kick(0, SHOTINPUT_PASS);
    StatsStep();
    Stop(1);
    StatsStep();
    EXPECT_EQ(TeamStats[0].passes, 1);
    EXPECT_EQ(TeamStats[0].passesOK, 1);
    EXPECT_EQ(Player(0)[PSTAT_PASSES], 1);
    EXPECT_EQ(Player(0)[PSTAT_PASSES_OK], 1);
    // Played on first time with a volley: the volleyer's passer is credited.
    Kick(1, SHOTINPUT_PASS);
    StatsStep();
    Kick(2, SHOTINPUT_PASS, SHOT_VOLLEY);
    StatsStep();
    EXPECT_EQ(TeamStats[0].passesOK, 2);
    EXPECT_EQ(Player(1)[PSTAT_PASSES_OK], 1);
    // Intercepted: a pass, and a ball stolen by the other team.
    FrameTouches.TouchEvents[5] = TouchEvent{PACT_INTERCEPTBALL, PLSTOP_BALL_FOOT, -1, 0, 1, 0};
    MatchTouchToPossession(5);
    StatsStep();
    EXPECT_EQ(TeamStats[0].passes, 3);
    EXPECT_EQ(TeamStats[0].passesOK, 2);
    EXPECT_EQ(TeamStats[1].stolenBalls, 1);
    EXPECT_EQ(Player(5)[PSTAT_STOLEN_BALLS], 1);
    // A shot that is stopped is no pass.
    Kick(5, SHOTINPUT_SHOT);
    StatsStep();
    Stop(2);
    StatsStep();
    EXPECT_EQ(TeamStats[1].passes, 0);
    // A tackle that wins the ball.
    FrameTouches.TouchEvents[6] = TouchEvent{PACT_CONTACT, (CONTACT_TACKLE << 16) | CONTACTTYPE_LIGHT, 2, 1, 1, 0};
    StatsStep();
    EXPECT_EQ(TeamStats[1].stolenBalls, 2);
    // An assist: the last pass before the goal, from a team-mate.
    Kick(4, SHOTINPUT_PASS);
    StatsStep();
    Kick(6, SHOTINPUT_SHOT, SHOT_NORMAL);
    StatsStep();
    Goal(1, 6);
    EXPECT_EQ(TeamStats[1].assists, 1);
    EXPECT_EQ(Player(4)[PSTAT_ASSISTS], 1);
    // None for an own goal, or from an opponent's pass.
    Kick(4, SHOTINPUT_PASS);
    StatsStep();
    Kick(2, SHOTINPUT_PASS, SHOT_NORMAL);
    StatsStep();
    Goal(1, 2);
    Kick(0, SHOTINPUT_PASS);
    StatsStep();
    Kick(6, SHOTINPUT_SHOT, SHOT_NORMAL);
    StatsStep();
    Goal(1, 6);
    EXPECT_EQ(TeamStats[1].assists, 1);
}

TEST_F(StatsTest, SetPiecesFoulsAndTheShootOut) {
    const struct {
        const char* what;
        uint32_t state;
        int32_t period;
        int32_t freeKicks, penalties, corners, fouls;
    } cases[] = {
        {"free kick", MATCH_FREE_KICK, 0, 1, 0, 0, 1},
        {"penalty", MATCH_PENALTY, 1, 0, 1, 0, 1},
        {"shoot-out attempt", MATCH_PENALTY, MATCH_PERIOD_SHOOTOUT, 0, 0, 0, 0},
        {"corner", MATCH_CORNER_KICK, 0, 0, 0, 1, 0},
        {"goal kick", MATCH_GOAL_KICK, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        StatsReset();
        LineupReset();
        for (int k = 0; k < NUM_LINEUP_PLACES; ++k) Lineup.PlayerIndex[k] = 100 + k;
        MatchFlow.MatchPeriod = c.period;
        MatchFlow.MatchStatePrev = MATCH_REFEREE_FOUL;
        MatchFlow.MatchStateCur = c.state;
        Award.awardedTeam = 1;
        Award.responsiblePlayer = 2;
        StatsFrame();
        EXPECT_EQ(TeamStats[1].freeKicks, c.freeKicks) << c.what;
        EXPECT_EQ(TeamStats[1].penaltyKicks, c.penalties) << c.what;
        EXPECT_EQ(TeamStats[1].cornerKicks, c.corners) << c.what;
        EXPECT_EQ(TeamStats[0].fouls, c.fouls) << c.what;
        EXPECT_EQ(Player(2)[PSTAT_FOULS], c.fouls) << c.what;
    }
    // A shoot-out goal counts.
    StatsReset();
    MatchFlow.MatchPeriod = MATCH_PERIOD_SHOOTOUT;
    Possession.stateAtKick = MATCH_PENALTY;
    Possession.lastKicker = 1;
    Goal(0, 1);
    EXPECT_EQ(TeamStats[0].goals, 1);
    EXPECT_EQ(TeamStats[0].scorers[0].goalKind, GOAL_KIND_SHOOTOUT);
    // A ball over the line inside the goal mouth, no goal, is a shot.
    StatsReset();
    MatchFlow.MatchPeriod = 0;
    Possession.lastToucher = 5;
    Possession.shotCounted = 0;
    Award.restartSpot[0] = 625.0f, Award.restartSpot[1] = 30.0f, Award.restartSpot[2] = 10.0f;
    MatchFlow.MatchStatePrev = MATCH_BALL_OUT;
    MatchFlow.MatchStateCur = MATCH_CORNER_KICK;
    Award.awardedTeam = 1;
    StatsFrame();
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 1);
}

TEST_F(StatsTest, NoSlotCreditsNobodyAndAFootballerOffTheTableIsNotCounted) {
    // No last toucher: a shot on goal of nobody.
    Possession.lastToucher = -1;
    const float post[3] = {-625.0f, 30.0f, 40.0f};
    ShotOnGoal(post, -1);
    EXPECT_EQ(TeamStats[0].shotsOnGoal + TeamStats[1].shotsOnGoal, 0);
    EXPECT_EQ(Player(0)[PSTAT_SHOTS_ON_GOAL], 0);
    // No last kicker: nobody attacks.
    BallControl.BallOwner = -1;
    Possession.lastKicker = -1;
    SetBall(-300, 5.5f, 0, -300, 5.5f, 0);
    OffensiveTime();
    EXPECT_EQ(TeamStats[0].offensiveTime.milliseconds + TeamStats[1].offensiveTime.milliseconds, 0u);
    // No offender: nobody's foul.
    Award.responsiblePlayer = -1;
    FoulStats();
    EXPECT_EQ(TeamStats[0].fouls + TeamStats[1].fouls, 0);
    EXPECT_EQ(Player(0)[PSTAT_FOULS], 0);

    // The team counts, the footballer off the table does not.
    const std::array<int32_t, 3> bad = {-1, NUM_PLAYER_RECORDS, 100000};
    for (int32_t row : bad) {
        Lineup.PlayerIndex[1] = row;
        PlatDebugClear();
        Award.responsiblePlayer = 1;
        FoulStats();
        EXPECT_NE(PlatDebugCapture().find("not counted"), std::string::npos) << row;
    }
    EXPECT_EQ(TeamStats[0].fouls, 3);
    PlayerBodies[2].Footballer = 40;  // no line-up place
    Award.responsiblePlayer = 2;
    FoulStats();
    EXPECT_EQ(TeamStats[0].fouls, 4);
    int32_t total = 0;
    for (const auto& row : Lineup.PlayerStats)
        for (int32_t v : row) total += v;
    EXPECT_EQ(total, 0);
}

TEST_F(StatsTest, AttackingTimeIsTheOwnersInTheOtherHalfOrElseTheLastKickers) {
    // Team 0 defends +625: its attacking half is x <= 0.
    BallControl.BallOwner = 1;
    Place(1, -10.0f, 0.0f);
    OffensiveTime();
    BallControl.BallOwner = 5;
    Place(5, -10.0f, 0.0f);  // in his own half
    OffensiveTime();
    BallControl.BallOwner = -1;
    Possession.lastKicker = 5;
    SetBall(100, 5.5f, 0, 100, 5.5f, 0);
    OffensiveTime();
    FrameMs = 16.6f;  // rounded to 17
    OffensiveTime();
    EXPECT_EQ(TeamStats[0].offensiveTime.milliseconds, 20u);
    EXPECT_EQ(TeamStats[1].offensiveTime.milliseconds, 37u);
    EXPECT_TRUE(HalfOfTeam0(std::array<float, 3>{1, 0, 0}.data()));
    EXPECT_FALSE(HalfOfTeam0(std::array<float, 3>{0, 0, 0}.data()));
}

// A short match played through the rules' own entry points, frame by frame:
// a goal after a save, a foul, a corner. The counts are the hand count.
TEST_F(StatsTest, AShortMatchEndsWithTheHandCount) {
    MatchSetup setup = FreshMatchSetup();
    setup.options.referee = 0;  // no referee
    StartMatch(setup);
    ASSERT_EQ(MatchSettings.refereeLevel, REFEREE_NONE);
    LineupReset();
    for (int k = 0; k < NUM_LINEUP_PLACES; ++k) Lineup.PlayerIndex[k] = 100 + k;
    MatchFlow.MatchStateCur = MatchFlow.MatchStatePrev = MATCH_NORMAL;
    MatchFlow.MatchStateNextSet = 0;
    MatchFlow.MatchPeriod = 0;
    MatchFlow.PlayActive = MatchFlow.PlayRunning = 1;
    for (int s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        PlayerFrame.PlayerMatches[s].state = PS_STAND;
        PlayerRules[s].lastState = PS_STAND;
        Place(s, (s < 4 ? 1.0f : -1.0f) * (100.0f + 50.0f * float(s % 4)), float(s % 4) * 60.0f - 90.0f);
    }
    Ball.state = 3;
    SetBall(0, 5.5f, 0, 0, 5.5f, 0);
    BallMotePath.exitKind = BEXIT_STRAIGHT_GOAL;  // the shot is on its way to goal
    // Each frame: the touches the players made, then the rules.
    auto frame = [](std::initializer_list<std::pair<int, TouchEvent>> touches) {
        for (const auto& [slot, e] : touches) FrameTouches.TouchEvents[slot] = e;
        ViewerHeadlessFrame();
        MatchFrame();
    };
    const TouchEvent pass{PACT_SHOT, (SHOTINPUT_PASS << 16) | SHOT_NORMAL, -1, 0, 0, 0};
    const TouchEvent shot{PACT_SHOT, (SHOTINPUT_SHOT << 16) | SHOT_NORMAL, -1, 0, 0, 0};
    const TouchEvent stop{PACT_STOPBALL, PLSTOP_BALL_FOOT, -1, 0, 1, 0};
    const TouchEvent dive{PACT_DIVE, GOALKEEPER_MEDIUM_DIVE << 16, -1, 0, 0, 0};

    // Team 1 passes 4 -> 5, 5 shoots, keeper 3 saves it; it goes out over
    // his line: a corner for team 1.
    frame({{4, pass}});
    frame({{5, stop}});
    frame({{5, shot}});
    frame({{3, dive}});
    SetBall(630, 60, 200, 620, 60, 190);
    frame({});
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_BALL_OUT);
    ASSERT_EQ(MatchFlow.MatchStateNext, MATCH_CORNER_KICK);
    MatchFlow.MatchStateCur = MATCH_CORNER_KICK;  // the event is over
    frame({});
    // Play on: 4 passes to 6, whose shot goes into the goal at +625.
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    SetBall(300, 5.5f, 0, 300, 5.5f, 0);
    frame({{4, pass}});
    frame({{6, stop}});
    frame({{6, shot}});
    SetBall(630, 20, 0, 615, 20, 0);
    frame({});
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_GOAL);
    // Play on: 1 brings 6 down with a body check; no referee, but a
    // keeper is always protected: 2 runs into keeper 7.
    MatchFlow.MatchStateCur = MATCH_NORMAL;
    SetBall(0, 5.5f, 0, 0, 5.5f, 0);
    frame({{2, TouchEvent{PACT_CONTACT, (CONTACT_COLLIDE << 16) | CONTACTTYPE_NORMAL, 7, 0, 0, 0}}});
    ASSERT_EQ(MatchFlow.MatchStateCur, MATCH_REFEREE_FOUL);
    MatchFlow.MatchStateCur = MATCH_FREE_KICK;
    frame({});

    EXPECT_EQ(TeamStats[1].goals, 1);
    EXPECT_EQ(TeamStats[1].shotsOnGoal, 2) << "the saved shot and the goal";
    EXPECT_EQ(TeamStats[0].saves, 1);
    EXPECT_EQ(TeamStats[1].cornerKicks, 1);
    EXPECT_EQ(TeamStats[1].passes, 2);
    EXPECT_EQ(TeamStats[1].passesOK, 2);
    EXPECT_EQ(TeamStats[1].assists, 1);
    EXPECT_EQ(TeamStats[0].fouls, 1);
    EXPECT_EQ(TeamStats[1].freeKicks, 1);
    EXPECT_EQ(TeamStats[0].goals, 0);
    EXPECT_EQ(TeamStats[0].passes + TeamStats[0].shotsOnGoal + TeamStats[0].cornerKicks, 0);
    EXPECT_EQ(TeamStats[1].scorers[0].footballer, 108);
    EXPECT_EQ(Player(4)[PSTAT_PASSES], 2);
    EXPECT_EQ(Player(4)[PSTAT_ASSISTS], 1);
    EXPECT_EQ(Player(5)[PSTAT_SHOTS_ON_GOAL], 1);
    EXPECT_EQ(Player(6)[PSTAT_GOALS], 1);
    EXPECT_EQ(Player(3)[PSTAT_SAVES], 1);
    EXPECT_EQ(Player(3)[PSTAT_GOALS_CONCEDED], 1);
    EXPECT_EQ(Player(2)[PSTAT_FOULS], 1);
    for (int k = 0; k < NUM_LINEUP_PLACES; ++k) EXPECT_EQ(MatchScorers[k].goals, k == 8 ? 1 : 0) << k;
}

}  // namespace
