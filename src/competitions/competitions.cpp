// The competitions folder's one reset.
#include "competitions/competitions.h"

#include "competitions/comp_end.h"
#include "competitions/comp_records.h"
#include "competitions/comp_save.h"
#include "competitions/cuptour_pages.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/league_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/team_select_comp.h"
#include "competitions/team_select_util_league.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"

// Puts the whole folder back to its start state by calling each part's own reset in turn, from the
// records and fixture tables through the dispatchers and pages to the handover and team lists. It
// keeps no state itself, so a part that gains state must be reached from one of these calls.
void CompetitionsReset() {
    CompRecordsReset();
    CompSaveReset();
    FixtureTablesReset();
    LeagueDispatchReset();
    KnockoutDispatchReset();
    TeamSelectReset();
    LeaguePagesReset();
    CupTourPagesReset();
    WorldCupPagesReset();
    CompetitionEndReset();
    WorldCupDispatchReset();
    CompHandoverReset();
    TeamSelClear();
    LeagueTeamListClear();
}
