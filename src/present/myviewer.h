// The match viewer: the screen on which every match is played.
#pragma once
#include <cstdint>

#include "engine/screen.h"

// The match itself; pushed by the film-then-match page.
extern ScreenRecord MatchViewerScreen;

void MatchViewerInit();
void MatchViewerExit();

// Back to no match run (tests).
void MatchViewerReset();
