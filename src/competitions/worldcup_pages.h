// The world cup's 2D pages: the main page (a group's round or the knock-out
// round), the group-table page and the scorer page.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "ui2d/ui2d.h"

extern ScreenRecord WorldCupMainScreen;
extern ScreenRecord WorldCupGroupScreen;
extern ScreenRecord WorldCupScorerScreen;
// The end-of-competition screen of a world cup won by a human team.
extern ScreenRecord WorldCupEndScreen;

// ---- the main page
void WorldCupLoad();
void WorldCupRun();
void WorldCupResume();
// The round (clamped into 1-3) and group (wrapped into 0-7) the main page
// shows next.
void WorldCupShowMatch(int32_t round, int32_t group);
// The next enter restarts the menu music (a match played on the pitch came
// back).
void WorldCupMusicRestart();
// "%d-%d" when played, else "V".
const char* WorldCupFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played);
// Menu text 111, " N." and n.
const char* WorldCupFormatRoundLabel(int32_t n);
// The fixture lines: of the group's round in the group stage, of the
// current round in the knock-out (rewrite 1 over the render surface).
void WorldCupDrawGroups(int32_t round, int32_t group, int32_t rewrite);
// One box by slot, as the cup tour's.
void WorldCupBuildControls(int32_t slot, int32_t x, int32_t y, const char* text, int32_t rewrite, int32_t highlight);

// ---- the group-table page
void WorldCupPage18Load();
void WorldCupPage18Run();
void WorldCupPage18Resume();
// The group the next enter shows.
void WorldCupGroupPageSetGroup(int32_t group);
// The group's four rows by rank from first.
void WorldCupPage18Draw(int32_t first, int32_t group, SurfaceInt* surface);

// ---- the scorer page
void WorldCupPage12Load();
void WorldCupPage12Run();
void WorldCupPage12Resume();
void WorldCupPage12Draw(int32_t first, SurfaceInt* surface);

// Back to the start (tests).
void WorldCupPagesReset();
