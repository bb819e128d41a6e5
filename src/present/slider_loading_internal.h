// slider_loading.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (slider.h says that).
#pragma once
#include "present/slider.h"

extern SceneFrame* SliderModel;
extern SceneFrame* Slider3DFrameAnimation;
extern float SliderScaleAtLoad;
extern TextBox3D SliderCaption;
extern int32_t SliderLoaded;
