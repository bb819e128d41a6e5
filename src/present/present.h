// The presentation before a match: what kind of match it is and the two
// teams, until the player presses fire.
#pragma once
#include "engine/screen.h"

extern ScreenRecord ScreenPresentation;
