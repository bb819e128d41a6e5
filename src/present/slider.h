// The loading bar a viewer shows while it sets up a match: the bar stretched
// to the fraction done and a caption, each step drawn as a whole frame.
#pragma once
#include <cstdint>

#include "present/write_3d_util.h"

struct SceneFrame;

void LoadingSliderStart();
void LoadingSliderLoad();
// Below 0.05 shows a tenth, from 1.0 on nine tenths; draws the frame.
void LoadingSliderSet(float fraction);

// Back to nothing loaded (tests).
void LoadingSliderReset();
