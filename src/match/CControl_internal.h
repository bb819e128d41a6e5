// CControl.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (camera.h says that).
#pragma once
#include "match/camera.h"

// The registry: each camera's calls and view, and how many there are.
struct CameraRegistryState {
    CameraControl CameraControls[MAXCAMERAS];
    CameraView CameraViews[MAXCAMERAS];
    int32_t NCameras = 1;
};
extern CameraRegistryState CameraRegistry;
