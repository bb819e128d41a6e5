// Provisional: the player and team database records and the live tables the
// competitions copy, until the databases are built. Only the layout (the
// competition records and save files embed these rows byte for byte) and the
// tables themselves are here; nothing loads them yet.
#pragma once
#include <cstdint>

#include "frontend/lineup.h"

// One footballer of the player table.
struct PlayerRecord {
    char name[13];
    uint8_t skills[9];
    int8_t bodyModel;
    int8_t face;
    int32_t special;
    int32_t moves[6];
    int32_t celebration;
};
static_assert(sizeof(PlayerRecord) == 56);

// One team of the team table: squad places 0-5 (place 3 in goal), six
// values the team screens own (the competitions' copies keep scorer rows
// there), the kit code.
struct TeamRecord {
    char name[20];
    int32_t squad[6];
    int32_t paired[6];
    int32_t kit;
};
static_assert(sizeof(TeamRecord) == 72);

constexpr int32_t NUM_TEAM_RECORDS = 35;

extern PlayerRecord PlayerTable[NUM_PLAYER_RECORDS];
extern TeamRecord TeamTable[NUM_TEAM_RECORDS];
// The tactics database (one TacticSet per team; the team AI owns the name
// TeamTactics for the two playing teams).
extern TacticSet TeamTacticTable[NUM_TEAM_RECORDS];

// The two teams of the coming match, home first, as the front end and the
// competitions hand them to the line-up.
extern int32_t MatchTeams[2];

// Unlock flag 0-21 of the live options (outside: a range report).
int32_t UnlockGet(int32_t flag);
