// The match statistics: per team and per footballer, goals with their
// scorers, shots, saves, set pieces, fouls, passes, stolen balls, assists and
// the time spent attacking. The statistics screen, the competitions, the
// referee, the state machine and the team strategy read them.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/timer.h"
#include "match/host.h"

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

// Per line-up place (0-5 the first team's squad places, 6-11 the second
// team's): the goals scored in the last match, own goals not counted.
struct MatchScorerRecord {
    int32_t goals;
};
extern MatchScorerRecord MatchScorers[12];

void StatsReset();
void StatsExit();
void StatsFrame();
void StatsDump();
void StatsDumpTeam(int32_t team);
// The point lies in the half team 0 defends.
bool HalfOfTeam0(const float* point);

// The steps of the count, for the tests. Slots are -1 for none.
// Counts the shot under way as team's shot on goal once (the last toucher
// must be of that team); true when the shot stands counted as team's.
bool ShotOnGoal(const float* point, int32_t team);
void ShotOnPostCheck();
void TouchStats(int32_t slot);
void PassStats(int32_t receiver, int32_t passer);
// +1: the keeper saved the opponents' shot on goal under way (counted once
// per shot, and only where that shot on goal counts); -1: that save was none.
void SaveStats(int32_t slot, int32_t delta);
void GoalStats();
void FoulStats();
void OffensiveTime();
