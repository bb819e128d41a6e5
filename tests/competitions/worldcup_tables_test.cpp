// The world cup's group tables and scorer table.
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "comp_fixture.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_tables.h"
#include "rules/stats.h"

class WorldCupTablesTest : public CompTest {
protected:
    // 32 computer teams 0 ... 31 drawn into groups (names TEAM00 ...).
    void SetUp() override {
        CompTest::SetUp();
        ASSERT_EQ(FixtureScheduleBuildB(4), 1);
        CompTeamEntry list[32];
        Entries(list, 32);
        WorldCupNew(FixtureTable, 32, 0, list);
        StatsReset();
        MatchLeftEarly = 0;
    }
    static const StandingRow& Row(int32_t g, int32_t slot) { return WorldCupRecord.Standings[g][slot]; }
    static int32_t TeamOf(int32_t g, int32_t slot) { return WorldCupRecord.GroupTeams[4 * g + slot].team; }
    // The group's fixture row between two slots.
    static FixtureRow& Meeting(int32_t g, int32_t a, int32_t b) {
        for (FixtureRow& row : WorldCupRecord.GroupFixtures[g])
            if ((row.home == 4 * g + a && row.away == 4 * g + b) || (row.home == 4 * g + b && row.away == 4 * g + a))
                return row;
        ADD_FAILURE() << "no meeting";
        return WorldCupRecord.GroupFixtures[g][6];
    }
    static void CheckRowsHome() {
        for (int32_t g = 0; g < 8; ++g)
            for (int32_t i = 0; i < 4; ++i) {
                EXPECT_EQ(Row(g, i).homeSlot, i);
                EXPECT_EQ(Row(g, i).slot, i);
                EXPECT_EQ(StandingsFindRank(Row(g, i).rank, g), i);
            }
    }
};

TEST_F(WorldCupTablesTest, StandingsWhileRunningAndDone) {
    // No result: name order (team numbers), shades 0, teams filled in.
    WorldCupSortStandings();
    for (int32_t g = 0; g < 8; ++g)
        for (int32_t i = 0; i < 4; ++i) {
            int32_t below = 0;
            for (int32_t j = 0; j < 4; ++j) below += TeamOf(g, j) < TeamOf(g, i);
            EXPECT_EQ(Row(g, i).rank, below);
            EXPECT_EQ(Row(g, i).shade, 0);
            EXPECT_EQ(Row(g, i).team, TeamOf(g, i));
        }
    CheckRowsHome();
    EXPECT_EQ(StandingsFindRank(4, 0), -1);

    // A 2-2 draw.
    WorldCupAddGroupResult(3, 12, 13, 2, 2);
    for (int32_t s : {0, 1}) {
        EXPECT_EQ(Row(3, s).points, 1);
        EXPECT_EQ(Row(3, s).drawn, 1);
        EXPECT_EQ(Row(3, s).played, 1);
        EXPECT_EQ(Row(3, s).goalsFor, 2);
        EXPECT_EQ(Row(3, s).goalsAgainst, 2);
    }

    // Group 0: x (the later name) beats y 1-0 and loses to w 0-1; y beats z
    // 1-0. x and y are level on points, difference and goals for.
    int32_t x = TeamOf(0, 0) > TeamOf(0, 1) ? 0 : 1, y = 1 - x, z = 2, w = 3;
    auto play = [](int32_t winner, int32_t loser) {
        FixtureRow& row = Meeting(0, winner, loser);
        bool home = row.home == winner;
        row.homeGoals = home ? 1 : 0;
        row.awayGoals = home ? 0 : 1;
        row.played = 1;
        WorldCupAddGroupResult(0, row.home, row.away, row.homeGoals, row.awayGoals);
    };
    play(x, y);
    play(w, x);
    play(y, z);
    WorldCupSortStandings();
    EXPECT_EQ(Row(0, w).rank, 0);
    EXPECT_EQ(Row(0, y).rank, 1);
    EXPECT_EQ(Row(0, x).rank, 2);
    EXPECT_EQ(Row(0, z).rank, 3);
    WorldCupRecord.GroupStageDone = 1;
    WorldCupSortStandings();
    EXPECT_EQ(Row(0, x).rank, 1);
    EXPECT_EQ(Row(0, y).rank, 2);
    SortGroup = 0;
    EXPECT_EQ(WorldCupHeadToHeadPoints(x, y), 1);
    EXPECT_EQ(WorldCupHeadToHeadPoints(y, x), -1);
    EXPECT_EQ(WorldCupHeadToHeadPoints(z, w), 0);  // an unplayed 0-0
    CheckRowsHome();

    // A complete tie draws nothing: the lower slot first, whatever the names.
    GameSrand(5);
    WorldCupSortStandings();
    int32_t next = GameRand();
    GameSrand(5);
    EXPECT_EQ(GameRand(), next);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Row(1, i).rank, i);
}

TEST_F(WorldCupTablesTest, StandingShades) {
    const int32_t points[] = {6, 0, 9, 6};
    for (int32_t i = 0; i < 4; ++i) WorldCupRecord.Standings[2][i].points = points[i];
    WorldCupRecord.Standings[2][3].goalDiff = 1;
    WorldCupSortStandings();
    const int32_t ranks[] = {2, 3, 0, 1}, shades[] = {1, 0, 0, 1};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(2, i).rank, ranks[i]);
        EXPECT_EQ(Row(2, i).shade, shades[i]);
    }
    CheckRowsHome();
}

TEST_F(WorldCupTablesTest, Scorers) {
    WorldCupBlock& r = WorldCupRecord;
    // No goals: every row in name order ("P0" < "P1" < "P10" ...), shade 0;
    // rows 192 on take no part, whatever they hold.
    r.Scorers[200].goals = 9;
    WorldCupSortScorers();
    std::vector<int32_t> byName(192);
    std::iota(byName.begin(), byName.end(), 0);
    std::stable_sort(byName.begin(), byName.end(), [&](int32_t a, int32_t b) {
        return std::string(r.Scorers[a].name) < std::string(r.Scorers[b].name);
    });
    for (int32_t k = 0; k < 192; ++k) {
        ASSERT_EQ(ScorerFindRank(k), byName[k]) << k;
        EXPECT_EQ(r.Scorers[byName[k]].shade, 0);
        EXPECT_EQ(r.Scorers[k].homeRow, k);
    }
    EXPECT_EQ(r.Scorers[200].rank, 200);
    EXPECT_EQ(ScorerFindRank(200), -1);

    // A knock-out 2-1 between computer teams goes through KnockoutTeams to
    // the group stage's rows: 2 to the front three of group index 5, 1 to
    // those of index 9.
    r.Phase = 1;
    r.KnockoutTeams[0] = r.GroupTeams[5];
    r.KnockoutTeams[1] = r.GroupTeams[9];
    WorldCupAddScorers(0, 2, 1, 1, 0);
    auto goals = [&](int32_t first, int32_t count) {
        int32_t sum = 0;
        for (int32_t i = first; i < first + count; ++i) sum += r.Scorers[i].goals;
        return sum;
    };
    EXPECT_EQ(goals(30, 3), 2);
    EXPECT_EQ(goals(54, 3), 1);
    EXPECT_EQ(goals(0, 192), 3);
    WorldCupSortScorers();
    int32_t top = ScorerFindRank(0);
    EXPECT_TRUE(top >= 30 && top < 33) << top;
    EXPECT_EQ(r.Scorers[top].goals, 2);

    // In the group stage a human side's goals come from the match's places.
    r.Phase = 0;
    r.GroupTeams[4].kind = KIND_HUMAN;
    MatchScorers[6 + 5].goals = 3;
    WorldCupAddScorers(6, 0, 4, 3, 1);
    EXPECT_EQ(r.Scorers[29].goals, 3);
    EXPECT_EQ(goals(36, 6), 0);
    EXPECT_EQ(CompareScorers(r.Scorers[29], r.Scorers[29]), 1);
}
