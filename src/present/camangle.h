// The camera-angle screen over the match: one of seven cameras picked,
// watched live and moved with the free-camera input, then confirmed,
// cancelled or put back at its default view.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t CAM_ANGLE_BUTTONS = 10;

extern ScreenRecord ScreenCamAngle;

// The camera active when the screen opened and the one chosen on it.
extern int32_t CamAngleEntry, CamAngleChosen;
// A fade-out is under way or asked for; its stage (1 started, 2 done); OK
// or back was chosen.
extern int32_t CamAngleLeaving, CamAngleFadeStage, CamAngleConfirmed, CamAngleCancelled;
extern int32_t CamAngleResults[1];
extern ButtonState CamAngleStates[CAM_ANGLE_BUTTONS];
extern TextBox3D CamAngleText;
extern Menu3dScreen CamAngleMenu;

// Back to nothing loaded (tests).
void CamAngleReset();
