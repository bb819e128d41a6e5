// blink.cpp's state, shared with the tests: not part of what the folder
// offers (blink.h says that).
#pragma once
#include "ui2d/blink.h"

extern BlinkTimerState BlinkTimer;
