// The presentation before a match: what kind of match it is and the two
// teams, until the player presses fire. Also the present folder's one reset,
// PresentReset (present_reset.cpp), which returns every module of the folder
// to its start.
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

// The presentation screen back to nothing loaded (tests).
void PresentationScreenReset();

// The whole folder back to its start (tests): the viewer and the replay
// viewers, the in-match screens and overlays, the 3D menus and text, the
// cameras, the device screens and the player model. The device binding stays
// with the match that makes it (HumanCtlReset), the screen stack and the fade
// with the engine's reset.
void PresentReset();
