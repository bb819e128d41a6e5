// The input folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "input/Totinput.h"
#include "input/local_input.h"
#include "input/lowinput.h"

// Totinput.cpp
extern int32_t ScreenshotEnabled;
extern uint32_t ScreenshotCounter;

// local_input.cpp
extern TotInputData* vLocIData;
extern int32_t n_channels;

// lowinput.cpp
extern IDirectInput* DInput;
extern int32_t n_inputDev;
extern int32_t KbDevIndex, MouseDevIndex, JoyFirstIndex, NJoysticks;
extern JoyRangeT JoyRange;
