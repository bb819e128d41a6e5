// The footballer skill model and the team geometry queries.
#include <cmath>

#include "match/match_fixture.h"
#include "match/match_internal.h"
#include "match/teamquery.h"

namespace {

// The skill option a match is started with gives its level, hard flag and
// tuning.
TEST_F(MatchTest, OptionGivesLevelHardFlagAndTuning) {
    struct Case {
        int32_t option, level, hard;
        float a, b, c, d, e;
        int32_t threshold;
    } cases[] = {
        {0, 0, 0, 8, 4, 7, 0.2f, 0.7f, 0},
        {1, 1, 0, 6, 2, 5, 0.3f, 0.5f, 30},
        {2, 0, 1, 10, 4, 7, 0.1f, 1.0f, 0},
        {0x101, 1, 0, 6, 2, 5, 0.3f, 0.5f, 30},  // only the low byte counts
    };
    for (const Case& c : cases) {
        MatchSetup setup = FreshMatchSetup();
        setup.options.skillLevel = c.option;
        StartMatch(setup);
        EXPECT_EQ(Skills.SkillLevel, c.level) << c.option;
        EXPECT_EQ(Skills.SkillHard, c.hard) << c.option;
        EXPECT_EQ(Skills.SkillTuneA, c.a) << c.option;
        EXPECT_EQ(Skills.SkillTuneB, c.b) << c.option;
        EXPECT_EQ(Skills.SkillTuneC, c.c) << c.option;
        EXPECT_EQ(Skills.SkillTuneD, c.d) << c.option;
        EXPECT_EQ(Skills.SkillTuneE, c.e) << c.option;
        EXPECT_EQ(FootballerParamsTable[0].levelThreshold, c.threshold) << c.option;
        EXPECT_EQ(FootballerParamsTable[0].rolledFlag, 1u);
    }
}

TEST_F(MatchTest, ParametersFromAttributes) {
    FootballerProfile& p = Footballers.Profiles[2];
    p.Skill[1] = 95;  // level 0 plays it as 76
    p.Skill[5] = 60;
    p.Skill[6] = 90;
    p.Skill[7] = 80;
    p.Skill[2] = 82;
    p.Skill[4] = 84;
    Footballers.Profiles[3].Skill[1] = 69;
    Footballers.Profiles[4].Skill[5] = 100;
    SkillInit();
    const FootballerParams& f = FootballerParamsTable[2];
    EXPECT_FLOAT_EQ(f.reachSqNear, (0.76f * 93) * (0.76f * 93));
    EXPECT_FLOAT_EQ(f.reachSqFar, (0.76f * 140) * (0.76f * 140));
    EXPECT_FLOAT_EQ(f.reactMs, 300.0f);
    EXPECT_EQ(f.baseScatter, 38.75f);
    EXPECT_EQ(f.pctLow, 3);
    EXPECT_EQ(f.pctMid, 91);
    EXPECT_EQ(f.pctHigh, 6);
    EXPECT_EQ(f.outcomeTableA[0], 40);
    EXPECT_EQ(f.outcomeTableB[2], 20);
    EXPECT_EQ(f.bonusQuarter, 0u) << "80 scaled to 64 is below 75";
    EXPECT_EQ(f.attr7Limit, 90);
    EXPECT_FLOAT_EQ(f.outcomeFactor, 0.82f);
    EXPECT_EQ(f.rollThreshold, 100);
    EXPECT_EQ(f.rollOk, 72);  // nearest(90 x 0.8)
    EXPECT_EQ(f.rollHalf, 0);
    EXPECT_EQ(FootballerParamsTable[3].reachSqNear, 0.0f);
    EXPECT_EQ(FootballerParamsTable[3].reachSqFar, 0.0f);
    EXPECT_EQ(FootballerParamsTable[3].reactMs, 500.0f);
    EXPECT_FLOAT_EQ(FootballerParamsTable[4].baseScatter, 23.25f);
    EXPECT_EQ(FootballerParamsTable[4].pctHigh, 60);
    // The default 75: rolls at level 1.
    MatchStarted.options.skillLevel = 1;
    SkillInit();
    EXPECT_EQ(FootballerParamsTable[0].rollOk, 68);  // nearest(75 x 0.9)
    EXPECT_EQ(FootballerParamsTable[0].rollHalf, 4);
    EXPECT_EQ(FootballerParamsTable[0].outcomeFactor, 0.75f);
    EXPECT_EQ(FootballerParamsTable[0].attr7Limit, 82);
    EXPECT_EQ(FootballerParamsTable[0].bonusQuarter, 18u);
    EXPECT_EQ(FootballerParamsTable[0].bonusHalf, 37u);
}

TEST_F(MatchTest, AttributesAboveOneHundredCountAsOneHundred) {
    Footballers.Profiles[1].Skill[1] = 250;
    Footballers.Profiles[1].Skill[5] = 255;
    MatchStarted.options.skillLevel = 1;
    SkillInit();
    EXPECT_EQ(SkillAttribute(1, 1), 100);
    EXPECT_EQ(FootballerParamsTable[1].reactMs, 0.0f);
    EXPECT_FLOAT_EQ(FootballerParamsTable[1].baseScatter, 23.25f);
}

TEST_F(MatchTest, ScatterGrowsTowardsTheOwnGoal) {
    SkillInit();
    const float base = FootballerParamsTable[0].baseScatter;
    MatchFlow.TeamEnd[0] = 0;  // team 0 attacks +x
    // At p = 0.66 exactly the raised formula gives the base.
    EXPECT_FLOAT_EQ(SkillFieldFactor(0, 412.5f), base * 0.7f);
    EXPECT_EQ(SkillFieldFactor(0, 500.0f), base);
    EXPECT_FLOAT_EQ(SkillFieldFactor(0, -625.0f), base * ((0.66f + 1.0f) * 6.0f / 1.66f + 1.0f) * 0.7f);
    // The other end for a team that defends +625.
    MatchFlow.TeamEnd[0] = 1;
    EXPECT_EQ(SkillFieldFactor(0, -500.0f), base);
    // Per frame: a signed, seeded scatter within half the factor.
    Place(0, 625.0f, 0);
    GameSrand(5);
    SkillFieldUpdate();
    const float first = FootballerParamsTable[0].fieldFactor;
    const float limit = base * ((0.66f + 1.0f) * 6.0f / 1.66f + 1.0f) * 0.5f;
    EXPECT_LE(std::fabs(first), limit);
    EXPECT_FLOAT_EQ(FootballerParamsTable[0].fieldFactorSmall, base * ((0.66f + 1.0f) * 6.0f / 1.66f + 1.0f) * 0.7f);
    GameSrand(5);
    SkillFieldUpdate();
    EXPECT_EQ(FootballerParamsTable[0].fieldFactor, first);
}

TEST_F(MatchTest, RollsDrawOnceAgainstTheirLimits) {
    SkillInit();
    // Limits of the duels with every attribute 75.
    struct Case {
        int draws;
        std::function<bool()> roll;
        int32_t limit;
    } cases[] = {
        {1, [] { return SkillTackleWins(0, 4); }, 75},
        {1, [] { return SkillTackleResists(0, 4); }, 75},
        {1, [] { return SkillDuelWins(1, 5); }, 75},
        {1, [] { return SkillKeepsFeet(2); }, 45},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed < 40; ++seed) {
            GameSrand(seed);
            const int32_t r = GameRand() % 100;
            GameSrand(seed);
            EXPECT_EQ(c.roll(), r < c.limit) << seed;
            GameSrand(seed);
            GameRand();
            const int32_t next = GameRand();
            GameSrand(seed);
            c.roll();
            EXPECT_EQ(GameRand(), next) << "one draw";
        }
    }
    // Computer against computer, a weak tackler is capped at 15 or 30.
    Footballers.Profiles[0].Skill[6] = 40;
    int wins = 0;
    GameSrand(9);
    for (int i = 0; i < 1000; ++i) wins += SkillTackleWins(0, 4);
    EXPECT_LT(wins, 220);
    PlayerFrame.SlotChannel[0] = 0;  // with a human the plain limit 40 applies
    wins = 0;
    GameSrand(9);
    for (int i = 0; i < 1000; ++i) wins += SkillTackleWins(0, 4);
    EXPECT_GT(wins, 300);
    // The factor roll: 1.0 below rollOk, 0.5 in the next band, else the outcome factor.
    FootballerParams& p = FootballerParamsTable[1];
    p.rollOk = 30;
    p.rollHalf = 20;
    p.outcomeFactor = 0.6f;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        GameSrand(seed);
        const float f = SkillRollFactor(1);
        const float want = PlayerWords.SkillRollValue < 30 ? 1.0f : (PlayerWords.SkillRollValue < 50 ? 0.5f : 0.6f);
        EXPECT_EQ(f, want) << PlayerWords.SkillRollValue;
    }
    p.rollThreshold = 0;
    SkillRollFlag(1);
    EXPECT_EQ(p.rolledFlag, 0u);
    p.rollThreshold = 100;
    SkillRollFlag(1);
    EXPECT_EQ(p.rolledFlag, 1u);
}

TEST_F(MatchTest, BodyWithoutFootballerIsReported) {
    SkillInit();
    PlayerBodies[6].Footballer = -1;
    EXPECT_NE(Fatal([] { SkillFieldUpdate(); }).find("Range Error"), std::string::npos);
    PlayerBodies[6].Footballer = 12;
    EXPECT_NE(Fatal([] { SkillKeepsFeet(6); }).find("Range Error"), std::string::npos);
}

TEST_F(MatchTest, NearestAndFarthestMates) {
    Place(0, 0, 0);
    Place(1, 1250, 0);  // exactly 1250: not near
    Place(2, 0, 1300);
    Place(3, 0, -1249);  // the keeper counts as a mate
    Place(4, 1, 1);
    EXPECT_EQ(TeamNearestMate(0), 3);
    EXPECT_EQ(TeamNearestOutfieldMate(0), -1);
    EXPECT_EQ(TeamFarthestMate(0), 2);
    Place(3, 0, -1250);
    EXPECT_EQ(TeamNearestMate(0), -1);
    // Ties keep the earlier slot; the farthest needs to be strictly farther.
    Place(1, 10, 0);
    Place(2, -10, 0);
    Place(3, 0, 10);
    EXPECT_EQ(TeamNearestMate(0), 1);
    EXPECT_EQ(TeamFarthestMate(0), 1);
    EXPECT_NE(Fatal([] { TeamNearestMate(8); }).find("Range Error"), std::string::npos);
}

TEST_F(MatchTest, MateInDirection) {
    constexpr float kPi = 3.14159265f;
    Place(4, 0, 0);
    // Both mates outside the pi/8 cone: the smaller angle wins, however far.
    Place(5, 3000, 2000);  // bearing about 0.98 from +z
    Place(6, -100, 100);   // bearing -pi/4
    EXPECT_EQ(TeamMateInDirection(4, kPi / 2), 5);
    EXPECT_EQ(TeamMateInDirection(4, -kPi / 2), 6);
    // One inside the cone and near: he wins even when the other came first.
    Place(6, 100, 10);
    EXPECT_EQ(TeamMateInDirection(4, kPi / 2), 6);
    // Inside the cone but beyond 1250: the earlier angle choice stays.
    Place(5, -200, 0);
    Place(6, 2000, 0);
    EXPECT_EQ(TeamMateInDirection(4, kPi / 2), 5);
    // The keeper is never chosen.
    Place(7, 50, 0);
    EXPECT_NE(TeamMateInDirection(4, kPi / 2), 7);
}

TEST_F(MatchTest, NearestOpponentByTheLargerAxis) {
    Place(1, 0, 0);
    Place(4, 1000, 1000);
    Place(5, 1300, 0);
    Place(6, 0, 1250);
    Place(7, -2000, 0);
    int32_t d = 0;
    EXPECT_EQ(TeamNearestOpponent(1, &d), 4);
    EXPECT_EQ(d, 1000);
    Place(4, 1250, 3);
    EXPECT_EQ(TeamNearestOpponent(1, &d), -1);
    EXPECT_EQ(d, 1250);
    Place(4, 10.7f, -3);
    EXPECT_EQ(TeamNearestOpponent(1, &d), 4);
    EXPECT_EQ(d, 10);
}

TEST_F(MatchTest, FacingTests) {
    constexpr float kPi = 3.14159265f;
    Place(0, 0, 0);
    Place(4, 0, 100, 0.0f);  // b faces +z, away from a
    EXPECT_TRUE(PlayerFacesPlayer(0, 4));
    PlayerBodies[4].Rec.Heading = kPi;
    EXPECT_FALSE(PlayerFacesPlayer(0, 4));
    EXPECT_FLOAT_EQ(PlayerSecondDistSq(0, 4), 10000.0f);
    MatchFlow.TeamEnd[0] = 1;
    MatchFlow.TeamEnd[1] = 0;
    PlayerBodies[0].Rec.Heading = -1.0f;
    EXPECT_TRUE(PlayerFacesOwnEnd(0));
    PlayerBodies[0].Rec.Heading = 1.0f;
    EXPECT_FALSE(PlayerFacesOwnEnd(0));
    PlayerBodies[0].Rec.Heading = 1.0f + 2 * kPi * 3;  // wrapped first
    EXPECT_FALSE(PlayerFacesOwnEnd(0));
}

}  // namespace
