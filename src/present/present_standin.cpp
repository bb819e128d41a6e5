// Provisional: the presentation screen replaces this. It shows nothing and
// is over on its first frame, telling the viewer so as the real one does.
#include "present/present.h"

#include "present/myviewer.h"
#include "present/recorder.h"
#include "present/viewer.h"

namespace {
void PresentEnter() {
    if (Viewer3DActive) RecStop();
    PresentationDone = 0;
}
void PresentRun() {
    if (ViewerEntryKind != 1) return;
    PresentationDone = 1;
    ScreenPop(nullptr);
}
void PresentLeave() {
    PlaySuspended = 0;
    PresentationDone = 1;
    ViewerFadeStart(0, 0, 2);
}
}  // namespace

ScreenRecord ScreenPresentation = {-1, PresentRun, PresentEnter, nullptr, nullptr, PresentLeave};
