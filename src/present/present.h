// The present folder shows a match: the match viewer and its one match frame
// (myviewer.h: `MatchFrameStep`), the screens over it (pause,
// camera angle, device choice, save replay, the 3D menus), the replay
// viewers and the overlays; the cameras and the player model it draws are
// the match's (src/match). Start reading at myviewer.h, then myviewer.cpp's
// `MatchRun`.
// This header: the presentation before a match (what kind of match it is and
// the two teams, until the player presses fire), and the folder's one reset,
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

// The presentation's hooks in the layers below it: the match's (MatchHost,
// matchstate/host.h), the match the film page pushes (VideoMatchNext) and the
// replay viewer the replay choice pushes (ReplayViewerNext); called from
// GameRegisterHooks (game/hooks.h).
void PresentRegister();

// The presentation screen back to nothing loaded (tests).
void PresentationScreenReset();

// The whole folder back to its start (tests): the viewer and the replay
// viewers, the in-match screens and overlays, the 3D menus and text, the
// cameras, the device screens and the player model. The device binding stays
// with the match that makes it (HumanCtlReset), the screen stack and the fade
// with the engine's reset.
void PresentReset();
