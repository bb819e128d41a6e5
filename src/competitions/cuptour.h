// Creating a cup tour: the knock-out of 4, 8, 16 or 32 teams, its first
// stage from a pair draw, its scorer table, its copies of the tables and the
// settings.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"
#include "competitions/fixture_sched.h"

// draw: a pairing table as the pair draw fills it (round 0 read); teams: n
// entries in tour-slot order.
void CupTourNew(const FixturePair (*draw)[FIXTURE_ROUND_SLOTS], int32_t n, int32_t noAdvance,
                const CompTeamEntry* teams);
void CupTourSaveSettings();
