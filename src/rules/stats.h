// The match statistics: per team and per footballer, goals with their
// scorers, shots, saves, set pieces, fouls, passes, stolen balls, assists and
// the time spent attacking. The statistics screen, the competitions, the
// referee, the state machine and the team strategy read them.
#pragma once
#include <cstdint>

#include "matchstate/teamstats.h"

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
