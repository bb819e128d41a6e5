// soundopt3d.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (soundopt3d.h says that).
#pragma once
#include "present/soundopt3d.h"

extern TextBox3D SoundOpt3dText;
extern Menu3dScreen SoundOpt3dScreen;
