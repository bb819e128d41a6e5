// The cup tour's member of the competition team selection screen.
#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/fixture_sched.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/team_select_body.h"
#include "competitions/worldcup_dispatch.h"

// Binds the shared team selection bodies to the cup tour. One constant record holds the addresses
// of this screen's state, its screen record, the cup's team count and its callbacks, and the
// screen functions here pass that record on to a TeamSelectBody call. Starting a cup takes a
// separate path: the start callback draws the first-round pairs into the fixture table, then makes
// the tour from that table and the shared list of competing teams.
TeamSelectState CupTourTeamSelect;

namespace {

// Random first-round pairs.
int32_t TeamSelectCuptourStart(int32_t size) {
    // The draw has to come before CupTourNew, which is handed FixtureTable. When the done flag is
    // not 1 the function returns 0 and no tour is created.
    CupPairingDraw(size);
    if (FixtureDoneGet() != 1) return 0;
    CupTourNew(FixtureTable, size, 0, CompetitionTeamList);
    return 1;
}

// Declared ahead because of a circle: the screen record needs these addresses, their bodies need
// kMember, and kMember points back at the screen record.
void Suspend();
void TeamSelectCuptourLeave();

}  // namespace

ScreenRecord CupTourTeamSelectScreen = {-1,      CupTourTeamSelectRun,    CupTourTeamSelectLoad,
                                        Suspend, TeamSelectCupTourResume, TeamSelectCuptourLeave};

namespace {

// The team count goes in by address, so the shared bodies reach the live record field and not a
// copy made at start-up.
const TeamSelectMember kMember = {"team_select_cuptour",
                                  &CupTourTeamSelect,
                                  &CupTourTeamSelectScreen,
                                  &CupTourRecord.TeamCount,
                                  32,
                                  1,
                                  0,
                                  TeamSelectCuptourStart,
                                  &CupTourDispatchScreen,
                                  &CupEntryState,
                                  GAME_MODE_CUP_TOUR,
                                  CupTourSelClear,
                                  CupTourSelInit,
                                  CupTourSelCount};

void Suspend() { TeamSelectBodySuspend(kMember); }
void TeamSelectCuptourLeave() { TeamSelectBodyLeave(kMember); }

}  // namespace

void CupTourTeamSelectLoad() { TeamSelectBodyLoad(kMember); }
void CupTourTeamSelectRun() { TeamSelectBodyFrame(kMember); }
void TeamSelectCupTourResume() { TeamSelectBodyResume(kMember); }
void CupTourTeamSelectDrawBox(int32_t box, SurfaceInt* target) { TeamSelectBodyDrawBox(kMember, box, target); }
void CupTourTeamSelectDrawBoxes(int32_t position) {
    // The shared body takes a pointer, so the surface is held in a local that lasts just for this
    // call.
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawBoxes(kMember, position, &render);
}
void CupTourTeamSelectDrawName(int32_t box, int32_t team, SurfaceInt* target) {
    TeamSelectBodyDrawName(kMember, box, team, target);
}
void CupTourTeamSelectDrawCounter(int32_t box, int32_t count, int32_t size, SurfaceInt* target) {
    TeamSelectBodyDrawCounter(kMember, box, count, size, target);
}
