// Provisional: the team databases and the line-up screens replace this. Both
// teams play with the same capability and presets.
#include "frontend/lineup.h"

TeamCapability LineupCapability[2];
TacticSet LineupTactics[2];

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
}
