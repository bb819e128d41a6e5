// The league's member of the competition team selection screen.
#include "competitions/competitions_internal.h"
#include "competitions/fixture_sched.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/team_select_body.h"

// Binds the shared team selection bodies to the league and also resets the state of the three
// selection screens together. A constant record gives the shared code the league's state, screen,
// team count and callbacks, and the screen functions pass it on. The start callback builds a
// schedule and creates the league from it and from CompetitionTeamList, so that list has to be
// filled before a start.
TeamSelectState TeamSelectLeague;

namespace {

// The single round robin, played twice.
int32_t TeamSelectLeagueStart(int32_t size) {
    // The schedule and the league get the same size, so the fixtures match the number of teams. If
    // the schedule is not reported done, 0 comes back and the current league record is not touched
    // here.
    FixtureScheduleBuild(size);
    if (FixtureDoneGet() != 1) return 0;
    LeagueNew(FixtureTable, size, 1, CompetitionTeamList);
    return 1;
}

// Named before the screen record because it stores their addresses; the bodies must wait until the
// member constant exists.
void TeamSelectLeagueSuspend();
void TeamSelectLeagueLeave();

}  // namespace

ScreenRecord TeamSelectLeagueScreen = {-1,
                                       TeamSelectLeagueFrame,
                                       TeamSelectLeagueLoad,
                                       TeamSelectLeagueSuspend,
                                       TeamSelectLeagueResume,
                                       TeamSelectLeagueLeave};

namespace {

// The order of the values is the order of the fields in TeamSelectMember, so a new field there has
// to be matched in the three competitions' records.
const TeamSelectMember kTeamSelectLeagueMember = {"team_select_league",
                                                  &TeamSelectLeague,
                                                  &TeamSelectLeagueScreen,
                                                  &LeagueRecord.TeamCount,
                                                  20,
                                                  0,
                                                  0,
                                                  TeamSelectLeagueStart,
                                                  &LeagueDispatchScreen,
                                                  &LeagueEntryState,
                                                  GAME_MODE_LEAGUE,
                                                  LeagueSelClear,
                                                  LeagueSelInit,
                                                  LeagueSelCount};

void TeamSelectLeagueSuspend() { TeamSelectBodySuspend(kTeamSelectLeagueMember); }
void TeamSelectLeagueLeave() { TeamSelectBodyLeave(kTeamSelectLeagueMember); }

}  // namespace

void TeamSelectLeagueLoad() { TeamSelectBodyLoad(kTeamSelectLeagueMember); }
void TeamSelectLeagueFrame() { TeamSelectBodyFrame(kTeamSelectLeagueMember); }
void TeamSelectLeagueResume() { TeamSelectBodyResume(kTeamSelectLeagueMember); }
void TeamSelectLeagueDrawBox(int32_t box, SurfaceInt* target) {
    TeamSelectBodyDrawBox(kTeamSelectLeagueMember, box, target);
}
void TeamSelectLeagueDrawBoxes(int32_t position) {
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawBoxes(kTeamSelectLeagueMember, position, &render);
}
void TeamSelectLeagueDrawName(int32_t box, int32_t team, SurfaceInt* target) {
    TeamSelectBodyDrawName(kTeamSelectLeagueMember, box, team, target);
}
void TeamSelectLeagueDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target) {
    TeamSelectBodyDrawCounter(kTeamSelectLeagueMember, box, count, size, target);
}

// Covers the cup tour and the world cup as well as the league, so one call returns the three
// screens to their starting state.
void TeamSelectReset() {
    for (TeamSelectState* s : {&TeamSelectLeague, &CupTourTeamSelect, &WorldCupTeamSelect}) {
        // The controls are freed before the assignment below overwrites Rows; in the other order
        // they could no longer be reached through the state.
        MenuFreeControls(s->Rows, TEAM_SELECT_ROWS);
        *s = TeamSelectState{};
    }
    // Goes back to -1, the value the screen records start with.
    TeamSelectLeagueScreen.StackIndex = CupTourTeamSelectScreen.StackIndex = WorldCupTeamSelectScreen.StackIndex = -1;
}
