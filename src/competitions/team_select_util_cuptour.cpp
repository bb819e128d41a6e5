// The cup-tour selection screen's twins of the selection table operations.
#include "competitions/team_select_util_league.h"

void CupTourSelClear() { TeamSelClear(); }
void CupTourSelInit() { TeamSelInit(); }
int32_t CupTourSelCount() { return TeamSelCount(); }
int32_t CupTourSelHumanCount() { return TeamSelHumanCount(CupTourRecord.TourTeams, CUP_MAX_TEAMS); }
