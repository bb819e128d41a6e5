// Gap blocks (the angular sectors a few opponents cover as seen from one
// point) and lanes (wedges between two straight lines), free lanes between
// the blocks round the ball holder and the four attacking corridors seen from
// the attacked goal's posts.
#include <algorithm>
#include <cmath>

#include "ai/ai_internal.h"
#include "ai/aigeom.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "match/match.h"
#include "matchstate/match_state.h"

// Turns player positions into angular gaps and wedge-shaped lanes. For lanes round a reference
// point, GapDirections sorts the opponents by direction, OpponentGaps widens them into blocks and
// merges those that overlap, and LanesFromGaps makes a lane of what lies between neighbouring
// blocks. AttackLanesBuild makes corridors instead from sight lines between the goal posts and the
// three opposing outfield players. Both kinds are pairs of half-planes, so LanesIntersect can
// cross one set with the other once both are built. Apart from AiGeomReset, which clears the
// shared AiGeom, the functions write into arrays their caller passes.
AiGeometry AiGeom;

// The lanes and blocks are cleared along with the counts, so nothing of an earlier state is left
// behind a zero count.
void AiGeomReset() {
    for (int t = 0; t < 2; ++t) {
        for (Lane& l : AiGeom.TeamFreeLanes[t]) l = Lane{};
        for (Lane& l : AiGeom.AttackLanesOfTeam[t]) l = Lane{};
        for (GapBlock& b : AiGeom.OwnerSupportGaps[t]) b = GapBlock{};
        for (Lane& l : AiGeom.OwnerSupportLanes[t]) l = Lane{};
        for (GapBlock& b : AiGeom.KeeperBallGaps[t]) b = GapBlock{};
        AiGeom.TeamFreeLaneCount[t] = AiGeom.OwnerSupportCount[t] = AiGeom.KeeperBallCount[t] = 0;
    }
}

// Negative means a comes first. Equal directions answer -1 whichever way round they are passed, so
// this is not a strict ordering; the sort in GapDirections uses its own strict test.
int32_t GapDirOrder(const GapDirection& a, const GapDirection& b) {
    if (a.quadrant != b.quadrant) return a.quadrant > b.quadrant ? -1 : 1;
    return a.slope >= b.slope ? -1 : 1;
}

// Answers how many directions were written, which is fewer than count when players stand on ref.
// out needs room for count entries.
int32_t GapDirections(const float* const* players, int32_t count, const float* ref, GapDirection* out, float margin) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const float dx = players[i][0] - ref[0];
        const float dz = players[i][1] - ref[1];
        // An opponent on the reference point has no direction to block.
        if (dx == 0.0f && dz == 0.0f) continue;
        // Entries are packed: a skipped player leaves no hole, so an index in out is not an index
        // in players.
        GapDirection& g = out[n++];
        // A zero x offset counts as x >= 0 whatever its sign, so straight
        // along +z is the steepest of the first quadrant and along -z the
        // flattest of the second.
        if (dx == 0.0f) g.slope = dz > 0.0f ? INFINITY : -INFINITY;
        else g.slope = dz / dx;
        const float dist = TabLength2D(dx, dz);
        // The margin is a width on the pitch, so the nearer the opponent, the wider the angle he
        // covers.
        g.halfAngle = margin == 0.0f ? 0.0f : TabHeading(dist, margin);
        g.id = -1;
        g.x = dx;
        g.z = dz;
        TabNormalize2D(&g.x, &g.z);
        const bool xPos = dx >= 0.0f;
        const bool zPos = dz >= 0.0f;
        // Quadrant numbers fall as the direction turns from +z through +x and -z to -x, and within
        // a quadrant the slope falls the same way. Offset (3, 4) is quadrant 3 with slope 1.33 and
        // sorts before (4, 3) with slope 0.75; (3, -4) is quadrant 2 and comes after both.
        g.quadrant = uint8_t(xPos ? (zPos ? 3 : 2) : (zPos ? 0 : 1));
    }
    // Decreasing heading from +z; equal directions keep their list order.
    AiStableSort(out, out + n, [](const GapDirection& a, const GapDirection& b) {
        if (a.quadrant != b.quadrant) return a.quadrant > b.quadrant;
        return a.slope > b.slope;
    });
    return n;
}

// Rotates the unit direction both ways by one angle, given as its sine and cosine. The leading
// edge faces the previous direction in sorted order, the trailing edge the next: for (0, 1) they
// are (-sinA, cosA) and (sinA, cosA).
void GapEdges(const GapDirection* dirs, int32_t index, GapBlock* blocks, float sinA, float cosA) {
    const GapDirection& u = dirs[index];
    GapBlock& b = blocks[index];
    b.id = -1;
    b.convex = b.gap <= MathPi ? 1 : 0;
    b.leading[0] = u.x * cosA - u.z * sinA;
    b.leading[1] = u.x * sinA + u.z * cosA;
    b.trailing[0] = u.x * cosA + u.z * sinA;
    b.trailing[1] = -u.x * sinA + u.z * cosA;
}

// The angle from direction a on round to direction b the way the heading
// decreases, 0..2 pi.
static float AngleDown(const GapDirection& a, const GapDirection& b) {
    // Both directions are unit vectors. From +z (0, 1) to +x (1, 0) the dot is 0 and the cross is
    // 1, a positive quarter turn; the opposite way gives a cross of -1, which the added full turn
    // makes three quarters.
    const float dot = a.x * b.x + a.z * b.z;
    const float cross = a.z * b.x - a.x * b.z;
    float g = TabHeading(dot, cross);
    if (g < 0.0f) g += MathTwoPi;
    return g;
}

// count is both input and output: players go in, merged blocks come out. blocks needs room for the
// players going in, since there is one block for each direction until the merging.
void OpponentGaps(const float* const* players, int8_t* count, const float* ref, GapBlock* blocks, float margin,
                  float spacing) {
    if (*count <= 0) return;
    QASSERT(*count <= MAX_GAP_PLAYERS, "Range Error", "OpponentGaps");
    GapDirection u[MAX_GAP_PLAYERS];
    int32_t n = GapDirections(players, *count, ref, u, margin);
    if (n == 0) {
        *count = 0;
        return;
    }
    // A block's gap runs from its own covered edge to that of the next block, so the last one
    // closes the circle back to the first. It is negative where the two covered angles overlap.
    blocks[n - 1].gap = AngleDown(u[n - 1], u[0]) - (u[n - 1].halfAngle + u[0].halfAngle);
    for (int32_t i = 0; i + 1 < n; ++i)
        blocks[i].gap = AngleDown(u[i], u[i + 1]) - (u[i].halfAngle + u[i + 1].halfAngle);
    // The gaps must all be set before this loop, because GapEdges derives convex from them.
    for (int32_t i = 0; i < n; ++i) {
        const float a = spacing + u[i].halfAngle;
        GapEdges(u, i, blocks, TabSin(a), TabCos(a));
    }
    bool wrap = false;
    // Both edges facing a gap are pushed out by spacing, so they meet or overlap once the gap is
    // at most twice that: with spacing 0.1, a gap of 0.15 leaves no lane. Here the last block
    // joins the first across the start of the order.
    if (n > 1 && blocks[n - 1].gap <= 2.0f * spacing) {
        blocks[0].leading[0] = blocks[n - 1].leading[0];
        blocks[0].leading[1] = blocks[n - 1].leading[1];
        blocks[0].gap += blocks[n - 1].gap;
        wrap = true;
    }
    if (n > 1) {
        int32_t i = 0;
        while (i < n - 1) {
            // The later block survives with its own trailing edge and takes over the leading edge
            // of the earlier one. i stays put after a merge, so the merged block, now moved down
            // to i, is tested against its new neighbour.
            if (blocks[i].gap <= 2.0f * spacing) {
                blocks[i + 1].leading[0] = blocks[i].leading[0];
                blocks[i + 1].leading[1] = blocks[i].leading[1];
                blocks[i + 1].gap += blocks[i].gap;
                for (int32_t k = i; k + 1 < n; ++k) blocks[k] = blocks[k + 1];
                --n;
            } else {
                ++i;
            }
        }
    }
    // The last block went into block 0; when the merges left only one block
    // it is that merged block and stays.
    if (wrap && n > 1) --n;
    *count = int8_t(n);
}

// The magnitude is kept between 0.01 and 100. A steep line takes its sign from dz: dx 1 and dz 250
// give 100. With dx 0 the limit m is 0, so one of the two steep returns is taken before the
// division.
float LaneSlope(float x0, float z0, float x1, float z1) {
    const float dx = x1 - x0;
    const float dz = z1 - z0;
    const float m = std::fabs(100.0f * dx);
    if (dz >= m) return 100.0f;
    if (dz <= -m) return -100.0f;
    const float s = dz / dx;
    if (s >= 0.0f && s <= 0.01f) return 0.01f;
    if (s >= -0.01f && s < 0.0f) return -0.01f;
    return s;
}

float LaneIntercept(float x, float z, float slope) { return z - slope * x; }

// Solves slope1 * x + intercept1 = slope2 * x + intercept2, with x limited to 625 either way.
// Parallel lines make m zero and take a limit instead of dividing by zero. z is read off the first
// line, so at a limit the point need not lie on the second.
void LaneIntersect(float slope1, float intercept1, float slope2, float intercept2, float* out) {
    const float d = slope2 - slope1;
    const float e = intercept1 - intercept2;
    const float m = std::fabs(625.0f * d);
    float x;
    if (e >= m) x = 625.0f;
    else if (e <= -m) x = -625.0f;
    else x = e / d;
    out[0] = x;
    out[1] = slope1 * x + intercept1;
}

// A side below 1 means the half-plane under the line, otherwise the one above it. The line itself
// belongs to both.
bool LaneHalfPlaneTest(const float* p, const LaneLine& line) {
    const float v = line.slope * p[0] + line.intercept;
    if (line.side < 1) return p[1] <= v;
    return p[1] >= v;
}

bool LaneContains(const float* p, const Lane& lane) {
    const bool a = LaneHalfPlaneTest(p, lane.line1);
    const bool b = LaneHalfPlaneTest(p, lane.line2);
    // A wedge of up to half a turn is the overlap of its half-planes; a wider one is their union.
    return lane.convex ? (a && b) : (a || b);
}

static void LineAlong(LaneLine& l, float x, float z, const float* dir, int32_t side) {
    l.slope = LaneSlope(0.0f, 0.0f, dir[0], dir[1]);
    l.intercept = LaneIntercept(x, z, l.slope);
    l.side = side;
    l.vertexCount = 8;
    l.sorted = 0;
}

// Lane i runs from block i's trailing edge to the leading edge of the next block, the last lane
// wrapping to block 0, so there are as many lanes as blocks.
void LanesFromGaps(float x, float z, const GapBlock* blocks, Lane* lanes, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const GapBlock& bi = blocks[i];
        const GapBlock& bj = blocks[i + 1 < count ? i + 1 : 0];
        Lane& l = lanes[i];
        l.gap = bi.gap;
        l.free = 1;
        l.convex = bi.convex;
        l.apex[0] = x;
        l.apex[1] = z;
        // The lane continues in sorted order from this edge, which is below a line pointing to +x
        // and above one pointing to -x. For the closing edge the sides are swapped.
        LineAlong(l.line1, x, z, bi.trailing, bi.trailing[0] <= 0.0f ? 1 : -1);
        LineAlong(l.line2, x, z, bj.leading, bj.leading[0] <= 0.0f ? -1 : 1);
    }
}

// count comes back as the number of lanes written; at zero the lanes array is left untouched.
void FreeLanesBuild(const float* ref, const float* const* players, int8_t* count, float margin, float spacing,
                    Lane* lanes) {
    GapBlock blocks[MAX_GAP_PLAYERS];
    OpponentGaps(players, count, ref, blocks, margin, spacing);
    if (*count > 0) LanesFromGaps(ref[0], ref[1], blocks, lanes, *count);
}

static float AttackGoalX(int32_t team) { return MatchFlow.TeamEnd[team] ? -625.0f : 625.0f; }

// The opponents are slots 4 to 6 for team 0 and 0 to 2 for team 1. slopeA runs from the post at
// -77.5 past the player's +z side, slopeB from the post at 77.5 past his -z side, each 40 clear of
// him.
void AttackSightLines(int32_t team, float gx, AttackSight* out) {
    const int32_t first = team ? 0 : 4;
    for (int32_t i = 0; i < 3; ++i) {
        const PlayerBody& b = PlayerBodies[first + i];
        out[i].slopeA = LaneSlope(gx, -77.5f, b.Rec.X, b.Rec.Z + 40.0f);
        out[i].slopeB = LaneSlope(gx, 77.5f, b.Rec.X, b.Rec.Z - 40.0f);
        out[i].usedA = out[i].usedB = 0;
    }
}

void IndexReverse(int32_t* a, int32_t n) { std::reverse(a, a + n); }

// Selects indices by rising slope, separately for A and B. Slopes 0.3, -0.2, 0.1 give 1, 2, 0. The
// used flags must be clear on entry, or a round could find no candidate and index with -1; they
// are left set, so AttackSightLines must refill the array before another call.
void AttackSightOrder(AttackSight* s, int32_t* orderA, int32_t* orderB) {
    for (int32_t k = 0; k < 3; ++k) {
        int32_t bestA = -1, bestB = -1;
        float va = 4096.0f, vb = 4096.0f;
        for (int32_t i = 0; i < 3; ++i) {
            if (!s[i].usedA && (bestA < 0 || s[i].slopeA < va)) {
                va = s[i].slopeA;
                bestA = i;
            }
            if (!s[i].usedB && (bestB < 0 || s[i].slopeB < vb)) {
                vb = s[i].slopeB;
                bestB = i;
            }
        }
        s[bestA].usedA = 1;
        s[bestB].usedB = 1;
        orderA[k] = bestA;
        orderB[k] = bestB;
    }
}

static void LineThrough(LaneLine& l, float x, float z, float slope, int32_t side, int32_t vertexCount) {
    l.slope = slope;
    l.intercept = LaneIntercept(x, z, slope);
    l.side = side;
    l.vertexCount = vertexCount;
    l.sorted = 0;
}

void AttackLanesBuild(int32_t team, Lane* lanes, int32_t vertexCount) {
    QASSERT(team == 0 || team == 1, "Range Error", "AttackLanesBuild");
    QASSERT(vertexCount >= 0 && vertexCount < LANE_VERTEX_SLOTS, "Range Error", "AttackLanesBuild");
    const float gx = AttackGoalX(team);
    AttackSight s[3];
    AttackSightLines(team, gx, s);
    int32_t oa[3], ob[3];
    AttackSightOrder(s, oa, ob);
    // Seen from the goal at +625, rising slopes run from +z to -z; from -625 they run the other
    // way. Reversing makes lane 0 the +z side for both ends.
    if (gx < 0.0f) {
        IndexReverse(oa, 3);
        IndexReverse(ob, 3);
    }
    // LaneSlope turns this level line into slope 0.01: for gx 625 it passes through 437.5 at the
    // goal and 425 at x = -625.
    LineThrough(lanes[0].line1, gx, 437.5f, LaneSlope(gx, 437.5f, -gx, 437.5f), -1, vertexCount);
    LineThrough(lanes[0].line2, gx, -77.5f, s[oa[0]].slopeA, 1, vertexCount);
    // A middle lane lies below the B line of one place in the order and above the A line of the
    // next. The orders are sorted independently, so equal places need not name the same player.
    for (int32_t i = 1; i <= 2; ++i) {
        LineThrough(lanes[i].line1, gx, 77.5f, s[ob[i - 1]].slopeB, -1, vertexCount);
        LineThrough(lanes[i].line2, gx, -77.5f, s[oa[i]].slopeA, 1, vertexCount);
    }
    LineThrough(lanes[3].line1, gx, 77.5f, s[ob[2]].slopeB, -1, vertexCount);
    LineThrough(lanes[3].line2, gx, -437.5f, LaneSlope(gx, -437.5f, -gx, -437.5f), 1, vertexCount);
    for (int32_t i = 0; i < ATTACK_LANES; ++i) {
        Lane& l = lanes[i];
        LaneIntersect(l.line1.slope, l.line1.intercept, l.line2.slope, l.line2.intercept, l.apex);
        l.convex = 1;
        l.free = 0;
        l.gap = 0.0f;
    }
}

// The point 5 units further along the line in +x.
static void StepAlong(const float* p, const LaneLine& l, float* out) {
    out[0] = p[0] + 5.0f;
    out[1] = l.slope * out[0] + l.intercept;
}

// Crosses the lines of a with those of b and records each crossing on both lines. vertexCount
// stays as the builders set it.
void LanesIntersect(Lane* a, int32_t countA, Lane* b, int32_t countB) {
    QASSERT(countA >= 0 && 2 * countA <= LANE_VERTEX_SLOTS && countB >= 0 && 2 * countB <= LANE_VERTEX_SLOTS,
            "Range Error", "LanesIntersect");
    // The vertices are about to be overwritten, so an earlier sorting no longer holds.
    for (int32_t j = 0; j < countA; ++j) a[j].line1.sorted = a[j].line2.sorted = 0;
    for (int32_t k = 0; k < countB; ++k) b[k].line1.sorted = b[k].line2.sorted = 0;
    for (int32_t j = 0; j < countA; ++j) {
        for (int32_t la = 0; la < 2; ++la) {
            LaneLine& lineA = la ? a[j].line2 : a[j].line1;
            for (int32_t k = 0; k < countB; ++k) {
                for (int32_t lb = 0; lb < 2; ++lb) {
                    LaneLine& lineB = lb ? b[k].line2 : b[k].line1;
                    float p[2];
                    LaneIntersect(lineB.slope, lineB.intercept, lineA.slope, lineA.intercept, p);
                    // A line keeps two slots for each lane of the other set. With j 1, la 1, k 2
                    // and lb 0, the crossing goes to slot 4 of lineA and slot 3 of lineB, which is
                    // why the assertion limits twice the counts.
                    LaneVertex& va = lineA.vertices[2 * k + lb];
                    LaneVertex& vb = lineB.vertices[2 * j + la];
                    va.x = vb.x = p[0];
                    va.z = vb.z = p[1];
                    const uint32_t inside = LaneContains(p, b[k]) && LaneContains(p, a[j]);
                    va.inside = vb.inside = inside;
                    // crossesInto tells whether following the line towards +x enters the other
                    // line's half-plane. It is written only for crossings inside both lanes;
                    // elsewhere it keeps its old value, so inside must be read first.
                    if (inside) {
                        float q[2];
                        StepAlong(p, lineB, q);
                        vb.crossesInto = LaneHalfPlaneTest(q, lineA);
                        StepAlong(p, lineA, q);
                        va.crossesInto = LaneHalfPlaneTest(q, lineB);
                    }
                }
            }
        }
    }
}
