// Simulated results: each side's attack against the other's defence picks a
// band, its strength a class, and two draws from the band turn into goals.
#include "competitions/match_sim.h"

#include <cstring>

#include "competitions/competitions_internal.h"
#include "engine/fatal.h"
#include "platform/prand.h"

// Turns two team rows of a competition record into a score. The three entry points at the end pick
// the record; MatchSimulate sums both squads' skills into the shared totals, then draws goals for
// each side from its own strength and attack and the other's defence. The score stays in the
// globals below, which the next simulation overwrites, so read it first.
int32_t SimGoalsHome;
int32_t SimGoalsAway;
uint32_t SimTotalsHome[SIM_ATTRIBUTES];
uint32_t SimTotalsAway[SIM_ATTRIBUTES];

uint32_t TeamAttributeTotal(const TeamRecord& team, const PlayerRecord* players, int32_t attribute) {
    QASSERT(attribute >= 1 && attribute <= SIM_ATTRIBUTES, "attribute outside 1-9", "Range Error");
    uint32_t total = 0;
    for (int32_t p = 0; p < SQUAD_PLACES; ++p) {
        int32_t player = team.squad[p];
        // Only a damaged save could hold another row; the load's check refuses it.
        QASSERT(player >= 0 && player < NUM_PLAYER_RECORDS, "squad slot outside the player table", "Range Error");
        total += players[player].skills[attribute - 1];
    }
    return total;
}

// Six players with 45 in every skill total 270 per attribute, and the weights sum to 9.8, giving
// 2646 and class 3; with 41 each it is 2410.8 and class 1.
float TeamStrengthWeighted(const uint32_t* t) {
    double s = 1.0 * t[0] + 1.5 * t[1] + 1.0 * t[2] + 0.8 * t[3] + 1.0 * t[4] + 1.0 * t[5] + 1.0 * t[6] + 1.0 * t[7] +
               1.5 * t[8];
    return static_cast<float>(s);
}

float AttackScore(const uint32_t* t) {
    float s = static_cast<float>(t[2]);
    s += static_cast<float>(t[5]);
    s += static_cast<float>(t[6]);
    s += static_cast<float>(t[7]);
    return s;
}

// Attack adds four totals and defence three, so equal sides still get a positive margin: with 270
// everywhere, 1080 - 810 = 270, the 2-3 band.
float DefenceScore(const uint32_t* t) {
    float s = static_cast<float>(t[6]);
    s += static_cast<float>(t[7]);
    s += static_cast<float>(t[8]);
    return s;
}

int32_t StrengthClass(float strength) {
    if (strength < 2450.0f) return 1;
    if (strength < 2620.0f) return 2;
    return 3;
}

// For 6-8, m = 16 gives 3 * 0.5 + 6 = 7.5, cut to 7; m = 8 gives 9, past the top, so -1 asks for
// another m.
int32_t RandomRangeValue(int32_t lo, int32_t hi, int32_t m) {
    double v = static_cast<double>(hi - lo + 1) * (static_cast<double>(hi) / m) + lo;
    int32_t value = static_cast<int32_t>(v);
    return value >= lo && value <= hi ? value : -1;
}

int32_t RandomRange(int32_t lo, int32_t hi) {
    QASSERT(hi >= 1 && lo >= 0 && lo <= hi, "random range outside 0 <= lo <= hi, hi >= 1", "Range Error");
    for (;;) {
        int32_t m;
        // Redrawing below hi keeps hi / m at 1 or less; hi >= 1 also keeps the modulus from being
        // zero.
        do m = GameRand() % (3 * hi);
        while (m < hi);
        int32_t value = RandomRangeValue(lo, hi, m);
        if (value >= 0) return value;
    }
}

// Limits belong to the band above them (100 gives 1-2), and a negative margin falls in the first
// band.
void GoalsBand(float d, int32_t* lo, int32_t* hi) {
    if (d < 100.0f) *lo = 0, *hi = 1;
    else if (d < 250.0f) *lo = 1, *hi = 2;
    else if (d < 450.0f) *lo = 2, *hi = 3;
    else if (d < 650.0f) *lo = 3, *hi = 4;
    else if (d < 850.0f) *lo = 4, *hi = 6;
    else *lo = 6, *hi = 8;
}

void GoalsBounds(float b, int32_t* lower, int32_t* upper) {
    *upper = static_cast<int32_t>(static_cast<double>(b) * 1.4);
    *lower = static_cast<int32_t>(static_cast<float>(static_cast<double>(b) * 0.6));
}

int32_t GoalsDraw(float strength, float attack, float defence) {
    float d = attack - defence;
    int32_t lo, hi;
    GoalsBand(d, &lo, &hi);
    int32_t c = StrengthClass(strength);
    // The class adds at least 1, so b >= 1 and the upper bound below is at least 1, as RandomRange
    // requires. A b of 6 gives bounds 3 and 8.
    float b = static_cast<float>(RandomRange(lo, hi) + c);
    int32_t lower, upper;
    GoalsBounds(b, &lower, &upper);
    return RandomRange(lower, upper);
}

namespace {

// The one body of the three members: they differ only in the record whose
// tables they read.
int32_t MatchSimulate(const PlayerRecord* players, const TeamRecord* teams, uint32_t home, uint32_t away) {
    std::memset(SimTotalsHome, 0, sizeof SimTotalsHome);
    std::memset(SimTotalsAway, 0, sizeof SimTotalsAway);
    SimGoalsHome = SimGoalsAway = 0;
    QASSERT(home < uint32_t(NUM_TOTAL_TEAM) && away < uint32_t(NUM_TOTAL_TEAM), "team outside the team table",
            "Range Error");
    // Both sides' totals must be filled before either draw, since the home draw already reads the
    // away defence.
    for (int32_t k = 1; k <= SIM_ATTRIBUTES; ++k) SimTotalsHome[k - 1] = TeamAttributeTotal(teams[home], players, k);
    for (int32_t k = 1; k <= SIM_ATTRIBUTES; ++k) SimTotalsAway[k - 1] = TeamAttributeTotal(teams[away], players, k);
    SimGoalsHome =
        GoalsDraw(TeamStrengthWeighted(SimTotalsHome), AttackScore(SimTotalsHome), DefenceScore(SimTotalsAway));
    SimGoalsAway =
        GoalsDraw(TeamStrengthWeighted(SimTotalsAway), AttackScore(SimTotalsAway), DefenceScore(SimTotalsHome));
    return SimGoalsHome >= 0 && SimGoalsAway >= 0 ? 1 : 0;
}

}  // namespace

int32_t LeagueMatchSimulate(uint32_t home, uint32_t away) {
    return MatchSimulate(LeagueRecord.Players, LeagueRecord.Teams, home, away);
}

int32_t CupMatchSimulate(uint32_t home, uint32_t away) {
    return MatchSimulate(CupTourRecord.Players, CupTourRecord.Teams, home, away);
}

// Both arguments index Teams, whereas a fixture row's sides are places in GroupTeams or
// KnockoutTeams and need that entry's team first.
int32_t WorldCupMatchSimulate(uint32_t home, uint32_t away) {
    return MatchSimulate(WorldCupRecord.Players, WorldCupRecord.Teams, home, away);
}
