// loadradar.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (radar.h says that).
#pragma once
#include "present/radar.h"

extern SceneFrame* RadarRoot;
extern SceneFrame* ObjFrameToUse[RADAR_MARKERS];
// The root's matrix as placed at load, which every orientation starts from.
extern float RadarLoadedMatrix[16];
extern int32_t RadarLoaded;
