// The team and player databases and the line-up they build (see teamdb.h).
#include "match/teamdb.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/fatal.h"
#include "engine/menutext.h"
#include "engine/settings.h"
#include "match/kit.h"
#include "match/lineup.h"
#include "match/playermodel.h"
#include "platform/platfile.h"

TeamDatabase TeamTables;

const int32_t TacticTable[NUM_TACTICS][2] = {{0, 1}, {0, 1}, {0, 0}, {0, 2}, {2, 1}, {2, 0},
                                             {2, 2}, {3, 0}, {3, 1}, {1, 0}, {1, 1}};

const char* const TeamKitFolder[NUM_TEAMS] = {
    "Argentin", "Australi", "Austria", "Belgium",  "Brazil",  "Bulgaria", "Canada",   "China",  "Cz_repub",
    "Denmark",  "Eire",     "England", "France",   "Germany", "Greece",   "Holland",  "Israel", "Italy",
    "Japan",    "Mexico",   "Morocco", "Nor_irel", "Nigeria", "Norway",   "Portugal", "Russia", "Scotland",
    "Spain",    "Sweden",   "Swiss",   "USA",      "Wales",   "Alpha",    "Bravo",    "Zandor"};

namespace {

constexpr char kUnit[] = "team_select_util";
bool gPlayersLoaded, gTeamsLoaded, gCapsLoaded, gTacticsLoaded;

// One database file: its name for the reports and its lines, split into
// words, with their line numbers.
struct DbFile {
    const char* name;
    std::vector<std::vector<std::string>> lines;
    std::vector<int32_t> numbers;
    size_t next = 0;
};

// Opens and splits the file; a missing one is fatal with the file's own
// expression and message.
DbFile DbOpen(const char* name, const char* expression, const char* message) {
    DbFile db;
    db.name = name;
    const std::string path = std::string(DataRoot) + "\\data\\dbase\\" + name;
    FILE* f = PlatFileOpen(path.c_str(), "r");
    if (!f) FatalError(expression, kUnit, __LINE__, message, path.c_str());
    PlatFileGuard guard(f);
    std::string line;
    int32_t number = 0;
    for (int c = std::fgetc(f);; c = std::fgetc(f)) {
        if (c == '\n' || c == EOF) {
            ++number;
            std::vector<std::string> words;
            size_t i = 0;
            while (i < line.size()) {
                while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
                size_t j = i;
                while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
                if (j > i) words.push_back(line.substr(i, j - i));
                i = j;
            }
            // Blank lines are skipped as the formatted reads skip them.
            if (!words.empty()) {
                db.lines.push_back(std::move(words));
                db.numbers.push_back(number);
            }
            line.clear();
            if (c == EOF) break;
        } else if (line.size() < 4096) {
            line.push_back(char(c));
        }
    }
    return db;
}

[[noreturn]] void DbFail(const DbFile& db, size_t record, const char* what) {
    char detail[200];
    const int32_t line = record < db.numbers.size() ? db.numbers[record] : 0;
    std::snprintf(detail, sizeof detail, "%s line %d: %s", db.name, int(line), what);
    FatalError("value in range", kUnit, __LINE__, "Database value out of range", detail);
}

// The words of record i. A file that ends before the table is full (cut
// short, or empty) is refused as any other damage, at the line where the
// next record should stand: its missing rows would be blank players and
// teams on the pitch.
const std::vector<std::string>* DbRecord(const DbFile& db, size_t i, size_t words, size_t records) {
    if (i >= db.lines.size()) {
        char detail[200];
        std::snprintf(detail, sizeof detail, "%s line %d: the file ends after %zu of its %zu records", db.name,
                      int(db.numbers.empty() ? 1 : db.numbers.back() + 1), db.lines.size(), records);
        FatalError("value in range", kUnit, __LINE__, "Database value out of range", detail);
    }
    if (db.lines[i].size() != words) {
        char what[80];
        std::snprintf(what, sizeof what, "%zu values, not %zu", db.lines[i].size(), words);
        DbFail(db, i, what);
    }
    return &db.lines[i];
}

int32_t DbNumber(const DbFile& db, size_t record, const std::string& word, int32_t lo, int32_t hi, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != 0 || errno != 0 || v < lo || v > hi) {
        char text[120];
        std::snprintf(text, sizeof text, "%s \"%.20s\" not in %d-%d", what, word.c_str(), int(lo), int(hi));
        DbFail(db, record, text);
    }
    return int32_t(v);
}

constexpr int32_t kAny = 2147483647;

}  // namespace

void PlayerDbLoad() {
    if (gPlayersLoaded) return;
    std::memset(TeamTables.PlayerTable, 0, sizeof TeamTables.PlayerTable);
    const DbFile db = DbOpen("player.txt", "DB_Player!=NULL", "DbPlayer not found");
    std::set<std::pair<int32_t, int32_t>> looks;
    for (int32_t i = 0; i < NUM_PLAYER_RECORDS; ++i) {
        const auto* w = DbRecord(db, size_t(i), 20, NUM_PLAYER_RECORDS);
        PlayerRecord& p = TeamTables.PlayerTable[i];
        // At most twelve characters: the thirteenth byte ends the name.
        std::snprintf(p.name, sizeof p.name, "%.12s", (*w)[0].c_str());
        // The look (values 9 and 10) is kept in bytes: a value past them
        // would wrap to another footballer's.
        int32_t v[19];
        for (int32_t k = 0; k < 19; ++k) {
            const bool look = k == 9 || k == 10;
            v[k] = DbNumber(db, size_t(i), (*w)[size_t(k) + 1], look ? 0 : -kAny, look ? INT8_MAX : kAny,
                            k == 9    ? "body model"
                            : k == 10 ? "face"
                                      : "value");
        }
        for (int32_t k = 0; k < NUM_SKILLS; ++k) p.skills[k] = uint8_t(v[k]);
        p.bodyModel = int8_t(v[9]);
        p.face = int8_t(v[10]);
        // A look the data tree cannot dress would end the first match that
        // fields him with a fatal report, far from the file's line: each
        // look is asked once, as the save and replay checks ask it.
        if (looks.insert({p.bodyModel, p.face}).second) {
            const std::string why = PlayerLookCheck(p.bodyModel, p.face);
            if (!why.empty()) DbFail(db, size_t(i), why.c_str());
        }
        p.special = v[11];
        for (int32_t k = 0; k < NUM_SPECIAL_MOVES; ++k) p.moves[k] = v[12 + k];
        p.celebration = v[18];
    }
    gPlayersLoaded = true;
}

void TeamDbLoad() {
    if (gTeamsLoaded) return;
    std::memset(TeamTables.TeamTable, 0, sizeof TeamTables.TeamTable);
    const DbFile db = DbOpen("team.txt", "DB_Teams!=NULL", "DbTeams not found");
    // The file's fourth and sixth players trade places: place 3 plays in goal.
    static constexpr int32_t kPlace[SQUAD_SIZE] = {0, 1, 2, 5, 4, 3};
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        TeamRecord& team = TeamTables.TeamTable[t];
        // The name is the team's menu text in the current language.
        char text[MENU_TEXT_BYTES];
        MenuText(124 + t, 1000, text);
        std::snprintf(team.name, sizeof team.name, "%.19s", text);
        const auto* w = DbRecord(db, size_t(t), 8, NUM_TEAMS);
        team.kit = DbNumber(db, size_t(t), (*w)[1], -kAny, kAny, "kit code");
        for (int32_t k = 0; k < SQUAD_SIZE; ++k)
            team.squad[kPlace[k]] = DbNumber(db, size_t(t), (*w)[size_t(k) + 2], 0, NUM_PLAYER_RECORDS - 1, "player");
    }
    gTeamsLoaded = true;
}

void TeamCapDbLoad() {
    if (gCapsLoaded) return;
    std::memset(TeamTables.TeamCapTable, 0, sizeof TeamTables.TeamCapTable);
    const DbFile db = DbOpen("teamcap.txt", "DB_Teams!=NULL", "DbTeams Capabilities File not found");
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        const auto* w = DbRecord(db, size_t(t), 2, NUM_TEAMS);
        TeamTables.TeamCapTable[t].style = DbNumber(db, size_t(t), (*w)[0], -kAny, kAny, "style");
        TeamTables.TeamCapTable[t].strength = DbNumber(db, size_t(t), (*w)[1], -kAny, kAny, "strength");
    }
    gCapsLoaded = true;
}

void TeamTactDbLoad() {
    if (gTacticsLoaded) return;
    std::memset(TeamTables.TeamTacticTable, 0, sizeof TeamTables.TeamTacticTable);
    const DbFile db = DbOpen("teamtact.txt", "DB_Teams!=NULL", "DbTeams Tactics File not found");
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        const auto* w = DbRecord(db, size_t(t), 3, NUM_TEAMS);
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t n = DbNumber(db, size_t(t), (*w)[size_t(k)], 0, NUM_TACTICS - 1, "tactic");
            TeamTables.TeamTacticTable[t].entries[k] = {n, TacticTable[n][0], TacticTable[n][1]};
        }
    }
    gTacticsLoaded = true;
}

void DbTablesReset() {
    std::memset(TeamTables.TeamTacticTable, 0, sizeof TeamTables.TeamTacticTable);
    std::memset(TeamTables.TeamCapTable, 0, sizeof TeamTables.TeamCapTable);
    std::memset(TeamTables.TeamTable, 0, sizeof TeamTables.TeamTable);
    std::memset(TeamTables.PlayerTable, 0, sizeof TeamTables.PlayerTable);
    gPlayersLoaded = gTeamsLoaded = gCapsLoaded = gTacticsLoaded = false;
}

const PlayerRecord* TeamPlayerRecord(int32_t team, int32_t slot) {
    QASSERT(team >= 0 && team < NUM_TEAMS && slot >= 0 && slot < SQUAD_SIZE, "Fatal Error!", "Range Error");
    const int32_t row = TeamTables.TeamTable[team].squad[slot];
    // A loaded save writes its own team table: its rows are checked here.
    QASSERT(row >= 0 && row < NUM_PLAYER_RECORDS, "Fatal Error!", "Range Error");
    return &TeamTables.PlayerTable[row];
}

void TeamLineupBuild(int32_t a, int32_t b, MatchSetup& setup) {
    QASSERT(a >= 0 && a < NUM_TEAMS && b >= 0 && b < NUM_TEAMS, "Fatal Error!", "Range Error");
    const int32_t teams[2] = {a, b};
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
            const int32_t place = side * SQUAD_SIZE + k;
            const PlayerRecord& r = *TeamPlayerRecord(teams[side], k);
            FootballerProfile& p = Footballers.Profiles[place];
            p = {};
            p.ModelVariant = r.bodyModel;
            p.FaceNumber = r.face;
            std::memcpy(p.Name, r.name, sizeof r.name);
            p.Name[sizeof r.name - 1] = 0;
            std::memcpy(p.Skill, r.skills, sizeof p.Skill);
            std::memcpy(p.SpecialMove, r.moves, sizeof p.SpecialMove);
            p.Celebration = r.celebration;
            p.SpecialPlayer = r.special;
            Lineup.PlayerIndex[place] = TeamTables.TeamTable[teams[side]].squad[k];
        }
    for (int32_t side = 0; side < 2; ++side) {
        std::snprintf(Kits.LineupKitFolder[side], KIT_FOLDER_CHARS, "%s", TeamKitFolder[teams[side]]);
        LineupTeams.MatchTeamIndex[side] = teams[side];
        setup.capability[side] = TeamTables.TeamCapTable[teams[side]];
        setup.tactics[side] = TeamTables.TeamTacticTable[teams[side]];
    }
    Kits.LineupKitNumber[0] = 1;
    Kits.LineupKitNumber[1] = TeamTables.TeamTable[a].kit == TeamTables.TeamTable[b].kit ? 2 : 1;
    // Two teams of one name: the bars show the players' names instead.
    if (MatchHost.PowerBarMode)
        MatchHost.PowerBarMode(
            std::strncmp(TeamTables.TeamTable[a].name, TeamTables.TeamTable[b].name, TEAM_NAME_BYTES) == 0 ? 1 : 0);
}
