// Gestures and celebrations of the players.
#pragma once
#include <cstdint>

// No gesture chosen, none started, the idle wait from zero.
void GestureReset(int32_t slot);
