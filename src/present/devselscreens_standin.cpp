// Provisional: the device assignment screens replace this. The set-up
// screen binds no device (the computer plays both sides) and is done on its
// first frame; the pause-menu screen closes at once keeping the binding.
#include "match/humanctl.h"
#include "present/devsel.h"
#include "present/myviewer.h"
#include "present/recorder.h"
#include "present/viewer.h"

namespace {
void SetupEnter() {
    if (Viewer3DActive) RecStop();
    DevicesAssigned = 0;
    DevSelResetState();
    DevSelSetPlayers(nullptr, 0);
    DevSelClear();
}
void SetupRun() {
    if (ViewerEntryKind != 1) return;
    DevicesAssigned = 1;
    ScreenPop(nullptr);
}
void SetupLeave() {
    DevicesAssigned = 1;
    PlaySuspended = 0;
    HumanCtlReadChannels();
    ViewerFadeStart(0, 0, 2);
}
void PauseRun() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord ScreenDevSelSetup = {-1, SetupRun, SetupEnter, nullptr, nullptr, SetupLeave};
ScreenRecord ScreenDevSelPause = {-1, PauseRun, nullptr, nullptr, nullptr, nullptr};

void DevSelResetFlags() {}
