// The cup tour's scorer table.
#include "competitions/cuptour_scorers.h"

#include <algorithm>

#include "competitions/comp_tables.h"
#include "engine/fatal.h"

namespace {

// Looks up a tour slot, not a team number, and checks both steps: the slot against TourTeams, then
// the team it names against the team table. Callers can therefore index Teams with the entry's
// team directly.
const CompTeamEntry& CuptourScorersEntryAt(int32_t slot) {
    QASSERT(slot >= 0 && slot < CUP_MAX_TEAMS, "tour slot outside the team list", "Range Error");
    const CompTeamEntry& e = CupTourRecord.TourTeams[slot];
    QASSERT(e.team >= 0 && e.team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    return e;
}

const TeamRecord& TeamAt(int32_t slot) { return CupTourRecord.Teams[CuptourScorersEntryAt(slot).team]; }

// Six rows per team, so 8 teams use rows 0-47; the cap keeps a larger TeamCount inside Scorers.
// Sorting and rank lookup both take their bound from here and so cover the same rows.
int32_t RowsInUse() { return std::min<int32_t>(6 * CupTourRecord.TeamCount, NUM_SCORER_ROWS); }

}  // namespace

void TourScorerTallyRandom(int32_t side, int32_t slot, int32_t goals, int32_t handedOver) {
    CompScorerTallyRandom(CupTourRecord.Scorers, TeamAt(slot), side, goals, handedOver);
}

void TourScorerTallyStats(int32_t side, int32_t slot, int32_t goals) {
    CompScorerTallyStats(CupTourRecord.Scorers, TeamAt(slot), side, goals);
}

void TourAddScorers(int32_t homeSlot, int32_t homeGoals, int32_t awaySlot, int32_t awayGoals, int32_t handedOver) {
    // The shared routine knows no record of its own: the slot lookup and both tallies passed here
    // tie it to CupTourRecord.
    CompAddScorers(homeSlot, homeGoals, awaySlot, awayGoals, handedOver, CuptourScorersEntryAt, TourScorerTallyRandom,
                   TourScorerTallyStats);
}

int32_t TourCompareScorers(const ScorerRow& a, const ScorerRow& b) {
    // Identical goals and names count a as the later one; the stable sort
    // then keeps them in home-row order.
    return CompCompareScorerRows(a, b) < 0 ? -1 : 1;
}

void TourSortScorers() {
    CompRankRows(CupTourRecord.Scorers, RowsInUse(), TourCompareScorers, [](const ScorerRow& s) { return s.goals; });
}

int32_t TourScorerFindRank(int32_t rank) { return CompFindRank(CupTourRecord.Scorers, RowsInUse(), rank); }
