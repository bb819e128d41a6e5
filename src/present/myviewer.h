// The match viewer: the screen on which every match is played.
#pragma once
#include <cstdint>

#include "engine/screen.h"

// The match itself; pushed by the film-then-match page.
extern ScreenRecord MatchViewerScreen;

// Who pushed the 3D screen showing: 0 the pause menu, 1 the match set-up,
// 2 the viewer itself (statistics, goal replay).
extern int32_t ViewerEntryKind;
// The match state when the statistics were asked for.
extern uint32_t StatsMatchState;
// Set by ViewerSetRequest: the viewer goes on at its next frame.
extern int32_t EscapeLatch;
void ViewerSetRequest();

void MatchViewerInit();
void MatchViewerExit();

// Back to no match run (tests).
void MatchViewerReset();
