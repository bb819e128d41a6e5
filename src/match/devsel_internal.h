// devsel.cpp's state that only the tests read: not part of what the folder
// offers (devsel.h says that).
#pragma once
#include "match/devsel.h"

// The mouse channel the scan found, -1 none.
extern int32_t DevSelMouseChannel;
