// Which player goes to which target point: greedy by squared distance, with
// near-equal distances treated as ties that the most constrained point and
// the players' earlier points decide.
#include "ai/aigeom.h"
#include "engine/fatal.h"
#include "match/match.h"

static float PointDistSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

AssignChoice AssignTieBreak(const AssignCosts& costs, const AssignPair* tied, int32_t tiedCount, int32_t targetCount,
                            int32_t playerCount, const float* const* targets, const float* const* previous,
                            float d2Sq) {
    // The target the fewest tied pairs contain (the lower index on equal
    // counts).
    AssignChoice choice{-1, 0, -1};
    for (int32_t t = 0; t < targetCount; ++t) {
        int32_t n = 0;
        for (int32_t i = 0; i < tiedCount; ++i) n += tied[i].target == t;
        if (n > 0 && (choice.target < 0 || n < choice.count)) {
            choice.target = t;
            choice.count = n;
        }
    }
    int32_t listed[ASSIGN_MAX * ASSIGN_MAX];
    int32_t nl = 0;
    for (int32_t i = 0; i < tiedCount; ++i)
        if (tied[i].target == choice.target) listed[nl++] = tied[i].player;
    if (nl == 1) {
        choice.player = listed[0];
        return choice;
    }
    // Keep the players whose best other point is worst (within d2).
    int32_t kept[ASSIGN_MAX * ASSIGN_MAX];
    int32_t nk = 0;
    float b = 0.0f;
    for (int32_t i = 0; i < nl; ++i) {
        const int32_t p = listed[i];
        float a = 1.0e8f;
        for (int32_t t = 0; t < targetCount; ++t) {
            if (t == choice.target) continue;
            const AssignCell& c = costs.cell[t][p];
            if (!c.taken && c.cost < a) a = c.cost;
        }
        if (a > b - d2Sq) {
            if (a >= b + d2Sq) nk = 0;
            kept[nk++] = p;
            b = a;
        }
    }
    // Without a tied pair nobody is kept: the first listed player, if any.
    if (nk > 0) choice.player = kept[0];
    else if (nl > 0) choice.player = listed[0];
    if (nk > 1) {
        float best = 0.0f;
        bool any = false;
        for (int32_t i = 0; i < nk; ++i) {
            const float* prev = previous ? previous[kept[i]] : nullptr;
            if (!prev) continue;
            const float d = PointDistSq(prev, targets[choice.target]);
            if (!any || d < best) {
                best = d;
                choice.player = kept[i];
                any = true;
            }
        }
    }
    (void)playerCount;
    return choice;
}

void AssignPositions(const float* const* targets, int32_t targetCount, int32_t* players, int32_t playerCount,
                     const float* const* previous, float d1, float d2) {
    QASSERT(playerCount >= 0 && playerCount <= ASSIGN_MAX && targetCount >= 0 && targetCount <= playerCount,
            "Range Error", "AssignPositions");
    AssignCosts costs;
    for (int32_t t = 0; t < targetCount; ++t) {
        for (int32_t p = 0; p < playerCount; ++p) {
            AssignCell& c = costs.cell[t][p];
            const int32_t s = players[p];
            if (s < 0) {  // no player in this place: no pair
                c.cost = 0.0f;
                c.taken = 1;
                continue;
            }
            QASSERT(s < NUM_PLAYER_SLOTS, "Range Error", "AssignPositions");
            const float pos[2] = {PlayerBodies[s].Rec.X, PlayerBodies[s].Rec.Z};
            c.cost = PointDistSq(pos, targets[t]);
            c.taken = 0;
        }
    }
    int32_t result[ASSIGN_MAX] = {-1, -1, -1};
    const float d1Sq = d1 * d1;
    const float d2Sq = d2 * d2;
    for (;;) {
        float m = 1.0e8f;
        bool anyFree = false;
        for (int32_t t = 0; t < targetCount; ++t)
            for (int32_t p = 0; p < playerCount; ++p) {
                const AssignCell& c = costs.cell[t][p];
                if (c.taken) continue;
                anyFree = true;
                if (c.cost < m) m = c.cost;
            }
        if (!anyFree) break;
        AssignPair tied[ASSIGN_MAX * ASSIGN_MAX];
        int32_t nt = 0;
        for (int32_t t = 0; t < targetCount; ++t)
            for (int32_t p = 0; p < playerCount; ++p) {
                const AssignCell& c = costs.cell[t][p];
                // The smallest pair always ties, so a tolerance of 0 still
                // ends the loop.
                if (!c.taken && (c.cost < m + d1Sq || c.cost == m)) tied[nt++] = AssignPair{t, p};
            }
        if (nt == 0) break;  // only costs beyond any field distance are left
        AssignChoice ch{tied[0].target, 1, tied[0].player};
        if (nt > 1) ch = AssignTieBreak(costs, tied, nt, targetCount, playerCount, targets, previous, d2Sq);
        result[ch.target] = players[ch.player];
        for (int32_t p = 0; p < playerCount; ++p) costs.cell[ch.target][p].taken = 1;
        for (int32_t t = 0; t < targetCount; ++t) costs.cell[t][ch.player].taken = 1;
    }
    for (int32_t i = 0; i < playerCount; ++i) players[i] = result[i];
}
