// The team selection table and the competing-team list.
#include "competitions/team_select_util_league.h"

#include <cstring>

#include "engine/fatal.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "platform/prand.h"

// Keeps the table of chosen teams and turns it into the list of competitors for a new competition.
// Toggling or removing a team edits its table entry and keeps the order numbers free of gaps;
// LeagueTeamAdd then copies the chosen entries to the list and fills the rest with random computer
// teams. The three competitions share this one table, so their clear, init and count functions
// lead to the same bodies.
TeamSelectEntry TeamSelectTable[NUM_TOTAL_TEAM];
CompTeamEntry CompetitionTeamList[NUM_TOTAL_TEAM];

namespace {
int32_t gUsed[NUM_TOTAL_TEAM];

void Unchoose(TeamSelectEntry& e) {
    // Order numbers stay 1 ... chosen count: every later choice moves up one,
    // so a size cut removes exactly the newest teams and a kept entry finds
    // the team numbered by the count.
    int32_t order = e.order;
    // The order is saved first because this line wipes it. With orders 1, 2, 3 and 4, unchoosing 2
    // turns 3 into 2 and 4 into 3.
    e.chosen = e.mirror = e.state = e.order = 0;
    // An entry without an order number must stop here, or the loop would lower the number of each
    // chosen team.
    if (order <= 0) return;
    for (TeamSelectEntry& other : TeamSelectTable)
        if (other.order > order) --other.order;
}

// A hidden team may be drawn only once its unlock flag is set.
bool HiddenLocked(int32_t team) {
    return (team == 32 && !UnlockGet(16)) || (team == 33 && !UnlockGet(17)) || (team == 34 && !UnlockGet(20));
}
}  // namespace

void TeamSelClear() { std::memset(TeamSelectTable, 0, sizeof TeamSelectTable); }

void TeamSelInit() {
    for (int32_t i = 0; i < NUM_TOTAL_TEAM; ++i) {
        TeamSelectEntry& e = TeamSelectTable[i];
        e.team = i;
        e.chosen = e.mirror = e.order = 0;
    }
}

int32_t TeamSelCount() {
    int32_t n = 0;
    for (const TeamSelectEntry& e : TeamSelectTable) n += e.chosen ? 1 : 0;
    return n;
}

void LeagueSelClear() { TeamSelClear(); }
void LeagueSelInit() { TeamSelInit(); }
int32_t LeagueSelCount() { return TeamSelCount(); }

void LeagueTeamListClear() { std::memset(CompetitionTeamList, 0, sizeof CompetitionTeamList); }

void LeagueTeamToggle(int32_t t, int32_t c) {
    QASSERT(t >= 0 && t < NUM_TOTAL_TEAM, "team outside the selection table", "Range Error");
    TeamSelectEntry& e = TeamSelectTable[t];
    int32_t state = e.state + 1;
    if (state > 2) state = 0;
    if (state == 0) {
        Unchoose(e);
        return;
    }
    e.chosen = e.mirror = 1;
    e.state = state;
    // A team going from human to computer keeps its number. A newly chosen one goes to the end:
    // with three chosen already it gets 4.
    if (e.order == 0) e.order = c + 1;
}

void LeagueTeamRemove(int32_t o) {
    for (TeamSelectEntry& e : TeamSelectTable)
        if (e.order == o) {
            Unchoose(e);
            return;
        }
}

int32_t LeagueTeamFind(int32_t o) {
    for (int32_t i = 0; i < NUM_TOTAL_TEAM; ++i)
        if (TeamSelectTable[i].order == o) return i;
    return NUM_TOTAL_TEAM;
}

void LeagueTeamAdd(TeamSelectEntry* table, CompTeamEntry* list, int32_t size) {
    // The three spare places keep the random fill finite, since enough teams remain to be drawn
    // even while the three hidden ones are locked.
    QASSERT(size >= 0 && size <= NUM_TOTAL_TEAM - 3, "competition of more than 32 teams", "Range Error");
    std::memset(gUsed, 0, sizeof gUsed);
    int32_t NumberTeamSelected = 0;
    int32_t chosen = 0;
    for (int32_t i = 0; i < NUM_TOTAL_TEAM; ++i) {
        if (!(NumberTeamSelected < NUM_TOTAL_TEAM))
            FatalError("NumberTeamSelected<NUM_TOTAL_TEAM", "team_select_util_league", __LINE__, "", "");
        const TeamSelectEntry& e = table[i];
        if (!e.chosen) continue;
        ++chosen;
        // The list never grows past the size, whatever the table holds.
        if (NumberTeamSelected >= size) continue;
        QASSERT(e.team >= 0 && e.team < NUM_TOTAL_TEAM, "team outside the selection table", "Range Error");
        list[NumberTeamSelected++] = {e.team, e.state};
        gUsed[e.team] = 1;
    }
    // With size 8 and five chosen, the loop below draws three more; with more chosen than size,
    // the list is already full and it does not run.
    if (chosen == size) return;
    while (NumberTeamSelected < size) {
        int32_t r = GameRand() % NUM_TOTAL_TEAM;
        // A locked or already listed team costs another draw, so no team enters twice.
        if (HiddenLocked(r) || gUsed[r]) continue;
        list[NumberTeamSelected++] = {table[r].team, KIND_COMPUTER};
        gUsed[r] = 1;
    }
}

int32_t TeamSelHumanCount(const CompTeamEntry* list, int32_t entries) {
    int32_t n = 0;
    for (int32_t i = 0; i < entries; ++i) n += list[i].kind == KIND_HUMAN ? 1 : 0;
    return n;
}

// Scans the full table and not just the first TeamCount entries, so an unused slot marked
// KIND_HUMAN would be counted too.
int32_t LeagueSelHumanCount() { return TeamSelHumanCount(LeagueRecord.LeagueTeams, LEAGUE_MAX_TEAMS); }
