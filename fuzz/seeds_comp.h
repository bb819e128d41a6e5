// Seeds of the competition-record target: a league, a cup tour and a world
// cup as their set-ups create them, a league well under way, a world cup in
// its knock-out, a record cut short, and records the game never writes (a
// league whose second pass copies a round of the first, a cup that keeps
// its losers). Included by the seed writer, whose Seed it uses.
#pragma once
#include "competitions/cuptour.h"
#include "competitions/league.h"
#include "competitions/worldcup.h"
#include "support/worldcup_knockout.h"

inline std::string CompRecordSeed(char kind, const void* record, size_t size) {
    return std::string(1, kind) + std::string(static_cast<const char*>(record), size);
}

inline void SeedCompetitionRecords() {
    CompTeamEntry list[32];
    for (int32_t i = 0; i < 32; ++i) list[i] = {i, i % 7 == 3 ? KIND_HUMAN : KIND_COMPUTER};
    FixtureScheduleBuild(20);
    LeagueNew(FixtureTable, 20, 1, list);
    Seed("comprecord", "league20", CompRecordSeed(0, &LeagueRecord, sizeof LeagueRecord));
    FixtureScheduleBuild(4);
    LeagueNew(FixtureTable, 4, 1, list);
    Seed("comprecord", "league4", CompRecordSeed(0, &LeagueRecord, sizeof LeagueRecord));
    for (int32_t i = 0; i < 7; ++i) {
        LeagueRecord.Fixtures[i].played = 1;
        LeagueRecord.Fixtures[i].homeGoals = uint16_t(i % 3);
        LeagueAddResult(LeagueRecord.Fixtures[i].home, LeagueRecord.Fixtures[i].away, i % 3, 0);
    }
    LeagueRecord.NextFixture = 7;
    LeagueRecord.CurRound = 4;
    LeagueRecord.RoundMatches = 1;
    Seed("comprecord", "league4played", CompRecordSeed(0, &LeagueRecord, sizeof LeagueRecord));
    Seed("comprecord", "leagueshort", CompRecordSeed(0, &LeagueRecord, 16160));
    FixtureRow copied = LeagueRecord.Fixtures[0];
    copied.round = 4;
    copied.played = 0;
    copied.homeGoals = copied.awayGoals = 0;
    LeagueRecord.Fixtures[6] = copied;
    Seed("comprecord", "league4copied", CompRecordSeed(0, &LeagueRecord, sizeof LeagueRecord));
    CupPairingDraw(16);
    CupTourNew(FixtureTable, 16, 0, list);
    Seed("comprecord", "cup16", CompRecordSeed(1, &CupTourRecord, sizeof CupTourRecord));
    CupTourRecord.NoAdvance = 1;
    Seed("comprecord", "cup16noadvance", CompRecordSeed(1, &CupTourRecord, sizeof CupTourRecord));
    FixtureScheduleBuildB(4);
    WorldCupNew(FixtureTable, 32, 0, list);
    Seed("comprecord", "worldcup", CompRecordSeed(2, &WorldCupRecord, sizeof WorldCupRecord));
    WorldCupGroupStagePlay();
    Seed("comprecord", "worldcupknockout", CompRecordSeed(2, &WorldCupRecord, sizeof WorldCupRecord));
}
