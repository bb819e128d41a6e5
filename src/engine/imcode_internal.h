// imcode.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (recorder.h says that).
#pragma once
#include "engine/recorder.h"

// Byte offset of the next byte written or read.
extern int32_t Head;
// A recording is running.
extern int32_t Recording;
