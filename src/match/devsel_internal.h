// devsel.cpp's state that only the tests read: not part of what the folder
// offers (devsel.h says that).
#pragma once
#include "match/devsel.h"
