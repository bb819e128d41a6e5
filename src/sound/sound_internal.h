// The sound folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "sound/Cdplay.h"

// Cdplay.cpp
extern uint32_t CdPlayMode;
extern uint32_t* currTQueue;
