// The options block, the game mode and the chosen venue the match reads.
#pragma once
#include <cstdint>

// The option block, as stored in "option.dat".
struct GameOptionBlock {
    int32_t skillLevel;  // 0, 1 or 2
    int32_t matchLength;
    int32_t radar;
    int32_t reservedA;
    int32_t levelScoreEnds;
    int32_t goldenGoal;
    int32_t replayOnGoal;
    int32_t reservedB;
    int32_t referee;
    int32_t cdMusic;
    int32_t sound[7][3];
    int32_t unlock[22];
};
static_assert(sizeof(GameOptionBlock) == 212);

extern GameOptionBlock GameOptions;
// 6: the match starts as a penalty shoot-out.
constexpr int32_t GAME_MODE_PENALTY = 6;
extern int32_t GameMode;
extern char VenueName[32];

// Back to the defaults (tests).
void GameOptionsReset();
