// Provisional: the camera-angle screen replaces this. It closes at once,
// keeping the camera that was active.
#include "present/camangle.h"

namespace {
void CamAngleRun() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord ScreenCamAngle = {-1, CamAngleRun, nullptr, nullptr, nullptr, nullptr};
