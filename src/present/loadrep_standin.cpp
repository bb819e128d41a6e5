// Provisional: the replay menu replaces this. The panel draws nothing and
// reports play until a caller sets another command; the camera choice only
// switches the current camera.
#include "present/loadrep.h"

#include "present/camera.h"

int32_t ReplayMenuResult[2] = {-1, 4};
int32_t ReplayCameraCommand = 0, ReplayCameraPending = 0;

void ReplayMenuLoad() {
    ReplayMenuResult[0] = -1;
    ReplayMenuResult[1] = 4;
    ReplayCameraCommand = CurrentCamera - 1;
    ReplayCameraPending = 1;
}

int32_t ReplayMenuPoll() { return ReplayMenuResult[1]; }

void ReplayMenuUpdateProgress() {}

void ReplayMenuApplyCommand() {
    if (!ReplayCameraPending || ReplayCameraCommand < 0 || ReplayCameraCommand > 7) return;
    CamSwitch(ReplayCameraCommand + 1, CameraTarget);
    ReplayCameraPending = 0;
}

void ReplayMenuReset() {}

void ReplayMenuSetActive(int32_t on) { ReplayCameraPending = on; }

void ReplayMenuSetStill() { ReplayMenuResult[1] = 3; }

void ReplayCaptionDraw() {}
