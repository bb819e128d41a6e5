// The invisible screen under the league table that advances a league: it
// simulates the computer fixtures, hands the human ones to the players and
// records their results when the match returns.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord LeagueDispatchScreen;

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
