// Provisional: the match and replay viewers replace this. Play runs and no
// replay plays. The requests are only
// kept; a process ended by ViewerEndRequest runs again one frame later (the
// match asks ViewerRunning once a frame), and a fade-in lasts its time,
// counted in the frames that ask whether it has ended.
#include "present/viewer.h"

#include "engine/timer.h"

int32_t PlaySuspended = 0;

namespace {
int32_t gEndPending = 0;
float gFadeLeftMs = 0.0f;
}  // namespace

bool ViewerRunning() {
    if (gEndPending) {
        gEndPending = 0;
        return false;
    }
    return true;
}
void ViewerEndRequest() { gEndPending = 1; }
void ViewerEventViewRequest(int32_t) {}
void ViewerRecordRequest(int32_t) {}
void ViewerFadeStart(int32_t inMs, int32_t, int32_t) { gFadeLeftMs = float(inMs > 0 ? inMs : 500); }
bool ViewerNoFadeIn() {
    if (gFadeLeftMs <= 0.0f) return true;
    gFadeLeftMs -= FrameMs > 0.0f ? FrameMs : 1.0f;
    return false;
}
void ViewerStatsRequest(int32_t) {}
void ViewerReplayOnGoalArm() {}

void ViewerReset() {
    PlaySuspended = ReplayMode = 0;
    gEndPending = 0;
    gFadeLeftMs = 0.0f;
}
