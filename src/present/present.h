// The presentation before a match: what kind of match it is and the two
// teams, until the player presses fire.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/write_3d_util.h"

struct SceneFrame;

extern ScreenRecord ScreenPresentation;


void PresentLoad();
// Fills the captions for the game mode, the competition's stage and the
// match's teams.
void PresentCaptions();

// Back to nothing loaded (tests).
void PresentReset();
