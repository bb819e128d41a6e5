// Provisional: the team databases, the line-up screens and the competitions
// replace this. Both teams play with the same capability and presets; nothing
// fills the player table, so line-up place k plays row k, and the statistics
// table is only cleared by the reset.
#include "frontend/lineup.h"

#include <cstring>

TeamCapability LineupCapability[2];
TacticSet LineupTactics[2];
int32_t PlayerStats[NUM_PLAYER_RECORDS][PLAYER_STATS_FIELDS];
int32_t LineupPlayerIndex[NUM_LINEUP_PLACES];

namespace {
// Tactic numbers 0, 9 and 3 of the tactic table.
constexpr TacticSet kDefaultTactics = {{{0, 0, 1}, {9, 1, 0}, {3, 0, 2}}};
struct Init {
    Init() { LineupReset(); }
} gInit;
}  // namespace

void LineupReset() {
    for (int32_t t = 0; t < 2; ++t) {
        LineupCapability[t] = {0, 0};
        LineupTactics[t] = kDefaultTactics;
    }
    std::memset(PlayerStats, 0, sizeof PlayerStats);
    for (int32_t k = 0; k < NUM_LINEUP_PLACES; ++k) LineupPlayerIndex[k] = k;
}
