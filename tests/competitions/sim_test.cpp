// Simulated results: the draw tables, the bands and classes, the score range
// and draw order, and the record's own tables.
#include <cstdlib>
#include <map>

#include "comp_fixture.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/match_sim.h"
#include "engine/settings.h"
#include "frontend/team_select_util.h"
#include "support/testutil.h"

// The value of each accepted m and how many m give it, for the six ranges
// the simulation uses.
TEST_F(CompTest, RandomRangeValuesPerAcceptedDraw) {
    struct Case {
        int32_t lo, hi;
        std::map<int32_t, int32_t> counts;
    };
    const Case cases[] = {{0, 1, {{1, 1}}},         {1, 2, {{1, 1}, {2, 2}}}, {2, 3, {{2, 2}, {3, 3}}},
                          {3, 4, {{3, 3}, {4, 4}}}, {4, 6, {{5, 8}, {6, 3}}}, {6, 8, {{7, 11}, {8, 4}}}};
    for (const Case& c : cases) {
        std::map<int32_t, int32_t> got;
        for (int32_t m = c.hi; m < 3 * c.hi; ++m) {
            int32_t v = RandomRangeValue(c.lo, c.hi, m);
            if (v >= 0) ++got[v];
        }
        EXPECT_EQ(got, c.counts) << c.lo << "-" << c.hi;
        for (int i = 0; i < 200; ++i) {
            int32_t v = RandomRange(c.lo, c.hi);
            EXPECT_TRUE(c.counts.count(v)) << v;
        }
    }
}

// An edge falls into the higher band and the higher class; b gives its goal
// bounds.
TEST_F(CompTest, BandsClassesAndGoalBounds) {
    const struct {
        float d;
        int32_t lo, hi;
    } bands[] = {{-500.0f, 0, 1}, {99.99f, 0, 1},  {100.0f, 1, 2}, {249.99f, 1, 2}, {250.0f, 2, 3}, {449.99f, 2, 3},
                 {450.0f, 3, 4},  {649.99f, 3, 4}, {650.0f, 4, 6}, {849.99f, 4, 6}, {850.0f, 6, 8}, {5000.0f, 6, 8}};
    for (const auto& b : bands) {
        int32_t lo, hi;
        GoalsBand(b.d, &lo, &hi);
        EXPECT_EQ(lo, b.lo) << b.d;
        EXPECT_EQ(hi, b.hi) << b.d;
    }
    EXPECT_EQ(StrengthClass(2449.99f), 1);
    EXPECT_EQ(StrengthClass(2450.0f), 2);
    EXPECT_EQ(StrengthClass(2619.99f), 2);
    EXPECT_EQ(StrengthClass(2620.0f), 3);
    const int32_t bounds[][2] = {{1, 2}, {1, 4}, {2, 5}, {3, 7}, {3, 8}, {4, 9}, {4, 11}, {5, 12}, {6, 14}, {6, 15}};
    for (int32_t b = 2; b <= 11; ++b) {
        int32_t lower, upper;
        GoalsBounds(float(b), &lower, &upper);
        EXPECT_EQ(lower, bounds[b - 2][0]) << b;
        EXPECT_EQ(upper, bounds[b - 2][1]) << b;
    }
    const uint32_t totals[9] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    EXPECT_FLOAT_EQ(TeamStrengthWeighted(totals), 100 + 300 + 300 + 320 + 500 + 600 + 700 + 800 + 1350);
    EXPECT_FLOAT_EQ(AttackScore(totals), 300 + 600 + 700 + 800);
    EXPECT_FLOAT_EQ(DefenceScore(totals), 700 + 800 + 900);
}

// Over many seeded matches every score lies in 1-15; a weak side without an
// attack margin scores 1 or 2.
TEST_F(CompTest, SimulatedGoalsStayInRange) {
    CompTeamEntry list[32];
    Entries(list, 32);
    CupTourNew(FixtureTable, 32, 0, list);
    for (int i = 0; i < 10000; ++i) {
        uint32_t h = uint32_t(i % 35), a = uint32_t((i * 7 + 3) % 35);
        ASSERT_EQ(CupMatchSimulate(h, a), 1);
        ASSERT_TRUE(SimGoalsHome >= 1 && SimGoalsHome <= 15) << SimGoalsHome;
        ASSERT_TRUE(SimGoalsAway >= 1 && SimGoalsAway <= 15) << SimGoalsAway;
    }
    for (int i = 0; i < 1000; ++i) {
        int32_t g = GoalsDraw(1000.0f, 500.0f, 450.0f);
        ASSERT_TRUE(g == 1 || g == 2) << g;
    }
}

// The home side's goals are drawn first, from its strength and attack against
// the away defence; the totals are the squads' sums.
TEST_F(CompTest, SimulationDrawsTheHomeSideFirst) {
    CompTeamEntry list[4];
    Entries(list, 4);
    CupTourNew(FixtureTable, 4, 0, list);
    GameSrand(77);
    CupMatchSimulate(30, 2);
    uint32_t home[9], away[9];
    for (int32_t k = 1; k <= 9; ++k) {
        home[k - 1] = TeamAttributeTotal(CupTourRecord.Teams[30], CupTourRecord.Players, k);
        away[k - 1] = TeamAttributeTotal(CupTourRecord.Teams[2], CupTourRecord.Players, k);
        EXPECT_EQ(SimTotalsHome[k - 1], home[k - 1]);
        EXPECT_EQ(SimTotalsAway[k - 1], away[k - 1]);
    }
    uint32_t expect = 0;
    for (int p = 0; p < 6; ++p) expect += TeamTables.PlayerTable[180 + p].skills[0];
    EXPECT_EQ(home[0], expect);
    GameSrand(77);
    int32_t h = GoalsDraw(TeamStrengthWeighted(home), AttackScore(home), DefenceScore(away));
    int32_t a = GoalsDraw(TeamStrengthWeighted(away), AttackScore(away), DefenceScore(home));
    EXPECT_EQ(SimGoalsHome, h);
    EXPECT_EQ(SimGoalsAway, a);
    EXPECT_GT(h, a);  // the strongest squad against a weak one
}

// Each member reads its own record's copies: editing the live tables after
// creation changes no result.
TEST_F(CompTest, SimulationReadsTheRecordCopies) {
    CompTeamEntry list[4];
    Entries(list, 4);
    CupTourNew(FixtureTable, 4, 0, list);
    std::memcpy(LeagueRecord.Players, TeamTables.PlayerTable, sizeof TeamTables.PlayerTable);
    std::memcpy(LeagueRecord.Teams, TeamTables.TeamTable, sizeof TeamTables.TeamTable);
    std::memcpy(WorldCupRecord.Players, TeamTables.PlayerTable, sizeof TeamTables.PlayerTable);
    std::memcpy(WorldCupRecord.Teams, TeamTables.TeamTable, sizeof TeamTables.TeamTable);
    int32_t (*members[])(uint32_t, uint32_t) = {LeagueMatchSimulate, CupMatchSimulate, WorldCupMatchSimulate};
    int32_t before[3][2];
    for (int i = 0; i < 3; ++i) {
        GameSrand(5);
        members[i](1, 34);
        before[i][0] = SimGoalsHome, before[i][1] = SimGoalsAway;
    }
    for (auto& p : TeamTables.PlayerTable) std::memset(p.skills, 0, sizeof p.skills);
    for (auto& t : TeamTables.TeamTable) t.squad[0] = 0;
    for (int i = 0; i < 3; ++i) {
        GameSrand(5);
        members[i](1, 34);
        EXPECT_EQ(SimGoalsHome, before[i][0]);
        EXPECT_EQ(SimGoalsAway, before[i][1]);
    }
}

// A team or squad slot outside its table is a range report, never a read
// past the tables.
TEST_F(CompTest, SimulationRangeReports) {
    EXPECT_NE(CatchFatal([] { LeagueMatchSimulate(35, 0); }).find("Range Error"), std::string::npos);
    EXPECT_NE(CatchFatal([] { WorldCupMatchSimulate(0, 0xFFFFFFFFu); }).find("Range Error"), std::string::npos);
    CupTourRecord.Teams[3].squad[4] = 218;
    EXPECT_NE(CatchFatal([] { CupMatchSimulate(3, 0); }).find("Range Error"), std::string::npos);
    CupTourRecord.Teams[3].squad[4] = -1;
    EXPECT_NE(CatchFatal([] { CupMatchSimulate(0, 3); }).find("Range Error"), std::string::npos);
}

// The generated databases give the simulation teams of every strength class,
// so computer results differ between weak, middling and strong sides.
TEST(GeneratedDatabases, TeamsFallInEveryStrengthClass) {
    TempDir dir;
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    char savedRoot[sizeof DataRoot];
    std::snprintf(savedRoot, sizeof savedRoot, "%s", DataRoot);
    std::snprintf(DataRoot, sizeof DataRoot, "%s/tree", dir.path().c_str());
    DbTablesReset();
    PlayerDbLoad();
    TeamDbLoad();
    int32_t perClass[4] = {};
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        uint32_t totals[SIM_ATTRIBUTES];
        for (int32_t k = 1; k <= SIM_ATTRIBUTES; ++k)
            totals[k - 1] = TeamAttributeTotal(TeamTables.TeamTable[t], TeamTables.PlayerTable, k);
        ++perClass[StrengthClass(TeamStrengthWeighted(totals))];
    }
    DbTablesReset();
    std::snprintf(DataRoot, sizeof DataRoot, "%s", savedRoot);
    EXPECT_GE(perClass[1], 3);
    EXPECT_GE(perClass[2], 3);
    EXPECT_GE(perClass[3], 1);
}
