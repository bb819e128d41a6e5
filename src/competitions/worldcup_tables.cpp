// The world cup's group tables and scorer table.
#include "competitions/worldcup_tables.h"

#include <utility>

#include "competitions/comp_tables.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour_scorers.h"
#include "engine/fatal.h"

// Keeps the group standings and the scorer table in WorldCupRecord, leaving the arithmetic and
// ranking to the shared competition routines and supplying them with the world cup's rows,
// comparisons and team lookups. Results and goals are added first; the sort functions then write
// the ranks by which the pages find their rows. SortGroup tells the final comparison which group
// it is in, since the comparison receives just two rows, so it must be set before
// CompareStandingsB or WorldCupHeadToHeadPoints is called.
int32_t SortGroup;

namespace {

// Six rows for each of the 32 group-stage teams, 192 in all.
constexpr int32_t WC_SCORER_ROWS = 6 * WC_TEAMS;

void CheckGroup(int32_t group) { QASSERT(group >= 0 && group < WC_GROUPS, "group outside 0-7", "Range Error"); }

// The standing row of a GroupTeams index in its group; a row carries its
// team from its first result on.
StandingRow& GroupRow(int32_t group, int32_t index) {
    // GroupTeams holds four entries per group: index 13 in group 3 is slot 1, while with group 2
    // it would give 5 and fail the check.
    int32_t slot = index - 4 * group;
    QASSERT(slot >= 0 && slot < 4, "team outside its group", "Range Error");
    StandingRow& row = WorldCupRecord.Standings[group][slot];
    row.team = WorldCupRecord.GroupTeams[index].team;
    return row;
}

// The entry of an index in the current phase's team table.
const CompTeamEntry& WorldcupTablesEntryAt(int32_t index) {
    const WorldCupBlock& r = WorldCupRecord;
    // The same index names different teams in the two phases, so goals must be added while Phase
    // still matches the table the index came from.
    bool knockout = r.Phase == 1;
    QASSERT(index >= 0 && index < (knockout ? WC_KNOCKOUT_TEAMS : WC_TEAMS), "team outside the phase's list",
            "Range Error");
    const CompTeamEntry& e = knockout ? r.KnockoutTeams[index] : r.GroupTeams[index];
    QASSERT(e.team >= 0 && e.team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
    return e;
}

const TeamRecord& WorldcupTablesTeamAt(int32_t index) {
    return WorldCupRecord.Teams[WorldcupTablesEntryAt(index).team];
}

}  // namespace

void WorldCupAddGroupResult(int32_t group, int32_t home, int32_t away, int32_t hg, int32_t ag) {
    CheckGroup(group);
    CompAddResult(GroupRow(group, home), GroupRow(group, away), hg, ag);
}

int32_t CompareStandingsA(const StandingRow& a, const StandingRow& b) {
    return CompCompareRunning(a, b, WorldCupRecord.Teams);
}

int32_t CompareStandingsB(const StandingRow& a, const StandingRow& b) {
    return CompCompareFinal(a, b, [](const StandingRow& x, const StandingRow& y) {
        // A row's slot counts within its group; adding 4 * SortGroup gives the GroupTeams index
        // that the fixtures use.
        return WorldCupHeadToHeadPoints(4 * SortGroup + x.slot, 4 * SortGroup + y.slot);
    });
}

// The sign runs against the comparisons above: here +1 favours a, while there a negative result
// puts a first.
int32_t WorldCupHeadToHeadPoints(int32_t a, int32_t b) {
    CheckGroup(SortGroup);
    int32_t pa = 0, pb = 0;
    // Played or not: the rule is used once every group match is in.
    for (int32_t i = 0; i < 6; ++i) {
        const FixtureRow& row = WorldCupRecord.GroupFixtures[SortGroup][i];
        // The pointers are swapped when b was at home, so pa collects a's points whichever side a
        // played on.
        if (row.home == a && row.away == b) CompMeetingPoints(row.homeGoals, row.awayGoals, &pa, &pb);
        else if (row.home == b && row.away == a) CompMeetingPoints(row.homeGoals, row.awayGoals, &pb, &pa);
    }
    return pa > pb ? 1 : pa < pb ? -1 : 0;
}

void WorldCupSortStandings() {
    WorldCupBlock& r = WorldCupRecord;
    auto points = [](const StandingRow& s) { return s.points; };
    for (int32_t g = 0; g < WC_GROUPS; ++g) {
        // Must precede the ranking, because CompareStandingsB reads it. After the loop it stays at
        // 7, so a later direct call has to set its own group.
        SortGroup = g;
        if (!r.GroupStageDone) {
            // Teams without a result yet get their names for the order.
            for (int32_t i = 0; i < 4; ++i) r.Standings[g][i].team = r.GroupTeams[4 * g + i].team;
            CompRankRows(r.Standings[g], 4, CompareStandingsA, points);
        } else {
            CompRankRows(r.Standings[g], 4, CompareStandingsB, points);
        }
    }
}

int32_t StandingsFindRank(int32_t rank, int32_t group) {
    CheckGroup(group);
    return CompFindRank(WorldCupRecord.Standings[group], 4, rank);
}

void StandingsRowSwap(StandingRow& a, StandingRow& b) { std::swap(a, b); }

void WorldCupScorerTallyRandom(int32_t side, int32_t index, int32_t goals, int32_t handedOver) {
    // The index is resolved through the current phase, but both phases add to the same Scorers
    // table, so knock-out goals join those of the group stage.
    CompScorerTallyRandom(WorldCupRecord.Scorers, WorldcupTablesTeamAt(index), side, goals, handedOver);
}

void WorldCupScorerTallyStats(int32_t side, int32_t index, int32_t goals) {
    CompScorerTallyStats(WorldCupRecord.Scorers, WorldcupTablesTeamAt(index), side, goals);
}

void WorldCupAddScorers(int32_t home, int32_t hg, int32_t away, int32_t ag, int32_t handedOver) {
    // The shared routine gets the phase-aware lookup and both tallies as callbacks.
    CompAddScorers(home, hg, away, ag, handedOver, WorldcupTablesEntryAt, WorldCupScorerTallyRandom,
                   WorldCupScorerTallyStats);
}

int32_t CompareScorers(const ScorerRow& a, const ScorerRow& b) { return TourCompareScorers(a, b); }

void WorldCupSortScorers() {
    CompRankRows(WorldCupRecord.Scorers, WC_SCORER_ROWS, CompareScorers, [](const ScorerRow& s) { return s.goals; });
}

int32_t ScorerFindRank(int32_t rank) { return CompFindRank(WorldCupRecord.Scorers, WC_SCORER_ROWS, rank); }

void ScorerRowSwap(ScorerRow& a, ScorerRow& b) { std::swap(a, b); }
