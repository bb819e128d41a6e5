// Provisional: the match viewer replaces this. The match "runs" for a few
// frames and returns to the screen that started it, so the road to a match
// and back can be walked end to end before the viewer exists.
#include "present/myviewer.h"

#include "frontend/frontend.h"
#include "platform/win32.h"

int32_t ViewerEntryKind = 0;
uint32_t StatsMatchState = 0;
int32_t EscapeLatch = 0;

namespace {
constexpr int32_t kMatchFrames = 4;
int32_t gFrames = 0;

bool Stacked(const ScreenRecord* s) {
    return s && s->StackIndex >= 0 && s->StackIndex < ScreenDepth && ScreenStack[s->StackIndex] == s;
}

void MatchRun() {
    if (++gFrames < kMatchFrames) return;
    // Returning to a screen that is not stacked would be fatal: without one,
    // the match goes back to whatever pushed it.
    if (Stacked(ViewerReturnScreen))
        ScreenReturnTo(ViewerReturnScreen);
    else
        ScreenPop(nullptr);
}
}  // namespace

void MatchViewerInit() {
    gFrames = 0;
    OutputDebugString("MatchViewer Enter\n");
}

void MatchViewerExit() { OutputDebugString("MatchViewer Leave\n"); }

void ViewerSetRequest() { EscapeLatch = 1; }

void MatchViewerReset() {
    gFrames = 0;
    ViewerEntryKind = 0;
    StatsMatchState = 0;
    EscapeLatch = 0;
}

ScreenRecord MatchViewerScreen = {-1, MatchRun, MatchViewerInit, nullptr, nullptr, MatchViewerExit};
