// The line-up of the coming match as the front end hands it to the match:
// per team its capability and its three tactic presets.
#pragma once
#include <cstdint>

// Two numbers per team for the team AI: its style (0-4) and its strength.
struct TeamCapability {
    int32_t style;
    int32_t strength;
};
static_assert(sizeof(TeamCapability) == 8);

// A tactic number (0-10) and its two components from the tactic table.
struct TacticEntry {
    int32_t number;
    int32_t first;
    int32_t second;
};
struct TacticSet {
    TacticEntry entries[3];
};
static_assert(sizeof(TacticSet) == 36);

// The two playing teams' capabilities and tactics.
extern TeamCapability LineupCapability[2];
extern TacticSet LineupTactics[2];
// Back to the default line-up (tests).
void LineupReset();
