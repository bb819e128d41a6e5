// The invisible screen under the league table that advances a league: it
// simulates the computer fixtures, hands the human ones to the players and
// records their results when the match returns.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord LeagueDispatchScreen;
// 1 while a handed-over match's result is awaited.
extern int32_t LeaguePending;
// 1 after the table was shown for a completed round.
extern int32_t LeagueRoundOver;
// Fixtures of the current round decided so far.
extern int32_t LeagueRoundMatches;

void LeagueDispatchFrame();
void LeagueDispatchLoad();
void LeagueDispatchSuspend();
void LeagueDispatchResume();
void LeagueDispatchLeave();
int32_t LeaguePendingGet();

// Back to the start (tests).
void LeagueDispatchReset();

// The league table screen (league_pages.h), which the dispatcher pushes
// after every step.
extern ScreenRecord LeagueTableScreen;
// The dispatcher tells it that a match has been played.
void LeagueTableMatchPlayed();
extern int32_t LeagueTableAfterMatch;
