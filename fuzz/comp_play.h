// A competition record that a load let through, played on by its
// dispatcher to its end, every handed-over match ending 1-0 (shared by the
// competition-record and save-file targets). A record that passes its check
// must never loop a walk or index outside its tables.
#pragma once
#include "competitions/comp_records.h"
#include "competitions/cuptour_pages.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/league_dispatch.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "engine/screen.h"
#include "frontend/venue.h"
#include "fuzz.h"
#include "rules/stats.h"

namespace fuzzplay {
inline ScreenRecord gBase = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

inline void PlayLeague() {
    LeagueDispatchReset();
    ScreenStackReset();
    StatsReset();
    LeagueEntryState = 1;
    ScreenSetFirst(&gBase);
    ScreenPush(&LeagueDispatchScreen);
    // Every frame decides a match or shows a table: a 20-team league ends
    // well within this.
    for (int i = 0; i < 3000; ++i) {
        if (CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver) return;
        if (!CurScreen || CurScreen == &gBase) return;
        if (CurScreen == &LeagueTableScreen) {
            // The table page's "play", without its pictures: a handed-over
            // match comes back 1-0, otherwise the walk goes on.
            if (LeaguePendingGet()) {
                StatsReset();
                TeamStats[0].goals = 1;
                ScreenReturnTo(&LeagueDispatchScreen);
            } else {
                ScreenPop(nullptr);
            }
            continue;
        }
        ScreenRunFrame();
    }
    FUZZ_CHECK(!"the league never ended");
}

// The main pages as a player who always goes on, without drawing: back to
// the dispatcher, to the venue for a human match, away once the final is
// played.
inline void GoOn(bool pending, bool over) {
    if (over) ScreenReturnTo(&gBase);
    else if (pending) ScreenPush(&VenueScreen);
    else ScreenPop(nullptr);
}
inline void CupPageRun() { GoOn(cup::KnockoutPendingGet(), CupTourRecord.FinalPlayed); }
inline void WorldCupPageRun() {
    GoOn(worldcup::KnockoutPendingGet(), WorldCupRecord.Phase == 1 && WorldCupRecord.FinalPlayed);
}

// A loaded cup tour or world cup played to its end screen or the main menu.
inline void PlayKnockout(ScreenRecord* dispatcher, int32_t* entryState, ScreenRecord* end) {
    const ScreenRecord pages[2] = {CupTourMainScreen, WorldCupMainScreen};
    CupTourMainScreen = ScreenRecord{-1, CupPageRun, nullptr, nullptr, nullptr, nullptr};
    WorldCupMainScreen = ScreenRecord{-1, WorldCupPageRun, nullptr, nullptr, nullptr, nullptr};
    struct Restore {
        const ScreenRecord* pages;
        ~Restore() {
            CupTourMainScreen = pages[0];
            WorldCupMainScreen = pages[1];
        }
    } restore{pages};
    KnockoutDispatchReset();
    WorldCupDispatchReset();
    ScreenStackReset();
    StatsReset();
    *entryState = 1;
    ScreenSetFirst(&gBase);
    ScreenPush(dispatcher);
    // Every frame decides a match, a group's round or shows the main page.
    for (int i = 0; i < 3000; ++i) {
        if (!CurScreen || CurScreen == &gBase || CurScreen == end) return;
        if (CurScreen == &VenueScreen) {
            // The venue would play the match; it comes back 1-0 to the
            // screen the dispatcher named, as a played match does.
            StatsReset();
            TeamStats[0].goals = 1;
            ScreenRecord* to = CompReturnScreen;
            if (to && to->StackIndex >= 0 && to->StackIndex < ScreenDepth && ScreenStack[to->StackIndex] == to)
                ScreenReturnTo(to);
            else ScreenPop(nullptr);
            continue;
        }
        ScreenRunFrame();
    }
    FUZZ_CHECK(!"the knock-out never ended");
}
}  // namespace fuzzplay

// The live league, cup tour or world cup played to its end.
inline void FuzzPlayLeague() {
    fuzzplay::PlayLeague();
    ScreenStackReset();
}
inline void FuzzPlayCupTour() {
    fuzzplay::PlayKnockout(&CupTourDispatchScreen, &CupEntryState, &CupTourEndScreen);
    ScreenStackReset();
}
inline void FuzzPlayWorldCup() {
    fuzzplay::PlayKnockout(&WorldCupDispatchScreen, &WorldCupEntryState, &WorldCupEndScreen);
    ScreenStackReset();
}
