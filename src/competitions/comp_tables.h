// The bookkeeping every competition shares, whatever record it works on: a
// result into two table rows, the points of a meeting, the orders of a table
// and of a scorer table, the goals of a result credited to a team's scorer
// rows, and the search of a rank.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

// Played, won, drawn, lost, points and goals of both rows (teams are the
// caller's).
void CompAddResult(StandingRow& home, StandingRow& away, int32_t homeGoals, int32_t awayGoals);
// Three points to the winner of a meeting, one each for a draw.
void CompMeetingPoints(int32_t homeGoals, int32_t awayGoals, int32_t* homePoints, int32_t* awayPoints);

// While a competition runs: more points, greater goal difference, more goals
// for, then the team names (teams: the record's copy) in byte order.
// Negative puts a first, positive b, 0 keeps home order.
int32_t CompCompareRunning(const StandingRow& a, const StandingRow& b, const TeamRecord* teams);
// Once it is over: more points, greater goal difference, headToHead(a, b)
// (+1 when a took more points from their meetings), more goals for. A
// complete tie draws nothing: 0, and the stable sort ranks the lower slot
// first.
template <class HeadToHead>
int32_t CompCompareFinal(const StandingRow& a, const StandingRow& b, HeadToHead headToHead) {
    if (a.points != b.points) return a.points > b.points ? -1 : 1;
    if (a.goalDiff != b.goalDiff) return a.goalDiff > b.goalDiff ? -1 : 1;
    int32_t h2h = headToHead(a, b);
    if (h2h != 0) return -h2h;
    if (a.goalsFor != b.goalsFor) return a.goalsFor > b.goalsFor ? -1 : 1;
    return 0;
}
// More goals first, then names in byte order; 0 for the same goals and name.
int32_t CompCompareScorerRows(const ScorerRow& a, const ScorerRow& b);

// The scorer row of squad place p of a team: the row its copy's p-th paired
// int names.
ScorerRow& CompPlaceRow(ScorerRow* scorers, const TeamRecord& team, int32_t p);
// A human side: each place's goals in the last match (MatchScorers record
// 6 side + place) go to its row. Nothing when the result gives the side none.
void CompScorerTallyStats(ScorerRow* scorers, const TeamRecord& team, int32_t side, int32_t goals);
// A computer side: the goals go one by one to places 0-2 at random. For the
// handed-over match left early, each of the side's players who scored gets
// one first (the rest of the award is random); a simulated result never
// reads the last match's scorers.
void CompScorerTallyRandom(ScorerRow* scorers, const TeamRecord& team, int32_t side, int32_t goals, int32_t handedOver);

// The orderings every competition table shares: a stable sort of the rows in
// use by cmp, ranks from 0 in sorted order, and shades alternating between
// runs of equal keys; the rows stay at their home places.
template <class Row, class Cmp, class Key>
void CompRankRows(Row* rows, int32_t count, Cmp cmp, Key key) {
    int32_t order[NUM_SCORER_ROWS];
    if (count > NUM_SCORER_ROWS) count = NUM_SCORER_ROWS;
    for (int32_t i = 0; i < count; ++i) {
        // A guarded insertion sort: stable, and safe with a comparison that
        // is not transitive (head-to-head points can go round in a circle).
        int32_t j = i;
        while (j > 0 && cmp(rows[i], rows[order[j - 1]]) < 0) {
            order[j] = order[j - 1];
            --j;
        }
        order[j] = i;
    }
    for (int32_t k = 0; k < count; ++k) {
        Row& r = rows[order[k]];
        r.rank = k;
        if (k == 0) {
            r.shade = 0;
        } else {
            const Row& above = rows[order[k - 1]];
            r.shade = key(r) == key(above) ? above.shade : 1 - above.shade;
        }
    }
}

// Both sides of a result, home (side 0) first: a computer side through
// random(side, index, goals, handedOver), any other through
// stats(side, index, goals); entry(index) is the side's team entry.
template <class Entry, class Random, class Stats>
void CompAddScorers(int32_t home, int32_t homeGoals, int32_t away, int32_t awayGoals, int32_t handedOver, Entry entry,
                    Random random, Stats stats) {
    const int32_t index[2] = {home, away};
    const int32_t goals[2] = {homeGoals, awayGoals};
    for (int32_t side = 0; side < 2; ++side) {
        if (entry(index[side]).kind == KIND_COMPUTER) random(side, index[side], goals[side], handedOver);
        else stats(side, index[side], goals[side]);
    }
}

// The first of rows 0 ... count - 1 with that rank, or -1.
template <class Row>
int32_t CompFindRank(const Row* rows, int32_t count, int32_t rank) {
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].rank == rank) return i;
    return -1;
}
