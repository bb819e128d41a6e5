/*
 * Draws advance one shared 32-bit state.
 */
#include "platform/prand.h"

namespace {
uint32_t gState = 1;
}

void GameSrand(uint32_t seed) { gState = seed; }

int32_t GameRand() {
    gState = gState * 214013u + 2531011u;
    // Low bits repeat soonest, so they are dropped.
    return static_cast<int32_t>((gState >> 16) & 0x7FFF);
}
