// The cup tour's 2D pages: the main page between the matches (the current
// stage's draw and results) and the scorers page above it.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "ui2d/ui2d.h"

extern ScreenRecord CupTourMainScreen;
extern ScreenRecord CupTourScorersScreen;
// The end-of-competition screen of a tour won by a human team.
extern ScreenRecord CupTourEndScreen;

// ---- the main page
void CupTourLoad();
void CupTourRun();
void CupTourResume();
// The dispatcher tells the main page that a human match has come back: its
// next enter restarts the menu sounds and music.
void CupTourMatchPlayedMark();
// Lays the current stage out from match row first (redraw 0 into the
// background, 1 over the render surface).
void CupTourDrawRounds(int32_t first, int32_t redraw);
// One box of slot (0 the heading, 4i + 1 ... 4i + 4 match i) centred on
// (x, y), the text in the highlight colour when highlight is set.
void CupTourDrawLabelBox(int32_t slot, int32_t x, int32_t y, const char* text, int32_t redraw, int32_t highlight);
// "%d-%d" when played, else "V" (a static buffer).
const char* CupTourFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played);

// ---- the scorers page
void CupTourPage12Load();
void CupTourPage12Run();
void CupTourPage12Resume();
// Eight lines of the ranking from rank first onto the target.
void CupTourPage12DrawList(int32_t first, SurfaceInt* target);

// Back to the start (tests).
void CupTourPagesReset();
