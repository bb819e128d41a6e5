// timer.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (timer.h says that).
#pragma once
#include "engine/timer.h"

extern uint32_t FrameTimeLast;
