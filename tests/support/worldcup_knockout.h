// A world cup moved to its knock-out as the game moves it: every group match
// played (each home side winning 1-0), the tables counted from them, and the
// knock-out built from the ranks. Shared by the tests and the fuzz seeds that
// need a knock-out the record check takes.
#pragma once
#include "competitions/comp_records.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_tables.h"

inline void WorldCupGroupStagePlay() {
    WorldCupBlock& w = WorldCupRecord;
    for (int32_t g = 0; g < WC_GROUPS; ++g)
        for (int32_t i = 0; i < WC_GROUP_ROWS - 1; ++i) {
            FixtureRow& f = w.GroupFixtures[g][i];
            f.homeGoals = 1;
            f.awayGoals = 0;
            f.played = 1;
            WorldCupAddGroupResult(g, f.home, f.away, 1, 0);
        }
    w.GroupMatchesPlayed = 48;
    w.GroupStageDone = 1;
    WorldCupKnockoutBuild();
}
