// The competitions folder's state shared between its files and its tests: not
// part of what the folder offers (its other headers say that).
#pragma once
#include <cstdint>

#include "competitions/knockout_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/match_sim.h"
#include "competitions/team_select_comp.h"
#include "engine/screen.h"
#include "frontend/options.h"

// Behind comp_end.h.
// 1 when exactly one team-table entry of the competition is a human's (set
// by the press).
extern int32_t CompetitionEndWon;

// Behind cuptour.h.
// The settings a tour is created with (the live options' first 124 bytes,
// the draw choice at byte 16 set to 1).
extern GameOptionBlock CupTourSettingsStaging;

// Behind cuptour_pages.h.
extern int32_t CupTourMatchPlayed;
// The teams of the stage on display (2-32) and its first match row shown.
extern int32_t ShownTeams;
extern int32_t FirstShown;
// The rank on the first line, and the largest it may take (-1: no scroll).
extern int32_t FirstRank;
extern int32_t ScrollLimit;

// Behind fixture_sched.h.
// 1 after a successful build or draw.
extern int32_t FixtureDone;

// Behind knockout_dispatch.h: the running state of one knock-out member,
// the cup tour's (cup::Knockout) and the world cup's knock-out phase's
// (worldcup::Knockout).
struct KnockoutState {
    // A working copy of the current stage's block, cleared before each copy.
    FixtureRow KnockoutRows[KNOCKOUT_ROWS];
    int32_t KnockoutRoundTeams;  // teams of the current stage
    int32_t KnockoutDone;        // matches of the stage decided
    int32_t KnockoutPending;     // a human match's result is awaited
    int32_t KnockoutRoundStart;  // the next run begins a stage afresh
    int32_t KnockoutRoundOver;   // the stage is decided, winners to move on
};

namespace cup {
extern KnockoutState Knockout;
}  // namespace cup

namespace worldcup {
extern KnockoutState Knockout;
}  // namespace worldcup

// Behind league_dispatch.h.
// 1 while a handed-over match's result is awaited.
extern int32_t LeaguePending;
// 1 after the table was shown for a completed round.
extern int32_t LeagueRoundOver;
// Fixtures of the current round decided so far.
extern int32_t LeagueRoundMatches;
extern int32_t LeagueTableAfterMatch;

// Behind league_pages.h.
extern int32_t LeagueShownRound;
extern LeagueCell LeagueCells[LEAGUE_CELLS];
extern LeaguePageState LeagueStandingsPage;
extern LeaguePageState LeagueScorersPage;

// Behind match_sim.h.
// The last simulation's score, home and away; the caller copies it at once.
extern int32_t SimGoalsHome;
extern int32_t SimGoalsAway;
// The last simulation's attribute totals, home and away.
extern uint32_t SimTotalsHome[SIM_ATTRIBUTES];
extern uint32_t SimTotalsAway[SIM_ATTRIBUTES];

// Behind team_select_comp.h.
extern TeamSelectState TeamSelectLeague;
extern TeamSelectState CupTourTeamSelect;
extern TeamSelectState WorldCupTeamSelect;
extern ScreenRecord CupTourTeamSelectScreen;
extern ScreenRecord WorldCupTeamSelectScreen;

// Behind worldcup_pages.h.
extern int32_t WorldCupShownGroup;
extern int32_t WorldCupShownRound;
extern int32_t WorldCupMusicRestartFlag;
// The first rank shown and the largest it may take (-1: no scroll).
extern int32_t WorldCupFirstRank;
extern int32_t WorldCupScrollLimit;

// Behind worldcup_tables.h.
// The group being ordered (its fixtures decide head-to-head points).
extern int32_t SortGroup;
