/*
 * Connects the competitions to the match, save and squad set-up code through hooks, and turns a
 * handed-over match into a fixture row. The result is read from TeamStats and MatchLeftEarly, so
 * it must be taken before CompHandoverReset clears the leave flag.
 */
#include "competitions/handover.h"

#include "competitions/comp_records.h"
#include "competitions/comp_save.h"
#include "competitions/league.h"
#include "frontend/team_pages.h"
#include "matchstate/host.h"
#include "rules/stats.h"

int32_t CompMatchDrawChoice(const MatchSetup& setup) {
    if (setup.gameMode == GAME_MODE_CUP_TOUR) return CupTourRecord.Settings.levelScoreEnds;
    // Outside phase 1 a world cup match falls through to the set-up's own option.
    if (setup.gameMode == GAME_MODE_WORLD_CUP && WorldCupRecord.Phase == 1)
        return WorldCupRecord.Settings.levelScoreEnds;
    return setup.options.levelScoreEnds;
}

void CompetitionsRegister() {
    MatchHost.DrawChoice = CompMatchDrawChoice;
    SaveCompetitions = {CompSaveWrite, CompSaveRead, CompSaveResume};
    CompetitionSquadSync = CompTeamOrderSync;
}

void CompHandoverReset() {
    CompReturnScreen = nullptr;
    MatchLeftEarly = 0;
    CompetitionStage = {};
}

void CompHandedOverResult(FixtureRow& row, bool homeHuman, bool awayHuman) {
    int32_t g1 = TeamStats[0].goals, g2 = TeamStats[1].goals;
    if (MatchLeftEarly == 1 && homeHuman && awayHuman) {
        row.played = 0;
        return;
    }
    if (MatchLeftEarly == 1) {
        // The side that left loses by forfeit, 3-0, unless it was already
        // further behind.
        int32_t behind = homeHuman ? g2 - g1 : g1 - g2;
        // Home leaving at 1-4 is 3 behind and becomes 0-3; leaving at 1-5 is 4 behind and stands.
        if (behind <= 3) {
            g1 = homeHuman ? 0 : 3;
            g2 = homeHuman ? 3 : 0;
        }
    }
    row.homeGoals = uint16_t(g1);
    row.awayGoals = uint16_t(g2);
    row.played = 1;
}
