// What a competition exchanges with the match it hands to the players.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/frontend.h"  // CompReturnScreen, CompetitionStage, MatchLeftEarly
#include "match/devsel.h"       // DevSel.SideComputer

// The draw choice ("level score ends match") the match about to be played
// from `setup` keeps: in a knock-out (every cup-tour match, the world cup
// from its knock-out on) the running record's copy, which the set-ups zero,
// so the match is played on to extra time and penalties, before a load as
// after one; elsewhere the set-up's own option (the player's, copied when
// the match was set up).
int32_t CompMatchDrawChoice(const MatchSetup& setup);
// The competitions' hooks: in the match (MatchHost.DrawChoice, matchstate/host.h)
// a drawn match's fate is taken from their records; in the front end's save
// and load pages their save files (SaveCompetitions, frontend/save_util.h)
// and in its team set-up their squad copies (CompetitionSquadSync,
// frontend/team_pages.h). Called from GameRegisterHooks (game/hooks.h).
void CompetitionsRegister();

// Back to start-up: no return screen, no stage, no leave (tests, and each
// fresh competition run of the tools).
void CompHandoverReset();

struct FixtureRow;
// The handed-over match's result into its row, from the goals of TeamStats:
// a leave between two human sides leaves the row unplayed (the match is
// offered again); a side that left alone loses 0-3, unless it was already
// further behind; otherwise the full-time score. Played is set but for the
// first case.
void CompHandedOverResult(FixtureRow& row, bool homeHuman, bool awayHuman);
