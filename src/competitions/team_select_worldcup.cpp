// The world cup's member of the competition team selection screen.
#include "competitions/competitions_internal.h"
#include "competitions/fixture_sched.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/team_select_body.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_dispatch.h"

// Binds the shared team selection bodies to the world cup. A constant record carries the cup's
// state, screen, team count and callbacks, and the screen functions hand it to the shared code.
// The start callback builds one small group schedule and passes it with the competing-team list to
// WorldCupNew, which spreads it over the groups.
TeamSelectState WorldCupTeamSelect;

namespace {

// The four-team schedule every group plays.
int32_t TeamSelectWorldcupStart(int32_t size) {
    // Built for 4 teams whatever the size, because WorldCupNew reuses it for each group by adding
    // four times the group number to its slots.
    FixtureScheduleBuildB(4);
    if (FixtureDoneGet() != 1) return 0;
    // A size of 32 is what creates a cup: 16 would take the knock-out branch of WorldCupNew, and
    // other counts change nothing. The call also shuffles CompetitionTeamList in place, so the
    // order shown during selection is lost.
    WorldCupNew(FixtureTable, size, 0, CompetitionTeamList);
    return 1;
}

// Needed early for the screen record, since the bodies use the member constant that itself refers
// to that record.
void TeamSelectWorldcupSuspend();
void TeamSelectWorldcupLeave();

}  // namespace

ScreenRecord WorldCupTeamSelectScreen = {-1,
                                         WorldCupTeamSelectRun,
                                         WorldCupTeamSelectLoad,
                                         TeamSelectWorldcupSuspend,
                                         TeamSelectWorldCupResume,
                                         TeamSelectWorldcupLeave};

namespace {

// Holds addresses of the live record, entry state and screens, so it stays valid when a new cup
// overwrites their contents.
const TeamSelectMember kTeamSelectWorldcupMember = {"team_select_worldcup",
                                                    &WorldCupTeamSelect,
                                                    &WorldCupTeamSelectScreen,
                                                    &WorldCupRecord.TeamCount,
                                                    32,
                                                    1,
                                                    1,
                                                    TeamSelectWorldcupStart,
                                                    &WorldCupDispatchScreen,
                                                    &WorldCupEntryState,
                                                    GAME_MODE_WORLD_CUP,
                                                    WorldCupSelClear,
                                                    WorldCupSelInit,
                                                    WorldCupSelCount};

void TeamSelectWorldcupSuspend() { TeamSelectBodySuspend(kTeamSelectWorldcupMember); }
void TeamSelectWorldcupLeave() { TeamSelectBodyLeave(kTeamSelectWorldcupMember); }

}  // namespace

void WorldCupTeamSelectLoad() { TeamSelectBodyLoad(kTeamSelectWorldcupMember); }
void WorldCupTeamSelectRun() { TeamSelectBodyFrame(kTeamSelectWorldcupMember); }
void TeamSelectWorldCupResume() { TeamSelectBodyResume(kTeamSelectWorldcupMember); }
void WorldCupTeamSelectDrawBox(int32_t box, SurfaceInt* target) {
    TeamSelectBodyDrawBox(kTeamSelectWorldcupMember, box, target);
}
void WorldCupTeamSelectDrawBoxes(int32_t position) {
    // A local copy of the surface gives the shared body something to point at; the pointer must
    // not be kept after the call.
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawBoxes(kTeamSelectWorldcupMember, position, &render);
}
void WorldCupTeamSelectDrawName(int32_t box, int32_t team, SurfaceInt* target) {
    TeamSelectBodyDrawName(kTeamSelectWorldcupMember, box, team, target);
}
void WorldCupTeamSelectDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target) {
    TeamSelectBodyDrawCounter(kTeamSelectWorldcupMember, box, count, size, target);
}
