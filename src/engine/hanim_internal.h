// hanim.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (hanim.h says that).
#pragma once
#include "engine/hanim.h"

extern TexAnimHandle TexAnimHandles[MAX_HT_ANIMATIONS];
