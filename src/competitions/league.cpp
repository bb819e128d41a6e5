// The league's table and scorers.
#include "competitions/league.h"

#include <cstring>
#include <utility>

#include "competitions/handover.h"
#include "engine/fatal.h"
#include "frontend/options.h"
#include "platform/prand.h"
#include "rules/stats.h"

namespace {

void CheckPosition(int32_t position) {
    QASSERT(position >= 0 && position < LEAGUE_MAX_TEAMS, "league position outside the team list", "Range Error");
}

// The scorer row of squad place p of the team at a position.
ScorerRow& PlaceRow(int32_t position, int32_t p) {
    CheckPosition(position);
    int32_t team = LeagueRecord.LeagueTeams[position].team;
    QASSERT(team >= 0 && team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    int32_t row = LeagueRecord.Teams[team].paired[p];
    QASSERT(row >= 0 && row < NUM_SCORER_ROWS, "scorer row outside the table", "Range Error");
    return LeagueRecord.Scorers[row];
}

int32_t NameOrder(const char* a, const char* b) {
    int32_t c = std::strncmp(a, b, sizeof(TeamRecord::name));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

const char* TeamName(int32_t team) {
    return team >= 0 && team < NUM_TOTAL_TEAM ? LeagueRecord.Teams[team].name : "";
}

// Three points to the winner, one each for a draw.
void AddPoints(int32_t hg, int32_t ag, int32_t* hp, int32_t* ap) {
    if (hg < ag) *ap += 3;
    else if (hg > ag) *hp += 3;
    else ++*hp, ++*ap;
}

}  // namespace

void LeagueNew(const FixturePair (*schedule)[FIXTURE_ROUND_SLOTS], int32_t n, int32_t doubleRound,
               const CompTeamEntry* list) {
    // The team list holds 20 teams and the fixture table 400 matches.
    QASSERT(n >= 0 && n <= LEAGUE_MAX_TEAMS, "league of more than 20 teams", "Range Error");
    LeagueBlock& r = LeagueRecord;
    r.Settings = GameOptions;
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
    if (n == 0 || r.RoundCount == 0) return;
    int32_t m = n / 2;
    int32_t half = doubleRound ? r.RoundCount / 2 : r.RoundCount;
    for (int32_t round = 0; round < r.RoundCount; ++round)
        for (int32_t k = 0; k < m; ++k) {
            FixtureRow& row = r.Fixtures[round * m + k];
            row.round = round + 1;
            row.played = 0;
            if (round < half) {
                row.home = schedule[round][k].home;
                row.away = schedule[round][k].away;
            } else {
                row.home = schedule[round - half][k].away;
                row.away = schedule[round - half][k].home;
            }
        }
    r.FixtureCount = uint16_t(r.RoundCount * m);
    r.Fixtures[r.FixtureCount].round = ROUND_END;
    std::memcpy(r.LeagueTeams, list, sizeof(CompTeamEntry) * n);
    for (int32_t i = 0; i < LEAGUE_MAX_TEAMS; ++i) r.Standings[i].rank = r.Standings[i].homeSlot = r.Standings[i].slot = i;
    CompScorerRowsLink(r.Players, r.Teams, r.LeagueTeams, n, r.Scorers);
}

void LeagueAddResult(int32_t h, int32_t a, int32_t hg, int32_t ag) {
    CheckPosition(h);
    CheckPosition(a);
    StandingRow& home = LeagueRecord.Standings[h];
    StandingRow& away = LeagueRecord.Standings[a];
    home.team = LeagueRecord.LeagueTeams[h].team;
    away.team = LeagueRecord.LeagueTeams[a].team;
    ++home.played;
    ++away.played;
    if (hg < ag) {
        ++home.lost;
        ++away.won;
    } else if (hg > ag) {
        ++home.won;
        ++away.lost;
    } else {
        ++home.drawn;
        ++away.drawn;
    }
    AddPoints(hg, ag, &home.points, &away.points);
    home.goalsFor += hg;
    home.goalsAgainst += ag;
    away.goalsFor += ag;
    away.goalsAgainst += hg;
    home.goalDiff = home.goalsFor - home.goalsAgainst;
    away.goalDiff = away.goalsFor - away.goalsAgainst;
}

void LeagueScorerTallyStats(int32_t side, int32_t position, int32_t goals) {
    if (goals == 0) return;
    for (int32_t p = 0; p < SQUAD_PLACES; ++p) {
        int32_t scored = MatchScorers[6 * side + p].goals;
        if (scored > 0) PlaceRow(position, p).goals += scored;
    }
}

void LeagueScorerTallyRandom(int32_t side, int32_t position, int32_t goals, int32_t handedOver) {
    if (goals == 0) return;
    int32_t credited = 0;
    if (handedOver && MatchLeftEarly == 1) {
        // Left early: each player who scored gets one, the rest of the award
        // goes to the front three at random.
        for (int32_t p = 0; p < SQUAD_PLACES; ++p)
            if (MatchScorers[6 * side + p].goals != 0) {
                ++PlaceRow(position, p).goals;
                ++credited;
            }
    }
    for (; credited < goals; ++credited) ++PlaceRow(position, GameRand() % 3).goals;
}

void LeagueAddScorers(int32_t h, int32_t hg, int32_t a, int32_t ag, int32_t handedOver) {
    const int32_t positions[2] = {h, a};
    const int32_t goals[2] = {hg, ag};
    for (int32_t side = 0; side < 2; ++side) {
        CheckPosition(positions[side]);
        if (LeagueRecord.LeagueTeams[positions[side]].kind == KIND_COMPUTER)
            LeagueScorerTallyRandom(side, positions[side], goals[side], handedOver);
        else
            LeagueScorerTallyStats(side, positions[side], goals[side]);
    }
}

int32_t LeagueCompareStandings(const StandingRow& a, const StandingRow& b) {
    if (a.points != b.points) return a.points > b.points ? -1 : 1;
    if (a.goalDiff != b.goalDiff) return a.goalDiff > b.goalDiff ? -1 : 1;
    if (a.goalsFor != b.goalsFor) return a.goalsFor > b.goalsFor ? -1 : 1;
    return NameOrder(TeamName(a.team), TeamName(b.team));
}

int32_t LeagueCompareFinal(const StandingRow& a, const StandingRow& b) {
    if (a.points != b.points) return a.points > b.points ? -1 : 1;
    if (a.goalDiff != b.goalDiff) return a.goalDiff > b.goalDiff ? -1 : 1;
    int32_t h2h = LeagueHeadToHead(a.slot, b.slot);
    if (h2h != 0) return -h2h;
    if (a.goalsFor != b.goalsFor) return a.goalsFor > b.goalsFor ? -1 : 1;
    // A complete tie draws nothing: the sort keeps home order.
    return 0;
}

int32_t LeagueHeadToHead(int32_t a, int32_t b) {
    int32_t pa = 0, pb = 0;
    const LeagueBlock& r = LeagueRecord;
    for (int32_t i = 0; i < r.FixtureCount && i < LEAGUE_FIXTURE_ROWS; ++i) {
        const FixtureRow& row = r.Fixtures[i];
        if (row.home == a && row.away == b) AddPoints(row.homeGoals, row.awayGoals, &pa, &pb);
        else if (row.home == b && row.away == a) AddPoints(row.homeGoals, row.awayGoals, &pb, &pa);
    }
    return pa > pb ? 1 : pa < pb ? -1 : 0;
}

int32_t LeagueCompareScorers(const ScorerRow& a, const ScorerRow& b) {
    if (a.goals != b.goals) return a.goals > b.goals ? -1 : 1;
    int32_t c = std::strncmp(a.name, b.name, sizeof a.name);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void LeagueSortStandings() {
    LeagueBlock& r = LeagueRecord;
    int32_t n = r.TeamCount;
    if (n > LEAGUE_MAX_TEAMS) n = LEAGUE_MAX_TEAMS;
    auto points = [](const StandingRow& s) { return s.points; };
    if (!r.LeagueOver) {
        if (r.RoundMatches < n / 2 && r.CurRound == 1)
            for (int32_t i = 0; i < n; ++i) r.Standings[i].team = r.LeagueTeams[i].team;
        CompRankRows(r.Standings, n, LeagueCompareStandings, points);
    } else {
        CompRankRows(r.Standings, n, LeagueCompareFinal, points);
    }
}

void LeagueSortScorers() {
    LeagueBlock& r = LeagueRecord;
    int32_t rows = 6 * r.TeamCount;
    if (rows > NUM_SCORER_ROWS) rows = NUM_SCORER_ROWS;
    CompRankRows(r.Scorers, rows, LeagueCompareScorers, [](const ScorerRow& s) { return s.goals; });
}

int32_t LeagueStandingsFindRank(int32_t rank) {
    for (int32_t i = 0; i < LeagueRecord.TeamCount && i < LEAGUE_MAX_TEAMS; ++i)
        if (LeagueRecord.Standings[i].rank == rank) return i;
    return -1;
}

int32_t LeagueScorerFindRank(int32_t rank) {
    for (int32_t i = 0; i < 6 * LeagueRecord.TeamCount && i < NUM_SCORER_ROWS; ++i)
        if (LeagueRecord.Scorers[i].rank == rank) return i;
    return -1;
}

void CompTeamOrderSync(int32_t team) {
    TeamRecord* teams = GameMode == 3   ? LeagueRecord.Teams
                        : GameMode == 4 ? CupTourRecord.Teams
                        : GameMode == 2 ? WorldCupRecord.Teams
                                        : nullptr;
    if (!teams) return;
    QASSERT(team >= 0 && team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    TeamRecord& copy = teams[team];
    const TeamRecord& live = TeamTable[team];
    // Places before p already agree, so the player wanted at p can only lie
    // after it; a player the copy does not hold leaves p as it is (the set-up
    // only reorders the same six players).
    for (int32_t p = 0; p < SQUAD_PLACES; ++p) {
        if (copy.squad[p] == live.squad[p]) continue;
        for (int32_t q = p + 1; q < SQUAD_PLACES; ++q)
            if (copy.squad[q] == live.squad[p]) {
                std::swap(copy.squad[p], copy.squad[q]);
                std::swap(copy.paired[p], copy.paired[q]);
                break;
            }
    }
}
