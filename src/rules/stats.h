// The match statistics the rules read: each team's goals.
#pragma once
#include <cstdint>

struct TeamStatsRecord {
    int32_t goals;
    int32_t shotsOnGoal;
};
extern TeamStatsRecord TeamStats[2];

void StatsReset();
void StatsFrame();
void StatsExit();
