/*
 * Holds the pitch, goals and boards as flat, axis-aligned faces in one linked list and answers how
 * the ball meets them. BallCollInit empties the list and rebuilds it, and has to run before the
 * queries have faces to look at. BoxCrossFirst cuts a straight move short at the first face in its
 * way, while BoxResolve takes a segment's end, pushes the ball off the faces it touches, turns its
 * velocity and gathers event bits and sounds. Both switch faces off for a while through the shared
 * enabled flag and put it back before returning. The functions at the end are plain geometry and
 * root finding on points and axis motions.
 */
#include "BallMote/bmcoll.h"

#include <algorithm>
#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "BallMote/bmpitch.h"

BallBoxesState BallBoxes;

namespace {

// Storage for the faces. The list links point into this array, so a face must stay in its place
// while the list is in use.
CollisionBox gBoxes[MAX_BALL_BOXES];
CollisionBox* gLast = nullptr;

// How far beyond a face's edges the ball still meets it, and how near its
// plane a segment end counts as touching.
constexpr float EXTENT_MARGIN = 5.4f;
constexpr float TOUCH_RANGE = 5.6f;
// Distance from the plane at which BoxResolve leaves the ball's centre. It is larger than
// TOUCH_RANGE, so a ball lying still there no longer counts as touching.
constexpr float PUSH_OUT = 5.9f;

// One sound id with a volume for each of three speed bands; scene 0 stands for silence.
struct Sound {
    uint32_t scene;
    uint32_t id;
    uint32_t volume[3];
};
// Lowest speed along the normal for each band. Below the first one a hit makes no sound entry.
constexpr float kBandSpeeds[3] = {20.0f, 160.0f, 320.0f};
constexpr Sound kNoSound = {0, 0, {100, 100, 100}};
constexpr Sound kFrameSound = {3, 3, {33, 66, 100}};
constexpr Sound kBoardSound = {3, 7, {25, 50, 100}};

// Appends a face: the plane coordinate[axis] = plane, the other two
// coordinates between a and b (sorted here).
CollisionBox* Append(uint32_t axis, float plane, const float* a, const float* b, int32_t direction, float response,
                     const Sound& sound, uint32_t flags) {
    // A full pool yields null and leaves the list as it was.
    if (BallBoxes.BallBoxCount >= MAX_BALL_BOXES) return nullptr;
    CollisionBox* box = &gBoxes[BallBoxes.BallBoxCount++];
    *box = CollisionBox{};
    for (int k = 0; k < 3; ++k) {
        box->min[k] = std::min(a[k], b[k]);
        box->max[k] = std::max(a[k], b[k]);
    }
    // The extent along the normal collapses to the plane, so callers may pass anything for that
    // coordinate.
    box->min[axis] = box->max[axis] = plane;
    box->normAxis = axis;
    box->direction = direction;
    box->response = response;
    box->onHit = BoxReflect;
    box->soundScene = sound.scene;
    for (int b2 = 0; b2 < 3; ++b2) {
        box->soundId[b2] = sound.id;
        box->soundSpeed[b2] = kBandSpeeds[b2];
        box->soundVolume[b2] = sound.volume[b2];
    }
    box->flags = flags;
    box->enabled = 1;
    // Faces stay in the order they are built, which matters in BoxResolve: there the first
    // touching face of an axis wins.
    if (gLast) gLast->next = box;
    else BallBoxes.BallBoxFirst = box;
    gLast = box;
    return box;
}

// Builds one goal of 13 faces, with s = -1 for the goal at negative x and 1 for the other.
// Mirroring may swap the x bounds, which Append sorts again. Net faces have direction 0 and can be
// struck from both sides; the frame's faces only from outside the post or bar.
void AppendGoal(float s) {
    const float netFront = 633.3f * s, back = 669.0f * s, line = 625.0f * s, postBack = 628.0f * s;
    // The net: two sides, the roof, the back.
    for (float z : {-79.0f, 79.0f}) {
        const float a[3] = {netFront, 0, 0}, b[3] = {back, 69, 0};
        Append(2, z, a, b, 0, 0.2f, kNoSound, BEV_NET);
    }
    {
        const float a[3] = {netFront, 0, -79}, b[3] = {back, 0, 79};
        Append(1, 70.5f, a, b, 0, 0.8f, kNoSound, BEV_NET);
    }
    {
        const float a[3] = {0, 0, -79}, b[3] = {0, 69, 79};
        Append(0, back, a, b, 0, 0.2f, kNoSound, BEV_NET);
    }
    // The frame: the posts' side faces, their fronts, the crossbar.
    const float postZ[4] = {-80.5f, -77.5f, 77.5f, 80.5f};
    // The sign is where the face's normal points along z. The face at -80.5 has -1 and is struck
    // by a ball moving towards +z; the one at -77.5 has 1 and is struck from between the posts.
    const int32_t postDir[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        const float a[3] = {line, 0, 0}, b[3] = {postBack, 69, 0};
        Append(2, postZ[i], a, b, postDir[i], 0.5f, kFrameSound, BEV_FRAME | BEV_POST);
    }
    // The fronts face the pitch: at x = -625 the normal is +1, so only a ball not moving towards
    // +x can strike them.
    const int32_t front = s < 0 ? 1 : -1;
    for (float z0 : {-80.5f, 77.5f}) {
        const float a[3] = {0, 0, z0}, b[3] = {0, 69, z0 + 3.0f};
        Append(0, line, a, b, front, 0.5f, kFrameSound, BEV_FRAME | BEV_POST);
    }
    {
        const float a[3] = {0, 69, -80.5f}, b[3] = {0, 72, 80.5f};
        Append(0, line, a, b, front, 0.5f, kFrameSound, BEV_FRAME | BEV_BAR);
    }
    const float a[3] = {line, 0, -80.5f}, b[3] = {postBack, 0, 80.5f};
    Append(1, 69.0f, a, b, -1, 0.5f, kFrameSound, BEV_FRAME | BEV_BAR);
    Append(1, 72.0f, a, b, 1, 0.5f, kFrameSound, BEV_FRAME | BEV_BAR);
}

void AppendBoards() {
    for (float z : {-PITCH_HALF_Z, PITCH_HALF_Z}) {
        const float a[3] = {-PITCH_HALF_X, 0, 0}, b[3] = {PITCH_HALF_X, 40, 0};
        Append(2, z, a, b, 0, 0.5f, kBoardSound, BEV_BOARD);
    }
    // The end boards come in two pieces per end, leaving the stretch between z = -85.8 and 85.8
    // open for the goal.
    for (float z0 : {-PITCH_HALF_Z, 85.8f})
        for (float x : {-PITCH_HALF_X, PITCH_HALF_X}) {
            const float a[3] = {0, 0, z0}, b[3] = {0, 40, z0 + (PITCH_HALF_Z - 85.8f)};
            Append(0, x, a, b, 0, 0.5f, kBoardSound, BEV_BOARD);
        }
}

// A face may be struck moving with w along its normal.
bool Facing(const CollisionBox& box, float w) {
    if (box.direction == 0) return true;
    return box.direction < 0 ? w >= 0.0f : w <= 0.0f;
}

// The other two coordinates lie on the face, widened by the margin.
bool WithinExtent(const CollisionBox& box, const float* p) {
    for (uint32_t k = 0; k < 3; ++k) {
        if (k == box.normAxis) continue;
        if (p[k] < box.min[k] - EXTENT_MARGIN || p[k] > box.max[k] + EXTENT_MARGIN) return false;
    }
    return true;
}

// Where the ball moving p0 -> p1 first touches the face, and at which
// fraction of the move.
bool BoxCross(const CollisionBox& box, const float* p0, const float* p1, float* point, float* fraction) {
    const uint32_t ax = box.normAxis;
    const float plane = box.min[ax];
    if (!Facing(box, p1[ax] - p0[ax])) return false;
    const float a = p0[ax] - plane, b = p1[ax] - plane;
    if (std::fabs(b) >= TOUCH_RANGE && ((a > 0 && b > 0) || (a < 0 && b < 0))) return false;
    float f = 0.0f;
    if (std::fabs(a) >= BALL_RADIUS) {
        const float target = a <= 0.0f ? plane - BALL_RADIUS : plane + BALL_RADIUS;
        const float span = p1[ax] - p0[ax];
        // A shorter span is not divided by: the fraction stays 0 and only the coordinate along the
        // normal is moved to the contact distance.
        if (std::fabs(span) >= 0.5f) {
            f = (target - p0[ax]) / span;
            for (int k = 0; k < 3; ++k) point[k] = p0[k] + (p1[k] - p0[k]) * f;
        } else {
            for (int k = 0; k < 3; ++k) point[k] = p0[k];
        }
        point[ax] = target;
    } else {
        for (int k = 0; k < 3; ++k) point[k] = p0[k];
        // A start closer than one radius is put back out on its own side. Exactly on the plane,
        // the side opposite to the move is taken.
        const bool above = a > 0.0f || (a == 0.0f && b < 0.0f);
        point[ax] = above ? plane + BALL_RADIUS : plane - BALL_RADIUS;
    }
    *fraction = f;
    return WithinExtent(box, point);
}

// Whether a segment ending at p with velocity v has struck the face.
bool BoxHitTest(const CollisionBox& box, const float* p, const float* v) {
    const uint32_t ax = box.normAxis;
    const float d = p[ax] - box.min[ax], w = v[ax];
    // A ball already leaving the face, or above it with no speed along the normal, does not strike
    // it.
    if ((d < 0.0f && w < 0.0f) || (d > 0.0f && w >= 0.0f)) return false;
    // Passing -d to Facing checks the side the ball is on instead of its motion. The reach grows
    // by 0.01 s of travel: at a normal speed of 200 it is 5.6 + 2 = 7.6.
    return Facing(box, -d) && std::fabs(d) < 0.01f * std::fabs(w) + TOUCH_RANGE && WithinExtent(box, p);
}

}  // namespace

// The response damps all three components, not just the normal one. With 0.5 on an x face, (100,
// 0, 40) becomes (-50, 0, 20).
void BoxReflect(CollisionBox* box, float* velocity) {
    for (int k = 0; k < 3; ++k) velocity[k] *= box->response;
    velocity[box->normAxis] = -velocity[box->normAxis];
}

void BallCollReset() {
    BallBoxes = BallBoxesState{};
    // Has to be cleared together with the list, or the next face would be linked behind an old one
    // and the list would have no head.
    gLast = nullptr;
}

void BallCollInit() {
    BallCollReset();
    const float a[3] = {-1250000.0f, 0, -1250000.0f}, b[3] = {1250000.0f, 0, 1250000.0f};
    Sound ground = kNoSound;
    const PitchRecord* pitch = CurrentPitch;
    if (pitch) ground = {3, pitch->hitSound, {pitch->hitVolume[0], pitch->hitVolume[1], pitch->hitVolume[2]}};
    // The ground is built first, right after the reset, so it heads the list. Without a pitch
    // record it is silent and bounces at 0.5.
    BallBoxes.BallGround = Append(1, 0.0f, a, b, 1, pitch ? pitch->bounce : 0.5f, ground, BEV_GROUND);
    // Replaces the common band speeds that Append has just filled in.
    if (pitch)
        for (int k = 0; k < 3; ++k) BallBoxes.BallGround->soundSpeed[k] = pitch->hitSpeed[k];
    BallBoxes.BallGround->params = CurrentPitch;
    AppendGoal(-1.0f);
    AppendGoal(1.0f);
    AppendBoards();
}

// Picks the highest face that can carry a ball and lies at least one radius below the point; faces
// looking down are left out. The ground is the fallback, even for a point too low for any face.
// The enabled flag plays no part here.
CollisionBox* BoxFloorUnder(const float* point) {
    CollisionBox* best = BallBoxes.BallGround;
    for (CollisionBox* b = BallBoxes.BallBoxFirst; b; b = b->next) {
        if (b->normAxis != 1 || b->direction == -1) continue;
        if (b->min[1] + BALL_RADIUS > point[1]) continue;
        if (point[0] < b->min[0] - EXTENT_MARGIN || point[0] > b->max[0] + EXTENT_MARGIN ||
            point[2] < b->min[2] - EXTENT_MARGIN || point[2] > b->max[2] + EXTENT_MARGIN)
            continue;
        if (!best || b->min[1] > best->min[1]) best = b;
    }
    return best;
}

// On a hit, `to` is overwritten with the contact point; otherwise it is untouched and null is
// returned. The ground is not considered. On equal fractions the face built earlier wins.
CollisionBox* BoxCrossFirst(const float* from, float* to, CollisionBox* except1, CollisionBox* except2) {
    uint32_t saved1 = 0, saved2 = 0;
    if (except1) saved1 = except1->enabled, except1->enabled = 0;
    if (except2) saved2 = except2->enabled, except2->enabled = 0;
    CollisionBox* found = nullptr;
    float bestF = 0.0f, bestPoint[3] = {0, 0, 0};
    for (CollisionBox* b = BallBoxes.BallBoxFirst; b; b = b->next) {
        if (!b->enabled || (b->flags & BEV_GROUND)) continue;
        float point[3], f;
        if (!BoxCross(*b, from, to, point, &f)) continue;
        if (!found || f < bestF) {
            found = b;
            bestF = f;
            for (int k = 0; k < 3; ++k) bestPoint[k] = point[k];
        }
    }
    // Switched back in the reverse order, so one face passed twice ends as it was.
    if (except2) except2->enabled = saved2;
    if (except1) except1->enabled = saved1;
    if (found)
        for (int k = 0; k < 3; ++k) to[k] = bestPoint[k];
    return found;
}

// Changes pos and vel in place, so faces later in the list are tested against the ball as the
// earlier ones left it. Entries of sounds that no hit fills keep what the caller had there.
uint32_t BoxResolve(float* pos, float* vel, BallSound* sounds, BallSegment* segment) {
    // A rolling ball's own surface is switched off, so that lying on it is not taken for a bounce.
    CollisionBox* off = (segment && (segment->stateBits & BALL_ROLLING)) ? segment->surface : nullptr;
    uint32_t saved = 0;
    if (off) saved = off->enabled, off->enabled = 0;
    uint32_t bits = 0, usedAxes = 0;
    int32_t nSounds = 0;
    for (CollisionBox* b = BallBoxes.BallBoxFirst; b; b = b->next) {
        if (!b->enabled) continue;
        const uint32_t ax = b->normAxis;
        // One face per axis: a corner can turn x and z in the same call, but two parallel faces
        // cannot turn the ball back and forth. Skipped faces keep their old hit value.
        if (usedAxes & (1u << ax)) continue;
        b->hit = BoxHitTest(*b, pos, vel) ? 1 : 0;
        if (!b->hit) continue;
        bits |= b->flags;
        usedAxes |= 1u << ax;
        const float plane = b->min[ax];
        // The push goes against the incoming velocity, so it must come before onHit turns that
        // round.
        if (vel[ax] < 0.0f) pos[ax] = plane + PUSH_OUT;
        else if (vel[ax] > 0.0f) pos[ax] = plane - PUSH_OUT;
        else pos[ax] = plane > pos[ax] ? plane - PUSH_OUT : plane + PUSH_OUT;
        // The impact speed, read before onHit damps it.
        const float speed = std::fabs(vel[ax]);
        if (b->onHit) b->onHit(b, vel);
        if (nSounds < 5) {
            // Takes the fastest band reached. A post struck at 200 passes over 320, matches 160
            // and plays at volume 66; at 10 no entry is written. A silent face still uses up an
            // entry, with scene 0.
            for (int band = 2; band >= 0; --band) {
                if (b->soundSpeed[band] > speed) continue;
                BallSound& s = sounds[nSounds++];
                if (b->soundScene) s = {b->soundScene, b->soundId[band], b->soundVolume[band]};
                else s = {0, 0, 0};
                break;
            }
        }
    }
    if (off) off->enabled = saved;
    // Judged on the position after the pushes.
    if (pos[0] < -PITCH_HALF_X || pos[0] > PITCH_HALF_X || pos[2] < -PITCH_HALF_Z || pos[2] > PITCH_HALF_Z)
        bits |= BEV_OUTSIDE;
    return bits;
}

// Wider than the goal itself: this limit and the height limit lie 33 beyond the frame's outer
// edges at 80.5 and 72.
bool GoalInsideWidth(float z) { return z > -113.5f && z < 113.5f; }
bool GoalBelowHeight(float y) { return y < 105.0f; }
bool GoalInsideMouth(const float* point) { return GoalInsideWidth(point[2]) && GoalBelowHeight(point[1]); }
bool GoalInsideBox(const float* point, int32_t side) {
    if (point[2] < -77.5f || point[2] > 77.5f || point[1] > 69.0f) return false;
    // Depth beyond the pitch's end, positive outwards at either end; any side other than 1 means
    // the end at negative x.
    const float depth = side == 1 ? point[0] - PITCH_HALF_X : -PITCH_HALF_X - point[0];
    return depth >= -5.5f && depth <= 47.0f;
}

// Real roots of a*t*t + b*t + c = 0 in ascending order, equal for a linear equation or a double
// root. On false the outputs are not written.
bool QuadRoots(float a, float b, float c, float* t1, float* t2) {
    const float big = std::max(std::fabs(a), std::max(std::fabs(b), std::fabs(c)));
    // Scaling leaves the roots unchanged and keeps b * b and 4ac within float range.
    if (big > 1e18f) {
        a /= big;
        b /= big;
        c /= big;
    }
    float r1, r2;
    if (a == 0.0f) {
        if (b == 0.0f) return false;
        r1 = r2 = -c / b;
    } else if (c == 0.0f) {
        r1 = 0.0f;
        r2 = -b / a;
    } else {
        const float d = b * b - 4.0f * a * c;
        if (d < 0.0f) return false;
        if (d == 0.0f) {
            r1 = r2 = -b / (2.0f * a);
        } else {
            const float sq = std::sqrt(d);
            // Adding two terms of the same sign avoids the loss of digits when b is close to sq;
            // the other root follows from c. For 1, -3, 2: q = 3 + 1 = 4, giving roots 4 / 4 = 1
            // and 4 / 2 = 2.
            if (b > 0.0f) {
                const float q = -b - sq;
                r1 = 2.0f * c / q;
                r2 = q / (2.0f * a);
            } else if (b < 0.0f) {
                const float q = -b + sq;
                r1 = 2.0f * c / q;
                r2 = q / (2.0f * a);
            } else {
                r1 = sq / (2.0f * a);
                r2 = -sq / (2.0f * a);
            }
        }
    }
    if (r1 > r2) std::swap(r1, r2);
    for (float t : {r1, r2}) {
        const float residual = std::fabs(a * t * t + b * t + c);
        // The slack is about what the value changes over 0.01 in t, plus 0.01. One root failing it
        // rejects both.
        if (residual > (std::fabs(t) * 2.0f * std::fabs(a) + std::fabs(b) + 0.01f * std::fabs(a)) * 0.01f + 0.01f)
            return false;
    }
    *t1 = r1;
    *t2 = r2;
    return true;
}

// Works in x-z on the endless line through p and q; s is 0 at p and 1 at q and may lie outside
// that range. From x = 0 to 10 with a circle of radius 5 round x = 20, the results are 1.5 and
// 2.5. False if the line misses or p and q coincide.
bool LineCircle(const float* p, const float* q, const float* centre, float r, float* s1, float* s2) {
    const float dx = q[0] - p[0], dz = q[2] - p[2];
    const float ex = p[0] - centre[0], ez = p[2] - centre[2];
    return QuadRoots(dx * dx + dz * dz, 2.0f * (dx * ex + dz * ez), ex * ex + ez * ez - r * r, s1, s2);
}

// Returns which argument was taken, 1 or 2, with ties going to the first. If neither is above
// zero, it returns -1 and sets out to 0.
int32_t EarliestPositive(float a, float b, float* out) {
    if (a > 0.0f) {
        if (b > 0.0f && b < a) {
            *out = b;
            return 2;
        }
        *out = a;
        return 1;
    }
    if (b > 0.0f) {
        *out = b;
        return 2;
    }
    *out = 0.0f;
    return -1;
}

// Also looks 0.01 s ahead, so a ball about to cross the edge already counts as outside.
bool OutsideClampBox(const float* point, const float* velocity) {
    auto outside = [](float x, float z) { return std::fabs(x) > BALL_CLAMP_X || std::fabs(z) > BALL_CLAMP_Z; };
    return outside(point[0], point[2]) || outside(point[0] + 0.01f * velocity[0], point[2] + 0.01f * velocity[2]);
}

// Solves origin + speed * t + accel / 2 * t * t = target, and gives 0 when no positive time fits.
// From 0 at speed 10 and acceleration -2, target 16 has the roots 2 and 8, and 2 is returned.
float AxisTimeTo(const AxisMotion& m, float target) {
    float t1, t2;
    if (!QuadRoots(m.accel * 0.5f, m.speed, m.origin - target, &t1, &t2) || t2 < 0.0f) return 0.0f;
    // The first time the motion gets there. For a target ahead of a slowing
    // motion both roots are positive and the later one is where it would come
    // back after turning round: a rolling ball would rest beyond the edge.
    float t;
    EarliestPositive(t1, t2, &t);
    return t;
}

// The sign of the starting speed alone chooses the edge. True means only that one was chosen: a
// motion turning round before it gets a limit of 0. Without speed the limit is 0 too and edge is
// not written.
bool AxisTimeToEdge(AxisMotion* m, float low, float high, float* edge) {
    if (m->speed == 0.0f) {
        m->limit = 0.0f;
        return false;
    }
    const float e = m->speed > 0.0f ? high : low;
    if (edge) *edge = e;
    m->limit = AxisTimeTo(*m, e);
    return true;
}
