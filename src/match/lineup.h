// The two line-ups of the coming match as the front end hands them to the
// match, and what the match writes back. Each block below is its own
// section: the front end's line-up screens fill them, the match reads them.
#pragma once
#include <cstdint>

#include "matchstate/host.h"

// The capabilities, tactics, statistics rows and line-up places are the
// match's given values (matchstate/host.h).

// ------------------------------------------------ the two teams
// The team-table indices of the coming match: the front end's pair, which its
// pages and the competitions choose, and the match's copy the line-up build
// writes.
struct LineupTeamState {
    int32_t MatchTeams[2];
    int32_t MatchTeamIndex[2];
};
extern LineupTeamState LineupTeams;
// Each side's kit folder and number are in match/kit.h.

// ------------------------------------------------
// Back to the default line-up: Italy against England (LineupKitReset), place k playing row k, the
// statistics cleared (tests and the match runner without teams).
void LineupReset();
