// The cameras the match steers: the current camera, the switch between
// cameras and the aim camera of a set piece.
#pragma once
#include <cstdint>

// Raised by the aim camera when it becomes current.
extern int32_t AimCameraActive;
// The aim camera's yaw: minus the taker's heading while he aims.
extern float AimCameraYaw;
// The index of the active camera.
extern int32_t CurrentCamera;
// Makes a camera current, looking at a point.
void CamSwitch(int32_t camera, const float* point);
// Back to camera 0 and no aim (tests).
void CameraReset();
