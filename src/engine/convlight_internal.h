// convlight.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (convrender.h says that).
#pragma once
#include "engine/convrender.h"

extern D3DLIGHT2 MainLight;
extern int32_t SceneLightOn;
extern int32_t LightAltOn;
extern int32_t LightFlag;
extern float LightHorizLen;
