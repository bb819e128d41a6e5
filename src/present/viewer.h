// What the match and replay viewers tell the scene engine and the match, and
// the requests the match makes of them.
#pragma once
#include <cstdint>

#include "engine/gint.h"
#include "match/host.h"

// PlaySuspended and ReplayMode, which the viewers set, are the scene's
// (engine/gint.h). The requests the match makes of the viewer, and the flags
// they set, are the match's (match/host.h); the viewer answers them.

// Back to a running viewer with nothing asked (tests).
void ViewerReset();
// One frame of the match, the same for the match viewer, the screens over it
// and the headless runner: the frame opened and the scene's root put up for
// drawing, then (live) human control and the AI, the players, the ball,
// (live) the rules, the camera, and (live) the overlays. A frame that is not
// live, behind the pause and camera-angle screens, moves the players and the
// ball but reads no control and runs no rules. The caller closes the frame:
// drawn (SceneRecordFrame) or not (SceneFrameClose), the match is the same.
void MatchFrameStep(bool live);
