// What the match and replay viewers tell the scene engine and the match, and
// the requests the match makes of them.
#pragma once
#include <cstdint>

#include "engine/gint.h"

// PlaySuspended and ReplayMode, which the viewers set, are the scene's
// (engine/gint.h).
// Non-zero while the ball holder performs a special move; written by
// SpecialMoveQuery once per frame.
extern int32_t SpecialMoveFlag;
void SpecialMoveQuery();

// The viewer's run flag; false after ViewerEndRequest until the viewer runs
// its process again.
bool ViewerRunning();
void ViewerEndRequest();
// 1: the event view (the viewer's second screen record); 0 back.
void ViewerEventViewRequest(int32_t on);
// 1: restart the replay recorder on the next frame; 0 stop it.
void ViewerRecordRequest(int32_t on);
// Durations not above 0 become 500 ms; mode 0 fades the picture in.
void ViewerFadeStart(int32_t inMs, int32_t outMs, int32_t mode);
// True when no fade-in runs.
bool ViewerNoFadeIn();
// Once per match: fade out and show the match statistics.
void ViewerStatsRequest(int32_t isEnd);
void ViewerReplayOnGoalArm();
// Back to a running viewer with nothing asked (tests).
void ViewerReset();
// For a match played without the viewer's screen (the headless runner,
// tests), once a frame before the rules: the requests are answered as the
// screen would answer them, without its pictures. An end of the view is
// over after one frame, and the fades step as the screen loop steps them.
void ViewerHeadlessFrame();

// One frame of the match, the same for the match viewer, the screens over it
// and the headless runner: the frame opened and the scene's root put up for
// drawing, then (live) human control and the AI, the players, the ball,
// (live) the rules, the camera, and (live) the overlays. A frame that is not
// live, behind the pause and camera-angle screens, moves the players and the
// ball but reads no control and runs no rules. The caller closes the frame:
// drawn (SceneRecordFrame) or not (SceneFrameClose), the match is the same.
void MatchFrameStep(bool live);
