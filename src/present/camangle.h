// The camera-angle screen over the match: one of seven cameras picked,
// watched live and confirmed, cancelled or reset.
#pragma once
#include "engine/screen.h"

extern ScreenRecord ScreenCamAngle;
