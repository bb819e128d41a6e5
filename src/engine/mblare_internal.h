// mblare.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (mblare.h says that).
#pragma once
#include "engine/mblare.h"

extern MBlareTextureEntry MBlareTextures[MAX_MBLARE_TEXTURES];
extern int32_t NPendingMBlare;
extern Visual* DefaulTMBlareObj;
