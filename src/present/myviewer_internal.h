// The viewers' shared steps: what the match viewer (myviewer.cpp) and the
// replay screens (replayviewer.cpp) both do, and the match viewer's state
// the tests reach. Not part of what present offers.
#pragma once
#include <cstdint>
#include "present/myviewer.h"
#include "simulation/simulation.h"

// The length of every viewer fade, ms.
constexpr float kFadeMs = 500.0f;

// What both viewers do first: the 3D device, checked before anything uses
// it, and the scene started (source names the viewer in a fatal report);
// then their view: the projection, the lighting flag and the remembered
// camera, over the start every watcher of a match makes (MatchViewStart:
// the overlays' light set, the cameras afresh, camera 2 on the ball's camera
// target, or on the centre spot without players). The venue's lights come
// with its load (MatchLoad).
void Viewer3DStart(const char* source);
void ViewerViewStart();
// The in-match menus' click sounds (present/menu3d.cpp plays them), loaded
// by both viewers and unloaded by their leave; the match's own sounds come
// with its start (MatchStart).
constexpr uint32_t kMenu3dSounds = 2;
void ViewerSoundsUp();
// The file names a viewer needs, checked: a fatal report naming source.
void ViewerChecks(const char* source);
// The last load steps of both viewers: the first frame flagged, the frame
// clock started again, play not suspended, the picture and the sound faded
// in (the slider at 0.8, then 0.9).
void ViewerStartPlayClock();
void ViewerPlayQueue();
// What both viewers' leave does, in order.
void ViewerTearDown();
// The set-up both viewers start their match with: the front end's choices,
// seeded from the clock as the match starts, on the chosen venue (with its
// footballers when the venue has them), the devices bound as given.
MatchSetup ViewerMatchSetup(MatchDevices devices);
// The chosen venue's load both viewers make (MatchLoad), with the loading
// slider at 0.1, 0.2 and 0.3; a fatal report naming source when the
// footballers' model is missing.
void ViewerLoadStadium(const char* source);

// The replay screens' state back to none (ViewerReset).
void ReplayViewersReset();

// myviewer.cpp's state.
// The screen the match pushes over itself when play is paused.
extern ScreenRecord PauseScreen;
// Escape was pressed in play (or the statistics ask for the pause menu).
extern int32_t EscapeLatch;
// The end-of-view fade (asked: ViewerRequests.EndRequest, matchstate/host.h): 0 none, 1 fading
// out, 2 done.
extern int32_t EndFadeStage;
// The recorder runs in this match (its start and stop requests are the
// match's: matchstate/host.h).
extern int32_t RecordingWanted;
