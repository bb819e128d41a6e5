// maths.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (maths.h says that).
#pragma once
#include "engine/maths.h"

extern float SinTable[SIN_TABLE_SIZE];
extern float CosTable[SIN_TABLE_SIZE];
extern float AtanTable[ATAN_TABLE_SIZE];
