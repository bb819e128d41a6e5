// The league's table and scorers.
#include "competitions/league.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/fatal.h"
#include "frontend/options.h"

namespace {

// Shared bound for positions, which index LeagueTeams and Standings alike.
void CheckPosition(int32_t position) {
    QASSERT(position >= 0 && position < LEAGUE_MAX_TEAMS, "league position outside the team list", "Range Error");
}

// The league's copy of the team at a position (its scorer-row links).
const TeamRecord& LeagueTeamAt(int32_t position) {
    CheckPosition(position);
    int32_t team = LeagueRecord.LeagueTeams[position].team;
    QASSERT(team >= 0 && team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    return LeagueRecord.Teams[team];
}

}  // namespace

// Fills LeagueRecord from a single round robin of n - 1 rounds with n / 2 pairs each, whose
// numbers are positions in list. Neither schedule nor list may point into LeagueRecord, because it
// is zeroed before they are read.
void LeagueNew(const FixturePair (*schedule)[FIXTURE_ROUND_SLOTS], int32_t n, int32_t doubleRound,
               const CompTeamEntry* list) {
    // The team list holds 20 teams and the fixture table 400 matches.
    QASSERT(n >= 0 && n <= LEAGUE_MAX_TEAMS, "league of more than 20 teams", "Range Error");
    LeagueBlock& r = LeagueRecord;
    // Zeroed first, a new league owes nothing to the last one: its round
    // counters, its end marker's fields and an unfinished league's rows.
    std::memset(&r, 0, sizeof r);
    r.Settings = LiveSetup.options;
    // 20 teams play 19 rounds, or 38 when doubled; an empty league gets 0 rather than a negative
    // count.
    r.RoundCount = uint16_t(n > 0 ? (n - 1) * (doubleRound ? 2 : 1) : 0);
    r.DoubleRound = doubleRound;
    r.Started = 1;
    r.TeamCount = uint16_t(n);
    std::memset(r.LeagueTeams, 0, sizeof r.LeagueTeams);
    std::memset(r.Standings, 0, sizeof r.Standings);
    std::memset(r.Scorers, 0, sizeof r.Scorers);
    CompTablesCopy(r.Players, r.Teams, r.Tactics);
    r.FixtureCount = 0;
    r.NextFixture = 0;
    r.CurRound = 1;
    r.LeagueOver = 0;
    r.Reserved = 0;
    // One team also gives no rounds. Leaving here means schedule and list are not read, and
    // FixtureCount stays 0.
    if (n == 0 || r.RoundCount == 0) return;
    int32_t m = n / 2;
    // Number of rounds taken straight from the schedule; later ones reuse it.
    int32_t half = doubleRound ? r.RoundCount / 2 : r.RoundCount;
    for (int32_t round = 0; round < r.RoundCount; ++round)
        for (int32_t k = 0; k < m; ++k) {
            // Rows lie round after round: with 10 matches a round, round index 2 and match 3 give
            // row 23.
            FixtureRow& row = r.Fixtures[round * m + k];
            row.round = round + 1;
            row.played = 0;
            if (round < half) {
                row.home = schedule[round][k].home;
                row.away = schedule[round][k].away;
            } else {
                // The second half repeats the first with the sides exchanged: for 20 teams, round
                // index 19 is schedule round 0 with home and away swapped.
                row.home = schedule[round - half][k].away;
                row.away = schedule[round - half][k].home;
            }
        }
    r.FixtureCount = uint16_t(r.RoundCount * m);
    // The marker takes one row beyond the matches: a doubled league of 20 has 380 matches, so it
    // stands in row 380.
    r.Fixtures[r.FixtureCount].round = ROUND_END;
    std::memcpy(r.LeagueTeams, list, sizeof(CompTeamEntry) * n);
    // Row i belongs to position i from here on, and the first ranking is the list order. Rows past
    // n are numbered too.
    for (int32_t i = 0; i < LEAGUE_MAX_TEAMS; ++i)
        r.Standings[i].rank = r.Standings[i].homeSlot = r.Standings[i].slot = i;
    // Comes last because it takes the copied players and teams as well as the filled team list.
    CompScorerRowsLink(r.Players, r.Teams, r.LeagueTeams, n, r.Scorers);
}

void LeagueAddResult(int32_t h, int32_t a, int32_t hg, int32_t ag) {
    CheckPosition(h);
    CheckPosition(a);
    StandingRow& home = LeagueRecord.Standings[h];
    StandingRow& away = LeagueRecord.Standings[a];
    // LeagueNew leaves the row's team at 0, so the result fills it in from the team list.
    home.team = LeagueRecord.LeagueTeams[h].team;
    away.team = LeagueRecord.LeagueTeams[a].team;
    CompAddResult(home, away, hg, ag);
}

void LeagueScorerTallyStats(int32_t side, int32_t position, int32_t goals) {
    CompScorerTallyStats(LeagueRecord.Scorers, LeagueTeamAt(position), side, goals);
}

void LeagueScorerTallyRandom(int32_t side, int32_t position, int32_t goals, int32_t handedOver) {
    CompScorerTallyRandom(LeagueRecord.Scorers, LeagueTeamAt(position), side, goals, handedOver);
}

void LeagueAddScorers(int32_t h, int32_t hg, int32_t a, int32_t ag, int32_t handedOver) {
    auto entry = [](int32_t position) -> const CompTeamEntry& {
        CheckPosition(position);
        return LeagueRecord.LeagueTeams[position];
    };
    CompAddScorers(h, hg, a, ag, handedOver, entry, LeagueScorerTallyRandom, LeagueScorerTallyStats);
}

int32_t LeagueCompareStandings(const StandingRow& a, const StandingRow& b) {
    return CompCompareRunning(a, b, LeagueRecord.Teams);
}

// The head-to-head gets slots rather than team numbers, since fixture rows name their sides by
// position.
int32_t LeagueCompareFinal(const StandingRow& a, const StandingRow& b) {
    return CompCompareFinal(
        a, b, [](const StandingRow& x, const StandingRow& y) { return LeagueHeadToHead(x.slot, y.slot); });
}

// Adds up the points from the meetings of positions a and b: 1 when a took more, -1 when b did, 0
// when level. Rows are not tested for played, so it belongs to a finished league, where
// LeagueCompareFinal uses it.
int32_t LeagueHeadToHead(int32_t a, int32_t b) {
    int32_t pa = 0, pb = 0;
    const LeagueBlock& r = LeagueRecord;
    for (int32_t i = 0; i < r.FixtureCount && i < LEAGUE_FIXTURE_ROWS; ++i) {
        const FixtureRow& row = r.Fixtures[i];
        // The out-pointers follow the home side: with b at home they are swapped, so pa still
        // collects a's points.
        if (row.home == a && row.away == b) CompMeetingPoints(row.homeGoals, row.awayGoals, &pa, &pb);
        else if (row.home == b && row.away == a) CompMeetingPoints(row.homeGoals, row.awayGoals, &pb, &pa);
    }
    return pa > pb ? 1 : pa < pb ? -1 : 0;
}

int32_t LeagueCompareScorers(const ScorerRow& a, const ScorerRow& b) { return CompCompareScorerRows(a, b); }

// Ranks by the running comparison while the league goes on and by the final one, with its
// head-to-head, once LeagueOver is set. LeagueOver must therefore be set before the closing sort.
void LeagueSortStandings() {
    LeagueBlock& r = LeagueRecord;
    int32_t n = r.TeamCount;
    if (n > LEAGUE_MAX_TEAMS) n = LEAGUE_MAX_TEAMS;
    auto points = [](const StandingRow& s) { return s.points; };
    if (!r.LeagueOver) {
        // Until the first round is complete (10 matches for 20 teams) some rows have had no result
        // to name their team and would all stand as team 0.
        if (r.RoundMatches < n / 2 && r.CurRound == 1)
            for (int32_t i = 0; i < n; ++i) r.Standings[i].team = r.LeagueTeams[i].team;
        CompRankRows(r.Standings, n, LeagueCompareStandings, points);
    } else {
        CompRankRows(r.Standings, n, LeagueCompareFinal, points);
    }
}

void LeagueSortScorers() {
    LeagueBlock& r = LeagueRecord;
    // Six rows per team, capped at the table; LeagueScorerFindRank uses the same bound, so it
    // searches just the rows ranked here.
    int32_t rows = 6 * r.TeamCount;
    if (rows > NUM_SCORER_ROWS) rows = NUM_SCORER_ROWS;
    CompRankRows(r.Scorers, rows, LeagueCompareScorers, [](const ScorerRow& s) { return s.goals; });
}

int32_t LeagueStandingsFindRank(int32_t rank) {
    return CompFindRank(LeagueRecord.Standings, std::min<int32_t>(LeagueRecord.TeamCount, LEAGUE_MAX_TEAMS), rank);
}

int32_t LeagueScorerFindRank(int32_t rank) {
    return CompFindRank(LeagueRecord.Scorers, std::min<int32_t>(6 * LeagueRecord.TeamCount, NUM_SCORER_ROWS), rank);
}

// Brings the running competition's copy of a squad into the order of the live team table, after
// the set-up page has changed it. The copy's own entries are exchanged, not overwritten.
void CompTeamOrderSync(int32_t team) {
    TeamRecord* teams = LiveSetup.gameMode == GAME_MODE_LEAGUE      ? LeagueRecord.Teams
                        : LiveSetup.gameMode == GAME_MODE_CUP_TOUR  ? CupTourRecord.Teams
                        : LiveSetup.gameMode == GAME_MODE_WORLD_CUP ? WorldCupRecord.Teams
                                                                    : nullptr;
    // Other game modes keep no squad copy.
    if (!teams) return;
    QASSERT(team >= 0 && team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    TeamRecord& copy = teams[team];
    const TeamRecord& live = TeamTables.TeamTable[team];
    // Places before p already agree, so the player wanted at p can only lie
    // after it; a player the copy does not hold leaves p as it is (the set-up
    // only reorders the same six players).
    for (int32_t p = 0; p < SQUAD_PLACES; ++p) {
        // Copy A B C against live C A B: place 0 swaps A and C, giving C B A; place 1 then swaps B
        // and A, giving C A B.
        if (copy.squad[p] == live.squad[p]) continue;
        for (int32_t q = p + 1; q < SQUAD_PLACES; ++q)
            if (copy.squad[q] == live.squad[p]) {
                std::swap(copy.squad[p], copy.squad[q]);
                // paired is indexed by place like squad, so it has to move along or it would end
                // up with another player.
                std::swap(copy.paired[p], copy.paired[q]);
                break;
            }
    }
}
