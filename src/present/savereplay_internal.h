// savereplay.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (savereplay.h says that).
#pragma once
#include "present/savereplay.h"

extern SaveReplayEdit SaveReplayNaming;
extern TextBox3D SaveReplayText;
extern Menu3dScreen SaveReplayScreen;
extern ScreenRecord ScreenSaveReplay;
