// The team browser, where unlocked stars are put into squads, and the match
// team set-up, where the two teams of the coming match are reordered and
// given their tactics. Both show a squad keeper first.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/team_select_util.h"

// ------------------------------------------------ squads
// Exchanges squad slots 0 and 3 (3 plays in goal): the pages show a team
// with its keeper in the first row while it is shown, and every team keeps
// its stored order otherwise.
void TeamKeeperSwap(int32_t team);
void TeamSlotSet(int32_t team, int32_t slot, int32_t player);
// 1 when one of the team's six slots holds the player.
int32_t TeamHasPlayer(int32_t team, int32_t player);
void TeamSlotSwap(int32_t team, int32_t a, int32_t b);

// The menu text of a tactic number (1-12 give items 112-123; 0 none).
int32_t TacticText(int32_t id);

// ------------------------------------------------ team browser
// Acts on a clicked code as the frame does (tests reach codes through it).
void Back21Act(int32_t code);

// ------------------------------------------------ match team set-up
void Back20Act(int32_t code);
// The running competition keeps its own copy of every squad: the order the
// set-up gives a team reaches that copy through this, which the competitions
// register (CompTeamOrderSync, competitions/league.h). Left null, as in a
// program without the competitions, no copy is kept.
extern void (*CompetitionSquadSync)(int32_t team);

// Back to never entered (tests).
void TeamPagesReset();
