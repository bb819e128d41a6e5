// supershot.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (supershot.h says that).
#pragma once
#include "present/supershot.h"

extern SuperShotRecord SuperShots[2];
