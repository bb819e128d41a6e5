// The competition records and the steps their set-ups share.
#include "competitions/comp_records.h"

#include <cstring>

#include "competitions/handover.h"
#include "engine/fatal.h"
#include "rules/driver.h"

// Holds the one live record of each competition and the steps that fill them. A set-up copies the
// live tables into a record with CompTablesCopy first, as CompScorerRowsLink then reads the names
// and squads it is given and writes row numbers into the team copies.
LeagueBlock LeagueRecord;
int32_t LeagueEntryState;
CupTourBlock CupTourRecord;
WorldCupBlock WorldCupRecord;

FixtureRow* CupStageBlock(CupTourBlock& rec, int32_t stage, int32_t* rows) {
    FixtureRow* blocks[5] = {rec.Stage0, rec.Stage1, rec.Stage2, rec.Stage3, rec.Stage4};
    if (stage < 0 || stage > 4) return nullptr;
    // A stage has 2 << stage teams and one row more: stage 0 gives 3 rows, stage 4 gives 33.
    if (rows) *rows = (2 << stage) + 1;
    return blocks[stage];
}

FixtureRow* WorldCupKnockoutBlock(WorldCupBlock& rec, int32_t stage, int32_t* rows) {
    FixtureRow* blocks[4] = {rec.Knockout0, rec.Knockout1, rec.Knockout2, rec.Knockout3};
    if (stage < 0 || stage > 3) return nullptr;
    if (rows) *rows = (2 << stage) + 1;
    return blocks[stage];
}

void CompTablesCopy(PlayerRecord* players, TeamRecord* teams, TacticSet* tactics) {
    // The sizes are those of the live tables, so each destination must be at least as large.
    std::memcpy(players, TeamTables.PlayerTable, sizeof TeamTables.PlayerTable);
    std::memcpy(teams, TeamTables.TeamTable, sizeof TeamTables.TeamTable);
    std::memcpy(tactics, TeamTables.TeamTacticTable, sizeof TeamTables.TeamTacticTable);
}

void CompScorerRowsLink(const PlayerRecord* players, TeamRecord* teams, const CompTeamEntry* list, int32_t count,
                        ScorerRow* scorers) {
    int32_t row = 0;
    for (int32_t s = 0; s < count; ++s) {
        int32_t team = list[s].team;
        QASSERT(team >= 0 && team < NUM_TOTAL_TEAM, "team outside the team table", "Range Error");
        // row runs on across teams: list entry 2, place 3 lands in row 15.
        for (int32_t p = 0; p < SQUAD_PLACES; ++p, ++row) {
            int32_t player = teams[team].squad[p];
            QASSERT(player >= 0 && player < NUM_PLAYER_RECORDS, "squad slot outside the player table", "Range Error");
            ScorerRow& r = scorers[row];
            // The position in the list, not the row in the team table.
            r.team = s;
            std::memset(r.name, 0, sizeof r.name);
            std::memcpy(r.name, players[player].name, sizeof players[player].name);
            r.name[sizeof players[player].name] = '\0';
            teams[team].paired[p] = row;
        }
    }
    // Covers the whole table, also the rows past the last team's six.
    for (int32_t i = 0; i < NUM_SCORER_ROWS; ++i) scorers[i].rank = scorers[i].homeRow = i;
}

void CompRecordsReset() {
    std::memset(&LeagueRecord, 0, sizeof LeagueRecord);
    std::memset(&CupTourRecord, 0, sizeof CupTourRecord);
    std::memset(&WorldCupRecord, 0, sizeof WorldCupRecord);
    LeagueEntryState = 0;
}
