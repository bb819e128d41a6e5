// The league's set-up, table, orderings and scorer tallies.
#include "competitions/league.h"
#include "comp_fixture.h"
#include "competitions/handover.h"
#include "rules/stats.h"

class LeagueTest : public CompTest {
protected:
    // A league of n computer teams 10, 11, ... (positions 0 ... n - 1).
    void NewLeague(int32_t n, int32_t doubleRound = 1, int32_t kind = KIND_COMPUTER) {
        CompTeamEntry list[20];
        Entries(list, n, 10, kind);
        ASSERT_EQ(FixtureScheduleBuild(n), 1);
        LeagueNew(FixtureTable, n, doubleRound, list);
        StatsReset();
        MatchLeftEarly = 0;
    }
    static int32_t Goals(int32_t position, int32_t place) {
        const LeagueBlock& r = LeagueRecord;
        return r.Scorers[r.Teams[r.LeagueTeams[position].team].paired[place]].goals;
    }
    static int32_t RankOf(int32_t position) { return LeagueRecord.Standings[position].rank; }
};

TEST_F(LeagueTest, NewDoubleLeagueOfFour) {
    LiveSetup.options.unlock[3] = 1;
    NewLeague(4);
    const LeagueBlock& r = LeagueRecord;
    EXPECT_EQ(r.RoundCount, 6);
    EXPECT_EQ(r.FixtureCount, 12);
    EXPECT_EQ(r.Fixtures[12].round, ROUND_END);
    EXPECT_EQ(r.Settings.unlock[3], 1);
    EXPECT_EQ(r.Started, 1);
    EXPECT_EQ(r.CurRound, 1);
    for (int32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(r.Fixtures[6 + k].round, 4);
        EXPECT_EQ(r.Fixtures[6 + k].home, r.Fixtures[k].away);
        EXPECT_EQ(r.Fixtures[6 + k].away, r.Fixtures[k].home);
        EXPECT_EQ(r.Fixtures[k].home, FixtureTable[0][k].home);
    }
    EXPECT_EQ(r.Teams[12].paired[5], 17);
    EXPECT_EQ(r.Scorers[17].team, 2);
    EXPECT_EQ(r.Standings[19].homeSlot, 19);
    EXPECT_EQ(LeagueRecordCheck(&r, sizeof r), "");
    NewLeague(20);
    EXPECT_EQ(LeagueRecord.FixtureCount, 380);
    EXPECT_EQ(LeagueRecord.Fixtures[380].round, ROUND_END);
}

// Points, then goal difference, goals for and name while the league runs;
// the head-to-head record before goals for once it is over.
TEST_F(LeagueTest, OrderingsRunningAndFinal) {
    NewLeague(4, 0);
    LeagueSortStandings();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(RankOf(i), i);  // names TEAM10 ... TEAM13
        EXPECT_EQ(LeagueRecord.Standings[i].shade, 0);
        EXPECT_EQ(LeagueRecord.Standings[i].team, 10 + i);
    }
    std::strcpy(LeagueRecord.Teams[10].name, "ZED");
    LeagueSortStandings();
    EXPECT_EQ(RankOf(0), 3);

    LeagueAddResult(2, 3, 2, 2);
    const StandingRow& a = LeagueRecord.Standings[2];
    EXPECT_EQ(a.points, 1);
    EXPECT_EQ(a.drawn, 1);
    EXPECT_EQ(a.goalsFor, 2);
    EXPECT_EQ(a.goalsAgainst, 2);
    EXPECT_EQ(LeagueRecord.Standings[3].points, 1);

    // Positions 0 and 1 level on points and goal difference; 1 has more goals
    // for, 0 won their meeting.
    NewLeague(4, 0);
    LeagueRecord.Fixtures[0] = {0, 1, 1, 0, 1, 1};
    LeagueRecord.Fixtures[1] = {2, 3, 0, 0, 1, 0};
    LeagueAddResult(0, 1, 1, 0);
    LeagueAddResult(1, 2, 4, 3);
    LeagueAddResult(0, 2, 0, 1);
    LeagueAddResult(1, 3, 0, 0);  // 0: 3 pts, gd 0, gf 1; 1: 4 pts
    LeagueAddResult(0, 3, 0, 0);  // 0: 4 pts, gd 0, gf 1; 1: 4 pts, gd 0, gf 4
    LeagueSortStandings();
    EXPECT_LT(RankOf(1), RankOf(0));
    LeagueRecord.LeagueOver = 1;
    LeagueSortStandings();
    EXPECT_LT(RankOf(0), RankOf(1));
    EXPECT_EQ(LeagueHeadToHead(0, 1), 1);
    EXPECT_EQ(LeagueHeadToHead(1, 0), -1);
    EXPECT_EQ(LeagueHeadToHead(2, 3), 0);  // unplayed rows count as draws
    // A complete tie keeps home order, drawing nothing.
    NewLeague(4, 0);
    LeagueRecord.LeagueOver = 1;
    GameSrand(3);
    LeagueSortStandings();
    int32_t next = GameRand();
    GameSrand(3);
    EXPECT_EQ(GameRand(), next);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(RankOf(i), i);
}

TEST_F(LeagueTest, ShadesAndRowsStayHome) {
    NewLeague(4, 0);
    const int32_t points[] = {6, 0, 9, 6};
    for (int32_t i = 0; i < 4; ++i) LeagueRecord.Standings[i].points = points[i];
    LeagueRecord.Standings[3].goalDiff = 1;
    LeagueSortStandings();
    const int32_t ranks[] = {2, 3, 0, 1}, shades[] = {1, 0, 0, 1};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(RankOf(i), ranks[i]);
        EXPECT_EQ(LeagueRecord.Standings[i].shade, shades[i]);
        EXPECT_EQ(LeagueRecord.Standings[i].homeSlot, i);
        EXPECT_EQ(LeagueStandingsFindRank(ranks[i]), i);
    }
    EXPECT_EQ(LeagueStandingsFindRank(4), -1);
    LeagueRecord.Scorers[7].goals = 3;
    LeagueRecord.Scorers[2].goals = 3;
    LeagueSortScorers();
    EXPECT_EQ(LeagueScorerFindRank(0), 2);  // "P62" before "P67"
    EXPECT_EQ(LeagueScorerFindRank(1), 7);
    EXPECT_EQ(LeagueRecord.Scorers[7].shade, 0);
    EXPECT_EQ(LeagueRecord.Scorers[0].shade, 1);
    EXPECT_EQ(LeagueRecord.Scorers[7].homeRow, 7);
}

TEST_F(LeagueTest, ScorerTallies) {
    NewLeague(4, 0);
    // A simulated 3-0: only places 0-2 of the winner, whatever the last
    // match's per-place goals and early leave say.
    MatchScorers[4].goals = 2;
    MatchLeftEarly = 1;
    LeagueAddScorers(1, 3, 2, 0, 0);
    int32_t front = 0;
    for (int32_t p = 0; p < 6; ++p) {
        if (p < 3) front += Goals(1, p);
        else EXPECT_EQ(Goals(1, p), 0);
        EXPECT_EQ(Goals(2, p), 0);
    }
    EXPECT_EQ(front, 3);

    // The handed-over match was left early; the computer side was awarded 3
    // and two of its players (places 4 and 1, one of them twice) had scored.
    NewLeague(4, 0);
    LeagueRecord.LeagueTeams[0].kind = KIND_HUMAN;
    StatsReset();
    MatchScorers[6 + 4].goals = 2;
    MatchScorers[6 + 1].goals = 1;
    MatchScorers[2].goals = 1;  // the human side's scorer
    MatchLeftEarly = 1;
    LeagueAddScorers(0, 0, 3, 3, 1);
    EXPECT_EQ(Goals(3, 4), 1);
    EXPECT_EQ(Goals(3, 0) + Goals(3, 1) + Goals(3, 2), 2);
    EXPECT_GE(Goals(3, 1), 1);
    EXPECT_EQ(Goals(0, 2), 0);  // a side credited no goals takes none

    // A human side's goals come from the match's per-place counts.
    LeagueAddScorers(0, 2, 3, 0, 1);
    EXPECT_EQ(Goals(0, 2), 1);
}

// Counts a damaged record carries go on without overflow, by each tally:
// the random places, an early leave's scorers and a match's per-place goals.
TEST_F(LeagueTest, ScorerTalliesStopAtTheLargestCount) {
    NewLeague(4, 0);
    for (ScorerRow& r : LeagueRecord.Scorers) r.goals = INT32_MAX;
    LeagueScorerTallyRandom(0, 1, 3, 0);
    MatchScorers[6 + 4].goals = 2;
    MatchLeftEarly = 1;
    LeagueScorerTallyRandom(1, 3, 2, 1);
    MatchScorers[2].goals = 5;
    LeagueScorerTallyStats(0, 0, 5);
    for (const ScorerRow& r : LeagueRecord.Scorers) EXPECT_EQ(r.goals, INT32_MAX) << r.homeRow;
}

// A squad reordered before a match: the copy follows the live order, and
// the scorer links move with their players.
TEST_F(LeagueTest, TeamOrderSync) {
    NewLeague(4, 0);
    LiveSetup.gameMode = 3;
    TeamRecord before = LeagueRecord.Teams[11];
    CompTeamOrderSync(11);
    EXPECT_EQ(std::memcmp(&before, &LeagueRecord.Teams[11], sizeof before), 0);
    std::swap(TeamTables.TeamTable[11].squad[0], TeamTables.TeamTable[11].squad[4]);
    std::swap(TeamTables.TeamTable[11].squad[1], TeamTables.TeamTable[11].squad[2]);
    CompTeamOrderSync(11);
    const TeamRecord& t = LeagueRecord.Teams[11];
    for (int32_t p = 0; p < 6; ++p) {
        EXPECT_EQ(t.squad[p], TeamTables.TeamTable[11].squad[p]);
        EXPECT_STREQ(LeagueRecord.Scorers[t.paired[p]].name, TeamTables.PlayerTable[t.squad[p]].name);
    }
    // A player the copy does not hold leaves that place as it is.
    TeamTables.TeamTable[11].squad[3] = 200;
    CompTeamOrderSync(11);
    EXPECT_EQ(t.squad[3], 69);
}
