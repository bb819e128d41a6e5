// The cup tour's scorer table: the goals of every result credited to players
// of both squads, and the ranking the pages list (rows never move; the rank
// is a field).
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

// Slots are tour slots (TourTeams); side 0, the home team, reads the last
// match's per-place goals 0-5, side 1 those of 6-11. handedOver: the result
// is that of the match handed to the players, not a simulated one (only then
// are its per-place goals and early leave read for a computer side).
void TourAddScorers(int32_t homeSlot, int32_t homeGoals, int32_t awaySlot, int32_t awayGoals, int32_t handedOver);
void TourScorerTallyRandom(int32_t side, int32_t slot, int32_t goals, int32_t handedOver);
void TourScorerTallyStats(int32_t side, int32_t slot, int32_t goals);
// Ranks rows 0 ... 6 TeamCount - 1: more goals, then names in byte order;
// equal goals and names keep home-row order.
void TourSortScorers();
// -1 when a goes first, 1 otherwise.
int32_t TourCompareScorers(const ScorerRow& a, const ScorerRow& b);
// The row in use holding that rank, or -1.
int32_t TourScorerFindRank(int32_t rank);
