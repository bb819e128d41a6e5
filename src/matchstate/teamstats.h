// The teams' match statistics, which the rules count and the players' super
// shots, the statistics screen and the competitions read (the counting is
// rules/stats.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/timer.h"
#include "matchstate/host.h"

// One goal: the scorer's player-table row (-1 unknown), how it was scored,
// and when.
struct ScorerEntry {
    int32_t footballer;
    int32_t goalKind;  // GOAL_KIND_*
    GameClock time;    // the match clock
    int32_t period;
};
static_assert(sizeof(ScorerEntry) == 20);
constexpr int32_t GOAL_KIND_NORMAL = 0;
constexpr int32_t GOAL_KIND_OWN = 1;
constexpr int32_t GOAL_KIND_PENALTY = 2;
constexpr int32_t GOAL_KIND_SHOOTOUT = 3;

constexpr int32_t MAX_SCORERS = 100;

struct TeamStatsRecord {
    int32_t goals;  // shoot-out goals included
    int32_t superShots;
    int32_t shotsOnGoal;
    int32_t saves;
    int32_t cornerKicks;
    int32_t freeKicks;
    int32_t penaltyKicks;  // shoot-out attempts not counted
    int32_t redCards;      // never counted
    int32_t stolenBalls;
    int32_t passes;
    int32_t passesOK;
    int32_t assists;
    int32_t fouls;  // free kicks and penalties given against the team
    GameClock offensiveTime;
    ScorerEntry scorers[MAX_SCORERS];
    int32_t (*playerStats)[PLAYER_STATS_FIELDS];  // the per-footballer table, the same for both teams
};
static_assert(offsetof(TeamStatsRecord, goals) == 0 && offsetof(TeamStatsRecord, offensiveTime) == 52 &&
              offsetof(TeamStatsRecord, scorers) == 60);
extern TeamStatsRecord TeamStats[2];
