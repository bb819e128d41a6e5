// hud.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (hud.h says that).
#pragma once
#include "present/hud.h"

// The banner's frames are the match's (match/banner.h).
