// Provisional: the match presentation's cameras replace this. A switch only
// records the current camera.
#include "present/camera.h"

int32_t AimCameraActive = 0;
float AimCameraYaw = 0.0f;
int32_t CurrentCamera = 0;
float CameraTarget[3] = {0, 0, 0};
int32_t CamBallUpdatedCount = 0;

void CamBallUpdatedSet() { ++CamBallUpdatedCount; }

void CamSwitch(int32_t camera, const float*) { CurrentCamera = camera; }

void CameraReset() {
    AimCameraActive = 0;
    AimCameraYaw = 0.0f;
    CurrentCamera = 0;
    CameraTarget[0] = CameraTarget[1] = CameraTarget[2] = 0.0f;
    CamBallUpdatedCount = 0;
}
