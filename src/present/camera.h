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
// The point the follow camera looks at: ball control writes the ball's ground
// point here every frame.
extern float CameraTarget[3];
// Ball control tells the follow camera that the ball moved this frame.
void CamBallUpdatedSet();
// Provisional stand-in state: frames the ball was reported moved (tests).
extern int32_t CamBallUpdatedCount;
// Makes a camera current, looking at a point.
void CamSwitch(int32_t camera, const float* point);
// The camera registry: every behaviour registered; a camera selected (-2:
// the remembered one) looking at a point; one step of the current camera.
void CamRegisterAll();
void CamSelect(int32_t camera, const float* target);
void CamStep();
// Provisional stand-in state: cameras registered and steps taken (tests).
extern int32_t CamRegistered, CamSteps;
// Back to camera 0 and no aim (tests).
void CameraReset();
