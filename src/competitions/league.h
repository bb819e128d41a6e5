// The league's bookkeeping: a new league from the team selection, results
// into the table, goals to the scorers, the orderings (rows keep their home
// places, the rank is a field) and the squad order of the league's copies.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"
#include "competitions/comp_tables.h"
#include "competitions/fixture_sched.h"

// schedule: a round robin as the schedule search leaves it; list: n entries
// in position order; with doubleRound every pair meets twice, home and away
// exchanged in the second half.
void LeagueNew(const FixturePair (*schedule)[FIXTURE_ROUND_SLOTS], int32_t n, int32_t doubleRound,
               const CompTeamEntry* list);
void LeagueAddResult(int32_t home, int32_t away, int32_t homeGoals, int32_t awayGoals);
// handedOver: the result is the match handed to the players (its per-place
// goals and early leave are read), not a simulated one.
void LeagueAddScorers(int32_t home, int32_t homeGoals, int32_t away, int32_t awayGoals, int32_t handedOver);
void LeagueScorerTallyStats(int32_t side, int32_t position, int32_t goals);
void LeagueScorerTallyRandom(int32_t side, int32_t position, int32_t goals, int32_t handedOver);

void LeagueSortStandings();
void LeagueSortScorers();
// Negative puts a first, positive b, 0 keeps home order.
int32_t LeagueCompareStandings(const StandingRow& a, const StandingRow& b);
int32_t LeagueCompareFinal(const StandingRow& a, const StandingRow& b);
int32_t LeagueCompareScorers(const ScorerRow& a, const ScorerRow& b);
// +1 when a took more points than b from their meetings, -1 fewer, 0 as many.
int32_t LeagueHeadToHead(int32_t a, int32_t b);
// The first row in use with that rank, or -1.
int32_t LeagueStandingsFindRank(int32_t rank);
int32_t LeagueScorerFindRank(int32_t rank);

// Puts the squad of team t in the running competition's copy (by LiveSetup.gameMode:
// 3 league, 4 cup tour, 2 world cup) into the live team's order, scorer links
// with it, so per-place goals reach the right scorer rows.
void CompTeamOrderSync(int32_t team);
