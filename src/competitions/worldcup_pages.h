// The world cup's 2D pages: the main page (a group's round or the knock-out
// round), the group-table page and the scorer page.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord WorldCupMainScreen;
extern ScreenRecord WorldCupGroupScreen;
extern ScreenRecord WorldCupScorerScreen;
// The end-of-competition screen of a world cup won by a human team.
extern ScreenRecord WorldCupEndScreen;

// The round (clamped into 1-3) and group (wrapped into 0-7) the main page
// shows next.
void WorldCupShowMatch(int32_t round, int32_t group);
extern int32_t WorldCupShownGroup;
extern int32_t WorldCupShownRound;
// The next enter restarts the menu music (a match played on the pitch came
// back).
void WorldCupMusicRestart();
extern int32_t WorldCupMusicRestartFlag;
