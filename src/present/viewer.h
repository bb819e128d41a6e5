// What the match and replay viewers tell the scene engine and the match, and
// the requests the match makes of them. The match viewer is myviewer.cpp's
// (its frame, MatchFrameStep, is declared in myviewer.h), the replay viewers
// replayviewer.cpp's; both start their view through myviewer_internal.h.
#pragma once
#include <cstdint>

#include "engine/gint.h"
#include "matchstate/host.h"

// PlaySuspended and ReplayMode, which the viewers set, are the scene's
// (engine/gint.h). The requests the match makes of the viewer, and the flags
// they set, are the match's (matchstate/host.h); the viewer answers them.

// Back to a running viewer with nothing asked (tests).
void ViewerReset();
