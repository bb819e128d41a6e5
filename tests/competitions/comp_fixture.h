// The competitions on small live tables of their own: 218 footballers whose
// attributes rise with the row, 35 teams of six consecutive rows, a seeded
// generator and the default options.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "competitions/comp_records.h"
#include "competitions/fixture_sched.h"
#include "competitions/handover.h"
#include "engine/settings.h"
#include "platform/prand.h"
#include "support/catch_fatal.h"
#include "support/skins.h"

// A record's bytes, as a save holds them.
template <class Block>
std::vector<uint8_t> RecordImage(const Block& r) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(p, p + sizeof r);
}

class CompTest : public ::testing::Test {
protected:
    void SetUp() override {
        CompRecordsReset();
        FixtureTablesReset();
        GameOptionsReset();
        CompHandoverReset();
        FillLiveTables();
        GameSrand(1234);
        // The record checks look for the players' skin textures there.
        std::snprintf(savedRoot_, sizeof savedRoot_, "%s", DataRoot);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", SkinDataRoot().c_str());
    }
    void TearDown() override {
        CompHandoverReset();
        std::snprintf(DataRoot, sizeof DataRoot, "%s", savedRoot_);
    }

public:
    // Player i: name "P<i>", attributes from 10 up to about 160 by row; team
    // t: rows 6t ... 6t + 5, so later teams are stronger.
    static void FillLiveTables() {
        std::memset(TeamTables.PlayerTable, 0, sizeof TeamTables.PlayerTable);
        std::memset(TeamTables.TeamTable, 0, sizeof TeamTables.TeamTable);
        for (int32_t i = 0; i < NUM_PLAYER_RECORDS; ++i) {
            std::snprintf(TeamTables.PlayerTable[i].name, sizeof TeamTables.PlayerTable[i].name, "P%d", i);
            for (int32_t k = 0; k < 9; ++k) TeamTables.PlayerTable[i].skills[k] = uint8_t(10 + (i * 7) / 10 + k);
        }
        for (int32_t t = 0; t < NUM_TEAMS; ++t) {
            std::snprintf(TeamTables.TeamTable[t].name, sizeof TeamTables.TeamTable[t].name, "TEAM%02d", t);
            for (int32_t p = 0; p < 6; ++p) TeamTables.TeamTable[t].squad[p] = 6 * t + p;
            TeamTables.TeamTable[t].kit = t % 12;
            for (int32_t k = 0; k < 3; ++k) TeamTables.TeamTacticTable[t].entries[k] = {t % 11, k, t % 3};
        }
    }

    // Entries of teams first, first + 1, ... with the given kind.
    static void Entries(CompTeamEntry* list, int32_t n, int32_t first = 0, int32_t kind = KIND_COMPUTER) {
        for (int32_t i = 0; i < n; ++i) list[i] = {first + i, kind};
    }

private:
    char savedRoot_[260] = {};
};
