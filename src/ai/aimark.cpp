// Where the defenders stand against the three opposing outfield players.
#include <algorithm>
#include <cmath>

#include "ai/aigeom.h"
#include "engine/fatal.h"
#include "match/keeperarea.h"
#include "match/match.h"
#include "matchstate/match_state.h"

static void Pos(int32_t slot, float* out) {
    out[0] = PlayerBodies[slot].Rec.X;
    out[1] = PlayerBodies[slot].Rec.Z;
}

static bool NoSlot(int32_t s) {
    if (s == -1) return true;
    QASSERT(s >= 0 && s < NUM_PLAYER_SLOTS, "Range Error", "marked player");
    return false;
}

int32_t MarkSideOfLane(const float* p) {
    if (p[1] > MARK_CENTRAL_LANE_Z) return 1;
    if (p[1] < -MARK_CENTRAL_LANE_Z) return -1;
    return 0;
}

bool MarkOutsideField(const float* p) { return std::fabs(p[0]) > MARK_FIELD_X || std::fabs(p[1]) > MARK_FIELD_Z; }

void MarkLerp(const float* a, const float* b, float t, float* out) {
    const float x = b[0] + (a[0] - b[0]) * t;
    const float z = b[1] + (a[1] - b[1]) * t;
    out[0] = x;
    out[1] = z;
}

void MarkMidpoint(const float* a, const float* b, float* out) { MarkLerp(a, b, 0.5f, out); }

void MarkClampField(float* p) {
    p[0] = std::clamp(p[0], -MARK_FIELD_X, MARK_FIELD_X);
    p[1] = std::clamp(p[1], -MARK_FIELD_Z, MARK_FIELD_Z);
}

void MarkAvoidKeeperArea(float* p, float goalX) {
    // The area of the keeper who guards goalX.
    const int32_t team = (MatchFlow.TeamEnd[0] != 0) == (goalX > 0.0f) ? 0 : 1;
    const KeeperAreaRect& a = KeeperAreas[team];
    if (!a.valid) return;
    if (!(p[0] > a.xFrom && p[0] < a.xTo && p[1] > a.zFrom && p[1] < a.zTo)) return;
    const float dx = p[0] - goalX;
    if (dx == 0.0f) return;
    // Out along the line from the goal-line centre through the point.
    const float edgeX = goalX < 0.0f ? a.xTo : a.xFrom;
    const float zAtEdge = p[1] * ((edgeX - goalX) / dx);
    if (zAtEdge >= a.zFrom && zAtEdge <= a.zTo) {
        const float x = goalX < 0.0f ? edgeX + MARK_KEEPER_MARGIN : edgeX - MARK_KEEPER_MARGIN;
        p[1] = p[1] * ((x - goalX) / dx);
        p[0] = x;
        return;
    }
    // Beside the area: out by the z edge on the point's own side of z = 0
    // (p[1] is not 0 here: z = 0 meets the x edge inside the area).
    const float z = p[1] >= 0.0f ? a.zTo + MARK_KEEPER_MARGIN : a.zFrom - MARK_KEEPER_MARGIN;
    if (p[1] == 0.0f) return;
    p[0] = goalX + dx * (z / p[1]);
    p[1] = z;
}

void MarkAvoidGoalCircle(float* p, float margin) {
    const double cx = p[0] >= 0.0f ? 625.0 : -625.0;
    const double r = double(MARK_GOAL_CIRCLE) + double(margin);
    double dx = double(p[0]) - cx;
    double dz = double(p[1]);
    const double d2 = dx * dx + dz * dz;
    if (d2 >= r * r) return;
    if (d2 == 0.0) {
        // On the goal-line centre: straight into the field.
        dx = cx > 0.0 ? -1.0 : 1.0;
        dz = 0.0;
    } else {
        const double d = std::sqrt(d2);
        dx /= d;
        dz /= d;
    }
    float x = float(cx + dx * r);
    float z = float(dz * r);
    // Rounding to float must not leave the point just inside.
    for (int i = 0; i < 4; ++i) {
        const double ex = double(x) - cx, ez = double(z);
        if (ex * ex + ez * ez >= r * r) break;
        x = std::nextafter(x, dx < 0.0 ? -1.0e9f : (dx > 0.0 ? 1.0e9f : x));
        z = std::nextafter(z, dz < 0.0 ? -1.0e9f : (dz > 0.0 ? 1.0e9f : z));
    }
    p[0] = x;
    p[1] = z;
}

void MarkToward(const float* from, const float* to, float d, float* out) {
    const float dx = to[0] - from[0];
    const float dz = to[1] - from[1];
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len == 0.0f) {  // no direction: stay
        out[0] = from[0];
        out[1] = from[1];
        return;
    }
    out[0] = from[0] + dx * (d / len);
    out[1] = from[1] + dz * (d / len);
}

void MarkBuildList(int32_t s, int32_t* out) {
    if (NoSlot(s)) {
        out[0] = out[1] = out[2] = -1;
        return;
    }
    const int32_t first = s >= 4 ? 4 : 0;
    out[0] = s;
    int32_t k = 1;
    // (A keeper as the marked player is followed by his first two mates.)
    for (int32_t i = first; i < first + 3 && k < 3; ++i)
        if (i != s) out[k++] = i;
}

float MarkGoalX(int32_t s) { return MatchFlow.TeamEnd[SlotTeam(s)] ? -625.0f : 625.0f; }

// clamp, keeper area, clamp again (the keeper step can carry a point over a
// touch line), goal circle
static void Finish(float* p, float goalX) {
    MarkClampField(p);
    MarkAvoidKeeperArea(p, goalX);
    MarkClampField(p);
    MarkAvoidGoalCircle(p, MARK_CIRCLE_MARGIN);
}

// Whether x lies beyond the limit line (given for the goal at -625).
static bool Beyond(float x, float limitX, float goalX) { return goalX < 0.0f ? x > limitX : x < -limitX; }
static float LimitLineX(float limitX, float goalX) { return goalX < 0.0f ? limitX : -limitX; }

int32_t MarkPointMan(int32_t a, int32_t keepX, float limitX, float goalX, float d, float* out) {
    if (NoSlot(a)) return 0;
    float p[2];
    Pos(a, p);
    const bool beyond = Beyond(p[0], limitX, goalX);
    if (beyond && !keepX) p[0] = LimitLineX(limitX, goalX);
    const float g[2] = {goalX, 0.0f};
    MarkToward(p, g, d, out);
    Finish(out, goalX);
    return beyond ? 1 : 0;
}

int32_t MarkPointHalfway(int32_t s, int32_t a, int32_t keepX, float limitX, float goalX, float d, float* out) {
    if (NoSlot(s) || NoSlot(a)) return 0;
    float m1[2], m2[2], pa[2], ps[2];
    const int32_t r = MarkPointMan(a, keepX, limitX, goalX, d, m1);
    Pos(a, pa);
    Pos(s, ps);
    MarkToward(pa, ps, d, m2);
    MarkMidpoint(m1, m2, out);
    Finish(out, goalX);
    return r;
}

int32_t MarkPointZone(int32_t a, int32_t b, int32_t keepX, float xFrom, float limitX, float goalX, float t, float dMin,
                      float* out) {
    if (NoSlot(a) || NoSlot(b)) return 0;
    float pa[2], pb[2];
    Pos(a, pa);
    Pos(b, pb);
    const float lo = goalX < 0.0f ? xFrom : -limitX;
    const float hi = goalX < 0.0f ? limitX : -xFrom;
    int32_t changed = 0;
    for (float* p : {pa, pb}) {
        if (p[0] < lo || p[0] > hi) {
            changed = 1;
            if (!keepX) p[0] = p[0] < lo ? lo : hi;
        }
    }
    float m[2];
    m[0] = pa[0] + (pb[0] - pa[0]) * t;
    m[1] = pa[1] + (pb[1] - pa[1]) * t;
    const float dx = pb[0] - pa[0], dz = pb[1] - pa[1];
    const float r = std::max(std::sqrt(dx * dx + dz * dz) * 0.5f, dMin);
    const float g[2] = {goalX, 0.0f};
    MarkToward(m, g, r, out);
    Finish(out, goalX);
    return changed;
}

int32_t MarkPointZoneHalf(int32_t a, int32_t b, int32_t keepX, float xFrom, float limitX, float goalX, float dMin,
                          float* out) {
    return MarkPointZone(a, b, keepX, xFrom, limitX, goalX, 0.5f, dMin, out);
}

// The builders' shared result: s beyond the first line answers 1; else any
// other point's flag, or s beyond the second line.
static int32_t Result(int32_t s, float limitX, float limitX2, float goalX, int32_t others) {
    const float x = PlayerBodies[s].Rec.X;
    if (Beyond(x, limitX, goalX)) return 1;
    return (others || Beyond(x, limitX2, goalX)) ? 1 : 0;
}

int32_t MarkPointsMan(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]) {
    if (NoSlot(s)) return 0;
    int32_t list[3];
    MarkBuildList(s, list);
    const float goalX = MarkGoalX(s);
    MarkPointMan(s, keepX, limitX, goalX, d, out[0]);
    int32_t others = MarkPointHalfway(s, list[1], keepX, limitX2, goalX, d, out[1]);
    others |= MarkPointHalfway(s, list[2], keepX, limitX2, goalX, d, out[2]);
    return Result(s, limitX, limitX2, goalX, others);
}

static float DistSqSlots(int32_t a, int32_t b) {
    const float dx = PlayerBodies[a].Rec.X - PlayerBodies[b].Rec.X;
    const float dz = PlayerBodies[a].Rec.Z - PlayerBodies[b].Rec.Z;
    return dx * dx + dz * dz;
}

int32_t MarkPointsZone(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]) {
    if (NoSlot(s)) return 0;
    int32_t list[3];
    MarkBuildList(s, list);
    const float goalX = MarkGoalX(s);
    MarkPointMan(s, keepX, limitX, goalX, d, out[0]);
    int32_t others = MarkPointZoneHalf(list[1], list[2], keepX, -625.0f, limitX2, goalX, d, out[1]);
    const int32_t near = DistSqSlots(s, list[1]) < DistSqSlots(s, list[2]) ? list[1] : list[2];
    others |= MarkPointZone(s, near, keepX, -625.0f, limitX2, goalX, MARK_ZONE_FRACTION, d, out[2]);
    return Result(s, limitX, limitX2, goalX, others);
}

// x limited to the zone band as the zone step limits it.
static void BandPos(int32_t slot, int32_t keepX, float limitX2, float goalX, float* p) {
    Pos(slot, p);
    const float lo = goalX < 0.0f ? -625.0f : -limitX2;
    const float hi = goalX < 0.0f ? limitX2 : 625.0f;
    if (!keepX) p[0] = std::clamp(p[0], lo, hi);
}

int32_t MarkPointsDouble(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]) {
    if (NoSlot(s)) return 0;
    int32_t list[3];
    MarkBuildList(s, list);
    const float goalX = MarkGoalX(s);
    MarkPointMan(s, keepX, limitX, goalX, d, out[0]);
    const int32_t others = MarkPointZoneHalf(list[1], list[2], keepX, -625.0f, limitX2, goalX, d, out[2]);
    float a[2], b[2], c[2], ps[2];
    BandPos(list[1], keepX, limitX2, goalX, a);
    BandPos(list[2], keepX, limitX2, goalX, b);
    MarkMidpoint(a, b, c);
    Pos(s, ps);
    MarkToward(ps, c, d, out[1]);
    Finish(out[1], goalX);
    return Result(s, limitX, limitX2, goalX, others);
}

// High marking. The man on the ball is pressed from the side of the goal
// and of his nearer touch line at once: his marker stands d from him towards
// the point halfway between the goal-line centre and that touch line, so
// the straight route to goal and the run down the near wing are closed
// alike. Of the two others, the one deeper towards the goal gets a man
// point on the second line; the one higher up is marked halfway towards the
// ball, as the man-marking role does. Points that end nearer to each other
// than d are pulled apart: the later one steps 20 units at a time towards
// its own touch line until it is d clear or reaches the field's edge.
int32_t MarkPointsAttack(int32_t s, int32_t keepX, float limitX, float limitX2, float d, float (*out)[2]) {
    if (NoSlot(s)) return 0;
    int32_t list[3];
    MarkBuildList(s, list);
    const float goalX = MarkGoalX(s);

    float ps[2];
    Pos(s, ps);
    const int32_t beyond = Beyond(ps[0], limitX, goalX) ? 1 : 0;
    if (beyond && !keepX) ps[0] = LimitLineX(limitX, goalX);
    const float touchZ = ps[1] >= 0.0f ? 437.5f : -437.5f;
    const float goal[2] = {goalX, 0.0f};
    const float side[2] = {goalX, touchZ};
    float shield[2];
    MarkLerp(goal, side, 0.5f, shield);
    MarkToward(ps, shield, d, out[0]);
    Finish(out[0], goalX);

    // Entries keyed by their distance along the pitch from the goal line;
    // equal keys keep the list order.
    struct Entry {
        float key;
        int32_t index;
    } e[2];
    for (int32_t i = 0; i < 2; ++i) {
        e[i].key = std::fabs(PlayerBodies[list[i + 1]].Rec.X - goalX);
        e[i].index = i + 1;
    }
    AiStableSort(e, e + 2, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    int32_t others = MarkPointMan(list[e[0].index], keepX, limitX2, goalX, d, out[e[0].index]);
    others |= MarkPointHalfway(s, list[e[1].index], keepX, limitX2, goalX, d, out[e[1].index]);

    const float stepSq = d * d;
    const int32_t order[3] = {0, e[0].index, e[1].index};
    for (int32_t k = 1; k < 3; ++k) {
        float* p = out[order[k]];
        const float dir = p[1] >= 0.0f ? 1.0f : -1.0f;
        for (int32_t step = 0; step < 44; ++step) {
            bool crowded = false;
            for (int32_t j = 0; j < k; ++j) {
                const float* q = out[order[j]];
                const float dx = p[0] - q[0], dz = p[1] - q[1];
                if (dx * dx + dz * dz < stepSq) crowded = true;
            }
            if (!crowded || std::fabs(p[1]) >= MARK_FIELD_Z) break;
            p[1] += 20.0f * dir;
        }
        Finish(p, goalX);
    }
    return Result(s, limitX, limitX2, goalX, others);
}
