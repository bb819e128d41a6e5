// convanim.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (anim.h says that).
#pragma once
#include "engine/anim.h"

// How far posing stands into the current key interval, 0 to 1 (written by
// posing).
extern float AnimFrac;
extern int32_t NAllAnimations;
// The count kept by the scene interface when the permanent animations were
// loaded; a scene start goes back to it.
extern int32_t NAllAnimationsBase;
