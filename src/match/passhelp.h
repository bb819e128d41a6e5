// Pass and shot target helpers the team AI asks about routes.
#pragma once
#include <cstdint>

// Whether a lofted ball of the team from a to b beats every opponent.
bool AiCrossRouteFree2D(int32_t team, const float* a, const float* b);
// Provisional answer of the stand-in (tests set it).
extern bool CrossRouteFreeAnswer;
