// confirm3d.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (confirm3d.h says that).
#pragma once
#include "present/confirm3d.h"

// The option block as it was before the sound screen changed it.
extern GameOptionBlock Confirm3dRestoreBlock;
extern TextBox3D Confirm3dText;
extern Menu3dScreen Confirm3dScreen;
