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

// Back to nothing loaded (tests).
void CamAngleReset();
