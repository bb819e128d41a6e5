// Provisional: the match statistics replace this. Only the goals are
// counted, on the frame a goal is given.
#include "rules/stats.h"

#include "rules/match_state.h"
#include "rules/touch.h"

TeamStatsRecord TeamStats[2];

void StatsReset() { TeamStats[0] = TeamStats[1] = TeamStatsRecord{}; }

void StatsFrame() {
    if (MatchStateCur == MATCH_GOAL && MatchStatePrev != MATCH_GOAL && (awardedTeam == 0 || awardedTeam == 1))
        ++TeamStats[awardedTeam].goals;
}

void StatsExit() {}
