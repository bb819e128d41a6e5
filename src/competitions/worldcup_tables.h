// The world cup's group tables and scorer table: results and goals go in by
// position, the orderings write ranks and shades and leave every row at its
// home place.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

// home and away: GroupTeams indices of two teams of the group.
void WorldCupAddGroupResult(int32_t group, int32_t home, int32_t away, int32_t homeGoals, int32_t awayGoals);
// All eight groups: by name while the group stage runs, with the head-to-head
// record once it is done.
void WorldCupSortStandings();
// Negative puts a first, positive b, 0 keeps home order.
int32_t CompareStandingsA(const StandingRow& a, const StandingRow& b);
int32_t CompareStandingsB(const StandingRow& a, const StandingRow& b);
// a, b: GroupTeams indices; +1 when a took more points than b from their
// meeting in group SortGroup, -1 fewer, 0 as many.
int32_t WorldCupHeadToHeadPoints(int32_t a, int32_t b);
// The row (0-3) of the group holding that rank, or -1.
int32_t StandingsFindRank(int32_t rank, int32_t group);
void StandingsRowSwap(StandingRow& a, StandingRow& b);

// home and away: indices into the current phase's team table (GroupTeams,
// KnockoutTeams once Phase is 1); handedOver as the cup tour's.
void WorldCupAddScorers(int32_t home, int32_t homeGoals, int32_t away, int32_t awayGoals, int32_t handedOver);
void WorldCupScorerTallyRandom(int32_t side, int32_t index, int32_t goals, int32_t handedOver);
void WorldCupScorerTallyStats(int32_t side, int32_t index, int32_t goals);
// Ranks rows 0-191 (the group stage's 32 squads) as the cup tour does.
void WorldCupSortScorers();
// The first of rows 0-191 holding that rank, or -1.
int32_t ScorerFindRank(int32_t rank);
int32_t CompareScorers(const ScorerRow& a, const ScorerRow& b);
void ScorerRowSwap(ScorerRow& a, ScorerRow& b);
