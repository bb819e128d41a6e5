// camangle.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (camangle.h says that).
#pragma once
#include "present/camangle.h"

// The camera active when the screen opened.
extern int32_t CamAngleEntry;
extern int32_t CamAngleResults[1];
extern Menu3dScreen CamAngleMenu;
