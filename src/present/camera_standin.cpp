// Provisional: the match presentation's cameras replace this. A switch only
// records the current camera; the step of every camera is camera 2's: it
// looks at CameraTarget from the side and records where it stands (type 6).
// In a replay it stands where the recording put it.
#include "present/camera.h"

#include "engine/convrender.h"
#include "engine/gint.h"
#include "present/recorder.h"

int32_t AimCameraActive = 0;
float AimCameraYaw = 0.0f;
int32_t CurrentCamera = 0;
float CameraTarget[3] = {0, 0, 0};
int32_t CamBallUpdatedCount = 0;

void CamBallUpdatedSet() { ++CamBallUpdatedCount; }

int32_t CamRegistered = 0, CamSteps = 0;

void CamSwitch(int32_t camera, const float*) { CurrentCamera = camera; }

void CamRegisterAll() { CamRegistered = 1; }

void CamSelect(int32_t camera, const float* target) {
    if (!CamRegistered) return;
    CamSwitch(camera < 0 ? 2 : camera, target);
}

void CamStep() {
    ++CamSteps;
    float position[3] = {CameraTarget[0], 350.0f, CameraTarget[2] - 900.0f};
    if (ReplayMode) {
        for (int k = 0; k < 3; ++k) position[k] = SceneCameraVector[k];
    } else {
        RecWriteObjectOfType(position, 6);
    }
    float direction[3] = {0.0f, -350.0f, 900.0f};
    CameraLookAt(position, 0.0f, 0.0f, 0.0f, direction);
}

void CameraReset() {
    AimCameraActive = 0;
    AimCameraYaw = 0.0f;
    CurrentCamera = 0;
    CameraTarget[0] = CameraTarget[1] = CameraTarget[2] = 0.0f;
    CamBallUpdatedCount = 0;
    CamRegistered = CamSteps = 0;
}
