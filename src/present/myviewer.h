// The match viewer: the screen on which every match is played, with the
// screens it lays over the match itself (pause, instant replay, the replay
// after a goal), and the replay viewer that plays a saved replay (the replay
// screens are in replayviewer.cpp).
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/camera.h"
#include "present/replaysteps.h"

// The match itself; pushed by the film-then-match page.
extern ScreenRecord MatchViewerScreen;
// The screens the match pushes over itself.
extern ScreenRecord PauseScreen;
extern ScreenRecord InstantReplayScreen;
extern ScreenRecord GoalReplayScreen;
// A saved replay; the replay choice switches to it.
extern ScreenRecord ReplayViewerScreen;

// 1 while the viewer may hand over to another screen; 0 from an end request
// until the end fade is over.
extern int32_t ViewerRun;
// Raised by both viewers' set-up: record requests are honoured only then.
extern uint8_t Viewer3DActive;
// The device screens and the presentation set these when they are done.
extern int32_t DevicesAssigned;
extern int32_t PresentationDone;
// Who pushed the 3D screen showing: 0 the pause menu, 1 the match set-up,
// 2 the viewer itself (statistics, goal replay).
extern int32_t ViewerEntryKind;
// 1 from the frame in which the entry fade-in ends.
extern int32_t FadeInFinished;
// This frame's escape.
extern int32_t BackPressed;
// Escape was pressed in play (or the statistics ask for the pause menu).
extern int32_t EscapeLatch;
// The pause menu opens only while this is set.
extern int32_t PauseAllowed;
// A pending request for the statistics, and the match state it was made in.
extern int32_t StatsRequest;
extern uint32_t StatsMatchState;
// The end-of-view fade: asked, and 0 none, 1 fading out, 2 done.
extern int32_t EndRequest, EndFadeStage;
extern int32_t RecordStartRequest, RecordStopRequest, RecordingWanted;
extern int32_t ReplayOnGoalRequest, ReplayOnGoalPending;
// Set at set-up, cleared at the end of every match frame: the animation
// stepping's one-frame restart (the engine's AnimResetFlag).
extern int32_t& FirstMatchFrame;
// The camera the viewer selects at set-up and goes back to after the
// camera-angle screen; and the one each replay screen goes back to.
extern int32_t RememberedCamera, ReplayRememberedCamera;
// The pause screen: the choice being acted on (-1 none), its leave fade
// stage, whether the menu may be used, whether the choice stands.
extern int32_t PauseMenuPending, PauseLeaveStage, PauseMenuReady, PauseConfirmed;
// The item the pause menu reports (its result entry 0), -1 none.
extern int32_t& PauseMenuChoice;
// Times the goal replay showed the goal (it stops after three).
extern int32_t GoalReplayCount;

// The requests of the statistics screen: the viewer goes on at its next frame.
void ViewerSetRequest();
// Rules' question: 0 with the option off; 1 once after the replay was armed;
// then 1 while it is asked and the recorder is not on its newest frame.
int32_t ViewerReplayOnGoalWanted();

void MatchViewerInit();
void MatchViewerExit();
void ReplayViewerInit();

// What the pause menu's item does once chosen (0 resume ... 8 quit).
void PauseMenuAction(int32_t choice);

// The kick-off line-up both viewers place.
void ViewerKickOffLineUp();

// Back to no match run (tests).
void MatchViewerReset();
