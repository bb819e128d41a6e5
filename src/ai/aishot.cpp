// How much of the attacked goal's mouth a shot from a point sees past the
// other players: the free gaps along the goal line, foreshortened by the
// viewing angle and weighed by the shooter's skill.
#include <algorithm>
#include <cmath>

#include "ai/aigeom.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "match/match.h"
#include "matchstate/match_state.h"

// A player's shadow: his body, 20 units each side, projected from the shot
// point onto the goal line (so it grows as he stands nearer the shooter),
// widened by 5 more on the goal line for the ball to pass clear of him.
// Only players strictly between the shot point and the goal line block (one
// behind the line or level with the shooter does not); one beside the mouth
// blocks as far as his shadow reaches into it.
constexpr double SHADOW_BODY = 20.0;
constexpr double SHADOW_MARGIN = 5.0;

static float AttackedGoalX(int32_t shooter) { return MatchFlow.TeamEnd[SlotTeam(shooter)] ? -625.0f : 625.0f; }

struct SweepEvent {
    float value;
    uint8_t start;
    uint8_t kind;
};

static void AddGap(ShotWindows* list, float from, float to, float cosTheta) {
    if (!(to > from) || list->count >= SHOT_MAX_GAPS) return;
    ShotGap& g = list->gaps[list->count++];
    g.start = from;
    g.end = to;
    g.width = (to - from) * cosTheta;
    g.weight = 0.0f;
    g.keeperScore = 0.0f;
}

void ShotWindowsCompute(ShotWindows* all, ShotWindows* opponents, ShotBlocker* scratch, const float* shot,
                        int32_t shooter) {
    QASSERT(shooter >= 0 && shooter < NUM_PLAYER_SLOTS, "Range Error", "ShotWindowsCompute");
    const float gx = AttackedGoalX(shooter);
    const int32_t team = SlotTeam(shooter);
    const double toGoal = double(gx) - double(shot[0]);

    SweepEvent ev[2 * NUM_PLAYER_SLOTS];
    int32_t nev = 0;
    for (int32_t j = 0; j < NUM_PLAYER_SLOTS; ++j) {
        ShotBlocker& b = scratch[j];
        b = ShotBlocker{};
        if (j == shooter) continue;
        b.kind = SlotTeam(j) == team ? SHOT_MATE : SHOT_OPPONENT;
        const double u = (double(PlayerBodies[j].Rec.X) - double(shot[0])) / (toGoal == 0.0 ? 1.0 : toGoal);
        if (toGoal == 0.0 || !(u > 0.0 && u < 1.0)) continue;
        const double zc = double(shot[1]) + (double(PlayerBodies[j].Rec.Z) - double(shot[1])) / u;
        const double h = SHADOW_BODY / u + SHADOW_MARGIN;
        double lo = zc - h, hi = zc + h;
        if (hi < -SHOT_MOUTH_HALF || lo > SHOT_MOUTH_HALF) continue;
        lo = std::max(lo, double(-SHOT_MOUTH_HALF));
        hi = std::min(hi, double(SHOT_MOUTH_HALF));
        b.active = 1;
        b.start = float(lo);
        b.end = float(hi);
        ev[nev++] = SweepEvent{b.start, 1, b.kind};
        ev[nev++] = SweepEvent{b.end, 0, b.kind};
    }
    // Equal values keep the order they were listed in.
    AiStableSort(ev, ev + nev, [](const SweepEvent& a, const SweepEvent& b) { return a.value < b.value; });

    float cosTheta = 1.0f;  // a shot from the goal-line centre itself sees the mouth square on
    const double dz = -double(shot[1]);
    const double len = std::sqrt(toGoal * toGoal + dz * dz);
    if (len > 0.0) cosTheta = float(std::fabs(toGoal) / len);

    all->count = opponents->count = 0;
    all->freeFraction = opponents->freeFraction = 0.0f;
    int32_t openAll = 0, openOpp = 0;
    float fromAll = -SHOT_MOUTH_HALF, fromOpp = -SHOT_MOUTH_HALF;
    for (int32_t i = 0; i < nev; ++i) {
        const SweepEvent& e = ev[i];
        const bool opp = e.kind == SHOT_OPPONENT;
        if (e.start) {
            if (openAll++ == 0) AddGap(all, fromAll, e.value, cosTheta);
            if (opp && openOpp++ == 0) AddGap(opponents, fromOpp, e.value, cosTheta);
        } else {
            if (--openAll == 0) fromAll = e.value;
            if (opp && --openOpp == 0) fromOpp = e.value;
        }
    }
    if (openAll == 0) AddGap(all, fromAll, SHOT_MOUTH_HALF, cosTheta);
    if (openOpp == 0) AddGap(opponents, fromOpp, SHOT_MOUTH_HALF, cosTheta);
}

void ShotWindowsWeigh(ShotWindows* list, float skillWidth) {
    float sum = 0.0f;
    for (int32_t i = 0; i < list->count; ++i) {
        ShotGap& g = list->gaps[i];
        if (g.width <= SHOT_MIN_WIDTH) {
            g.weight = 0.0f;
            continue;
        }
        if (g.width >= SHOT_MIN_WIDTH + skillWidth) g.weight = 1.0f;
        else g.weight = (g.width - SHOT_MIN_WIDTH) / skillWidth;
        sum += g.width;
    }
    list->freeFraction = sum / SHOT_MOUTH_WIDTH;
}

void ShotWindowsKeeperScore(const ShotBlocker* scratch, ShotWindows* list, const float* shot, int32_t shooter) {
    QASSERT(shooter >= 0 && shooter < NUM_PLAYER_SLOTS, "Range Error", "ShotWindowsKeeperScore");
    const int32_t keeper = shooter < 4 ? 7 : 3;
    const ShotBlocker& kb = scratch[keeper];
    // A keeper who casts no shadow on the mouth is taken where he stands
    // across it.
    const float kc = kb.active ? kb.start + (kb.end - kb.start) * 0.5f
                               : std::clamp(PlayerBodies[keeper].Rec.Z, -SHOT_MOUTH_HALF, SHOT_MOUTH_HALF);
    const float gx = AttackedGoalX(shooter);
    const float heading = TabHeading(gx - shot[0], -SHOT_MOUTH_HALF - shot[1]);
    const float c = std::fabs(TabSin(heading));
    for (int32_t i = 0; i < list->count; ++i) {
        ShotGap& g = list->gaps[i];
        if (g.weight <= 0.0f) {
            g.keeperScore = 0.0f;
            continue;
        }
        const float gc = g.start + (g.end - g.start) * 0.5f;
        const float score = gc <= kc ? std::fabs(gc - kc) : std::fabs(gc - kc) * c;
        g.keeperScore = score / SHOT_MOUTH_WIDTH;
    }
}
