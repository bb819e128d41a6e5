// What the role classes share with the plans, the shooter and the tests.
#pragma once
#include <cstdint>

#include "ai/tasktrack.h"

// The walk of a penalty taker: one of three paths, mirrored across the pitch
// by the coin, advanced up to the step limit.
struct PenaltyPathState {
    int32_t path;   // 0-2
    int32_t coin;   // 0 or 1
    int32_t step;   // 0-4
    int32_t limit;  // 3-4
    float clock;    // AI clock of the last path point taken
    float since;    // AI clock he began running for this point, -1 not yet
};

// Where the ball owner carries the ball from start: found, and out holds the
// point (also when none is found).
bool SupportPointFind(float* out, int32_t slot, const float* start);
// The reach roles' depth test of a player against the ball holder.
bool ReachDepthTest(int32_t slot, int32_t holder);
