#include "matchrun/limbcheck.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BallMote/BControl.h"
#include "engine/conv.h"
#include "match/match.h"
#include "matchrun/bodycheck.h"

namespace {

constexpr int32_t kLimbsMax = 64;
constexpr float kBallRadius = 5.5f;
// Steps of the walk over a frame.
constexpr int32_t kSteps = 8;
// Rows are written for a ball this near a limb's box or nearer (a touch, and
// a little to see the touch's frame).
constexpr float kNear = 1.0f;

// The point of a limb's box nearest the world point c, in limb space, and
// how far c lies outside the box (negative: inside, by its nearest face).
float NearestOf(const CheckLimb& limb, const float* c, float* local, float* nearest) {
    const float d[3] = {c[0] - limb.m[9], c[1] - limb.m[10], c[2] - limb.m[11]};
    for (int k = 0; k < 3; ++k) local[k] = d[0] * limb.inv[k] + d[1] * limb.inv[3 + k] + d[2] * limb.inv[6 + k];
    bool in = true;
    for (int k = 0; k < 3; ++k) {
        nearest[k] = std::fmin(limb.hi[k], std::fmax(limb.lo[k], local[k]));
        in = in && local[k] > limb.lo[k] && local[k] < limb.hi[k];
    }
    if (!in) {
        float w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = nearest[0] * limb.m[k] + nearest[1] * limb.m[3 + k] + nearest[2] * limb.m[6 + k] + limb.m[9 + k];
        const float e[3] = {c[0] - w[0], c[1] - w[1], c[2] - w[2]};
        return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    }
    // Inside: the way out by the nearest face, measured in the world (each
    // axis' length scales its limb-space distance).
    float best = 1e30f;
    for (int k = 0; k < 3; ++k) {
        const float* row = limb.m + 3 * k;
        const float scale = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        best = std::fmin(best, std::fmin(local[k] - limb.lo[k], limb.hi[k] - local[k]) * scale);
    }
    return -best;
}

void World(const CheckLimb& limb, const float* p, float* w) {
    for (int k = 0; k < 3; ++k) w[k] = p[0] * limb.m[k] + p[1] * limb.m[3 + k] + p[2] * limb.m[6 + k] + limb.m[9 + k];
}

}  // namespace

struct LimbRecorder::Poses {
    CheckLimb limbs[2][NUM_PLAYER_SLOTS][kLimbsMax];
    int32_t count[2][NUM_PLAYER_SLOTS] = {};
    int32_t row[2][NUM_PLAYER_SLOTS] = {};
    int32_t now = 0;
    float ball[3] = {0, 0, 0};
    bool started = false;
    CheckLimbBoxes boxes;
};

LimbRecorder::LimbRecorder(std::ostream& out) : out_(out), poses_(new Poses) {
    out_ << "frame,slot,limb,depth,end_depth,speed,row,row_before\n";
}

LimbRecorder::~LimbRecorder() { delete poses_; }

void LimbRecorder::Frame(int32_t frame) {
    Poses& p = *poses_;
    const int32_t now = p.now ^= 1, was = now ^ 1;
    const float* to = Ball.pos;
    const float* from = p.ball;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        p.count[now][s] = CheckLimbsOf(s, p.limbs[now][s], kLimbsMax, &p.boxes);
        p.row[now][s] = int32_t(PlayerBodies[s].Rec.Row);
        const int32_t n = p.count[now][s];
        const bool swept = p.count[was][s] == n && p.started;
        // The ball and the limbs walked together over the frame, from their
        // places of the frame before to these (a move longer than a kick's is
        // a ball or body put elsewhere: only the frame's end counts then).
        const float move = std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                                     (to[2] - from[2]) * (to[2] - from[2]));
        const int32_t steps = swept && move < 100.0f ? kSteps : 0;
        int32_t deepest = -1;
        float gap = kNear, nearest[3] = {0, 0, 0}, endGap = 1e30f;
        // Step steps + 1 is the ball where it started against the limbs as
        // they end the frame: bodies are posed before the ball moves.
        for (int32_t i = 0; i <= steps + (steps ? 1 : 0); ++i) {
            const float t = i > steps ? 0.0f : steps ? float(i) / float(steps) : 1.0f;
            const float c[3] = {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                                from[2] + (to[2] - from[2]) * t};
            for (int32_t l = 0; l < n; ++l) {
                CheckLimb at = p.limbs[now][s][l];
                if (steps && i <= steps && !CheckLimbBetween(p.limbs[was][s][l], p.limbs[now][s][l], t, &at))
                    at = p.limbs[now][s][l];
                float local[3], near[3];
                const float g = NearestOf(at, steps ? c : to, local, near) - kBallRadius;
                if (i == steps) endGap = std::fmin(endGap, g);
                if (g < gap) gap = g, deepest = l, nearest[0] = near[0], nearest[1] = near[1], nearest[2] = near[2];
            }
        }
        if (deepest < 0) continue;
        // How far the limb's point nearest the ball moved since the frame
        // before, the same limb of the same body (-1 when it had no pose).
        float speed = -1.0f;
        if (p.count[was][s] == n) {
            float a[3], b[3];
            World(p.limbs[was][s][deepest], nearest, a);
            World(p.limbs[now][s][deepest], nearest, b);
            speed = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                              (a[2] - b[2]) * (a[2] - b[2])) /
                    0.02f;
        }
        char buf[160];
        std::snprintf(buf, sizeof buf, "%d,%d,%d,%.3f,%.3f,%.1f,%d,%d\n", int(frame), int(s), int(deepest), -gap,
                      -endGap, speed, int(p.row[now][s]), int(p.row[was][s]));
        out_ << buf;
    }
    std::memcpy(p.ball, Ball.pos, sizeof p.ball);
    p.started = true;
}
