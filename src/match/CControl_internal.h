// CControl.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (camera.h says that).
#pragma once
#include "match/camera.h"

extern CameraControl CameraControls[MAXCAMERAS];
extern int32_t NCameras;
extern int32_t CamInputActive;
extern int32_t CamHoldViewLast;
extern CameraView CameraViews[MAXCAMERAS];
