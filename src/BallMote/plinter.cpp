/*
 * Works out each frame where the outfield players can first meet the ball along the chain in
 * BallIntercept, separately for two height bands, and ranks them. PlInterFrame plans both teams:
 * PlanPlayer handles held and dead balls itself and otherwise lets PlayerPath solve each part of
 * the chain, with ReachPoint fitting the result into the playable windows. The sorted records and
 * each team's best go into InterceptCandidateLists. The status, point and best-player queries read
 * those lists, so they depend on the last PlInterFrame call and on a chain built before it.
 */
#include "BallMote/plinter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "matchstate/players.h"

// Indexed by height band. The queries only read it; where a record has to be trimmed for one, a
// copy is used.
InterceptCandidates InterceptCandidateLists[2];

namespace {

// Squared speeds: 0.16 is 0.4 units/s and 1.44e6 is 1200 units/s.
constexpr float kPlinterStillSq = 0.16f;
constexpr float kSlowSq = 1.44e6f;

bool PlinterOnPitch(const float* p) {
    return p[0] >= -PITCH_HALF_X && p[0] <= PITCH_HALF_X && p[2] >= -PITCH_HALF_Z && p[2] <= PITCH_HALF_Z;
}

void GroundPosition(int32_t slot, float* p) {
    const SceneRecord& r = PlayerBodies[slot].Rec;
    p[0] = r.X;
    p[1] = 0.0f;
    p[2] = r.Z;
}

float GroundDistance(const float* a, const float* b) { return TabLength2D(b[0] - a[0], b[2] - a[2]); }

void FillEntry(InterceptReach& e, float s, const InterceptSegment& a, const InterceptSegment& b, const float* p,
               int32_t partIndex) {
    // The 0.005 keeps the start of a part apart from the end of the one before. The end of part 1
    // is 2.0 and the start of part 2 is 2.005, so they sort in order and PartOf can tell them
    // apart.
    e.pathPos = (s == 0.0f && partIndex != 0) ? float(partIndex) + 0.005f : s + float(partIndex);
    e.position[0] = a.position[0] + s * (b.position[0] - a.position[0]);
    e.position[1] = 0.0f;
    e.position[2] = a.position[2] + s * (b.position[2] - a.position[2]);
    e.position[3] = 0.0f;
    e.distance = GroundDistance(p, e.position);
}

void PlinterAppend(InterceptRecord& r, float s, const InterceptSegment& a, const InterceptSegment& b, const float* p,
                   int32_t partIndex) {
    // Entries are added two at a time, so the limit of six holds three whole pairs and never
    // splits one.
    if (r.count >= 6) return;
    FillEntry(r.entries[r.count++], s, a, b, p, partIndex);
}

// Fits the reach [s1, s2] of part k into the windows of band b.
bool ReachPoint(const float* p, InterceptRecord& r, int32_t k, int32_t partIndex, float s1, float s2, bool interval,
                int32_t b) {
    const InterceptPath& c = BallIntercept;
    const InterceptSegment& entry = c.segments[k];
    int32_t w = 0;
    // A start outside the windows moves to edge w as reported by the lookup. If that edge is not
    // on this part, the part yields nothing.
    if (!InterceptInWindow(&c, b, s1, k, &w)) {
        s1 = InterceptWindowEdge(&entry, b, w);
        if (s1 < 0.0f || s1 > 1.0f) return false;
    }
    if (interval) {
        s2 = std::min(s2, 1.0f);
        // An end outside the windows falls back to edge w - 1. If that is not past the start, the
        // interval shrinks to the single point s1.
        if (!InterceptInWindow(&c, b, s2, k, &w)) {
            s2 = InterceptWindowEdge(&entry, b, w - 1);
            if (s2 <= s1) s2 = s1;
        }
    } else {
        s2 = s1;
    }
    // Written as a negated comparison so that a NaN is caught too.
    if (!(s1 <= s2)) FatalError("((s1)<=(s2))", "plinter", __LINE__, "Fatal Error!", "Range Error");
    // Both ends are stored even when they coincide, because readers take entries 0 and 1 as a
    // pair.
    PlinterAppend(r, s1, entry, c.segments[k + 1], p, partIndex);
    PlinterAppend(r, s2, entry, c.segments[k + 1], p, partIndex);
    return true;
}

void PlayerPath(const float* p, float vp2, InterceptRecord* records) {
    const InterceptPath& c = BallIntercept;
    float t0 = 0.0f;
    int32_t partIndex = 0;
    // Once set it stays set, so only the parts before the first window skip the root solving; flag
    // still decides per band.
    bool anyWindows = false;
    int32_t flag[2] = {0, 0};
    int32_t k = 0;
    for (; k <= c.count - 2; ++k, ++partIndex) {
        const InterceptSegment& a = c.segments[k];
        const InterceptSegment& bEnd = c.segments[k + 1];
        for (int32_t b = 0; b < 2; ++b) {
            flag[b] = InterceptHasWindows(&a, b) ? 1 : 0;
            if (flag[b]) anyWindows = true;
        }
        if (anyWindows) {
            float r1 = 0.0f, r2 = 0.0f;
            bool reachable = false;
            const float vb2 = a.groundSpeedSq;
            // Avoids dividing by a speed near zero. Both roots stay 0, and the slower-ball branch
            // below then turns them into the whole part, 0 to 1.
            if (vb2 < kPlinterStillSq) {
                reachable = true;
            } else {
                const float dx = bEnd.position[0] - a.position[0], dz = bEnd.position[2] - a.position[2];
                const float wx = p[0] - a.position[0], wz = p[2] - a.position[2];
                const float d2 = dx * dx + dz * dz, w2 = wx * wx + wz * wz;
                // On the first part, where t0 is 0, the roots are the places that ball and player
                // reach at the same moment. Take a ball at 700 units/s on a part 700 long, with
                // the player at its far end: divided by d2 the equation is 0.75 s² - 2 s + 1 = 0,
                // with roots 2/3 and 2. At 2/3 the ball has run 467 units and the player 233, both
                // in 2/3 s.
                const float qa = (vb2 - vp2) / vb2 * d2;
                const float qb = -2.0f * (wx * dx + wz * dz);
                const float qc = t0 <= 0.0f ? w2 : w2 - t0 * vp2;
                reachable = QuadRoots(qa, qb, qc, &r1, &r2) && r2 >= 0.0f && r1 <= 1.0f;
            }
            bool interval = false;
            if (reachable) {
                // Roots closer than 0.005 count as one meeting point.
                interval = r2 - r1 >= 0.005f;
                if (!interval) r2 = r1;
                // For a faster ball the player is in time between the roots; for a slower one qa
                // is negative and he is in time from the later root onward.
                if (vb2 >= vp2) {
                    // Already within reach at the start: where the ball leaves it.
                    if (r1 < 0.0f) {
                        r1 = r2;
                        interval = false;
                    } else if (r1 > 1.0f) {
                        reachable = false;
                    }
                } else if (r2 <= 1.0f) {
                    // A ball slower than the player: from the root to the part's end.
                    r1 = r2;
                    r2 = 1.0f;
                    interval = true;
                } else {
                    reachable = false;
                }
            }
            for (int32_t b = 0; b < 2; ++b) {
                if (!reachable) flag[b] = 0;
                else if (flag[b]) flag[b] = ReachPoint(p, records[b], k, partIndex, r1, r2, interval, b) ? 1 : 0;
            }
        }
        t0 += a.time;
    }
    // After the last part: a ball that comes to rest, or slows enough, can be met at its end.
    k = c.count - 2;
    // With fewer than two entries the chain has no part to fall back on.
    if (k < 0) return;
    for (int32_t b = 0; b < 2; ++b) {
        // After the loop flag holds the outcome of the last part only, so a band can have entries
        // from earlier parts and still get the fallback.
        if (flag[b]) continue;
        const InterceptSegment& a = c.segments[k];
        const InterceptSegment& e = c.segments[k + 1];
        if (InterceptEndsAtRest(&c, k, b)) {
            // Numbered as a part past the last one, so it ranks behind every point on the chain.
            // With three entries the last part ends at 2.0 and this point gets 2.005.
            PlinterAppend(records[b], 0.0f, e, e, p, c.count - 1);
            PlinterAppend(records[b], 0.0f, e, e, p, c.count - 1);
        } else if (a.groundSpeedSq < kSlowSq) {
            // Uses the last window edge of the final part, but numbers it one part later, so it
            // too ranks behind points the player reaches in time.
            const float s = InterceptWindowEdge(&a, b, a.band[b].windowCount - 1);
            if (s >= 0.0f) {
                PlinterAppend(records[b], s, a, e, p, c.count - 1);
                PlinterAppend(records[b], s, a, e, p, c.count - 1);
            }
        }
    }
}

void PlanPlayer(const float* p, float vp2, InterceptRecord* records) {
    records[0].count = records[1].count = 0;
    if (Ball.state == BALL_STATE_HELD) return;
    // A dead ball needs no chain: the meeting point is the ball itself. Every player gets pathPos
    // 0, so InterceptCompare ranks them by distance. Off the pitch or within a goal circle widened
    // by areaMargin, nobody gets an entry.
    if (Ball.state == BALL_STATE_DEAD) {
        float ball[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
        if (!PlinterOnPitch(ball) || GoalCircleCheck(BallIntercept.areaMargin, ball, 0)) return;
        for (int32_t b = 0; b < 2; ++b) {
            // A band counts only if its height is above the ball.
            if (!(BallIntercept.bandHeight[b] > Ball.pos[1])) continue;
            for (int i = 0; i < 2; ++i) {
                InterceptReach& e = records[b].entries[records[b].count++];
                e.pathPos = 0.0f;
                e.position[0] = ball[0];
                e.position[1] = 0.0f;
                e.position[2] = ball[2];
                e.position[3] = 0.0f;
                e.distance = GroundDistance(p, ball);
            }
        }
        return;
    }
    if (BallIntercept.count >= 2) PlayerPath(p, vp2, records);
}

void PlanTeam(int32_t team) {
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t slot = 4 * team + k;
        InterceptRecord* records[2] = {&InterceptCandidateLists[0].team[team][k],
                                       &InterceptCandidateLists[1].team[team][k]};
        for (InterceptRecord* r : records) r->slot = slot, r->count = 0;
        // The keeper, slot 3 or 7, keeps count 0 and so sorts behind every player who can reach
        // the ball.
        if (k == 3) continue;  // keepers are never planned
        float p[3];
        GroundPosition(slot, p);
        // PlanPlayer expects its two band records side by side, but they live in separate lists,
        // so they are copied in and out.
        InterceptRecord pair[2] = {*records[0], *records[1]};
        PlanPlayer(p, INTERCEPT_SPEED_SQ, pair);
        *records[0] = pair[0];
        *records[1] = pair[1];
    }
    for (int32_t b = 0; b < 2; ++b) {
        InterceptCandidates& c = InterceptCandidateLists[b];
        // After this the position in the array no longer matches the slot, so lookups must compare
        // the slot field.
        std::sort(c.team[team], c.team[team] + 4,
                  [](const InterceptRecord& x, const InterceptRecord& y) { return InterceptCompare(x, y) < 0; });
        // A separate copy: PlInterFrame may later shorten it, while the sorted record keeps its
        // full window.
        c.best[team] = c.team[team][0];
    }
}

// An exact whole number belongs to the part that ends there: 2.0 gives part 1 and 2.005 gives part
// 2. The cap brings points numbered past the chain back to its last part.
int32_t PartOf(float pathPos) {
    int32_t part = 0;
    float rest = pathPos;
    while (rest - 1.0f > 0.0f) rest -= 1.0f, ++part;
    return std::min(part, std::max(BallIntercept.count - 2, 0));
}

// Null covers both a band that nobody can reach and a player without entries, so a returned record
// has at least one pair.
const InterceptRecord* FindRecord(int32_t slot, int32_t jHeight) {
    const InterceptCandidates& c = InterceptCandidateLists[jHeight];
    if (c.validCount == 0) return nullptr;
    const int32_t team = slot >= 4 ? 1 : 0;
    for (const InterceptRecord& r : c.team[team])
        if (r.slot == slot) return r.count < 1 ? nullptr : &r;
    return nullptr;
}

void PlinterCheckBand(int32_t jHeight) {
    if (!(jHeight >= 0 && jHeight < 2))
        FatalError("jHeight>=0 && jHeight<2", "plinter", __LINE__, "Fatal Error!", "Range Error");
}

}  // namespace

// The earlier point on the ball's path wins even if the player has farther to run; distance only
// breaks ties. The slot comes last, so two different players never compare equal and the sort
// order is fixed.
int32_t InterceptCompare(const InterceptRecord& a, const InterceptRecord& b) {
    if (a.count == 0 && b.count == 0) return a.slot - b.slot;
    if (a.count < 1) return 1;
    if (b.count < 1) return -1;
    const InterceptReach& x = a.entries[0];
    const InterceptReach& y = b.entries[0];
    if (x.pathPos != y.pathPos) return x.pathPos < y.pathPos ? -1 : 1;
    if (x.distance != y.distance) return x.distance < y.distance ? -1 : 1;
    return a.slot - b.slot;
}

// Both records must hold at least one pair, since entries[0] is read without a check. The gap is
// the difference between the two players' ground distances to the earlier of the two first points.
bool PlInterWhoFirst(InterceptRecord& a, const InterceptRecord& b, float* gap) {
    float pa[3], pb[3];
    GroundPosition(a.slot, pa);
    GroundPosition(b.slot, pb);
    const InterceptReach& a0 = a.entries[0];
    const InterceptReach& b0 = b.entries[0];
    float g;
    bool first;
    if (b0.pathPos < a0.pathPos) {
        g = std::fabs(b0.distance - GroundDistance(pa, b0.position));
        first = false;
    } else if (a0.pathPos < b0.pathPos) {
        // Ends a's window where b first arrives, if both points lie on the same part. With a from
        // 0.3 to 0.9 and b from 0.6, a is left with 0.3 to 0.6. This changes a, so the order of
        // the arguments matters.
        if (PartOf(a0.pathPos) == PartOf(b0.pathPos) && a.entries[1].pathPos > b0.pathPos) a.entries[1] = b0;
        g = std::fabs(a0.distance - GroundDistance(pb, a0.position));
        first = true;
    } else {
        g = std::fabs(a0.distance - b0.distance);
        // An exact tie in distance goes to b.
        first = a0.distance < b0.distance;
    }
    if (gap) *gap = g;
    return first;
}

void PlInterFrame() {
    if (Ball.state == BALL_STATE_HELD) {
        for (InterceptCandidates& c : InterceptCandidateLists) c.bestTeam = -1, c.validCount = 0;
        return;
    }
    PlanTeam(0);
    PlanTeam(1);
    for (InterceptCandidates& c : InterceptCandidateLists) {
        c.bestTeam = InterceptCompare(c.best[0], c.best[1]) < 0 ? 0 : 1;
        const int32_t other = 1 - c.bestTeam;
        c.validCount = 2;
        if (c.best[other].count < 1) c.validCount = 1;
        // Empty records compare as worse, so an empty winner means that the other team is empty as
        // well. This must follow the test above, whose validCount of 1 it replaces.
        if (c.best[c.bestTeam].count < 1) c.bestTeam = -1, c.validCount = 0;
        // The gap is refreshed only when both teams can reach the ball; otherwise it keeps its old
        // value.
        if (c.validCount == 2) PlInterWhoFirst(c.best[c.bestTeam], c.best[other], &c.gap);
    }
}

// Returns -1 when the player has no meeting point, 0 when the other team's best is first, 1 when
// this player is, and 2 when no opponent can reach the ball.
int32_t PlInterPlayerStatus(int32_t slot, const float* point, int32_t jHeight, float* target, float* gap,
                            float* distance) {
    PlinterCheckBand(jHeight);
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return -1;
    const InterceptCandidates& c = InterceptCandidateLists[jHeight];
    const int32_t team = slot >= 4 ? 1 : 0;
    const int32_t other = 1 - team;
    if (c.validCount == 0 || c.best[team].count == 0) return -1;
    InterceptRecord record;
    int32_t status;
    if (c.bestTeam == team && c.best[team].slot == slot) {
        record = c.best[team];
        status = c.validCount == 1 ? 2 : 1;
    } else {
        const InterceptRecord* own = FindRecord(slot, jHeight);
        if (!own) return -1;
        // Works on a copy, because PlInterWhoFirst may shorten the window it is given.
        record = *own;
        if (c.best[other].count < 1) status = 2;
        else status = PlInterWhoFirst(record, c.best[other], nullptr) ? 1 : 0;
    }
    float t[3];
    const bool controllable = Ball.belowFast && Ball.lowApex && (Ball.state == 4 || Ball.state == 5);
    if (controllable) {
        t[0] = record.entries[0].position[0];
        t[2] = record.entries[0].position[2];
    } else {
        // Otherwise the target is the spot in the player's first window nearest to the wanted
        // point; without one, the pitch centre is used.
        const float q[3] = {point ? point[0] : 0.0f, 0.0f, point ? point[2] : 0.0f};
        SegmentClosestPoint(q, record.entries[0].position, record.entries[1].position, t);
    }
    t[1] = 0.0f;
    if (target) target[0] = t[0], target[1] = 0.0f, target[2] = t[2];
    float p[3];
    GroundPosition(slot, p);
    const float d = GroundDistance(p, t);
    if (distance) *distance = d;
    // Measured at the chosen target, so it can differ from the stored gap. With status 2 there is
    // no opponent to measure and the output is left untouched.
    if (gap && status < 2) {
        float q[3];
        GroundPosition(c.best[other].slot, q);
        *gap = std::fabs(d - GroundDistance(q, t));
    }
    return status;
}

// The outputs are written only when the result is true.
bool PlInterPlayerPoint(int32_t slot, float* point, int32_t jHeight, int32_t* controllable) {
    PlinterCheckBand(jHeight);
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return false;
    const InterceptCandidates& c = InterceptCandidateLists[jHeight];
    const int32_t team = slot >= 4 ? 1 : 0;
    for (const InterceptRecord& r : c.team[team]) {
        if (r.slot != slot) continue;
        if (r.count < 1) return false;
        if (point) point[0] = r.entries[0].position[0], point[1] = 0.0f, point[2] = r.entries[0].position[2];
        if (controllable) *controllable = (Ball.belowFast && Ball.lowApex && (Ball.state == 4 || Ball.state == 5));
        return true;
    }
    return false;
}

// Team 0 or 1 asks for that team's best player and -1 for the better of the two; other values give
// -1.
int32_t PlInterBestPlayer(int32_t team, int32_t jHeight) {
    PlinterCheckBand(jHeight);
    const InterceptCandidates& c = InterceptCandidateLists[jHeight];
    if (team == 0 || team == 1) return c.best[team].count > 0 ? c.best[team].slot : -1;
    if (team == -1 && c.validCount > 0 && c.bestTeam >= 0) return c.best[c.bestTeam].slot;
    return -1;
}

// An empty chain, count -1, skips the loop and gives false. SegmentPointOn allows half a unit of
// error, so s can lie slightly outside 0 to 1.
bool PlInterPointOnPath(const float* point, int32_t jHeight) {
    PlinterCheckBand(jHeight);
    const InterceptPath& c = BallIntercept;
    for (int32_t k = 0; k <= c.count - 2; ++k) {
        float s = 0.0f;
        if (SegmentPointOn(point, c.segments[k].position, c.segments[k + 1].position, &s) &&
            InterceptInWindow(&c, jHeight, s, k, nullptr))
            return true;
    }
    return false;
}

// Zeroing leaves bestTeam at 0, not -1; the zero validCount and record counts are what mark that
// nobody can reach the ball.
void InterceptClearCandidates() { std::memset(InterceptCandidateLists, 0, sizeof InterceptCandidateLists); }
