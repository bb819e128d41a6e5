// supershot.cpp's state, shared with the tests and the HUD's reset that
// need it: not part of what the folder offers (supershot.h says that).
#pragma once
#include "match/supershot.h"

extern SuperShotRecord SuperShots[2];
