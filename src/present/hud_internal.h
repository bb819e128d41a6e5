// hud.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (hud.h says that).
#pragma once
#include "present/hud.h"

extern SceneFrame* BannerFrame;
extern SceneFrame* BannerModel;
extern int32_t HudBarsLoaded;
