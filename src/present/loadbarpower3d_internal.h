// loadbarpower3d.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (hud.h says that).
#pragma once
#include "present/hud.h"

// The bar frames "Power_Bar_01/02" and each one's x scale at load.
extern SceneFrame* SliderBarPower[2];
extern int32_t PowerBarsLoaded;
extern int32_t PowerBarMode;
// What each bar shows: its fraction and colour (0 or 1).
extern float PowerBarFraction[2];
extern int32_t PowerBarColour[2];
extern TextBox3D PowerBarLabels;
// The restart's notice ("Take It In N", "Taken For You"): its text, the side
// whose bar it stands under (-1 none) and the frames since its last refresh.
extern char PowerBarNotice[];
extern int32_t PowerBarNoticeSide;
extern int32_t PowerBarNoticeFrames;
