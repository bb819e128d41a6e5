// Provisional: the league table screen replaces this. Between the league's
// steps it goes straight back to the dispatcher, starts a handed-over match
// at the venue, and once the league is over leaves it.
#include "competitions/comp_records.h"
#include "competitions/handover.h"
#include "competitions/league_dispatch.h"
#include "frontend/venue_standin.h"

int32_t LeagueTableAfterMatch;

namespace {

void LeagueTableRun() {
    if (LeagueRecord.LeagueOver) {
        int32_t level = LeagueDispatchScreen.StackIndex;
        if (level > 0 && level < ScreenDepth && ScreenStack[level] == &LeagueDispatchScreen)
            ScreenReturnTo(ScreenStack[level - 1]);
        else
            ScreenSwitch(nullptr);
        return;
    }
    if (LeaguePendingGet()) {
        CompetitionStage.number = LeagueRecord.CurRound;
        ScreenPush(&VenueScreen);
        return;
    }
    ScreenPop(nullptr);
}

void LeagueTableLoad() { LeagueTableAfterMatch = 0; }
void LeagueTableResume() { LeagueTableLoad(); }

}  // namespace

ScreenRecord LeagueTableScreen = {-1, LeagueTableRun, LeagueTableLoad, nullptr, LeagueTableResume, nullptr};

void LeagueTableMatchPlayed() { LeagueTableAfterMatch = 1; }
