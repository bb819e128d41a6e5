// The cup tour's 2D pages: the main page between the matches (the current
// stage's draw and results) and the scorers page above it.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord CupTourMainScreen;
extern ScreenRecord CupTourScorersScreen;
// The end-of-competition screen of a tour won by a human team.
extern ScreenRecord CupTourEndScreen;

// The dispatcher tells the main page that a human match has come back: its
// next enter restarts the menu sounds and music.
void CupTourMatchPlayedMark();
extern int32_t CupTourMatchPlayed;
