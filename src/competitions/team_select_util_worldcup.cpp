// The world-cup selection screen's twins of the selection table operations.
#include "competitions/team_select_util_league.h"

void WorldCupSelClear() { TeamSelClear(); }
void WorldCupSelInit() { TeamSelInit(); }
int32_t WorldCupSelCount() { return TeamSelCount(); }
int32_t WorldCupSelHumanCount() { return TeamSelHumanCount(WorldCupRecord.GroupTeams, WC_TEAMS); }
