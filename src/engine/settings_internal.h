// settings.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (settings.h says that).
#pragma once
#include "engine/settings.h"

extern int32_t ScreenBpp;
