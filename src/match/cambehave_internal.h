// cambehave.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (camera.h says that).
#pragma once
#include "match/camera.h"

// The taken input channels: the keyboard that steers the camera (-1 none)
// and the further channels (joysticks).
extern int32_t CamPrimaryChannel;
extern const CameraBehaviour CameraBehaviours[8];
