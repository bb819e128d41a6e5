// The bookkeeping every competition shares.
#include "competitions/comp_tables.h"

#include <cstdint>
#include <cstring>

#include "competitions/handover.h"
#include "engine/fatal.h"
#include "platform/prand.h"
#include "rules/stats.h"

namespace {

// Reduces strncmp's result, whose sign alone is defined, to -1, 0 or 1. At most size bytes are
// compared, so a name filling its whole field without a terminator is not read past its end.
int32_t NameOrder(const char* a, const char* b, size_t size) {
    int32_t c = std::strncmp(a, b, size);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A slot outside the table gives the empty name instead of an out-of-range read; in a comparison
// it sorts before any non-empty name.
const char* TeamName(const TeamRecord* teams, int32_t team) {
    return team >= 0 && team < NUM_TOTAL_TEAM ? teams[team].name : "";
}

}  // namespace

namespace {
// Standing and scorer counters add without overflow: a damaged save can hold
// any value the record check lets through, and the tables must still count on
// from it.
void Add(int32_t* counter, int64_t n) {
    // Summed in 64 bits because INT32_MAX + 3 would already overflow in 32; the total then stops
    // at the limit.
    const int64_t v = int64_t(*counter) + n;
    *counter = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
}  // namespace

// Points are added to what the counters hold, so several meetings can be summed into the same
// pair: a 2-1 followed by a 0-0 leaves 4 and 1.
void CompMeetingPoints(int32_t hg, int32_t ag, int32_t* hp, int32_t* ap) {
    if (hg < ag) Add(ap, 3);
    else if (hg > ag) Add(hp, 3);
    else Add(hp, 1), Add(ap, 1);
}

void CompAddResult(StandingRow& home, StandingRow& away, int32_t hg, int32_t ag) {
    Add(&home.played, 1);
    Add(&away.played, 1);
    if (hg < ag) {
        Add(&home.lost, 1);
        Add(&away.won, 1);
    } else if (hg > ag) {
        Add(&home.won, 1);
        Add(&away.lost, 1);
    } else {
        Add(&home.drawn, 1);
        Add(&away.drawn, 1);
    }
    CompMeetingPoints(hg, ag, &home.points, &away.points);
    Add(&home.goalsFor, hg);
    Add(&home.goalsAgainst, ag);
    Add(&away.goalsFor, ag);
    Add(&away.goalsAgainst, hg);
    // The difference is rebuilt from the two totals rather than adjusted by this result, so it
    // follows them even after one has stopped at its limit. The negation is done in 64 bits
    // because -INT32_MIN does not fit in 32.
    home.goalDiff = home.goalsFor;
    Add(&home.goalDiff, -int64_t(home.goalsAgainst));
    away.goalDiff = away.goalsFor;
    Add(&away.goalDiff, -int64_t(away.goalsAgainst));
}

int32_t CompCompareRunning(const StandingRow& a, const StandingRow& b, const TeamRecord* teams) {
    if (a.points != b.points) return a.points > b.points ? -1 : 1;
    if (a.goalDiff != b.goalDiff) return a.goalDiff > b.goalDiff ? -1 : 1;
    if (a.goalsFor != b.goalsFor) return a.goalsFor > b.goalsFor ? -1 : 1;
    return NameOrder(TeamName(teams, a.team), TeamName(teams, b.team), sizeof(TeamRecord::name));
}

int32_t CompCompareScorerRows(const ScorerRow& a, const ScorerRow& b) {
    if (a.goals != b.goals) return a.goals > b.goals ? -1 : 1;
    return NameOrder(a.name, b.name, sizeof a.name);
}

ScorerRow& CompPlaceRow(ScorerRow* scorers, const TeamRecord& team, int32_t p) {
    // Only the row is checked here; p indexes paired directly, so the caller must pass a valid
    // squad place.
    int32_t row = team.paired[p];
    QASSERT(row >= 0 && row < NUM_SCORER_ROWS, "scorer row outside the table", "Range Error");
    return scorers[row];
}

// goals only decides whether anything is credited; the amounts come from MatchScorers. Side 1,
// place 2 reads record 8.
void CompScorerTallyStats(ScorerRow* scorers, const TeamRecord& team, int32_t side, int32_t goals) {
    if (goals == 0) return;
    for (int32_t p = 0; p < SQUAD_PLACES; ++p) {
        int32_t scored = MatchScorers[6 * side + p].goals;
        if (scored > 0) Add(&CompPlaceRow(scorers, team, p).goals, scored);
    }
}

void CompScorerTallyRandom(ScorerRow* scorers, const TeamRecord& team, int32_t side, int32_t goals,
                           int32_t handedOver) {
    if (goals == 0) return;
    int32_t credited = 0;
    // With an award of 3 and two recorded scorers, each of the two gets one goal and the loop
    // below draws the third.
    if (handedOver && MatchLeftEarly == 1) {
        // No more than the side's goals: a forfeit's score can be below what
        // its scorers had scored.
        for (int32_t p = 0; p < SQUAD_PLACES && credited < goals; ++p)
            if (MatchScorers[6 * side + p].goals != 0) {
                Add(&CompPlaceRow(scorers, team, p).goals, 1);
                ++credited;
            }
    }
    // Continues from credited, so the rows gain exactly goals in total, short of a counter at its
    // limit.
    for (; credited < goals; ++credited) Add(&CompPlaceRow(scorers, team, GameRand() % 3).goals, 1);
}
