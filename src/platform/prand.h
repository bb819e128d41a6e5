// The game's one random generator: the classic 15-bit linear congruential
// sequence, so that draw orders and results are reproducible.
#pragma once
#include <cstdint>

constexpr int32_t GAME_RAND_MAX = 0x7FFF;

void GameSrand(uint32_t seed);
int32_t GameRand();
