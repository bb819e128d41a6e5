// Creating a world cup (eight groups of four from a four-team round robin)
// and setting up its knock-out from a pair draw.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"
#include "competitions/fixture_sched.h"

// teamCount 32: create from the group schedule and the 32 chosen entries
// (shuffled in place); 16: set up the knock-out from the drawn pairs. Any
// other count changes nothing.
void WorldCupNew(const FixturePair (*schedule)[FIXTURE_ROUND_SLOTS], int32_t teamCount, int32_t noAdvance,
                 CompTeamEntry* teams);
// Zeroes the four knock-out blocks.
void KnockoutClear();
// A random permutation of 0 ... n - 1 (1-32) into TeamPermutationTable.
void TeamPermutation(int32_t n);
void TeamEntrySwap(CompTeamEntry* a, CompTeamEntry* b);
void SettingsSnapshot();
