// convdraw.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (convrender.h says that).
#pragma once
#include "engine/convrender.h"

extern uint8_t ForceMatrixLoad;
// Called before and after each translucent list (chosen per frame).
extern void (*TransparentOnHook)();
extern void (*TransparentOffHook)();
