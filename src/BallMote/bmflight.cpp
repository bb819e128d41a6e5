/*
 * Fills look-up tables for three kinds of kick by launching sample kicks through BallLaunchPath
 * and reading the first segment of the shared BallMotePath. An entry keeps a time, the average
 * speed over the distance and its square; crosses also get the places where they pass a height
 * limit. The look-ups turn a distance, or two points in the x-z plane, into an entry.
 * KickTablesBuild must run before them, and because it works in the shared path it wipes whatever
 * path was there.
 */
#include "BallMote/bmflight.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BallMote_internal.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"

KickTableState KickTableData;

namespace {

float Distance(int32_t i) { return KICK_TABLE_STEP * float(i + 1); }

// The first segment of a lofted kick along +x from the centre spot.
const BallSegment& Lofted(float d, float elevation, float targetHeight) {
    BallLaunch l{};
    l.command = LAUNCH_LOFTED;
    l.lofted.elevation = elevation;
    l.lofted.start[1] = 5.5f;
    l.lofted.targetX = d;
    l.lofted.targetZ = 0.0f;
    l.lofted.hasTarget = 1;
    l.lofted.targetHeight = targetHeight;
    BallLaunchPath(&l);
    // The result refers into the shared path, so it must be read before the next launch overwrites
    // it.
    return BallMotePath.segments[0];
}

void SetEntry(KickTableEntry& e, float d, float time) {
    e.time = time;
    e.speed = time > 0.0f ? d / time : 0.0f;
    e.speedSq = e.speed * e.speed;
}

// Where the cross of segment s passes height h going up and coming down.
void HeightCrossings(const BallSegment& s, float h, KickHeightEntry& e) {
    e = {-1.0f, -1.0f, 0};
    const AxisMotion& y = s.axisY;
    const float vy = y.speed;
    if (h >= vy * vy / (2.0f * BALL_GRAVITY)) return;
    float t1, t2;
    // The roots are the times at which origin + speed t + accel t^2 / 2 equals h: t1 on the climb,
    // t2 on the fall. A negative t1 means the segment starts above h.
    if (!QuadRoots(y.accel * 0.5f, y.speed, y.origin - h, &t1, &t2)) return;
    if (t2 - t1 < 0.01f || t2 < 0.0f || t1 > y.limit) return;
    // A rising start above 90% of h counts as already there: with h = 100 and an origin of 92, the
    // climb is put at time 0.
    if (y.origin > 0.9f * h && vy > 0.0f) t1 = 0.0f;
    auto xAt = [&](float t) {
        float p[3];
        return BallMoteGetValues(s, t, p, nullptr, nullptr) ? p[0] : -1.0f;
    };
    if (t1 >= 0.0f) {
        e.dGoUp = xAt(t1);
        e.flag = e.dGoUp < 0.0f ? 0 : 1;
    }
    if (t2 <= y.limit) {
        e.dGoDown = xAt(t2);
        if (e.dGoDown < 0.0f) e.flag = 0;
        else e.flag = t1 < 0.0f ? 2 : 3;
    }
}

void CheckKind(int32_t kind) {
    if (kind < 0 || kind >= KICK_TABLE_KINDS)
        FatalError("iKind>=0 && iKind<3", "ballmote", __LINE__, "Fatal Error!", "Range Error");
}

float PlaneDistance(const float* a, const float* b) {
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void KickTablesBuild(float height) {
    KickTableData.KickHeightLimit = height;
    KickTableData.KickDMin = 0.0f;
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
        const float d = Distance(i);
        SetEntry(KickTableData.KickTables[TABLE_PASS][i], d, Lofted(d, 0.15f, 0.0f).duration);
    }
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
        const float d = Distance(i);
        const BallSegment& s = Lofted(d, 0.5233f, 60.0f);
        SetEntry(KickTableData.KickTables[TABLE_CROSS][i], d, s.duration);
        HeightCrossings(s, height, KickTableData.KickHeights[i]);
        // Later distances overwrite earlier ones, so this ends as the greatest distance whose
        // cross has flag 0.
        if (KickTableData.KickHeights[i].flag == 0) KickTableData.KickDMin = d;
    }
    const float bounce = CurrentPitch ? CurrentPitch->bounce : 0.7f;
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
        const float d = Distance(i);
        KickTableEntry& e = KickTableData.KickTables[TABLE_AUTOPASS][i];
        if (d < 350.0f) {
            BallLaunch l{};
            l.command = LAUNCH_GROUND;
            l.ground.start[1] = 5.5f;
            l.ground.target[0] = d;
            BallLaunchPath(&l);
            SetEntry(e, d, BallMotePath.segments[0].duration);
        } else if (d < 700.0f) {
            // A straight line in d that meets the constant speed of 510 at its far end, since 700
            // / 510 = 1.372549. With bounce 0.7, d = 375 gives -325 / 582.9 + 1.3725 = 0.815
            // seconds.
            SetEntry(e, d, (d - 700.0f) / (408.0f / bounce) + 1.372549f);
        } else {
            e.time = d / 510.0f;
            e.speed = 510.0f;
            e.speedSq = e.speed * e.speed;
        }
    }
    // The paths built for the tables are no ball's, nor their chains.
    BallMoteClear();
    BallIntercept.count = -1;
}

// Zero, negative and NaN distances give entry 0; 1875 and beyond give the last entry.
int32_t BallSpeedIndex(float d) {
    // Entry i holds the distance 62.5 x (i + 1) but serves the distances
    // near 62.5 x i: every look-up answers for a kick one step longer.
    if (!(d > 0.0f)) return 0;
    if (!(d < KICK_TABLE_STEP * KICK_TABLE_SIZE)) return KICK_TABLE_SIZE - 1;
    // 0.016 is 1 / 62.5. A distance of 100 gives 1.6, rounded to entry 2, which was built for
    // 187.5; 1850 rounds to 30, which the clamp brings back to 29.
    const int32_t i = int32_t(std::lround(d * 0.016f));
    return std::clamp(i, 0, KICK_TABLE_SIZE - 1);
}

float KickTableTime(int32_t kind, float d) {
    CheckKind(kind);
    return KickTableData.KickTables[kind][BallSpeedIndex(d)].time;
}

void KickTableSpeed(int32_t kind, float d, float* speed, float* speedSq) {
    CheckKind(kind);
    const KickTableEntry& e = KickTableData.KickTables[kind][BallSpeedIndex(d)];
    if (speed) *speed = e.speed;
    if (speedSq) *speedSq = e.speedSq;
}

void KickTableHeight(float d, float* dGoUp, float* dGoDown, int32_t* flag) {
    const KickHeightEntry& e = KickTableData.KickHeights[BallSpeedIndex(d)];
    if (dGoUp) *dGoUp = e.dGoUp;
    if (dGoDown) *dGoDown = e.dGoDown;
    if (flag) *flag = e.flag;
}

float KickTableTime(int32_t kind, const float* a, const float* b) { return KickTableTime(kind, PlaneDistance(a, b)); }
void KickTableSpeed(int32_t kind, const float* a, const float* b, float* speed, float* speedSq) {
    KickTableSpeed(kind, PlaneDistance(a, b), speed, speedSq);
}
void KickTableHeight(const float* a, const float* b, float* dGoUp, float* dGoDown, int32_t* flag) {
    KickTableHeight(PlaneDistance(a, b), dGoUp, dGoDown, flag);
}

void KickTablesReset() {
    // Until the next build the look-ups answer with zeros.
    std::memset(KickTableData.KickTables, 0, sizeof KickTableData.KickTables);
    std::memset(KickTableData.KickHeights, 0, sizeof KickTableData.KickHeights);
    KickTableData.KickHeightLimit = KickTableData.KickDMin = 0.0f;
}
