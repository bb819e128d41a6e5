// Provisional: the cup-tour main page replaces this. Between the tour's steps
// it goes straight back to the dispatcher, starts a handed-over match at the
// venue, and once the final is played ends the tour as the page's "go on"
// does.
#include "competitions/comp_records.h"
#include "competitions/cuptour_pages.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "frontend/venue_standin.h"

int32_t CupTourMatchPlayed;

namespace {

// Back to the screen under the dispatcher (the main menu's place).
void LeaveTour() {
    int32_t level = CupTourDispatchScreen.StackIndex;
    if (level > 0 && level < ScreenDepth && ScreenStack[level] == &CupTourDispatchScreen)
        ScreenReturnTo(ScreenStack[level - 1]);
    else
        ScreenSwitch(nullptr);
}

void CupTourStandinRun() {
    const CupTourBlock& r = CupTourRecord;
    if (r.FinalPlayed) {
        const FixtureRow& final = r.Stage0[0];
        uint16_t winner = final.homeGoals < final.awayGoals ? final.away : final.home;
        if (winner < CUP_MAX_TEAMS && r.TourTeams[winner].kind == KIND_HUMAN) ScreenPush(&CupTourEndScreen);
        else LeaveTour();
        return;
    }
    if (cup::KnockoutPendingGet()) {
        CompetitionStage.stage = r.Stage;
        ScreenPush(&VenueScreen);
        return;
    }
    ScreenPop(nullptr);
}

void CupTourStandinLoad() { CupTourMatchPlayed = 0; }

}  // namespace

ScreenRecord CupTourMainScreen = {-1, CupTourStandinRun, CupTourStandinLoad, nullptr, CupTourStandinLoad, nullptr};

void CupTourMatchPlayedMark() { CupTourMatchPlayed = 1; }
