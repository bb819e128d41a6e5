// The team and player databases under "\data\dbase\": 218 invented
// footballers, the 35 teams with their squads and kits, two capability
// numbers and three tactics per team.
#include <cstdio>
#include <string>

#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "mkdata/mkdata.h"

const char* const MkTeamNames[MK_TEAMS] = {
    "Argentina", "Australia", "Austria",     "Belgium",   "Brazil",  "Bulgaria", "Canada",   "China",  "Czech Rep",
    "Denmark",   "Eire",      "England",     "France",    "Germany", "Greece",   "Holland",  "Israel", "Italy",
    "Japan",     "Mexico",    "Morocco",     "N Ireland", "Nigeria", "Norway",   "Portugal", "Russia", "Scotland",
    "Spain",     "Sweden",    "Switzerland", "USA",       "Wales",   "Alpha",    "Bravo",    "Zandor"};

namespace {

constexpr int kPlayers = 218;

// Invented names, built from syllables that name no one.
const char* const kHeads[] = {"Bal", "Cor",  "Dun", "Fel", "Gar", "Hol", "Jor", "Kel", "Lun", "Mor", "Nol",
                              "Pem", "Quil", "Ras", "Sev", "Tov", "Ulm", "Vad", "Wex", "Yar", "Zel"};
const char* const kTails[] = {"abor",   "enix", "ovane", "udrin", "estal", "imbo",
                              "arquet", "oluz", "ennor", "ifax",  "ugart"};

std::string PlayerName(int row) {
    const int heads = int(std::size(kHeads)), tails = int(std::size(kTails));
    // 21 x 11 = 231 pairs: each row its own.
    return std::string(kHeads[row % heads]) + kTails[(row / heads + row) % tails];
}

bool IsStar(int row) {
    for (int32_t r : StarPlayerRow)
        if (r == row) return true;
    return false;
}

// A small deterministic mix, so skills vary without a generator.
int Mix(int a, int b) {
    uint32_t x = uint32_t(a) * 2654435761u ^ uint32_t(b) * 40503u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return int(x & 0x7fffffff);
}

// Squads in the file's order (the sixth plays in goal): teams 0-31 rows 0-191
// in order; the hidden teams from the rows left over and the stars.
void Squad(int team, int out[6]) {
    static const int kHidden[3][6] = {
        {204, 205, 206, 207, 197, 208}, {209, 210, 215, 216, 212, 217}, {196, 198, 214, 193, 203, 195}};
    for (int k = 0; k < 6; ++k) out[k] = team < 32 ? team * 6 + k : kHidden[team - 32][k];
}

bool WriteText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/dbase";
    if (!MkDataMakeDirs(dir)) return false;
    char line[256];

    // The team each row plays for, for its strength.
    int teamOf[kPlayers], placeOf[kPlayers];
    for (int& t : teamOf) t = 0;
    for (int& p : placeOf) p = 1;
    for (int t = 0; t < MK_TEAMS; ++t) {
        int s[6];
        Squad(t, s);
        for (int k = 0; k < 6; ++k) {
            teamOf[s[k]] = t;
            placeOf[s[k]] = k;
        }
    }
    // A squad's roles shift its skills around the team's level (each row
    // sums to nought, so the team's strength stays): the first is the
    // playmaker (control, passing), the second the defender (tackling,
    // standing up to tackles), the third the finisher (pace, shooting), the
    // sixth the keeper (his saves ride on skill 5); the others stay plain.
    static const int kRole[6][9] = {{0, 0, 8, 0, 0, -8, -8, 8, 0},  {0, 0, 0, 0, 0, -8, 8, -8, 8},
                                    {0, 6, -8, 0, 0, 10, 0, 0, -8}, {0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    {0, 0, 0, 0, 0, 0, 0, 0, 0},    {0, 0, 0, 0, 0, 10, -6, -4, 0}};
    std::string players;
    for (int row = 0; row < kPlayers; ++row) {
        const bool star = IsStar(row);
        // Each team has its own level, 38-80, so the simulation meets weak,
        // middling and strong sides; stars play at 85-95.
        const int base = star ? 88 : 38 + Mix(teamOf[row], 29) % 43;
        std::string l = PlayerName(row);
        for (int k = 0; k < 9; ++k) {
            int v = base + Mix(row, k) % 13 - 6 + (star ? 0 : kRole[placeOf[row]][k]);
            v = v < 30 ? 30 : v > 95 ? 95 : v;
            std::snprintf(line, sizeof line, " %d", v);
            l += line;
        }
        const int special = star ? 1 + row % 2 : 0;
        // Body model, face, special flag, six move ids and the celebration.
        std::snprintf(line, sizeof line, " %d %d %d", row % 2, row % 12, special);
        l += line;
        static const int kMoves[6] = {1, 7, 24, 26, 38, 8};
        for (int k = 0; k < 6; ++k) {
            std::snprintf(line, sizeof line, " %d", special ? kMoves[k] : 0);
            l += line;
        }
        l += special ? " 3\n" : " 0\n";
        players += l;
    }

    std::string teams, caps, tactics;
    for (int t = 0; t < MK_TEAMS; ++t) {
        int s[6];
        Squad(t, s);
        // The name word (the game shows the menu text instead) is the kit
        // folder's, which has no spaces.
        std::snprintf(line, sizeof line, "%s %d %d %d %d %d %d %d\n", TeamKitFolder[t], t % 12, s[0], s[1], s[2], s[3],
                      s[4], s[5]);
        teams += line;
        std::snprintf(line, sizeof line, "%d %d\n", t % 5, 1 + Mix(t, 3) % 9);
        caps += line;
        std::snprintf(line, sizeof line, "%d %d %d\n", Mix(t, 1) % 11, Mix(t, 2) % 11, Mix(t, 4) % 11);
        tactics += line;
    }
    return WriteText(dir + "/player.txt", players) && WriteText(dir + "/team.txt", teams) &&
           WriteText(dir + "/teamcap.txt", caps) && WriteText(dir + "/teamtact.txt", tactics);
}

MkDataWriter reg("team and player databases", Write);

}  // namespace
