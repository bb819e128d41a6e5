// Target points found in the lanes: where a team-mate of the ball holder
// runs to offer himself, where the owner carries the ball, where the
// outfield players spread while their keeper holds it; and the referee's
// test for a ball left lying by a keeper's goal.
#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "ai/aigeom.h"
#include "engine/fatal.h"
#include "match/match.h"
#include "match/passhelp.h"
#include "matchstate/match_state.h"
#include "rules/referee.h"

// The fabs on x folds both goals into one test, so a single call answers for either end. The limit
// is 198 squared: (-500, 100) gives 125² + 100² = 25625 and is inside, while a point exactly on
// the circle is not.
bool InGoalCircle(const float* p) {
    const float dx = 625.0f - std::fabs(p[0]);
    return dx * dx + p[1] * p[1] < 39204.0f;
}

// Drops a perpendicular on the line. Its slope is -1 / line.slope, so the line's own slope must
// not be zero. foot receives the crossing point, which LaneLineList stores and LaneEdgeSearch
// measures from.
float LineDistSq(float x, float z, const LaneLine& line, float* foot) {
    const float slope = -1.0f / line.slope;
    const float intercept = LaneIntercept(x, z, slope);
    LaneIntersect(slope, intercept, line.slope, line.intercept, foot);
    const float dx = x - foot[0], dz = z - foot[1];
    return dx * dx + dz * dz;
}

static float DistSq(const float* a, const float* b) {
    const float dx = a[0] - b[0], dz = a[1] - b[1];
    return dx * dx + dz * dz;
}

// S[0] is the ball holder, the entries below c are points q must keep clear of, and S[c] is the
// player's own position, so S needs c + 1 entries. The goal circle and the field's edge are not
// tested here; callers check those themselves.
bool RunPointRejected(const float* q, const float (*S)[2], int32_t c, float minDistSq, int32_t check, float depth,
                      float ownGoalX) {
    // u: measured towards the player's own goal.
    auto u = [ownGoalX](const float* p) { return ownGoalX > 0.0f ? p[0] : -p[0]; };
    // The sign of depth picks the side: 200 rejects x below 200, -200 rejects x above -200, and 0
    // sets no limit.
    if (depth > 0.0f && q[0] < depth) return true;
    if (depth < 0.0f && q[0] > depth) return true;
    const float* own = S[c];
    // All three conditions must hold to reject. With the player at u = 0, a q at u = 100 is
    // refused and one at u = 200 passes this test.
    if (u(own) > -250.0f && u(q) < 165.0f && u(q) - u(own) < 312.5f) return true;
    // When c is 1, S[1] is the player himself, the difference is 0 and the test comes down to u(q)
    // < 250.
    if (c >= 1 && u(S[1]) - u(own) < 250.0f && u(q) < 250.0f) return true;
    for (int32_t i = 0; i < c; ++i)
        if (DistSq(S[i], q) < minDistSq) return true;
    // With more than one earlier point, q survives only if its side differs from that of S[1] and
    // the player's own side value is 0.
    if (check && c > 1) {
        if (MarkSideOfLane(q) == MarkSideOfLane(S[1]) || MarkSideOfLane(own) != 0) return true;
    }
    if (check) {
        // The line runs without end through the holder and each earlier point, so q is also
        // refused behind either of them. The limit is 110 squared.
        for (int32_t i = 1; i < c; ++i) {
            LaneLine l{};
            l.slope = LaneSlope(S[i][0], S[i][1], S[0][0], S[0][1]);
            l.intercept = LaneIntercept(S[i][0], S[i][1], l.slope);
            float foot[2];
            if (LineDistSq(q[0], q[1], l, foot) < 12100.0f) return true;
        }
    }
    return false;
}

// Each lane adds two entries, so out needs room for 2 * (attackCount + freeCount). The entries
// point into the caller's lanes, which must stay in place while the list is used.
int32_t LaneLineList(float x, float z, Lane* attack, int32_t attackCount, Lane* free, int32_t freeCount,
                     LaneLineEntry* out) {
    QASSERT(attackCount >= 0 && attackCount <= ATTACK_LANES && freeCount >= 0 && freeCount <= 3, "Range Error",
            "LaneLineList");
    int32_t n = 0;
    auto add = [&](LaneLine& l, uint32_t kind) {
        LaneLineEntry& e = out[n++];
        e.line = &l;
        e.kind = kind;
        e.distSq = LineDistSq(x, z, l, e.foot);
    };
    for (int32_t i = 0; i < attackCount; ++i) {
        add(attack[i].line1, 0);
        add(attack[i].line2, 0);
    }
    for (int32_t i = 0; i < freeCount; ++i) {
        add(free[i].line1, 1);
        add(free[i].line2, 1);
    }
    // On equal distance the stable sort keeps attack lines ahead of free ones, as they were added.
    AiStableSort(out, out + n, [](const LaneLineEntry& a, const LaneLineEntry& b) { return a.distSq < b.distSq; });
    return n;
}

// Walks the lines from nearest to farthest, so entries must come sorted by distSq. out[0] stays
// RUN_NOT_FOUND when nothing is usable, and out[1] is then left unwritten.
void LaneEdgeSearch(LaneLineEntry* entries, int32_t count, float* out, const float (*S)[2], int32_t c, float minDistSq,
                    int32_t check, float depth, float ownGoalX) {
    float best = 1.0e8f;
    out[0] = RUN_NOT_FOUND;
    auto usable = [&](const float* p) {
        return !RunPointRejected(p, S, c, minDistSq, check, depth, ownGoalX) && !InGoalCircle(p) &&
               !MarkOutsideField(p);
    };
    auto take = [&](float cost, const float* p) {
        if (cost < best) {
            best = cost;
            out[0] = p[0];
            out[1] = p[1];
        }
    };
    for (int32_t i = 0; i < count; ++i) {
        LaneLineEntry& en = entries[i];
        LaneLine& L = *en.line;
        const int32_t nv = std::clamp(L.vertexCount, 0, LANE_VERTEX_SLOTS);
        // Sorting happens in the caller's lane line, and the flag saves repeating it when the same
        // line is searched again.
        if (!L.sorted) {
            AiStableSort(L.vertices, L.vertices + nv,
                         [](const LaneVertex& a, const LaneVertex& b) { return a.x < b.x; });
            L.sorted = 1;
        }
        // R becomes the first inside vertex at or beyond the foot in x, P the last inside vertex
        // before it. Vertices not marked inside are passed over.
        const LaneVertex* R = nullptr;
        const LaneVertex* P = nullptr;
        for (int32_t k = 0; k < nv; ++k) {
            const LaneVertex& v = L.vertices[k];
            if (!v.inside) continue;
            if (v.x >= en.foot[0]) {
                R = &v;
                break;
            }
            P = &v;
        }
        if (!R && !P) continue;
        const float* F = en.foot;
        if (!R) {
            const float pp[2] = {P->x, P->z};
            // The foot is a right angle, so the two squares add up to the squared distance from
            // the searched point to the vertex.
            const float cost = en.distSq + DistSq(F, pp);
            if (cost < best && usable(pp)) take(cost, pp);
        } else {
            // A usable foot ends the search at once: it costs only distSq, and later lines in the
            // sorted list are no nearer.
            if (usable(F) && (!R->crossesInto || (P && P->crossesInto))) {
                out[0] = F[0];
                out[1] = F[1];
                return;
            }
            const float rp[2] = {R->x, R->z};
            const float dR = DistSq(F, rp);
            float pp[2] = {0.0f, 0.0f};
            // Starting dP at dR makes the comparison below choose R when there is no P.
            float dP = dR;
            if (P) {
                pp[0] = P->x;
                pp[1] = P->z;
                dP = DistSq(F, pp);
            }
            if (dR <= dP && usable(rp)) take(en.distSq + dR, rp);
            else if (P && usable(pp)) take(en.distSq + dP, pp);
        }
        // A later line can cost no less than its own distSq, so the search stops once the gain
        // would be 50 or less. With best at 900, a next line at 860 gives 910 and ends it.
        if (i + 1 >= count || !(entries[i + 1].distSq + 50.0f < best)) return;
    }
}

// Tries ever looser choices in turn: p itself, a lane edge, p in a free lane alone, a point pushed
// out from the holder, then fixed spots. out is filled even on failure, with p.
bool RunPointChoose(Lane* attack, int32_t attackCount, Lane* free, int32_t freeCount, const float* p, float* out,
                    const float (*S)[2], int32_t c, float minDistSq, int32_t team, float depth, float ownGoalX) {
    QASSERT(team == 0 || team == 1, "Range Error", "RunPointChoose");
    QASSERT(c >= 0, "Range Error", "RunPointChoose");
    // A p inside both an attack lane and a free lane is accepted without asking RunPointRejected.
    for (int32_t i = 0; i < attackCount; ++i)
        for (int32_t j = 0; j < freeCount; ++j)
            if (LaneContains(p, attack[i]) && LaneContains(p, free[j]) && !InGoalCircle(p) && !MarkOutsideField(p)) {
                out[0] = p[0];
                out[1] = p[1];
                return true;
            }
    const int32_t check = c != 1;
    LaneLineEntry entries[MAX_LINE_ENTRIES];
    const int32_t n = LaneLineList(p[0], p[1], attack, attackCount, free, freeCount, entries);
    float found[2] = {RUN_NOT_FOUND, 0.0f};
    LaneEdgeSearch(entries, n, found, S, c, minDistSq, check, depth, ownGoalX);
    if (found[0] != RUN_NOT_FOUND) {
        out[0] = found[0];
        out[1] = found[1];
        return true;
    }
    out[0] = p[0];
    out[1] = p[1];
    if (!RunPointRejected(p, S, c, minDistSq, check, depth, ownGoalX) && !InGoalCircle(p) && !MarkOutsideField(p)) {
        for (int32_t j = 0; j < freeCount; ++j)
            if (LaneContains(p, free[j])) return true;
    }
    // The push goes 1.3 times the minimum distance, which clears the holder's own spacing test: a
    // minDistSq of 10000 gives 130 units.
    const float d = 1.3f * std::sqrt(minDistSq);
    for (int32_t i = 0; i < n; ++i) {
        if (entries[i].kind != 1) continue;
        const float dx = entries[i].foot[0] - S[0][0];
        const float dz = entries[i].foot[1] - S[0][1];
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len == 0.0f) continue;  // the foot on the holder gives no direction
        const float q[2] = {S[0][0] + dx * (d / len), S[0][1] + dz * (d / len)};
        // Depth is passed as 0 here, so this fallback may ignore the depth limit that bound the
        // earlier attempts.
        if (!RunPointRejected(q, S, c, minDistSq, check, 0.0f, ownGoalX) && !MarkOutsideField(q) && !InGoalCircle(q)) {
            out[0] = q[0];
            out[1] = q[1];
            return true;
        }
    }
    if (c > 1) {
        // Aims at the side the first two points leave open: sides 1 and 0 give -1 and z = -288.75,
        // while 1 and 1 give -2, which becomes the middle.
        int32_t side = -(MarkSideOfLane(S[0]) + MarkSideOfLane(S[1]));
        if (side > 1 || side < -1) side = 0;
        const float z = float(side) * 288.75f;
        // Spots are tried from the team's own goal end towards the middle, and the first with a
        // free route from the holder wins.
        for (float dep : {525.0f, 400.0f, 250.0f, 150.0f}) {
            const float q[2] = {MatchFlow.TeamEnd[team] ? dep : -dep, z};
            if (!RunPointRejected(q, S, c, minDistSq, check, depth, ownGoalX) && !InGoalCircle(q) &&
                AiCrossRouteFree2D(team, S[0], q)) {
                out[0] = q[0];
                out[1] = q[1];
                return true;
            }
        }
    }
    out[0] = p[0];
    out[1] = p[1];
    return false;
}

// blocks must hold at least n entries. The straight push towards the goal is preferred; otherwise
// the block edge point nearest to it is taken.
bool SupportPointChoose(const Lane* lanes, int32_t n, const GapBlock* blocks, float goalX, const float* o, float radius,
                        float* out) {
    const float g[2] = {goalX, 0.0f};
    float D[2];
    MarkToward(o, g, radius, D);
    bool direct = n <= 0;
    for (int32_t i = 0; i < n && !direct; ++i) direct = LaneContains(D, lanes[i]);
    if (direct) {
        // Too near the owner after the push it fails, but the pushed point
        // stays in the output: the owner is still sent there.
        out[0] = D[0];
        out[1] = D[1];
        MarkClampField(out);
        MarkAvoidGoalCircle(out, 0.0f);
        // Clamping and leaving the goal circle can bring the point back towards the owner. With a
        // radius of 100 it must still be 60 away to count as success.
        const float r = 0.6f * radius;
        return DistSq(out, o) >= r * r;
    }
    float best = 1.0e7f;
    bool found = false;
    for (int32_t i = 0; i < n; ++i) {
        for (const float* e : {blocks[i].leading, blocks[i].trailing}) {
            const float q[2] = {o[0] + radius * e[0], o[1] + radius * e[1]};
            if (InGoalCircle(q) || std::fabs(q[0]) > MARK_FIELD_X || std::fabs(q[1]) > MARK_FIELD_Z) continue;
            const float d = DistSq(q, D);
            if (d < best) {
                best = d;
                out[0] = q[0];
                out[1] = q[1];
                found = true;
            }
        }
    }
    // With no usable edge the owner's own position is returned, so out is defined on failure too.
    if (!found) {
        out[0] = o[0];
        out[1] = o[1];
    }
    return found;
}

// (x0, 0) + radius x the unit direction of a + b; two opposite directions
// give the one turned a quarter towards lower heading from a.
static void BisectorPoint(const float* a, const float* b, float x0, float radius, float* out) {
    float dx = a[0] + b[0], dz = a[1] + b[1];
    float len = std::sqrt(dx * dx + dz * dz);
    // For a = (0, 1) and b = (0, -1) the sum vanishes and the turned direction is (1, 0). If a is
    // zero as well, the centre (x0, 0) is given.
    if (len == 0.0f) {
        dx = a[1];
        dz = -a[0];
        len = std::sqrt(dx * dx + dz * dz);
        if (len == 0.0f) {
            out[0] = x0;
            out[1] = 0.0f;
            return;
        }
    }
    out[0] = x0 + radius * (dx / len);
    out[1] = radius * (dz / len);
}

// Turns n blocks into n + 1 points and raises *count to match, so points needs one more place than
// there are blocks. An empty list returns false and changes nothing.
bool KeeperBallPoints(GapBlock* blocks, int8_t* count, float x0, float radius, float (*points)[2]) {
    const int32_t n = *count;
    if (n <= 0) return false;
    QASSERT(n <= MAX_GAP_PLAYERS, "Range Error", "KeeperBallPoints");
    // dirX points from the goal into the field. e1 and e2 start along the goal line in opposite
    // directions and close the fan at its two ends.
    const float dirX = x0 >= 0.0f ? -1.0f : 1.0f;
    float e1[2] = {0.0f, -dirX};
    float e2[2] = {0.0f, dirX};
    if (n == 1) {
        GapBlock& b = blocks[0];
        auto behind = [x0](const float* e) { return x0 >= 0.0f ? e[0] > 0.0f : e[0] < 0.0f; };
        auto flatten = [&b, dirX]() {
            b.leading[0] = b.trailing[0] = dirX;
            b.leading[1] = b.trailing[1] = 0.0f;
        };
        // The trailing edge builds point n - 1 (with e1), the leading one
        // point n (with e2).
        for (int32_t k = 0; k < 2; ++k) {
            // The side of the field decides which edge is tested first. Flattening turns both
            // edges into the field, so the second test cannot fire after the first has.
            const bool trailingTest = (x0 >= 0.0f) == (k == 0);
            if (trailingTest) {
                if (behind(b.trailing)) {
                    e1[0] = b.leading[0];
                    e1[1] = b.leading[1];
                    flatten();
                }
            } else if (behind(b.leading)) {
                e2[0] = b.trailing[0];
                e2[1] = b.trailing[1];
                flatten();
            }
        }
    }
    // With two blocks, points[0] lies between them, points[1] between the last block and e1, and
    // points[2] between the first block and e2.
    for (int32_t i = 0; i + 1 < n; ++i) BisectorPoint(blocks[i].trailing, blocks[i + 1].leading, x0, radius, points[i]);
    BisectorPoint(blocks[n - 1].trailing, e1, x0, radius, points[n - 1]);
    BisectorPoint(blocks[0].leading, e2, x0, radius, points[n]);
    *count = int8_t(n + 1);
    return true;
}
