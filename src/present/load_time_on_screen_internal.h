// load_time_on_screen.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (timebanner.h says that).
#pragma once
#include "present/timebanner.h"

extern TexAnimation* TimeBannerGlyphs[TIME_BANNER_CHARS];
// One character per box, in the order period, team A, team B, minutes,
// seconds (two each).
extern TextBox3D TimeBannerText;
extern int32_t TimeBannerLoaded;
