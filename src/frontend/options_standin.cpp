// Provisional: the options screens and the venue choice replace this; the
// options keep their defaults.
#include "frontend/options.h"

#include <cstdio>
#include <cstring>

GameOptionBlock GameOptions = {0, 1, 1, 0, 1, 0, 1, 1, 1, 100, {}, {}};
int32_t GameMode = 0;
char VenueName[32] = "park";

void GameOptionsReset() {
    std::memset(&GameOptions, 0, sizeof GameOptions);
    GameOptions.matchLength = 1;
    GameOptions.radar = 1;
    GameOptions.levelScoreEnds = 1;
    GameOptions.replayOnGoal = 1;
    GameOptions.reservedB = 1;
    GameOptions.referee = 1;
    GameOptions.cdMusic = 100;
    GameMode = 0;
    std::snprintf(VenueName, sizeof VenueName, "%s", "park");
}
