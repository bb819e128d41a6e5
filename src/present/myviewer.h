// The match viewer: the screen on which every match is played, with the
// screens it lays over the match itself (pause, instant replay, the replay
// after a goal), and the replay viewer that plays a saved replay (the replay
// screens are in replayviewer.cpp).
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "match/camera.h"
#include "matchstate/host.h"
#include "present/replaysteps.h"
#include "ui2d/video_pages.h"

// The match itself; pushed by the film-then-match page, which PresentRegister
// names to the 2D toolkit (it stands below the match).
extern ScreenRecord MatchViewerScreen;
// The replay screens the match pushes over itself.
extern ScreenRecord InstantReplayScreen;
extern ScreenRecord GoalReplayScreen;
// A saved replay; the replay choice switches to it.
extern ScreenRecord ReplayViewerScreen;

// Raised by both viewers' set-up: record requests are honoured only then.
extern uint8_t Viewer3DActive;
// The device screens and the presentation set these when they are done.
extern int32_t DevicesAssigned;
extern int32_t PresentationDone;
// Who pushed the 3D screen showing: 0 the pause menu, 1 the match set-up,
// 2 the viewer itself (statistics, goal replay).
extern int32_t ViewerEntryKind;
// Set at set-up, cleared at the end of every match frame: the animation
// stepping's one-frame restart (the engine's AnimResetFlag).
extern int32_t& FirstMatchFrame;
// The camera each replay screen goes back to.
extern int32_t ReplayRememberedCamera;
// Times the goal replay showed the goal (it stops after three).
extern int32_t GoalReplayCount;
// Space or Enter was pressed on "GOAL": the replay that follows is skipped
// as it starts.
extern int32_t GoalReplaySkipAsked;

// The requests of the statistics screen: the viewer goes on at its next frame.
void ViewerSetRequest();
// Rules' question: 0 with the option off; 1 once after the replay was armed;
// then 1 while it is asked and the recorder is not on its newest frame.
int32_t ViewerReplayOnGoalWanted();

// One frame of the match viewer and of the screens over it: the simulation's
// frame (MatchSimulationFrame, simulation/simulation.h, which the headless
// runner plays alone), then, when live, the overlays (the pointer channel
// given back, the time banner, the radar, the power bars). The pause and
// camera-angle screens play it not live: the players and the ball move, no
// control is read and no rules run. The caller closes the frame: drawn
// (SceneRecordFrame) or not (SceneFrameClose), the match is the same.
void MatchFrameStep(bool live);

void MatchViewerInit();
void MatchViewerExit();
void ReplayViewerInit();

// What the pause menu's item does once chosen (0 resume ... 8 quit).
void PauseMenuAction(int32_t choice);

// Back to no match run (tests).
void MatchViewerReset();
