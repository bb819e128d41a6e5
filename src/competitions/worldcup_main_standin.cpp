// Provisional: the world-cup main page replaces this. Between the world
// cup's steps it goes straight back to the dispatcher, starts a handed-over
// match at the venue, and once the final is played ends the world cup as the
// page's "continue" does.
#include <cstring>

#include "competitions/comp_records.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "frontend/venue_standin.h"

namespace {

void LeaveWorldCup() {
    int32_t level = WorldCupDispatchScreen.StackIndex;
    if (level > 0 && level < ScreenDepth && ScreenStack[level] == &WorldCupDispatchScreen)
        ScreenReturnTo(ScreenStack[level - 1]);
    else
        ScreenSwitch(nullptr);
}

void WorldCupStandinRun() {
    WorldCupBlock& r = WorldCupRecord;
    if (r.Phase == 1 && r.FinalPlayed) {
        const FixtureRow& final = r.Knockout0[0];
        uint16_t winner = final.homeGoals < final.awayGoals ? final.away : final.home;
        if (winner < WC_KNOCKOUT_TEAMS && r.KnockoutTeams[winner].kind == KIND_HUMAN) {
            ScreenPush(&WorldCupEndScreen);
        } else {
            std::memset(&r, 0, sizeof r);
            LeaveWorldCup();
        }
        return;
    }
    if (worldcup::KnockoutPendingGet()) {
        CompetitionStage.phase = r.Phase;
        CompetitionStage.stage = r.Phase ? r.KnockoutStage : 0;
        CompetitionStage.number = r.Phase ? r.KnockoutStage : WorldCupShownRound;
        ScreenPush(&VenueScreen);
        return;
    }
    ScreenPop(nullptr);
}

void WorldCupStandinLoad() { WorldCupMusicRestartFlag = 0; }

}  // namespace

ScreenRecord WorldCupMainScreen = {-1, WorldCupStandinRun, WorldCupStandinLoad, nullptr, WorldCupStandinLoad,
                                   nullptr};
