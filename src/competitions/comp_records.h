// The competitions' records: every league, cup tour and world cup lives in one
// global block that a save writes whole, so their layouts are file formats and
// every offset below is fixed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "match/lineup.h"

constexpr int32_t NUM_TOTAL_TEAM = 35;
constexpr int32_t NUM_SCORER_ROWS = NUM_PLAYER_RECORDS;
constexpr int32_t SQUAD_PLACES = 6;

// One competing team: its row in the record's team copy and who plays it.
struct CompTeamEntry {
    int32_t team;
    int32_t kind;  // 0 empty, 1 a human, 2 the computer
};
static_assert(sizeof(CompTeamEntry) == 8);
constexpr int32_t KIND_HUMAN = 1;
constexpr int32_t KIND_COMPUTER = 2;

// One match: sides are positions in the competition's team list.
struct FixtureRow {
    uint16_t home;
    uint16_t away;
    uint16_t homeGoals;
    uint16_t awayGoals;
    int32_t round;  // from 1; -1 in the row after the last match of a list
    int32_t played;
};
static_assert(sizeof(FixtureRow) == 16);
constexpr int32_t ROUND_END = -1;

// One player in a scorer table; rows keep their home order, the ranking is a
// field.
struct ScorerRow {
    int32_t rank;
    int32_t homeRow;
    char name[16];
    int32_t team;  // position of the player's team in the competition's list
    int32_t goals;
    int32_t shade;
};
static_assert(sizeof(ScorerRow) == 36);

// One team's line of a table.
struct StandingRow {
    int32_t rank;
    int32_t homeSlot;
    int32_t team;  // row in the record's team copy
    int32_t slot;
    int32_t points;
    int32_t played;
    int32_t won;
    int32_t drawn;
    int32_t lost;
    int32_t goalsFor;
    int32_t goalsAgainst;
    int32_t goalDiff;
    int32_t shade;
};
static_assert(sizeof(StandingRow) == 52);

// ------------------------------------------------------------------ league
constexpr int32_t LEAGUE_MAX_TEAMS = 20;
constexpr int32_t LEAGUE_FIXTURE_ROWS = 401;

struct LeagueBlock {
    PlayerRecord Players[NUM_PLAYER_RECORDS];
    TeamRecord Teams[NUM_TOTAL_TEAM];
    TacticSet Tactics[NUM_TOTAL_TEAM];
    CompTeamEntry LeagueTeams[LEAGUE_MAX_TEAMS];
    uint16_t TeamCount;
    uint16_t pad0;
    FixtureRow Fixtures[LEAGUE_FIXTURE_ROWS];
    StandingRow Standings[LEAGUE_MAX_TEAMS];
    ScorerRow Scorers[NUM_SCORER_ROWS];
    uint16_t RoundCount;
    uint16_t FixtureCount;
    int32_t NextFixture;
    int32_t RoundMatches;
    int32_t CurRound;
    int32_t Reserved;
    int32_t LeagueOver;
    int32_t RoundDone;
    int32_t DoubleRound;
    GameOptionBlock Settings;
    int32_t Started;
};
static_assert(sizeof(LeagueBlock) == 31704);
static_assert(offsetof(LeagueBlock, Teams) == 12208);
static_assert(offsetof(LeagueBlock, Tactics) == 14728);
static_assert(offsetof(LeagueBlock, LeagueTeams) == 15988);
static_assert(offsetof(LeagueBlock, TeamCount) == 16148);
static_assert(offsetof(LeagueBlock, Fixtures) == 16152);
static_assert(offsetof(LeagueBlock, Standings) == 22568);
static_assert(offsetof(LeagueBlock, Scorers) == 23608);
static_assert(offsetof(LeagueBlock, RoundCount) == 31456);
static_assert(offsetof(LeagueBlock, FixtureCount) == 31458);
static_assert(offsetof(LeagueBlock, NextFixture) == 31460);
static_assert(offsetof(LeagueBlock, RoundMatches) == 31464);
static_assert(offsetof(LeagueBlock, CurRound) == 31468);
static_assert(offsetof(LeagueBlock, LeagueOver) == 31476);
static_assert(offsetof(LeagueBlock, RoundDone) == 31480);
static_assert(offsetof(LeagueBlock, DoubleRound) == 31484);
static_assert(offsetof(LeagueBlock, Settings) == 31488);
static_assert(offsetof(LeagueBlock, Settings) == sizeof(LeagueBlock) - 216);
static_assert(offsetof(LeagueBlock, Started) == 31700);

extern LeagueBlock LeagueRecord;
// 0 after a new league was set up, 1 after one was loaded; -2 or -1 once the
// dispatcher's enter has handled that entry.
extern int32_t LeagueEntryState;

// ---------------------------------------------------------------- cup tour
constexpr int32_t CUP_MAX_TEAMS = 32;

struct CupTourBlock {
    PlayerRecord Players[NUM_PLAYER_RECORDS];
    TeamRecord Teams[NUM_TOTAL_TEAM];
    TacticSet Tactics[NUM_TOTAL_TEAM];
    CompTeamEntry TourTeams[CUP_MAX_TEAMS];
    uint16_t TeamCount;
    uint16_t pad0;
    // One block per stage, numbered by the teams left: stage s has 2^(s+1)
    // teams and room for 2^(s+1) + 1 rows.
    FixtureRow Stage4[33];
    FixtureRow Stage3[17];
    FixtureRow Stage2[9];
    FixtureRow Stage1[5];
    FixtureRow Stage0[3];
    ScorerRow Scorers[NUM_SCORER_ROWS];
    uint16_t MatchTotal;
    uint16_t FirstStageMatches;
    int32_t NextFixture;
    int32_t StageMatchesDone;
    int32_t Stage;
    int32_t ResultRecorded;
    int32_t FinalPlayed;
    int32_t AdvancePending;
    int32_t NoAdvance;
    GameOptionBlock Settings;
    int32_t Valid;
};
static_assert(sizeof(CupTourBlock) == 25416);
static_assert(offsetof(CupTourBlock, TourTeams) == 15988);
static_assert(offsetof(CupTourBlock, TeamCount) == 16244);
static_assert(offsetof(CupTourBlock, Stage4) == 16248);
static_assert(offsetof(CupTourBlock, Stage3) == 16776);
static_assert(offsetof(CupTourBlock, Stage2) == 17048);
static_assert(offsetof(CupTourBlock, Stage1) == 17192);
static_assert(offsetof(CupTourBlock, Stage0) == 17272);
static_assert(offsetof(CupTourBlock, Scorers) == 17320);
static_assert(offsetof(CupTourBlock, MatchTotal) == 25168);
static_assert(offsetof(CupTourBlock, FirstStageMatches) == 25170);
static_assert(offsetof(CupTourBlock, NextFixture) == 25172);
static_assert(offsetof(CupTourBlock, StageMatchesDone) == 25176);
static_assert(offsetof(CupTourBlock, Stage) == 25180);
static_assert(offsetof(CupTourBlock, ResultRecorded) == 25184);
static_assert(offsetof(CupTourBlock, FinalPlayed) == 25188);
static_assert(offsetof(CupTourBlock, AdvancePending) == 25192);
static_assert(offsetof(CupTourBlock, NoAdvance) == 25196);
static_assert(offsetof(CupTourBlock, Settings) == 25200);
static_assert(offsetof(CupTourBlock, Settings) == sizeof(CupTourBlock) - 216);
static_assert(offsetof(CupTourBlock, Valid) == 25412);

extern CupTourBlock CupTourRecord;
// The block of a knock-out stage (0 final ... 4 last 32) and its row count;
// null for any other stage.
FixtureRow* CupStageBlock(CupTourBlock& rec, int32_t stage, int32_t* rows = nullptr);

// --------------------------------------------------------------- world cup
constexpr int32_t WC_TEAMS = 32;
constexpr int32_t WC_GROUPS = 8;
constexpr int32_t WC_GROUP_ROWS = 7;
constexpr int32_t WC_KNOCKOUT_TEAMS = 16;

struct WorldCupBlock {
    PlayerRecord Players[NUM_PLAYER_RECORDS];
    TeamRecord Teams[NUM_TOTAL_TEAM];
    TacticSet Tactics[NUM_TOTAL_TEAM];
    CompTeamEntry GroupTeams[WC_TEAMS];
    CompTeamEntry KnockoutTeams[WC_KNOCKOUT_TEAMS];
    uint16_t TeamCount;
    uint16_t pad0;
    FixtureRow GroupFixtures[WC_GROUPS][WC_GROUP_ROWS];
    // Knock-out blocks by KnockoutStage: 3 last 16, 2 quarter-finals,
    // 1 semi-finals, 0 final.
    FixtureRow Knockout3[17];
    FixtureRow Knockout2[9];
    FixtureRow Knockout1[5];
    FixtureRow Knockout0[3];
    StandingRow Standings[WC_GROUPS][4];
    ScorerRow Scorers[NUM_SCORER_ROWS];
    uint16_t RoundCount;
    uint16_t pad1;
    int32_t CurGroup;
    int32_t CurRound;
    uint16_t FixturesPerGroup;
    uint16_t pad2;
    int32_t RoundDone;
    int32_t NextFixture;
    int32_t GroupRoundMatches;
    int32_t GroupMatchesPlayed;
    int32_t KnockoutStage;
    int32_t Phase;
    int32_t NextMatchShown;
    int32_t GroupStageDone;
    int32_t FinalPlayed;
    int32_t AdvancePending;
    int32_t NoAdvance;
    GameOptionBlock Settings;
    int32_t Valid;
};
static_assert(sizeof(WorldCupBlock) == 27604);
static_assert(offsetof(WorldCupBlock, GroupTeams) == 15988);
static_assert(offsetof(WorldCupBlock, KnockoutTeams) == 16244);
static_assert(offsetof(WorldCupBlock, TeamCount) == 16372);
static_assert(offsetof(WorldCupBlock, GroupFixtures) == 16376);
static_assert(offsetof(WorldCupBlock, Knockout3) == 17272);
static_assert(offsetof(WorldCupBlock, Knockout2) == 17544);
static_assert(offsetof(WorldCupBlock, Knockout1) == 17688);
static_assert(offsetof(WorldCupBlock, Knockout0) == 17768);
static_assert(offsetof(WorldCupBlock, Standings) == 17816);
static_assert(offsetof(WorldCupBlock, Scorers) == 19480);
static_assert(offsetof(WorldCupBlock, RoundCount) == 27328);
static_assert(offsetof(WorldCupBlock, CurGroup) == 27332);
static_assert(offsetof(WorldCupBlock, CurRound) == 27336);
static_assert(offsetof(WorldCupBlock, FixturesPerGroup) == 27340);
static_assert(offsetof(WorldCupBlock, RoundDone) == 27344);
static_assert(offsetof(WorldCupBlock, NextFixture) == 27348);
static_assert(offsetof(WorldCupBlock, GroupRoundMatches) == 27352);
static_assert(offsetof(WorldCupBlock, GroupMatchesPlayed) == 27356);
static_assert(offsetof(WorldCupBlock, KnockoutStage) == 27360);
static_assert(offsetof(WorldCupBlock, Phase) == 27364);
static_assert(offsetof(WorldCupBlock, NextMatchShown) == 27368);
static_assert(offsetof(WorldCupBlock, GroupStageDone) == 27372);
static_assert(offsetof(WorldCupBlock, FinalPlayed) == 27376);
static_assert(offsetof(WorldCupBlock, AdvancePending) == 27380);
static_assert(offsetof(WorldCupBlock, NoAdvance) == 27384);
static_assert(offsetof(WorldCupBlock, Settings) == 27388);
static_assert(offsetof(WorldCupBlock, Settings) == sizeof(WorldCupBlock) - 216);
static_assert(offsetof(WorldCupBlock, Valid) == 27600);

extern WorldCupBlock WorldCupRecord;
// The knock-out block of a stage (3 last 16 ... 0 final) and its row count;
// null for any other stage.
FixtureRow* WorldCupKnockoutBlock(WorldCupBlock& rec, int32_t stage, int32_t* rows = nullptr);

// ------------------------------------------------------------ shared steps
// Copies the live player, team and tactics tables into a record's copies.
void CompTablesCopy(PlayerRecord* players, TeamRecord* teams, TacticSet* tactics);
// Six scorer rows per team, in list order: row 6s + p is squad place p of
// list entry s; each team copy learns which row is whose (its paired ints).
// Then every row's rank and home row is its index.
void CompScorerRowsLink(const PlayerRecord* players, TeamRecord* teams, const CompTeamEntry* list, int32_t count,
                        ScorerRow* scorers);

// ---------------------------------------------------------- record checks
// A file image's first fault as a line naming record, field and value
// ("league record: TeamCount 21 outside 4-20"), or "" when the image is a
// sound record. Nothing past size bytes is read. The player rows are checked
// last, against the data tree under DataRoot: every body model and face must
// have its textures there. With RecordLooks::Skipped the looks are left
// out: a caller with no data tree yet refuses at once what the image alone
// shows, and checks the whole record once the tree is there.
enum class RecordLooks { Checked, Skipped };
std::string LeagueRecordCheck(const void* image, size_t size, RecordLooks looks);
std::string CupTourRecordCheck(const void* image, size_t size, RecordLooks looks);
std::string WorldCupRecordCheck(const void* image, size_t size, RecordLooks looks);
inline std::string LeagueRecordCheck(const void* image, size_t size) {
    return LeagueRecordCheck(image, size, RecordLooks::Checked);
}
inline std::string CupTourRecordCheck(const void* image, size_t size) {
    return CupTourRecordCheck(image, size, RecordLooks::Checked);
}
inline std::string WorldCupRecordCheck(const void* image, size_t size) {
    return WorldCupRecordCheck(image, size, RecordLooks::Checked);
}
// A finished group stage's winner and runner-up of each group, ranked as
// the knock-out's build ranks them from the played rows: ranked[g][0] and
// ranked[g][1] are their slots (0-3) in group g. Only for a record whose
// image passed its check.
void WorldCupGroupQualifiers(const WorldCupBlock& r, int32_t ranked[WC_GROUPS][2]);

// Back to all zero (tests).
void CompRecordsReset();
