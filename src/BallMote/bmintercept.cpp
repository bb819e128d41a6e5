/*
 * Turns the ball's path into a chain of events and works out which stretches between neighbouring
 * events are open. Entry 0 is the ball now; later entries come from walking the path segments to
 * the next stop, bounce or cut. The part from entry i - 1 to entry i is stored in entry i - 1, as
 * points sorted by their fraction s of the move and windows between them, for each of two height
 * bands. InterceptBuild makes the chain, InterceptAdvance and InterceptShiftSegments keep it in
 * step with the path, and the queries only read it. A count of -1 means no chain.
 */
#include "BallMote/bmintercept.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "matchstate/prgtrace.h"

InterceptPath BallIntercept = {{}, -1, {0, 0}, 0};

// Indexed by a point's or entry's type, so the order has to follow the values of the POINT_
// constants.
static const char* const InterceptPointNames[9] = {"POINT_HEIGHT_GOUP", "POINT_HEIGHT_GODOWN", "POINT_DAREA_INTO",
                                                   "POINT_DAREA_OUTTO", "POINT_STOP",          "POINT_CONTINUE",
                                                   "POINT_CHANGE",      "POINT_ENDEFFECT",     "POINT_FIRST"};

namespace {

InterceptPath& I = BallIntercept;
// Const on purpose of use: the chain is derived from the ball path and nothing here writes back to
// it.
const BallPath& B = BallMotePath;

void CheckBand(int32_t jHeight) {
    if (!(jHeight >= 0 && jHeight < 2))
        FatalError("jHeight>=0 && jHeight<2", "bmintercept", __LINE__, "Fatal Error!", "Range Error");
}

bool OnPitch(const float* p) {
    return p[0] >= -PITCH_HALF_X && p[0] <= PITCH_HALF_X && p[2] >= -PITCH_HALF_Z && p[2] <= PITCH_HALF_Z;
}

// Also empties both bands, because points and windows measured from the old position no longer
// fit. Type, time, atRest and ballSegment are left to the caller.
void SetMotion(InterceptSegment& e, const float* pos, const float* vel) {
    for (int k = 0; k < 3; ++k) e.position[k] = pos[k], e.velocity[k] = vel[k];
    e.position[3] = 1.0f;
    e.velocity[3] = 0.0f;
    e.groundSpeedSq = vel[0] * vel[0] + vel[2] * vel[2];
    e.band[0].pointCount = e.band[1].pointCount = 0;
    e.band[0].windowCount = e.band[1].windowCount = 0;
}

void FirstFromBall(InterceptSegment& e) {
    SetMotion(e, B.pos, B.vel);
    e.type = POINT_FIRST;
    e.atRest = 0;
    // No event segment lies behind the ball itself. The negative index makes BuildPoints start at
    // B.current, and -1 + 1 makes the build walk from segment 0.
    e.ballSegment = -1;
    e.time = 0.0f;
}

// Walks the ball segments from first to the next event and writes it into
// the entry. 1: go on; 0: the chain ends here. walked: a segment was passed.
int32_t NextEvent(int32_t first, InterceptSegment& e, bool* walked) {
    e.time = 0.0f;
    *walked = false;
    for (int32_t i = std::max(first, 0); i < B.count; ++i) {
        const BallSegment& s = B.segments[i];
        *walked = true;
        // Segments without an event still add their time: durations 0.4 and 0.6 with the event on
        // the second give an entry time of 1.0.
        e.time += s.duration;
        int32_t kind = -1;
        bool ends = false;
        // The tests below run in rising priority, each overwriting the kind and the end mark of
        // the one before. A segment that is both full and a board hit becomes POINT_CHANGE and the
        // chain goes on.
        if (s.eventBits & BPATH_FULL_A) kind = POINT_CONTINUE, ends = true;
        if (s.eventBits & (BEV_BOARD | BEV_FRAME)) kind = POINT_CHANGE, ends = false;
        if (s.eventBits & (BEV_OUTSIDE | BEV_REST)) {
            kind = POINT_STOP;
            ends = true;
            e.atRest = (s.eventBits & BEV_REST) ? 1 : 0;
        }
        if ((s.eventBits & BEV_AIRBORNE) && s.swerve) kind = POINT_ENDEFFECT, ends = false;
        // A path cut because it is full carries no event on its last
        // segment: the chain is cut there too, at that segment's end.
        if (kind < 0 && i == B.count - 1 && (B.pathBits & BPATH_FULL_A)) kind = POINT_CONTINUE, ends = true;
        if (kind < 0) continue;
        e.type = kind;
        // A swerve event can replace a stop found just above, so the rest mark is cleared for
        // every kind but POINT_STOP.
        if (kind != POINT_STOP) e.atRest = 0;
        SetMotion(e, s.endPos, s.endVel);
        e.ballSegment = i;
        return ends ? 0 : 1;
    }
    return *walked ? 1 : 0;
}

void AddPoint(InterceptBand& band, const float* pos, float s, int32_t valid, int32_t type) {
    // A full band drops further points silently.
    if (band.pointCount >= MAX_INTERCEPT_POINTS) return;
    InterceptPoint& p = band.points[band.pointCount++];
    p = InterceptPoint{};
    for (int k = 0; k < 3; ++k) p.position[k] = pos[k];
    p.s = s;
    p.valid = valid;
    p.type = type;
}

// The fraction of the move a -> b at which an axis reaches its boundary; 2
// when the end stays inside on that axis.
float ExitParam(float a, float b, float half) {
    float line;
    if (b < -half) line = -half;
    else if (b > half) line = half;
    else return 2.0f;
    // A move this short along the axis would make the division below unstable. A start within 0.5
    // of the line counts as leaving at once, otherwise the result is -1.
    if (std::fabs(b - a) < 0.5f) return std::fabs(a - line) < 0.5f ? 0.0f : -1.0f;
    // For half = 100, a move from 90 to 110 leaves at (100 - 90) / 20 = 0.5.
    return (line - a) / (b - a);
}

// Goal-area crossings and the pitch exit of the part A -> B into A's band 0;
// false when the part leaves the pitch.
bool AreaPoints(InterceptSegment& a, InterceptSegment& b) {
    InterceptBand& band = a.band[0];
    for (float cx : {-PITCH_HALF_X, PITCH_HALF_X}) {
        const float centre[3] = {cx, 0, 0};
        float t1, t2;
        if (!LineCircle(a.position, b.position, centre, GOAL_CIRCLE_RADIUS + I.areaMargin, &t1, &t2)) continue;
        // Skips circles that are barely grazed or lie wholly before or after the part. A crossing
        // outside 0 ... 1 is still kept when the other one counts: an entry at s = -0.3 tells
        // BuildWindows that the part starts inside the circle.
        if (!(t2 - t1 > 0.005f && t2 > 0.0f && t1 < 1.0f)) continue;
        for (int i = 0; i < 2; ++i) {
            const float t = i ? t2 : t1;
            const float p[3] = {a.position[0] + t * (b.position[0] - a.position[0]), 0.0f,
                                a.position[2] + t * (b.position[2] - a.position[2])};
            // The entry point is stored with valid 0 and the exit with valid 1, so the windows are
            // shut inside the circle.
            AddPoint(band, p, t, i, i ? POINT_DAREA_OUTTO : POINT_DAREA_INTO);
        }
    }
    // A part ending in a hit on the boards or the frame is not tested for leaving the pitch.
    if (b.type == POINT_CHANGE) return true;
    const float px = ExitParam(a.position[0], b.position[0], PITCH_HALF_X);
    const float pz = ExitParam(a.position[2], b.position[2], PITCH_HALF_Z);
    const float lo = std::min(px, pz), hi = std::max(px, pz);
    if (!(hi >= 0.0f && lo <= 1.0f)) return true;
    // The next entry is turned into a stop that is not a rest, and the false result ends the chain
    // there. Its position stays as it was; the exit itself is the point added below.
    b.type = POINT_STOP;
    b.atRest = 0;
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = a.position[k] + lo * (b.position[k] - a.position[k]);
    // The axis that leaves first is set exactly on its line, so rounding cannot put the point
    // beside it.
    if (px <= pz) p[0] = b.position[0] < 0.0f ? -PITCH_HALF_X : PITCH_HALF_X;
    else p[2] = b.position[2] < 0.0f ? -PITCH_HALF_Z : PITCH_HALF_Z;
    AddPoint(band, p, lo, 0, POINT_STOP);
    band.points[band.pointCount - 1].reserved[0] = 0;
    return false;
}

struct Crossing {
    int32_t segment = -1;
    float time = 0.0f;
};

// Where the ball's flight rises above and falls back below h, over the ball
// segments first ... last.
void BandCrossings(int32_t first, int32_t last, float h, Crossing& up, Crossing& down) {
    up = down = Crossing{};
    if (B.count == 0 || Ball.state == BALL_STATE_DEAD) return;
    if (B.current < B.count && (B.segments[B.current].stateBits & (BALL_ROLLING | BALL_AT_REST))) return;
    int32_t found = 0;
    for (int32_t i = std::max(first, 0); i <= last && i < B.count && found < 2; ++i) {
        const BallSegment& s = B.segments[i];
        if (s.stateBits & (BALL_ROLLING | BALL_AT_REST)) break;
        const AxisMotion& y = s.axisY;
        // A segment whose top stays below h ends the whole search, not just its own turn.
        if (y.origin + y.speed * y.speed * 0.5f / BALL_GRAVITY < h) break;
        float t1, t2;
        if (!QuadRoots(y.accel * 0.5f, y.speed, y.origin - h, &t1, &t2) || t2 - t1 < 0.01f) break;
        // Both crossings lie before this segment, or the climb comes only after its end; a later
        // segment may still hold them.
        if (t2 < 0.0f || s.duration < t1) continue;
        // Only in the first segment, a rising start above 90% of h counts as a climb at time 0:
        // with h = 100, an origin of 92 is enough.
        if (i == std::max(first, 0) && y.origin > 0.9f * h && y.speed > 0.0f && up.segment < 0) {
            up = {i, 0.0f};
            ++found;
        } else if (t1 >= 0.0f && up.segment < 0) {
            up = {i, t1};
            ++found;
        }
        if (up.segment >= 0 && s.duration >= t2) {
            if (down.segment < 0) ++found;
            down = {i, t2};
        }
    }
}

void BandPoint(const InterceptSegment& a, const InterceptSegment& b, InterceptBand& band, const Crossing& c,
               int32_t valid, int32_t type) {
    float p[3];
    float s = 0.0f;
    // The ball is at the height from the outset. With s left at 0, BuildWindows counts this point
    // before it opens anything, so the part starts shut.
    if (c.time < 0.01f && type == POINT_HEIGHT_GOUP) {
        for (int k = 0; k < 3; ++k) p[k] = a.position[k];
    } else {
        if (!BallMoteGetValues(B.segments[c.segment], c.time, p, nullptr, nullptr)) return;
        // The height is set to the band's own value to remove rounding, before the point is turned
        // into its fraction along the part.
        p[1] = band.height;
        s = SegmentParam(p, a.position, b.position);
    }
    AddPoint(band, p, s, valid, type);
}

void BuildPoints(int32_t i, int32_t jHeight) {
    InterceptSegment& a = I.segments[i - 1];
    const InterceptSegment& b = I.segments[i];
    InterceptBand& band = a.band[jHeight];
    band.height = I.bandHeight[jHeight];
    Crossing up, down;
    // Starting after the segment of a's event keeps one segment from being searched in two parts.
    const int32_t first = a.ballSegment < 0 ? B.current : a.ballSegment + 1;
    BandCrossings(first, b.ballSegment, band.height, up, down);
    if (up.segment < 0) return;
    // The climb has valid 0 and the fall valid 1, so the band is shut while the ball is above it.
    BandPoint(a, b, band, up, 0, POINT_HEIGHT_GOUP);
    if (down.segment >= 0) BandPoint(a, b, band, down, 1, POINT_HEIGHT_GODOWN);
}

void BuildWindows(InterceptBand& band) {
    // Counts how many closures are in force: each point with valid 0 takes one off, each with
    // valid 1 gives one back, and the band is open at 0 or more. Closures at 0.2 and 0.4 with
    // releases at 0.6 and 0.8 therefore reopen only at 0.8.
    int32_t depth = 0;
    bool open = false;
    band.windowCount = 0;
    auto edge = [&](int32_t e) {
        if (band.windowCount < MAX_INTERCEPT_EDGES) band.windows[band.windowCount++] = e;
    };
    int32_t i = 0;
    // Points at or before the start only set the opening state and make no edge.
    for (; i < band.pointCount && band.points[i].s <= 0.0f; ++i) depth += band.points[i].valid ? 1 : -1;
    if (depth >= 0) {
        edge(-1);
        open = true;
    }
    for (; i < band.pointCount && band.points[i].s < 1.0f; ++i) {
        if (band.points[i].valid) {
            ++depth;
            if (depth >= 0 && !open) {
                edge(i);
                open = true;
            }
        } else {
            if (open) {
                edge(i);
                open = false;
            }
            --depth;
        }
    }
    // Edges are point indices, with -1 for the start of the part and pointCount for its end.
    // Points at 0.3 (shut) and 0.7 (open) give -1, 0, 1, 2, meaning 0 ... 0.3 and 0.7 ... 1.
    if (open) edge(band.pointCount);
    // The edges come in pairs, even when storage ran short.
    band.windowCount &= ~1;
}

// The points and windows of part i - 1 (entry i - 1 to entry i); false when
// the part leaves the pitch.
bool BuildPart(int32_t i) {
    InterceptSegment& a = I.segments[i - 1];
    InterceptSegment& b = I.segments[i];
    a.band[0].pointCount = 0;
    const bool inside = AreaPoints(a, b);
    // Circle and exit points are the same for both bands, so they are copied before the height
    // points, which differ, are added.
    a.band[1].pointCount = a.band[0].pointCount;
    std::copy(a.band[0].points, a.band[0].points + a.band[0].pointCount, a.band[1].points);
    for (int32_t j = 0; j < 2; ++j) {
        InterceptBand& band = a.band[j];
        BuildPoints(i, j);
        if (band.pointCount > 0) {
            // BuildWindows walks the points once in rising s, so they must be sorted first.
            std::stable_sort(band.points, band.points + band.pointCount,
                             [](const InterceptPoint& x, const InterceptPoint& y) { return x.s < y.s; });
            // Nothing after the exit from the pitch counts, so the points behind the stop are cut
            // off.
            for (int32_t k = band.pointCount - 1; k >= 0; --k)
                if (band.points[k].type == POINT_STOP) {
                    band.pointCount = k + 1;
                    break;
                }
        }
    }
    BuildWindows(a.band[0]);
    BuildWindows(a.band[1]);
    b.band[0].pointCount = b.band[1].pointCount = 0;
    b.band[0].windowCount = b.band[1].windowCount = 0;
    return inside;
}

// Entry 0 is never merged into: it is the ball, rebuilt after every pass.
bool MergeContinue(int32_t i) {
    // A POINT_CONTINUE entry only marks where the path was cut. Once the path goes further, the
    // next event takes its place and the times add up: 0.8 + 0.5 = 1.3.
    if (i < 2 || I.segments[i - 1].type != POINT_CONTINUE) return false;
    I.segments[i].time += I.segments[i - 1].time;
    I.segments[i - 1] = I.segments[i];
    return true;
}

bool RefreshFirst(float dt) {
    FirstFromBall(I.segments[0]);
    if (dt > 0.0f && I.count > 1) {
        // The next event comes nearer by the time passed, down to zero at the least.
        I.segments[1].time -= dt;
        if (I.segments[1].time <= 0.0f) I.segments[1].time = 0.0f;
    }
    if (I.count < 2) return true;
    // Fractions in the first part are measured from the ball, so they go stale whenever it moves.
    return BuildPart(1);
}

}  // namespace

void InterceptBuild(BallPath*) {
    if (!OnPitch(B.pos)) {
        I.count = -1;
        return;
    }
    FirstFromBall(I.segments[0]);
    I.count = 1;
    bool go = true;
    while (I.count < MAX_INTERCEPT_ENTRIES && go) {
        bool walked;
        go = NextEvent(I.segments[I.count - 1].ballSegment + 1, I.segments[I.count], &walked) != 0;
        // The path had no segment left, so the entry is not counted.
        if (!walked) break;
        const bool inside = BuildPart(I.count);
        // A part that leaves the pitch ends the chain, but its closing entry is still counted
        // below.
        go = go && inside;
        I.count += 1;
    }
}

void InterceptShiftSegments(BallPath*, int32_t n) {
    if (n < 1 || I.count < 2) {
        I.count = -1;
        return;
    }
    // Keeps entries on their segments after n were taken off the front: with n = 2, an event on
    // segment 3 moves to 1. Entry 0 stays negative, as BuildPoints needs.
    for (int32_t i = 0; i < I.count; ++i) I.segments[i].ballSegment -= n;
}

void InterceptAdvance(BallPath*, float dt) {
    if (I.count < 2 || !OnPitch(B.pos)) {
        I.count = -1;
        return;
    }
    int32_t passed = 0;
    // Searching from the back finds the last event whose segment the ball has already finished.
    for (int32_t i = I.count - 1; i >= 1; --i)
        if (I.segments[i].ballSegment < B.current) {
            passed = i;
            break;
        }
    if (passed > 0) {
        // Only the time left after the passed event counts against the next one: a dt of 0.02 with
        // 0.005 still to go leaves 0.015.
        dt -= I.segments[passed].time;
        for (int32_t i = passed; i < I.count; ++i) I.segments[i - passed] = I.segments[i];
        I.count -= passed;
    }
    // A chain that already ends in a stop has nothing to append, so only its first part is
    // renewed.
    if (I.segments[I.count - 1].type == POINT_STOP) {
        RefreshFirst(dt);
        return;
    }
    bool refreshed = false;
    if (passed > 0) {
        bool go = true;
        while (I.count < MAX_INTERCEPT_ENTRIES && go) {
            bool walked;
            // From the segment after the last entry's, as the build does.
            go = NextEvent(I.segments[I.count - 1].ballSegment + 1, I.segments[I.count], &walked) != 0;
            if (!walked) break;
            if (MergeContinue(I.count)) I.count -= 1;
            if (I.count == 1) {
                go = RefreshFirst(dt) && go;
                refreshed = true;
            } else {
                go = BuildPart(I.count) && go;
            }
            I.count += 1;
        }
    }
    if (!refreshed) RefreshFirst(dt);
}

// Turns a stored edge into a fraction: 0 for the start, 1 for the end, otherwise the point's s. A
// result of -1 means there is no such edge.
float InterceptWindowEdge(const InterceptSegment* entry, int32_t jHeight, int32_t i) {
    CheckBand(jHeight);
    const InterceptBand& band = entry->band[jHeight];
    if (band.windowCount <= 0 || i < 0 || i >= band.windowCount) return -1.0f;
    const int32_t e = band.windows[i];
    if (e < 0) return 0.0f;
    if (e >= band.pointCount) return 1.0f;
    return band.points[e].s;
}

bool InterceptInWindow(const InterceptPath* path, int32_t jHeight, float s, int32_t k, int32_t* w) {
    CheckBand(jHeight);
    const InterceptSegment* entry = &path->segments[std::clamp(k, 0, MAX_INTERCEPT_ENTRIES - 1)];
    const int32_t n = entry->band[jHeight].windowCount;
    for (int32_t i = 0; i + 1 < n; i += 2) {
        const float open = InterceptWindowEdge(entry, jHeight, i);
        const float close = InterceptWindowEdge(entry, jHeight, i + 1);
        // The windows are in rising order, so s falls in the gap before this one. With windows 0
        // ... 0.3 and 0.7 ... 1, s = 0.5 returns false with w = 2, the opening edge of the next
        // window; past the last window w is n.
        if (open > s) {
            if (w) *w = i;
            return false;
        }
        if (s <= close) {
            if (w) *w = i;
            return true;
        }
    }
    if (w) *w = n;
    return false;
}

bool InterceptEndsAtRest(const InterceptPath* path, int32_t k, int32_t jHeight) {
    CheckBand(jHeight);
    if (k < 0 || k + 1 >= MAX_INTERCEPT_ENTRIES) return false;
    const InterceptSegment& e = path->segments[k];
    const InterceptBand& band = e.band[jHeight];
    if (band.windowCount <= 0) return false;
    const InterceptSegment& next = path->segments[k + 1];
    // True only when the last window runs to the end of the part and the ball comes to rest there;
    // a stop by leaving the pitch has atRest 0.
    return next.type == POINT_STOP && next.atRest && band.windows[band.windowCount - 1] == band.pointCount;
}

bool InterceptHasWindows(const InterceptSegment* entry, int32_t jHeight) {
    CheckBand(jHeight);
    return entry->band[jHeight].windowCount > 0;
}

void InterceptDump(const InterceptPath* path, int32_t jHeight) {
    CheckBand(jHeight);
    auto kind = [](int32_t t) { return (t >= 0 && t < 9) ? InterceptPointNames[t] : "?"; };
    TraceNullIntercept("\n ___________________ Segments __________________");
    if (Ball.state == BALL_STATE_DEAD) {
        TraceNullIntercept("\n Ball Stopped ");
    } else if (Ball.state == BALL_STATE_HELD) {
        TraceNullIntercept("\n Ball Handled by Player");
    } else if (path->count < 1) {
        TraceNullIntercept("\n No Points");
    } else {
        TraceNullIntercept("\n NBSE Points %d", path->count);
        TraceNullIntercept("\n \t ball=(%f,%f,%f)", double(B.pos[0]), double(B.pos[1]), double(B.pos[2]));
        for (int32_t i = 0; i < path->count && i < MAX_INTERCEPT_ENTRIES; ++i) {
            const InterceptSegment& e = path->segments[i];
            TraceNullIntercept("\n BSE[%d]=(%f,%f,%f) type=%s ", i, double(e.position[0]), double(e.position[1]),
                               double(e.position[2]), kind(e.type));
            // The last entry has no part after it, so it has no points or windows to print.
            if (i == path->count - 1) {
                TraceNullIntercept("\n LAST POINT ");
                continue;
            }
            const InterceptBand& band = e.band[jHeight];
            TraceNullIntercept("\n PS n=%d", band.pointCount);
            for (int32_t p = 0; p < band.pointCount; ++p) {
                const InterceptPoint& q = band.points[p];
                TraceNullIntercept("\n --- ps point PS[%d]=(%f,%f,%f) type=%s valid=%d , s=%f", p,
                                   double(q.position[0]), double(q.position[1]), double(q.position[2]), kind(q.type),
                                   q.valid, double(q.s));
            }
            TraceNullIntercept("\n %d Good INDEX: ", band.windowCount);
            for (int32_t w = 0; w < band.windowCount; ++w) TraceNullIntercept("%d, ", band.windows[w]);
            TraceNullIntercept("\n");
        }
    }
    TraceNullIntercept("\n _______________________________________________");
}

void InterceptReset() {
    std::memset(&I, 0, sizeof I);
    // Zeroing leaves a count of 0, while -1 is the mark for no chain.
    I.count = -1;
}
