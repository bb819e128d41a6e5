// A new world cup and its knock-out set-up.
#include "competitions/worldcup.h"

#include <cstring>

#include "engine/fatal.h"
#include "platform/prand.h"

// The live options as the last set-up took them (the fourth word and the
// unlock flags never written).
static GameOptionBlock SettingsStaging;
// The last random permutation.
static int32_t TeamPermutationTable[WC_TEAMS];

namespace {

// Counts the 32-bit words that lie before the unlock flags, so the word copy in SettingsSnapshot
// stops short of them.
constexpr int32_t SETTINGS_WORDS = int32_t(offsetof(GameOptionBlock, unlock) / 4);

void SettingsTake(WorldCupBlock& r) {
    SettingsSnapshot();
    r.Settings = SettingsStaging;
    // The staging block never receives the unlock flags, so they are taken straight from the live
    // options after the block copy, which would otherwise overwrite them.
    std::memcpy(r.Settings.unlock, LiveSetup.options.unlock, sizeof r.Settings.unlock);
}

}  // namespace

void SettingsSnapshot() {
    int32_t words[SETTINGS_WORDS];
    std::memcpy(words, &LiveSetup.options, sizeof words);
    int32_t staged[SETTINGS_WORDS];
    std::memcpy(staged, &SettingsStaging, sizeof staged);
    // Word 3 keeps the zero that static storage gave it, whatever the live options hold there.
    for (int32_t i = 0; i < SETTINGS_WORDS; ++i)
        if (i != 3) staged[i] = words[i];
    std::memcpy(&SettingsStaging, staged, sizeof staged);
}

// Draws numbers below n and throws away repeats until each has been placed once. The range check
// matters because n = 0 would divide by zero and n above 32 would overrun both arrays.
void TeamPermutation(int32_t n) {
    QASSERT(n >= 1 && n <= WC_TEAMS, "permutation of more than 32", "Range Error");
    int32_t used[WC_TEAMS] = {};
    std::memset(TeamPermutationTable, 0, sizeof TeamPermutationTable);
    int32_t placed = 0;
    int32_t r = GameRand() % n;
    while (placed < n) {
        if (used[r]) {
            r = GameRand() % n;
            continue;
        }
        TeamPermutationTable[placed++] = r;
        used[r] = 1;
    }
}

void TeamEntrySwap(CompTeamEntry* a, CompTeamEntry* b) {
    CompTeamEntry t = *a;
    *a = *b;
    *b = t;
}

void KnockoutClear() {
    WorldCupBlock& r = WorldCupRecord;
    std::memset(r.Knockout3, 0, sizeof r.Knockout3);
    std::memset(r.Knockout2, 0, sizeof r.Knockout2);
    std::memset(r.Knockout1, 0, sizeof r.Knockout1);
    std::memset(r.Knockout0, 0, sizeof r.Knockout0);
}

void WorldCupNew(const FixturePair (*schedule)[FIXTURE_ROUND_SLOTS], int32_t teamCount, int32_t noAdvance,
                 CompTeamEntry* teams) {
    WorldCupBlock& r = WorldCupRecord;
    if (teamCount == WC_TEAMS) {
        // Zeroed first, a new world cup depends on nothing an earlier one
        // left: saves of the same world cup are byte-equal.
        std::memset(&r, 0, sizeof r);
        SettingsTake(r);
        r.RoundCount = 3;
        r.NoAdvance = 0;
        r.Valid = 1;
        r.TeamCount = WC_TEAMS;
        CompTablesCopy(r.Players, r.Teams, r.Tactics);
        r.Phase = 0;
        r.FixturesPerGroup = 0;
        r.NextFixture = 0;
        r.CurRound = 1;
        TeamPermutation(WC_TEAMS);
        // Swaps one after the other, so the result is a shuffle and not the permutation itself.
        // For three teams A B C and the table 2, 0, 1 the list goes C B A, then B C A, then B A C.
        for (int32_t i = 0; i < WC_TEAMS; ++i) TeamEntrySwap(&teams[i], &teams[TeamPermutationTable[i]]);
        std::memcpy(r.GroupTeams, teams, sizeof r.GroupTeams);
        for (int32_t g = 0; g < WC_GROUPS; ++g) {
            for (int32_t round = 0; round < 3; ++round)
                for (int32_t k = 0; k < 2; ++k) {
                    // Two rows per round: round 0 fills rows 0 and 1, round 2 fills rows 4 and 5.
                    FixtureRow& row = r.GroupFixtures[g][2 * round + k];
                    row.round = round + 1;
                    row.played = 0;
                    // Turns a slot within the group into an index into GroupTeams: slot 2 of group
                    // 3 becomes 14.
                    row.home = uint16_t(4 * g + schedule[round][k].home);
                    row.away = uint16_t(4 * g + schedule[round][k].away);
                }
            // Row 6 ends the group's list, and the dispatcher tests for this mark when it resumes
            // a saved cup.
            r.GroupFixtures[g][6].round = ROUND_END;
            for (int32_t i = 0; i < 4; ++i) {
                StandingRow& s = r.Standings[g][i];
                s = StandingRow{};
                s.rank = s.homeSlot = s.slot = i;
            }
        }
        r.FixturesPerGroup = 6;
        // Comes last because it is given the player and team tables and the shuffled group list
        // filled above.
        CompScorerRowsLink(r.Players, r.Teams, r.GroupTeams, WC_TEAMS, r.Scorers);
    } else if (teamCount == WC_KNOCKOUT_TEAMS) {
        // Nothing is zeroed in this branch, because the group results and the qualified teams
        // already in the record must survive. The teams argument is not read here, so the caller
        // may pass null.
        SettingsTake(r);
        r.RoundCount = 15;
        r.NoAdvance = noAdvance;
        r.Valid = 1;
        // Only the record's copy: the knock-out's simulated matches may not
        // end level; the player's own option stays as chosen.
        r.Settings.levelScoreEnds = 0;
        r.TeamCount = WC_KNOCKOUT_TEAMS;
        r.Phase = 1;
        r.FixturesPerGroup = 0;
        r.NextFixture = 0;
        r.FinalPlayed = 0;
        r.NextMatchShown = 0;
        r.GroupRoundMatches = 0;
        r.KnockoutStage = 3;
        // Sixteen teams make eight pairs, which fit in the first round of the schedule; row 8 then
        // gets the end mark.
        for (int32_t k = 0; k < 8; ++k) {
            FixtureRow& row = r.Knockout3[k];
            row.round = 1;
            row.played = 0;
            row.home = schedule[0][k].home;
            row.away = schedule[0][k].away;
        }
        r.FixturesPerGroup = 8;
        r.Knockout3[8].round = ROUND_END;
    }
}
