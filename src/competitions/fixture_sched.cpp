// The round robin is a depth-first search with backtracking over each team's
// list of opponents still to meet; the list operations fix the order in
// which candidates are tried, and so the schedule found, which draws nothing
// and is the same for a given n every time.
#include "competitions/fixture_sched.h"

#include <cstring>

#include "competitions/competitions_internal.h"
#include "platform/prand.h"

FixturePair FixtureTable[FIXTURE_MAX_ROUNDS][FIXTURE_ROUND_SLOTS];
int32_t FixtureDone;
// Row t: byte 0 the count of opponents team t still has to meet, bytes 1.. the
// opponents; entries taken out lie just past the active part.
static int8_t OpponentLists[FIXTURE_MAX_TEAMS][FIXTURE_MAX_TEAMS];
// Home matches in a row, as last assigned.
static int32_t HomeRun[FIXTURE_MAX_TEAMS];
// 1 once a team is placed by the pair draw.
static int32_t PairUsed[FIXTURE_MAX_TEAMS];

namespace {

// The teams not yet placed in the round being built: a count, then teams.
struct FreeList {
    int8_t e[FIXTURE_MAX_TEAMS + 1];
};

int32_t gTeams;  // n of the build running

bool ValidTeamCount(int32_t n) { return n >= 2 && n <= FIXTURE_MAX_TEAMS && n % 2 == 0; }

int8_t TakeFirst(int8_t* list) {
    int8_t count = list[0];
    int8_t taken = list[1];
    list[1] = list[count];
    list[count] = taken;
    list[0] = count - 1;
    return taken;
}

void PutBackFirst(int8_t* list, int8_t t) {
    int8_t count = ++list[0];
    list[count] = list[1];
    list[1] = t;
}

bool Remove(int8_t* list, int8_t t) {
    int8_t count = list[0];
    for (int8_t i = 1; i <= count; ++i) {
        if (list[i] != t) continue;
        list[i] = list[count];
        list[count] = t;
        list[0] = count - 1;
        return true;
    }
    return false;
}

void Append(int8_t* list, int8_t t) {
    int8_t count = ++list[0];
    list[count] = t;
}

bool BuildRound(int32_t r);

bool PlaceMatch(int32_t r, int32_t m, FreeList& free) {
    if (m == gTeams / 2) return BuildRound(r + 1);
    int8_t t = TakeFirst(free.e);
    int8_t* mine = OpponentLists[t];
    int32_t p = 1;
    for (;;) {
        int8_t o = -1;
        for (; p <= mine[0]; ++p)
            if (Remove(free.e, mine[p])) {
                o = mine[p];
                break;
            }
        if (o < 0) {
            PutBackFirst(free.e, t);
            return false;
        }
        // Commit: o moves just past t's active part, t leaves o's list.
        int8_t last = mine[0];
        mine[p] = mine[last];
        mine[last] = o;
        mine[0] = last - 1;
        Remove(OpponentLists[o], t);
        bool placed = true;
        if (HomeRun[t] > 1 && HomeRun[o] > 1) {
            placed = false;
        } else if (HomeRun[t] > HomeRun[o]) {
            FixtureTable[r][m] = {uint16_t(o), uint16_t(t)};
            HomeRun[t] = 0;
            ++HomeRun[o];
        } else {
            FixtureTable[r][m] = {uint16_t(t), uint16_t(o)};
            HomeRun[o] = 0;
            ++HomeRun[t];
        }
        if (placed && PlaceMatch(r, m + 1, free)) return true;
        // Undo: o back at p, the entry found there to the end of the active
        // part; the next candidate is tried from p + 1.
        int8_t grown = ++mine[0];
        mine[grown] = mine[p];
        mine[p] = o;
        ++p;
        Append(OpponentLists[o], t);
        PutBackFirst(free.e, o);
    }
}

bool BuildRound(int32_t r) {
    if (r == gTeams - 1) return true;
    FreeList free;
    free.e[0] = int8_t(gTeams);
    for (int32_t i = 0; i < gTeams; ++i) free.e[i + 1] = int8_t(i);
    return PlaceMatch(r, 0, free);
}

int32_t ScheduleBuild(int32_t n) {
    FixtureDone = 0;
    // The tables and lists hold 32 teams, and an odd n leaves one team
    // without a match every round: nothing is written for those.
    if (!ValidTeamCount(n)) return 0;
    gTeams = n;
    for (int32_t t = 0; t < n; ++t) {
        OpponentLists[t][0] = int8_t(n - 1);
        int32_t pos = 1;
        for (int32_t o = n - 1; o >= 0; --o)
            if (o != t) OpponentLists[t][pos++] = int8_t(o);
    }
    std::memset(HomeRun, 0, sizeof HomeRun);
    FixtureDone = BuildRound(0) ? 1 : 0;
    return FixtureDone;
}

void PairingDraw(int32_t n) {
    FixtureDone = 0;
    if (!ValidTeamCount(n)) return;
    std::memset(FixtureTable, 0, sizeof FixtureTable);
    std::memset(PairUsed, 0, sizeof PairUsed);
    int32_t a = GameRand() % n;
    int32_t b = GameRand() % n;
    int32_t placed = 0;
    for (int32_t k = 0; placed < n; ++k) {
        while (PairUsed[a]) a = GameRand() % n;
        FixtureTable[0][k].home = uint16_t(a);
        PairUsed[a] = 1;
        if (++placed == n) break;
        while (PairUsed[b]) b = GameRand() % n;
        FixtureTable[0][k].away = uint16_t(b);
        PairUsed[b] = 1;
        ++placed;
    }
    FixtureDone = 1;
}

}  // namespace

int32_t FixtureScheduleBuild(int32_t n) { return ScheduleBuild(n); }
int32_t FixtureScheduleBuildB(int32_t n) { return ScheduleBuild(n); }
int32_t FixtureDoneGet() { return FixtureDone; }
void CupPairingDraw(int32_t n) { PairingDraw(n); }
void CupPairingDrawB(int32_t n) { PairingDraw(n); }

void FixtureTablesReset() {
    std::memset(FixtureTable, 0, sizeof FixtureTable);
    std::memset(OpponentLists, 0, sizeof OpponentLists);
    std::memset(HomeRun, 0, sizeof HomeRun);
    std::memset(PairUsed, 0, sizeof PairUsed);
    FixtureDone = 0;
    gTeams = 0;
}
