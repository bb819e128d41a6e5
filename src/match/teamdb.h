// The team and player databases: four text files under "\data\dbase\" read
// once into the player, team, capability and tactics tables, and the line-up
// of a match built from two teams. The match is given its line-ups from here
// (the front end's team pages and the competitions choose the teams).
#pragma once
#include <cstddef>
#include <cstdint>

#include "matchstate/host.h"

constexpr int32_t NUM_TEAMS = 35;
constexpr int32_t NUM_ORDINARY_TEAMS = 32;
constexpr int32_t SQUAD_SIZE = 6;
constexpr int32_t NUM_TACTICS = 11;
constexpr int32_t PLAYER_NAME_BYTES = 13;
constexpr int32_t TEAM_NAME_BYTES = 20;

// One footballer of the player table.
struct PlayerRecord {
    char name[PLAYER_NAME_BYTES];
    uint8_t skills[NUM_SKILLS];
    int8_t bodyModel;  // body model index
    int8_t face;       // face number
    int32_t special;   // special-player flag
    int32_t moves[NUM_SPECIAL_MOVES];
    int32_t celebration;
};
static_assert(sizeof(PlayerRecord) == 56);
static_assert(offsetof(PlayerRecord, skills) == 13);
static_assert(offsetof(PlayerRecord, bodyModel) == 22);
static_assert(offsetof(PlayerRecord, special) == 24);
static_assert(offsetof(PlayerRecord, celebration) == 52);

// One team of the team table: its name (the menu text of the team after
// loading), the player rows of its squad places 0-5 (3 plays in goal), six
// words the team set-up screens own (the competitions keep scorer rows
// there in their copies), and its kit code.
struct TeamRecord {
    char name[TEAM_NAME_BYTES];
    int32_t squad[SQUAD_SIZE];
    int32_t paired[SQUAD_SIZE];
    int32_t kit;
};
static_assert(sizeof(TeamRecord) == 72);
static_assert(offsetof(TeamRecord, squad) == 20);
static_assert(offsetof(TeamRecord, kit) == 68);

// The four tables. (The team AI's own AiTeams.TeamTactics are the two playing
// teams' running tactics; this is the database's table of every team.)
// Behind the loaders, the capability of every team.
struct TeamDatabase {
    PlayerRecord PlayerTable[NUM_PLAYER_RECORDS];
    TeamRecord TeamTable[NUM_TEAMS];
    TeamCapability TeamCapTable[NUM_TEAMS];
    TacticSet TeamTacticTable[NUM_TEAMS];
};
extern TeamDatabase TeamTables;
static_assert(sizeof TeamTables.PlayerTable == 12208 && sizeof TeamTables.TeamTable == 2520 &&
              sizeof TeamTables.TeamTacticTable == 1260);

// The kit folder of each team under "texture_3d\teams\".
extern const char* const TeamKitFolder[NUM_TEAMS];

// Each reads its file the first time and does nothing after that, until
// DbTablesReset. A missing file, or a value outside its table (a player row,
// a tactic number), is fatal; a short file leaves the rest of its table zero.
void PlayerDbLoad();
void TeamDbLoad();
void TeamCapDbLoad();
void TeamTactDbLoad();
void DbTablesReset();

const PlayerRecord* TeamPlayerRecord(int32_t team, int32_t slot);
// The twelve profiles and the line-up of a match between teams a and b, and
// the two teams' capabilities and tactics in `setup` (the set-up the caller
// will start the match from).
void TeamLineupBuild(int32_t a, int32_t b, MatchSetup& setup);

// The two components of each tactic number.
extern const int32_t TacticTable[NUM_TACTICS][2];
