// The player animations: "anim.dat" with 168 rows and one ".spa" clip per
// row, made on the player figure. Each row shows what the match plays it for
// (anim_rows.h): gait loops whose root motion gives the running speeds, kicks
// whose contact key puts the foot on the ball, keeper stances with the ball in
// his hands, dives, falls and gestures. Legs are placed by a two-bone solver,
// so planted feet stay on the ground, and the reference points are measured on
// the posed figure itself.
//
// Reference block of every key, in the model frame's space: vector 0 is where
// the held ball sits (at the feet, in the keeper's hands, or the body part a
// tackle strikes with), vector 1 the crown of the head, vector 2 reference
// point A (minus the direction the ball is played in, so that (-x, -z) is the
// contact heading) and vector 3 reference point B (the body part that meets
// the ball: foot, thigh, chest, head, hands or shoulder).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/animfile.h"
#include "engine/conv.h"
#include "mkdata/anim_rows.h"
#include "mkdata/figure.h"
#include "mkdata/mkdata.h"

namespace {

constexpr float kPi = 3.14159265f;

struct M3 {
    float m[3][3];
};
M3 Mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}
// Turns about the axes, for row vectors (v x M).
M3 RotX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}
M3 RotY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}
M3 RotZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}
void Apply(const float v[3], const M3& r, const float t[3], float out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = v[0] * r.m[0][c] + v[1] * r.m[1][c] + v[2] * r.m[2][c] + t[c];
}

enum Joint { PELVIS, CHEST, HEAD, UARM_L, FARM_L, UARM_R, FARM_R, THIGH_L, SHIN_L, FOOT_L, THIGH_R, SHIN_R, FOOT_R };

// One pose: the turn of every joint against its parent and the model
// frame's own place and turn.
struct Pose {
    float joint[kFigureJoints][3]{};
    float root[3]{};                // translation of the model frame
    float rootTurn[3]{};            // x (pitch), y (heading), z (roll)
    float ball[3] = {0, 5.5f, 18};  // the ball at the feet, when the clip carries it there
};

// Angles in the sagittal plane: a limb hanging down swings forward with a
// positive angle; an upright segment leans forward with a positive angle.
void Swing(Pose& p, int j, float a) { p.joint[j][0] -= a; }
void Lean(Pose& p, int j, float a) { p.joint[j][0] += a; }
void Spread(Pose& p, int j, float a) { p.joint[j][2] += a; }  // towards +x
void Twist(Pose& p, int j, float a) { p.joint[j][1] += a; }

float Clamp01(float t) { return std::min(1.0f, std::max(0.0f, t)); }
float Ease(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}
// 0 before a, 1 after b, eased between.
float Ramp(float t, float a, float b) { return Ease((t - a) / (b - a)); }
// 0 outside a..b, rising to 1 at the middle.
float Bump(float t, float a, float b) {
    if (t <= a || t >= b) return 0;
    return std::sin(kPi * (t - a) / (b - a));
}
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

constexpr float kThigh = 20, kShin = 17, kAnkle = 2;  // ankle height at rest

// Places a leg's ankle at a point of the figure's space (before the model
// frame's own turn and place); the knee bends backwards, the foot stays
// level unless toe lifts (+) or points (-) it.
void LegTo(Pose& p, int side, float tx, float ty, float tz, float toe = 0) {
    const int th = side ? THIGH_R : THIGH_L;
    const float pf = -p.joint[PELVIS][0];
    const float hx = side ? -5.5f : 5.5f, hy = 45 - 6 * std::cos(pf), hz = 6 * std::sin(pf);
    const float dx = tx - hx, dy = ty - hy, dz = tz - hz;
    const float down = std::sqrt(dx * dx + dy * dy);
    const float gamma = std::atan2(dx, -dy);
    float d = std::sqrt(down * down + dz * dz);
    d = std::min(kThigh + kShin - 0.01f, std::max(kThigh - kShin + 0.5f, d));
    const float cb = std::min(1.0f, std::max(-1.0f, (d * d - kThigh * kThigh - kShin * kShin) / (2 * kThigh * kShin)));
    const float beta = std::acos(cb);
    const float phi = std::atan2(dz, down);
    const float alpha = std::asin(std::min(1.0f, kShin * std::sin(beta) / d));
    const float thw = phi + alpha;
    p.joint[th][0] = -(thw - pf);
    p.joint[th][2] = gamma;
    p.joint[th + 1][0] = beta;
    p.joint[th + 2][0] = (thw - beta) - toe;
}
// Both feet on the ground at their rest spots, spread by w.
void Planted(Pose& p, float w = 6, float leftZ = 0, float rightZ = 0) {
    LegTo(p, 0, w, kAnkle - p.root[1], leftZ);
    LegTo(p, 1, -w, kAnkle - p.root[1], rightZ);
}
void Arms(Pose& p, float fwdL, float fwdR, float out, float elbow) {
    Swing(p, UARM_L, fwdL);
    Swing(p, UARM_R, fwdR);
    Spread(p, UARM_L, out);
    Spread(p, UARM_R, -out);
    Swing(p, FARM_L, elbow);
    Swing(p, FARM_R, elbow);
}
// Both hands together in front of the chest, holding the ball.
void HoldBall(Pose& p, float lift = 0) {
    Swing(p, UARM_L, 0.55f + lift);
    Swing(p, UARM_R, 0.55f + lift);
    Spread(p, UARM_L, -0.12f);
    Spread(p, UARM_R, 0.12f);
    Swing(p, FARM_L, 1.05f);
    Swing(p, FARM_R, 1.05f);
}

// Which point of the posed figure a reference vector follows.
enum Part { P_BALL, P_HANDS, P_RFOOT, P_RHEEL, P_RSOLE, P_RINSIDE, P_RTHIGH, P_CHEST, P_HEAD, P_LSHOULDER };

struct Clip {
    int keys = 40;
    float keyTime = 40;
    int tag = 0;      // 2: the root motion moves the player
    float step[3]{};  // loops: one key's root motion, added to every key (see MakeClip)
    int markA = 0, markB = 0;
    Part ball = P_BALL, contact = P_RFOOT;
    float aim = 0;               // contact heading of reference point A
    bool ballAtContact = false;  // the held ball waits where point B meets it
    bool ballOnPitch = false;    // the held ball rolls on the pitch, whatever the body's bob
    bool ballDrops = false;      // after the contact the held ball falls to the feet
    std::function<void(Pose&, float)> pose;
};

// ------------------------------------------------------------------ stands and gaits

enum StandStyle { S_OUTFIELD, S_KEEPER_READY, S_KEEPER_GOAL, S_KEEPER_HOLD };

void StandPose(Pose& p, float t, StandStyle style, float sway = 1) {
    const float w = 2 * kPi * t / 1600;
    switch (style) {
    case S_OUTFIELD:
        p.root[1] = -0.6f + 0.4f * std::sin(w) * sway;
        Lean(p, CHEST, 0.03f * std::sin(w) * sway);
        Lean(p, HEAD, -0.04f * std::sin(w + 1) * sway);
        Arms(p, 0.05f, 0.05f, 0.12f, 0.2f);
        Planted(p, 6);
        break;
    case S_KEEPER_READY:
        p.root[1] = -5 + 0.8f * std::sin(w);
        Lean(p, CHEST, 0.25f);
        Lean(p, HEAD, -0.2f);
        Arms(p, 0.55f, 0.55f, 0.35f, 0.7f);
        Planted(p, 9);
        break;
    case S_KEEPER_GOAL:
        p.root[1] = -8 + 1.2f * std::sin(2 * w);
        Lean(p, CHEST, 0.35f);
        Lean(p, HEAD, -0.3f);
        Arms(p, 0.4f, 0.4f, 0.7f, 0.5f);
        Planted(p, 11);
        break;
    case S_KEEPER_HOLD:
        p.root[1] = -0.5f + 0.4f * std::sin(w);
        Lean(p, CHEST, 0.06f);
        HoldBall(p, 0.05f * std::sin(w));
        Planted(p, 7);
        break;
    }
}

Clip Stand(StandStyle style, float sway = 1) {
    Clip c;
    c.keys = 40;
    c.ball = style == S_KEEPER_HOLD ? P_HANDS : P_BALL;
    c.pose = [=](Pose& p, float t) { StandPose(p, t, style, sway); };
    return c;
}

struct GaitParams {
    float speed;               // units per second
    int keys, strides;         // keys of the loop and the strides it holds
    float dirX = 0, dirZ = 1;  // direction of the motion in the figure's space
    float lift, elbow, armSwing, lean, bob;
    float roll = 0;  // leaning into a turn
    bool holdBall = false, crouch = false;
};

GaitParams GaitOf(float speed) {
    GaitParams g{};
    g.speed = speed;
    g.keys = 32;
    g.strides = 2;
    if (speed < 120) {
        g.lift = 6, g.elbow = 0.35f, g.armSwing = 0.35f, g.lean = 0.04f, g.bob = 1.0f;
    } else if (speed < 200) {
        g.lift = 12, g.elbow = 1.1f, g.armSwing = 0.5f, g.lean = 0.1f, g.bob = 2.0f;
    } else if (speed < 300) {
        g.lift = 18, g.elbow = 1.4f, g.armSwing = 0.7f, g.lean = 0.16f, g.bob = 2.5f;
    } else {
        g.lift = 22, g.elbow = 1.5f, g.armSwing = 0.9f, g.lean = 0.26f, g.bob = 2.5f;
    }
    return g;
}

// Foot place along the motion (relative to the hip) and lift at a phase of
// its stride: planted while the body passes over it, then swung forward.
void FootAt(float phase, float duty, float reach, float lift, float* along, float* up) {
    phase -= std::floor(phase);
    if (phase < duty) {
        *along = reach - 2 * reach * phase / duty;
        *up = 0;
    } else {
        const float s = (phase - duty) / (1 - duty);
        *along = -reach + 2 * reach * Ease(s);
        *up = lift * std::sin(kPi * s);
    }
}

void GaitPose(Pose& p, float t, const GaitParams& g) {
    const float loopMs = g.keys * 40.0f;
    const float strideMs = loopMs / g.strides;
    const float u = t / strideMs;
    const float travel = g.speed * strideMs * 0.001f;  // one stride
    float reach = 15;
    float duty = std::min(0.62f, 2 * reach / travel);
    reach = duty * travel / 2;
    const float drop = g.crouch ? 7.0f : 4.5f;
    // Lowest at the middle of each stance.
    p.root[1] = -drop + g.bob * 0.5f * (1 - std::cos(4 * kPi * (u - duty / 2)));
    p.root[0] = g.dirX * g.speed * t * 0.001f;
    p.root[2] = g.dirZ * g.speed * t * 0.001f;
    p.rootTurn[2] = g.roll;
    float aL, uL, aR, uR;
    FootAt(u, duty, reach, g.lift, &aL, &uL);
    FootAt(u + 0.5f, duty, reach, g.lift, &aR, &uR);
    const float ground = kAnkle - p.root[1];
    LegTo(p, 0, 6 + g.dirX * aL, ground + uL, g.dirZ * aL);
    LegTo(p, 1, -6 + g.dirX * aR, ground + uR, g.dirZ * aR);
    Lean(p, CHEST, g.lean * (g.dirZ < 0 ? -0.5f : 1.0f));
    Lean(p, HEAD, -g.lean * 0.7f);
    if (g.holdBall) {
        HoldBall(p, 0.04f * std::sin(4 * kPi * u));
    } else {
        // Arms swing against the legs.
        Arms(p, g.armSwing * aR / std::max(1.0f, reach), g.armSwing * aL / std::max(1.0f, reach), 0.1f, g.elbow);
    }
    // The ball runs ahead of the feet, touched forward once a stride.
    const float touch = u - std::floor(u);
    p.ball[0] = g.dirX * (20 + 6 * std::sin(2 * kPi * touch));
    p.ball[2] = g.dirZ * (20 + 6 * std::sin(2 * kPi * touch)) + (g.dirZ == 0 ? 14 : 0);
    // Running forwards or backwards, it goes in front of the right foot.
    if (g.dirZ != 0) p.ball[0] -= 6;
}

Clip Gait(const GaitParams& g) {
    Clip c;
    c.keys = g.keys;
    c.tag = 2;
    c.step[0] = g.dirX * g.speed * 0.04f;
    c.step[2] = g.dirZ * g.speed * 0.04f;
    c.ball = g.holdBall ? P_HANDS : P_BALL;
    c.ballOnPitch = !g.holdBall;
    c.pose = [=](Pose& p, float t) { GaitPose(p, t, g); };
    return c;
}

// Stepping on the spot while the heading turns.
Clip StandTurn(int side) {
    Clip c;
    c.keys = 16;
    c.pose = [=](Pose& p, float t) {
        const float u = t / 640;
        p.root[1] = -1.5f;
        Twist(p, CHEST, side * 0.12f * std::sin(2 * kPi * u));
        Arms(p, 0.1f, 0.1f, 0.15f, 0.4f);
        LegTo(p, 0, 6, kAnkle - p.root[1] + 5 * Bump(u, 0.0f, 0.5f), 0);
        LegTo(p, 1, -6, kAnkle - p.root[1] + 5 * Bump(u, 0.5f, 1.0f), 0);
    };
    return c;
}

// Turning the body round by pi while the run dies away.
Clip TurnAround(int side, float speed) {
    Clip c;
    c.ballOnPitch = true;
    c.keys = 16;
    c.tag = 2;
    c.pose = [=](Pose& p, float t) {
        const float D = 640, u = t / D;
        p.root[2] = speed * D * 0.001f * 0.5f * (u - u * u / 2);
        p.rootTurn[1] = side * kPi * Ramp(u, 0.1f, 0.85f);
        p.root[1] = -5 + 2 * std::sin(kPi * u);
        Lean(p, CHEST, 0.15f - 0.3f * Bump(u, 0, 0.6f));
        Arms(p, 0.2f, 0.2f, 0.5f * Bump(u, 0, 1), 1.0f);
        LegTo(p, 0, 7, kAnkle - p.root[1] + 8 * Bump(u, 0.15f, 0.5f), 4 * (1 - u));
        LegTo(p, 1, -7, kAnkle - p.root[1] + 8 * Bump(u, 0.45f, 0.85f), -3 * (1 - u));
    };
    return c;
}

// Braking from a run to a stand.
Clip Brake(float speed, int keys) {
    Clip c;
    c.ballOnPitch = true;
    c.keys = keys;
    c.tag = 2;
    c.pose = [=](Pose& p, float t) {
        const float D = keys * 40.0f, u = t / D;
        p.root[2] = speed * D * 0.001f * (u - u * u / 2);
        p.root[1] = -6 * (1 - u) - 0.6f * u;
        Lean(p, CHEST, -0.25f * (1 - u));
        Arms(p, 0.3f * (1 - u), 0.3f * (1 - u), 0.3f * (1 - u), 0.8f * (1 - u) + 0.2f);
        LegTo(p, 0, 6, kAnkle - p.root[1], 14 * (1 - u));
        LegTo(p, 1, -6, kAnkle - p.root[1] + 6 * Bump(u, 0.4f, 0.9f), -8 * (1 - u));
    };
    return c;
}

// A feint: a dip one way, then the body goes 45 to the other side.
Clip Feint(int side, float speed) {
    Clip c;
    c.ballOnPitch = true;
    c.keys = 16;
    c.tag = 2;
    c.pose = [=](Pose& p, float t) {
        const float D = 640, u = t / D;
        p.root[0] = side * 45 * Ease(u);
        p.root[2] = speed * t * 0.001f;
        p.root[1] = -4 - 2 * Bump(u, 0, 0.5f);
        p.rootTurn[2] = side * 0.22f * std::sin(2 * kPi * u);
        Lean(p, CHEST, 0.15f);
        Arms(p, 0.2f, 0.2f, 0.3f + 0.3f * Bump(u, 0, 1), 1.0f);
        LegTo(p, 0, 6, kAnkle - p.root[1] + 7 * Bump(u, 0.05f, 0.45f), 4 * std::sin(2 * kPi * u));
        LegTo(p, 1, -6, kAnkle - p.root[1] + 7 * Bump(u, 0.5f, 0.95f), -4 * std::sin(2 * kPi * u));
        p.ball[0] = side * 10 * Ease(u * 1.5f);
    };
    return c;
}

// ------------------------------------------------------------------ the ball

enum KickStyle { K_SHOT, K_PASS, K_CROSS, K_LOB, K_CHIP, K_FAKE, K_TOUCH, K_BACKHEEL };

struct KickParams {
    KickStyle style;
    float contactMs;   // 160, 200, 240 or 280 at 20 ms keys
    float aim = 0;     // heading of the ball leaving the foot
    float height = 8;  // height of the ball centre at the contact
    bool moving = false;
};

void KickPose(Pose& p, float t, const KickParams& k) {
    const float tc = k.contactMs;
    const float power = k.style == K_SHOT ? 1.0f : k.style == K_TOUCH ? 0.3f : 0.6f;
    const bool heel = k.style == K_BACKHEEL;
    // Where the ankle meets the ball, turned towards the aim for side passes.
    const float side = heel ? 0 : std::sin(k.aim);
    const float cx = -5.5f + 2 * side, cy = k.height + 1.5f, cz = heel ? -9.0f : 9.0f;
    const float bx = -5.5f, by = heel ? 14 + 4 * power : 10 + 12 * power, bz = heel ? 10.0f : -10 - 12 * power;
    float ax, ay, az, toe;
    const float tb = tc * 0.55f;
    if (t < tb) {
        const float s = Ease(t / tb);
        ax = Lerp(-5.5f, bx, s), ay = Lerp(kAnkle, by, s), az = Lerp(0, bz, s), toe = Lerp(0, heel ? 0.3f : 0.2f, s);
    } else if (t < tc) {
        const float s = Ease((t - tb) / (tc - tb));
        ax = Lerp(bx, cx, s), ay = Lerp(by, cy, s) + 6 * std::sin(kPi * s) * (heel ? 0 : 1), az = Lerp(bz, cz, s);
        toe = Lerp(heel ? 0.3f : 0.2f, heel ? 0.4f : -0.35f, s);
    } else {
        const float follow = k.style == K_FAKE ? 0.1f : (k.style == K_LOB || k.style == K_CHIP ? 1.3f : power);
        const float te = tc + 240, s = Ease((t - tc) / 240), back = Ramp(t, te, te + 240);
        const float fy = cy + (10 + 20 * follow) * s, fz = cz + (heel ? -8 : 8 + 8 * follow) * s;
        ax = Lerp(cx, -5.5f, back), ay = Lerp(fy, kAnkle, back), az = Lerp(fz, 0, back);
        toe = Lerp(heel ? 0.4f : -0.35f, 0, back);
    }
    const float contact = Bump(t, 0, tc + 500);
    p.root[1] = -3 * contact;
    const float lean = k.style == K_LOB || k.style == K_CHIP ? -0.2f : k.style == K_SHOT ? 0.15f : 0.05f;
    Lean(p, CHEST, lean * contact + (k.moving ? 0.12f : 0));
    Twist(p, CHEST, 0.3f * side * contact);
    Lean(p, HEAD, -0.2f * contact);
    Arms(p, -0.3f * contact, 0.4f * contact, 0.25f + 0.7f * contact * power, 0.5f + (k.moving ? 0.7f : 0));
    // The standing leg next to the ball.
    LegTo(p, 0, 7, kAnkle - p.root[1], k.moving ? 3.0f : 1.0f);
    if (k.style == K_FAKE && t >= tb) {
        // The foot comes down over the ball instead of striking it.
        const float s = Ease((t - tb) / (tc - tb));
        ay = Lerp(by, cy + 4, s);
        az = Lerp(bz, cz + 2, s);
        if (t > tc) {
            const float back = Ramp(t, tc + 150, tc + 450);
            ay = Lerp(cy + 4, kAnkle, back), az = Lerp(cz + 2, 0, back);
        }
    }
    LegTo(p, 1, ax, ay - p.root[1], az, toe);
}

Clip Kick(const KickParams& k) {
    Clip c;
    c.keyTime = 20;
    c.keys = 40;
    c.markA = int(k.contactMs / 40);
    c.markB = int((k.contactMs + 240) / 40);
    c.contact = k.style == K_BACKHEEL ? P_RHEEL : P_RFOOT;
    c.aim = k.aim;
    c.ballAtContact = true;
    c.pose = [=](Pose& p, float t) { KickPose(p, t, k); };
    return c;
}

// Receptions: the ball met in front at the sole, the inside of the foot, the
// thigh or the chest, then brought down.
enum ReceptionStyle { R_SOLE, R_INSIDE, R_THIGH, R_CHEST };

Clip Reception(ReceptionStyle style, bool running) {
    Clip c;
    c.keyTime = 20;
    c.keys = 36;
    c.markA = 6;  // contact at 240 ms
    c.markB = 12;
    c.contact = style == R_SOLE ? P_RSOLE : style == R_INSIDE ? P_RINSIDE : style == R_THIGH ? P_RTHIGH : P_CHEST;
    c.ballAtContact = true;
    // A ball met on the thigh or the chest comes down to his feet.
    c.ballDrops = style == R_THIGH || style == R_CHEST;
    c.pose = [=](Pose& p, float t) {
        const float tc = 240, u = Bump(t, 0, 720), reach = Ramp(t, 0, tc) * (1 - Ramp(t, tc + 120, 640));
        Lean(p, HEAD, -0.25f * u);
        Arms(p, 0.15f + (running ? 0.3f : 0), 0.15f, 0.35f * u, 0.5f + (running ? 0.6f : 0));
        switch (style) {
        case R_SOLE:
            p.root[1] = -2 * u;
            LegTo(p, 0, 6, kAnkle - p.root[1], 0);
            LegTo(p, 1, -6, kAnkle - p.root[1] + 11 * reach, 11 * reach, 0.25f * reach);
            break;
        case R_INSIDE:
            p.root[1] = -3 * u;
            Twist(p, THIGH_R, -0.9f * reach);
            LegTo(p, 0, 6, kAnkle - p.root[1], 0);
            LegTo(p, 1, -4, kAnkle - p.root[1] + 8 * reach, 12 * reach);
            p.joint[THIGH_R][1] = -0.9f * reach;
            break;
        case R_THIGH:
            p.root[1] = -2 * u;
            LegTo(p, 0, 6, kAnkle - p.root[1], 0);
            Swing(p, THIGH_R, 0.95f * reach);
            Swing(p, SHIN_R, -1.2f * reach);
            Swing(p, FOOT_R, 0.1f * reach);
            break;
        case R_CHEST:
            p.root[1] = -1.5f * u;
            Lean(p, CHEST, -0.3f * reach);
            Lean(p, PELVIS, 0.1f * reach);
            Arms(p, 0.3f * reach, 0.3f * reach, 0.9f * reach, 0.6f);
            Planted(p, 8, 4, -4);
            break;
        }
    };
    return c;
}

// Headers: standing, or a diving header that ends on the ground.
Clip Header(bool diving) {
    Clip c;
    c.keyTime = 20;
    c.keys = diving ? 70 : 36;
    c.markA = 6;
    c.markB = 12;
    c.contact = P_HEAD;
    c.ballAtContact = true;
    c.tag = diving ? 2 : 0;
    c.pose = [=](Pose& p, float t) {
        const float tc = 240;
        if (!diving) {
            const float jump = Bump(t, 60, 520);
            p.root[1] = 14 * jump - 4 * Bump(t, 0, 120);
            Lean(p, CHEST, -0.35f * Bump(t, 0, tc) + 0.45f * Bump(t, tc - 60, 560));
            Lean(p, HEAD, -0.1f * Bump(t, 0, tc) + 0.35f * Bump(t, tc - 60, 480));
            Arms(p, 0.6f * jump, 0.6f * jump, 0.4f * jump, 0.8f);
            LegTo(p, 0, 6, kAnkle - p.root[1] + 12 * jump, -2 * jump);
            LegTo(p, 1, -6, kAnkle - p.root[1] + 12 * jump, -2 * jump);
            return;
        }
        const float fly = Ramp(t, 40, 320), up = Ramp(t, 900, 1300);
        p.root[2] = 70 * Ramp(t, 0, 500);
        p.rootTurn[0] = 1.4f * fly * (1 - up);
        p.root[1] = 8 * fly * (1 - up) + 6 * Bump(t, 100, 300);
        Lean(p, HEAD, -0.9f * fly * (1 - up));
        Arms(p, 1.3f * fly * (1 - up), 1.3f * fly * (1 - up), 0.5f, 0.6f);
        Planted(p, 6);
    };
    return c;
}

// ------------------------------------------------------------------ tackles, falls, reactions

Clip StandingTackle(float reachZ, float travel) {
    Clip c;
    c.keyTime = 20;
    c.keys = 36;
    c.tag = 2;
    c.markA = 7;  // contact at 280 ms
    c.markB = 13;
    c.ball = P_RFOOT;
    c.contact = P_RFOOT;
    c.pose = [=](Pose& p, float t) {
        const float lunge = Ramp(t, 0, 280) * (1 - Ramp(t, 420, 720));
        p.root[2] = travel * Ramp(t, 0, 400);
        p.root[1] = -11 * lunge;
        Lean(p, CHEST, 0.3f * lunge);
        Arms(p, -0.4f * lunge, 0.5f * lunge, 0.6f * lunge, 0.6f);
        LegTo(p, 0, 7, kAnkle - p.root[1], -6 * lunge, 0);
        LegTo(p, 1, -6, kAnkle - p.root[1] + 3 * lunge, reachZ * lunge, -0.3f * lunge);
    };
    return c;
}

Clip SlideTackle(int side) {
    Clip c;
    c.keyTime = 20;
    c.keys = 60;
    c.tag = 2;
    c.markA = 9;  // contact at 360 ms
    c.markB = 24;
    c.ball = P_RFOOT;
    c.contact = P_RFOOT;
    c.pose = [=](Pose& p, float t) {
        const float down = Ramp(t, 0, 280) * (1 - Ramp(t, 860, 1180));
        const float slide = 110 * (1 - (1 - Clamp01(t / 800)) * (1 - Clamp01(t / 800)));
        p.root[2] = slide * (side ? 0.82f : 1.0f);
        p.root[0] = side * slide * 0.57f;
        p.root[1] = -27 * down;
        p.rootTurn[2] = -side * 0.15f * down;
        Lean(p, CHEST, -0.6f * down);
        Lean(p, HEAD, 0.4f * down);
        Swing(p, UARM_L, -0.4f * down);
        Spread(p, UARM_L, 0.3f);
        Arms(p, 0, 0.5f * down, 0.1f + 0.6f * down, 0.5f);
        const float ground = kAnkle - p.root[1];
        LegTo(p, 0, 6, ground, -12 * down, 0);
        LegTo(p, 1, -6, ground - 3 * down, 30 * down, -0.2f * down);
    };
    return c;
}

Clip BodyCheck(float travel) {
    Clip c;
    c.keyTime = 20;
    c.keys = 36;
    c.tag = 2;
    c.markA = 7;
    c.markB = 13;
    c.ball = P_LSHOULDER;
    c.contact = P_LSHOULDER;
    c.aim = 0.5f;
    c.pose = [=](Pose& p, float t) {
        const float charge = Ramp(t, 0, 280) * (1 - Ramp(t, 400, 720));
        p.root[2] = travel * Ramp(t, 0, 360);
        p.root[0] = travel * 0.3f * Ramp(t, 0, 360);
        p.root[1] = -5 * charge;
        Twist(p, CHEST, -0.5f * charge);
        p.joint[CHEST][2] += -0.25f * charge;
        Lean(p, CHEST, 0.2f * charge);
        Arms(p, 0.1f, 0.3f, 0.1f, 1.3f * charge + 0.2f);
        LegTo(p, 0, 7, kAnkle - p.root[1] + 5 * Bump(t, 0, 260), 5 * charge);
        LegTo(p, 1, -7, kAnkle - p.root[1], -6 * charge);
    };
    return c;
}

// Reactions that keep the player on his feet.
enum ReactionStyle { X_BALL_HIT, X_HIT_HARD, X_STAGGER, X_STUMBLE, X_HOP, X_SHOVE };

Clip Reaction(ReactionStyle style) {
    Clip c;
    const int keys = style == X_STAGGER || style == X_STUMBLE ? 22 : 16;
    c.keys = keys;
    c.tag = 2;
    c.pose = [=](Pose& p, float t) {
        const float D = keys * 40.0f, u = t / D, hit = Bump(u, 0, 1);
        switch (style) {
        case X_BALL_HIT:
        case X_HIT_HARD: {
            const float k = style == X_HIT_HARD ? 1.6f : 1.0f;
            p.root[2] = -8 * k * Ease(u);
            p.root[1] = -3 * hit;
            Lean(p, CHEST, (style == X_HIT_HARD ? 0.5f : -0.25f) * hit);
            Arms(p, 1.1f * hit, 1.1f * hit, 0.2f, 1.6f * hit);
            LegTo(p, 0, 6, kAnkle - p.root[1] + 5 * Bump(u, 0.1f, 0.5f), 0);
            LegTo(p, 1, -6, kAnkle - p.root[1], 0);
            break;
        }
        case X_STAGGER:
        case X_STUMBLE: {
            const float dir = style == X_STAGGER ? -1.0f : 1.0f;
            p.root[2] = dir * 24 * Ease(u);
            p.root[1] = -4 * hit;
            Lean(p, CHEST, -dir * 0.3f * hit);
            Arms(p, 0.5f * hit, 0.2f * hit, 0.9f * hit, 0.6f);
            LegTo(p, 0, 6, kAnkle - p.root[1] + 7 * Bump(u, 0.05f, 0.4f), 0);
            LegTo(p, 1, -6, kAnkle - p.root[1] + 7 * Bump(u, 0.4f, 0.8f), 0);
            break;
        }
        case X_HOP:
            p.root[2] = 20 * Ease(u);
            p.root[1] = 14 * Bump(u, 0.1f, 0.7f);
            Arms(p, 0.6f * hit, 0.6f * hit, 0.7f * hit, 0.7f);
            LegTo(p, 0, 6, kAnkle - p.root[1] + 16 * Bump(u, 0.1f, 0.7f), -4 * hit);
            LegTo(p, 1, -6, kAnkle - p.root[1] + 10 * Bump(u, 0.1f, 0.7f), 6 * hit);
            break;
        case X_SHOVE:
            p.root[0] = 10 * std::sin(kPi * u);
            p.rootTurn[2] = -0.15f * hit;
            Arms(p, 0.2f, 0.2f, 0.6f * hit, 0.5f);
            Planted(p, 8);
            break;
        }
    };
    return c;
}

// Falls: down on the face (forward) or the back, a moment lying low, up again.
Clip Fall(int forward, float travel) {
    Clip c;
    c.keys = 40;
    c.tag = 2;
    c.pose = [=](Pose& p, float t) {
        const float down = Ramp(t, 0, 420) * (1 - Ramp(t, 1000, 1500));
        p.root[2] = forward * travel * Ramp(t, 0, 500);
        p.rootTurn[0] = forward * 1.48f * down;
        p.root[1] = 5 * down;
        Arms(p, forward * 1.2f * down, forward * 1.0f * down, 0.3f + 0.4f * down, 0.5f);
        Lean(p, HEAD, -0.3f * down * forward);
        LegTo(p, 0, 6, kAnkle - p.root[1] * (1 - down), 0);
        LegTo(p, 1, -6, kAnkle - p.root[1] * (1 - down) + 6 * down, -4 * down);
    };
    return c;
}

// ------------------------------------------------------------------ keepers

Clip KeeperStanceChange(bool down) {
    Clip c;
    c.keys = 12;
    c.pose = [=](Pose& p, float t) {
        const float s = Ramp(t, 0, 440);
        const float d = down ? s : 1 - s;
        p.root[1] = -0.6f - 7.4f * d;
        Lean(p, CHEST, 0.05f + 0.3f * d);
        Lean(p, HEAD, -0.25f * d);
        Arms(p, 0.05f + 0.35f * d, 0.05f + 0.35f * d, 0.12f + 0.58f * d, 0.2f + 0.3f * d);
        Planted(p, 6 + 5 * d);
    };
    return c;
}

// The ball let go from the hands and dropped to the feet.
Clip KeeperRelease() {
    Clip c;
    c.keys = 16;
    c.ball = P_BALL;
    c.pose = [=](Pose& p, float t) {
        const float u = Ramp(t, 0, 360);
        HoldBall(p, -0.3f * u);
        p.root[1] = -3 * Bump(t, 0, 640);
        Planted(p, 7);
        p.ball[1] = Lerp(48, 5.5f, Ramp(t, 200, 520));
        p.ball[2] = Lerp(16, 18, u);
    };
    return c;
}

// Throw (overarm) or roll (underarm) from the hands; point B is the ball at
// the release.
Clip KeeperThrow(bool roll) {
    Clip c;
    c.keyTime = 20;
    c.keys = 40;
    c.markA = 7;  // release at 280 ms
    c.markB = 13;
    c.ball = P_HANDS;
    c.contact = P_HANDS;
    c.pose = [=](Pose& p, float t) {
        const float back = Ramp(t, 0, 180), fwd = Ramp(t, 180, 280), after = Ramp(t, 280, 520);
        const float rest = Ramp(t, 520, 800);
        if (roll) {
            p.root[1] = -14 * Bump(t, 0, 800);
            Lean(p, CHEST, 0.5f * Bump(t, 0, 800));
            const float arm = Lerp(Lerp(0.55f, -0.7f, back), 0.9f, fwd * (1 - rest));
            Swing(p, UARM_L, arm);
            Swing(p, UARM_R, arm);
            Spread(p, UARM_L, -0.12f);
            Spread(p, UARM_R, 0.12f);
            Swing(p, FARM_L, 0.3f * (1 - fwd) + 0.1f);
            Swing(p, FARM_R, 0.3f * (1 - fwd) + 0.1f);
            Planted(p, 8, 14 * Bump(t, 0, 800), -4);
        } else {
            p.root[1] = -3 * Bump(t, 0, 800);
            Lean(p, CHEST, -0.2f * back * (1 - fwd) + 0.25f * fwd * (1 - rest));
            const float arm = Lerp(Lerp(0.55f, 2.8f, back), 2.0f, fwd) * (1 - after) + 0.6f * after * (1 - rest);
            Swing(p, UARM_R, arm);
            Spread(p, UARM_R, 0.15f);
            Swing(p, FARM_R, Lerp(1.05f, 0.4f, back) * (1 - rest) + 0.1f);
            Arms(p, 0.6f * (1 - rest), 0, 0.3f, 0.3f);
            Planted(p, 7, 10 * Bump(t, 0, 800), -6 * Bump(t, 0, 800));
        }
    };
    return c;
}

// The keeper's saves are timed for shots from close in: most shots on goal
// reach him a tenth to a fifth of a second after the kick, and the save
// search only finds a move whose contact comes before the ball is past him.
// A dive meets the ball 100 ms into the move, 25 ms before the body is at
// full stretch, so it reaches a little less far than the stretch; a catch
// in front of him meets it at 160 ms, a parry, the save for a ball beside
// or above him, at 140 ms, and the parries that reach only a ball wide of
// him (to the side at head height, or low) at 160 ms, which is what leaves
// a well-placed shot its chance. The special shots, which charge up over a
// match and come mostly after half-time, are too fast to be caught and
// beat the keepers far more often than the others: with the catch and the
// dive both at 120 ms and at full stretch the plain shots scored too rarely
// against keepers who also step into the balls rolling at their goal, some
// five goals in eight came after half-time, and nine shots on goal in ten
// were saved. The parry that also reaches a ball at his chest stays at
// 140 ms, or it would win the save search over the catch.
constexpr int kSaveKeyTime = 20;
constexpr int kCatchContactMs = 160;
constexpr float kDiveContactMs = 100;
constexpr float kDiveStretchMs = 125;
constexpr float kBlockContactMs = 140;
constexpr float kWideParryContactMs = 160;
// A keeper who has dived is down for the dive and his getting up; both are
// short so that a rebound does not always find him still on the ground.
constexpr int kDiveMs = 640;
constexpr int kRecoveryMs = 480;
constexpr int kParryMs = 600;

// Keys of a save whose contact falls at the fourth key (markA counts in
// twos), whatever the contact time, over lengthMs.
void ContactAtFourthKey(Clip& c, float contactMs, float lengthMs) {
    c.keyTime = contactMs / 4;
    c.keys = int(lengthMs / c.keyTime);
    c.markA = 2;
}

// Catches: the ball met with both hands in front at chest, head or ground
// height, then held.
enum CatchStyle { C_CHEST, C_HIGH, C_LOW };

Clip Catch(CatchStyle style) {
    Clip c;
    c.keyTime = kSaveKeyTime;
    c.keys = 40;
    c.markA = kCatchContactMs / (2 * kSaveKeyTime);
    c.markB = 14;
    c.ball = P_HANDS;
    c.contact = P_HANDS;
    c.pose = [=](Pose& p, float t) {
        const float reach = Ramp(t, 0, kCatchContactMs), hold = Ramp(t, kCatchContactMs + 20, 560);
        switch (style) {
        case C_CHEST:
            p.root[1] = -6 * reach;
            Lean(p, CHEST, 0.2f * reach);
            HoldBall(p, 0.1f * reach * (1 - hold));
            Planted(p, 8);
            break;
        case C_HIGH: {
            const float jump = Bump(t, 60, 560);
            p.root[1] = 12 * jump;
            HoldBall(p, (1.9f * reach) * (1 - hold));
            LegTo(p, 0, 7, kAnkle - p.root[1] + 10 * jump, 0);
            LegTo(p, 1, -7, kAnkle - p.root[1] + 14 * jump, 3 * jump);
            break;
        }
        case C_LOW: {
            // A rolling ball is scooped from the grass: a deep crouch, the
            // chest well over the knees and both arms straight down, so the
            // hands meet a ball on the ground in front of the feet.
            const float scoop = reach * (1 - hold);
            p.root[1] = -21 * reach * (1 - hold * 0.7f);
            Lean(p, CHEST, 1.25f * reach * (1 - hold * 0.6f));
            Lean(p, HEAD, -0.7f * reach);
            HoldBall(p, 0.65f * scoop);
            Swing(p, FARM_L, -0.95f * scoop);
            Swing(p, FARM_R, -0.95f * scoop);
            Planted(p, 9, 6 * reach, -6 * reach);
            break;
        }
        }
    };
    return c;
}

// Dives to a side (or forward): a push off, the body stretched along the
// ground with the hands at the ball, then lying low.
struct DiveParams {
    int side;        // -1 towards -x, +1 towards +x, 0 forward
    float travel;    // root travel sideways (forward for side 0)
    float roll;      // the body's roll at the contact
    float arm;       // arm raise at the contact
    float lift;      // how high the push off carries the body
    float down = 0;  // arms turned down toward the grass at the contact
};

Clip Dive(const DiveParams& d) {
    constexpr float C = kDiveStretchMs;
    Clip c;
    ContactAtFourthKey(c, kDiveContactMs, kDiveMs);
    c.tag = 2;
    c.markB = c.keys / 3;
    c.ball = P_HANDS;
    c.contact = P_HANDS;
    c.pose = [=](Pose& p, float t) {
        const float go = Ramp(t, 0, C), land = Ramp(t, C, C + 280);
        const float sideways = d.side != 0 ? 1.0f : 0.0f;
        p.root[0] = d.side * d.travel * Ramp(t, 0, C + 200);
        p.root[2] = (1 - sideways) * d.travel * Ramp(t, 0, C + 200);
        const float rollNow = Lerp(d.roll * go, 1.45f, land);
        if (d.side != 0) {
            p.rootTurn[2] = -d.side * rollNow;
            p.root[1] = d.lift * Bump(t, 0, C + 260) + 4 * land;
        } else {
            p.rootTurn[0] = rollNow;
            p.root[1] = d.lift * Bump(t, 0, C + 260) + 5 * land;
        }
        const float arm = d.arm * go;
        Swing(p, UARM_L, arm);
        Swing(p, UARM_R, arm);
        // Arms turned down to the ball lift off it as he lands.
        const float down = d.side * d.down * (1 - land);
        Spread(p, UARM_L, (down - 0.1f) * go);
        Spread(p, UARM_R, (down + 0.1f) * go);
        Swing(p, FARM_L, 0.3f);
        Swing(p, FARM_R, 0.3f);
        Lean(p, HEAD, -0.2f * go);
        LegTo(p, 0, 7, kAnkle - p.root[1] * (1 - go), -3 * go);
        LegTo(p, 1, -7, kAnkle - p.root[1] * (1 - go) + 4 * go, -6 * go);
    };
    return c;
}

// Parries: a lunge or jump that meets the ball with the hands, the keeper
// staying on (or landing on) his feet.
struct ParryParams {
    int side;
    float reachX, reachY;  // where the hands go (figure space, at the contact)
    float travel;
    float contactMs = kBlockContactMs;
};

Clip Parry(const ParryParams& q) {
    const float contactMs = q.contactMs;
    Clip c;
    ContactAtFourthKey(c, contactMs, kParryMs);
    c.tag = 2;
    c.markB = c.keys / 3;
    c.ball = P_HANDS;
    c.contact = P_HANDS;
    c.pose = [=](Pose& p, float t) {
        const float go = Ramp(t, 0, contactMs) * (1 - Ramp(t, kParryMs / 2, kParryMs));
        p.root[0] = q.side * q.travel * Ramp(t, 0, contactMs + 140);
        const float lift = std::max(0.0f, q.reachY - 80);
        const float low = std::max(0.0f, 40 - q.reachY);
        p.root[1] = (lift * 0.8f - low * 0.5f) * go - 3 * Bump(t, 0, 100);
        p.rootTurn[2] = -q.side * 0.35f * go;
        // Arms towards the hands' point: raised by its height, out by its side.
        const float raise = std::atan2(q.reachY - 60, 25.0f) + kPi / 2;
        Swing(p, UARM_L, raise * go);
        Swing(p, UARM_R, raise * go);
        Spread(p, UARM_L, q.side * 0.3f * go - 0.1f * go);
        Spread(p, UARM_R, q.side * 0.3f * go + 0.1f * go);
        Swing(p, FARM_L, 0.2f);
        Swing(p, FARM_R, 0.2f);
        Lean(p, CHEST, 0.3f * go * (low > 0 ? 1.0f : 0.0f));
        const float ground = kAnkle - p.root[1];
        LegTo(p, 0, 7 + (q.side > 0 ? 6 * go : 0), ground + (lift > 0 ? 10 * go : 0), 0);
        LegTo(p, 1, -7 - (q.side < 0 ? 6 * go : 0), ground + (lift > 0 ? 10 * go : 0), 0);
    };
    return c;
}

// Getting up from lying after a dive.
Clip Recovery(int side) {
    Clip c;
    c.keyTime = kSaveKeyTime;
    c.keys = kRecoveryMs / kSaveKeyTime;
    c.markA = c.keys / 8;  // queued after a save's contact: its own marks lie inside it
    c.markB = c.keys * 3 / 8;
    c.ball = P_HANDS;
    c.pose = [=](Pose& p, float t) {
        const float up = Ramp(t, kRecoveryMs / 8, kRecoveryMs * 9 / 10);
        if (side != 0) {
            p.rootTurn[2] = -side * 1.45f * (1 - up);
            p.root[1] = 4 * (1 - up);
        } else {
            p.rootTurn[0] = 1.45f * (1 - up);
            p.root[1] = 5 * (1 - up);
        }
        HoldBall(p, 0.6f * (1 - up));
        LegTo(p, 0, 7, kAnkle - p.root[1] * up, -3 * (1 - up));
        LegTo(p, 1, -7, kAnkle - p.root[1] * up + 4 * (1 - up), -6 * (1 - up));
    };
    return c;
}

// ------------------------------------------------------------------ gestures

// clang-format off
enum GestureStyle {
    G_FIST, G_CLAP, G_ARMS_UP, G_KNEEL_ARMS, G_AIRPLANE, G_JUMP, G_POINT_SKY, G_EARS,
    G_HANDS_HEAD, G_HEAD_DOWN, G_SQUAT, G_KNEEL, G_KEEPER_PUNCH,
    G_FOOT_ON_BALL, G_SOLE_ROLL, G_STRETCH, G_BOUNCE, G_SPIN_BALL,
};
// clang-format on

Clip Gesture(GestureStyle style) {
    Clip c;
    c.keys = 50;  // 2 s
    c.ball = style == G_BOUNCE || style == G_SPIN_BALL ? P_HANDS : P_BALL;
    c.pose = [=](Pose& p, float t) {
        const float u = t / 2000, in = Ramp(t, 0, 300) * (1 - Ramp(t, 1700, 2000));
        const float beat = std::sin(2 * kPi * 3 * u);
        switch (style) {
        case G_FIST:
            Arms(p, 0.1f, (2.4f + 0.4f * beat) * in, 0.15f, 0.3f + 1.4f * in);
            Planted(p, 7);
            break;
        case G_CLAP:
            Arms(p, 1.0f * in, 1.0f * in, (-0.35f + 0.3f * std::fabs(beat)) * in, 0.6f * in);
            Planted(p, 6);
            break;
        case G_ARMS_UP:
            p.root[1] = 3 * std::fabs(beat) * in;
            Arms(p, 0, 0, 2.7f * in, 0.2f);
            LegTo(p, 0, 7, kAnkle - p.root[1] + 3 * std::fabs(beat) * in, 0);
            LegTo(p, 1, -7, kAnkle - p.root[1] + 3 * std::fabs(beat) * in, 0);
            break;
        case G_KNEEL_ARMS:
        case G_KNEEL:
        case G_KEEPER_PUNCH: {
            p.root[1] = -22 * in;
            const bool arms = style == G_KNEEL_ARMS;
            Lean(p, CHEST, (arms ? -0.3f : 0.4f) * in);
            if (arms) Arms(p, 0, 0, 2.5f * in, 0.3f);
            else if (style == G_KEEPER_PUNCH) Arms(p, 0.3f, (0.8f + 0.5f * beat) * in, 0.2f, 0.4f);
            else Arms(p, 0.5f * in, 0.5f * in, 0.1f, 0.6f);
            LegTo(p, 0, 7, kAnkle - p.root[1], 12 * in);
            LegTo(p, 1, -7, kAnkle - p.root[1] + 4 * in, -20 * in, 0.9f * in);
            break;
        }
        case G_AIRPLANE:
            p.rootTurn[2] = 0.2f * std::sin(2 * kPi * u) * in;
            Arms(p, 0, 0, 1.5f * in, 0);
            Planted(p, 8);
            break;
        case G_JUMP: {
            const float hop = std::fabs(std::sin(2 * kPi * 2 * u)) * in;
            p.root[1] = 14 * hop;
            Arms(p, 0.2f, 2.6f * in, 0.3f, 1.2f * in);
            LegTo(p, 0, 6, kAnkle - p.root[1] + 14 * hop, -4 * hop);
            LegTo(p, 1, -6, kAnkle - p.root[1] + 14 * hop, -4 * hop);
            break;
        }
        case G_POINT_SKY:
            Arms(p, 2.6f * in, 2.6f * in, 0.2f, 0.1f);
            Lean(p, HEAD, -0.5f * in);
            Planted(p, 7);
            break;
        case G_EARS:
            Arms(p, 0.2f * in, 0.2f * in, 1.6f * in, 2.2f * in);
            Twist(p, CHEST, 0.3f * std::sin(2 * kPi * u) * in);
            Planted(p, 7);
            break;
        case G_HANDS_HEAD:
            Arms(p, 0.9f * in, 0.9f * in, 1.1f * in, 2.3f * in);
            Lean(p, HEAD, 0.3f * in);
            Planted(p, 6);
            break;
        case G_HEAD_DOWN:
            Lean(p, HEAD, 0.5f * in);
            Lean(p, CHEST, 0.15f * in);
            Arms(p, 0, 0, 0.5f * in, 1.2f * in);
            Planted(p, 7);
            break;
        case G_SQUAT:
            p.root[1] = -26 * in;
            Lean(p, CHEST, 0.6f * in);
            Lean(p, HEAD, 0.4f * in);
            Arms(p, 0.9f * in, 0.9f * in, 0.2f, 2.0f * in);
            Planted(p, 9);
            break;
        case G_FOOT_ON_BALL: {
            // The right sole rests on top of the ball.
            p.root[1] = -1;
            Arms(p, 0.1f, 0.1f, 0.25f, 0.3f);
            Lean(p, CHEST, -0.05f * in);
            LegTo(p, 0, 6, kAnkle - p.root[1], 0);
            LegTo(p, 1, -3, Lerp(kAnkle, 13, in) - p.root[1], Lerp(0, 16, in));
            p.ball[0] = -3;
            break;
        }
        case G_SOLE_ROLL: {
            const float roll = 5 * std::sin(2 * kPi * 2 * u) * in;
            p.root[1] = -1;
            Arms(p, 0.1f, 0.1f, 0.2f, 0.3f);
            LegTo(p, 0, 6, kAnkle - p.root[1], 0);
            LegTo(p, 1, -3, Lerp(kAnkle, 13, in) - p.root[1], Lerp(0, 16, in) + roll);
            p.ball[0] = -3;
            p.ball[2] = 18 + roll;
            break;
        }
        case G_STRETCH:
            Arms(p, 0, 0, (1.2f + 1.3f * Bump(u, 0.1f, 0.9f)) * in, 0.1f);
            Twist(p, CHEST, 0.4f * std::sin(2 * kPi * u) * in);
            Planted(p, 8);
            break;
        case G_BOUNCE:
        case G_SPIN_BALL:
            HoldBall(p, style == G_BOUNCE ? -0.3f * std::fabs(beat) * in : 0.1f * beat * in);
            Planted(p, 7);
            break;
        }
    };
    return c;
}

// ------------------------------------------------------------------ the rows

Clip RowClip(int row) {
    const AnimRowInfo info = AnimRowInfoOf(row);
    switch (info.kind) {
    case AnimKind::Stand: return Stand(S_OUTFIELD, row == 0 ? 0.5f : 1.0f);
    case AnimKind::StandTurn: return StandTurn(info.side);
    case AnimKind::Gait: {
        GaitParams g = GaitOf(info.speed);
        // Gaits leave through key maps of 16 half keys, the off-ball jog through
        // one of 20, and a downshift starts the jog as late as key 36.
        if (row == ROW_JOG) g.keys = 40;
        g.holdBall = info.ball != 0;
        if (info.side == -1 || info.side == 1) {
            g.dirX = info.side, g.dirZ = 0, g.crouch = true, g.lift = 5, g.armSwing = 0.1f;
        } else if (info.side == 2) {
            g.dirZ = -1, g.crouch = true, g.lift = 5, g.armSwing = 0.15f;
        } else if (row == 118) {
            g.crouch = true;
        }
        // Leaning variants of the gait sets.
        if (row == 14 || row == 16 || row == 31 || row == 33 || row == 35) g.roll = 0.16f;
        if (row == 15 || row == 17 || row == 32 || row == 34) g.roll = -0.16f;
        Clip c = Gait(g);
        if (row == 35) {
            // Also the wide first-time shot: the right foot meets the ball in
            // its swing at 240 ms.
            c.markA = 3;
            c.markB = 9;
        }
        return c;
    }
    case AnimKind::TurnAround: return TurnAround(info.side, row == 10 || row == 13 || row == 26 ? 300.0f : 220.0f);
    case AnimKind::Brake: return row == 5 ? Brake(260, 14) : Brake(350, 16);
    case AnimKind::Feint: return Feint(info.side, row <= 41 ? 0.0f : row <= 43 ? 120.0f : 180.0f);
    case AnimKind::Kick: {
        KickParams k{K_PASS, 200, info.aim};
        switch (row) {
        case 18: k = {K_SHOT, 200, 0, 7}; break;
        case 46: k = {K_SHOT, 240, 0, 6}; break;
        case 47: k = {K_SHOT, 200, 0, 7, true}; break;
        case 48: k = {K_SHOT, 240, 0, 6, true}; break;
        case 49: k = {K_PASS, 200, 0, 7}; break;
        case 50: k = {K_PASS, 200, 0, 7, true}; break;
        case 51: k = {K_BACKHEEL, 200, kPi, 8}; break;
        case 56: k = {K_BACKHEEL, 200, kPi, 8, true}; break;
        case 52:
        case 53: k = {K_PASS, 200, info.aim, 7}; break;
        case 54:
        case 55: k = {K_PASS, 200, info.aim, 7, true}; break;
        case 57: k = {K_CROSS, 280, 0, 6}; break;
        case 58: k = {K_CROSS, 280, 0, 6, true}; break;
        case 59: k = {K_FAKE, 240, 0, 7}; break;
        case 67: k = {K_LOB, 280, 0, 6, true}; break;
        case 68: k = {K_LOB, 280, 0, 6}; break;
        case 107: k = {K_CHIP, 240, 0, 6}; break;
        case 65: k = {K_CROSS, 240, 0, 9, true}; break;
        case 94: k = {K_BACKHEEL, 200, kPi, 7}; break;
        default: {
            // First-touch passes and first-time shots: quick touches, met at
            // the foot between ground and shin height.
            const bool shot = row >= 90 && row <= 106;
            float height = 7;
            if (row >= 95 && row <= 97) height = 6;
            if (row >= 98 && row <= 100) height = 7;  // row 99 gives the lower height band
            if (row >= 101 && row <= 103) height = 10;
            if (row >= 104 && row <= 106) height = 9;
            if (row >= 90 && row <= 93) height = 8;
            k = {shot ? K_PASS : K_TOUCH, row <= 25 ? 160.0f : 200.0f, info.aim, height};
            break;
        }
        }
        return Kick(k);
    }
    case AnimKind::Reception:
        switch (row) {
        case 64: return Reception(R_SOLE, false);
        case 60: return Reception(R_INSIDE, false);
        case 61: return Reception(R_INSIDE, true);
        case 62: return Reception(R_THIGH, false);
        case 63: return Reception(R_THIGH, true);
        default: return Reception(R_CHEST, false);
        }
    case AnimKind::Header: return Header(row == 8);
    case AnimKind::Tackle:
        if (row == 74) return StandingTackle(26, 40);
        if (row == 77) return StandingTackle(28, 22);
        if (row == 78) return StandingTackle(20, 6);
        return SlideTackle(info.side);
    case AnimKind::BodyCheck: return BodyCheck(row == 86 ? 34.0f : 12.0f);
    case AnimKind::Reaction:
        switch (row) {
        case 71: return Reaction(X_BALL_HIT);
        case 72: return Reaction(X_HIT_HARD);
        case 73: return Reaction(X_STAGGER);
        case 75: return Reaction(X_STUMBLE);
        case 80: return Reaction(X_HOP);
        default: return Reaction(X_SHOVE);
        }
    case AnimKind::Fall: return Fall(row == 85 ? -1 : 1, row == 79 ? 20.0f : 10.0f);
    case AnimKind::KeeperStand: return Stand(row == 109 ? S_KEEPER_HOLD : row == 112 ? S_KEEPER_GOAL : S_KEEPER_READY);
    case AnimKind::KeeperMove: return row == 115 ? KeeperRelease() : KeeperStanceChange(row == 113);
    case AnimKind::Throw: return KeeperThrow(row == 121);
    case AnimKind::Catch: return Catch(row == 136 || row == 137 ? C_LOW : row == 138 || row == 139 ? C_HIGH : C_CHEST);
    case AnimKind::Dive:
        switch (row) {
        // Where the hands meet the ball: the full dives some 60 to the side,
        // the low one down at a ball on the grass (the body flat out, the
        // arms turned down to it) and the high one at mid height, the short
        // one some 40 to the side at the height most shots come in, so that
        // with the near catches they cover the goal mouth; the move's slide
        // reaches on from there.
        case 123:
        case 125:
        case 124:
        case 126: return Dive({info.side, 10, 1.5f, 0.3f, 0, 1.0f});  // full, low
        case 154:
        case 156:
        case 155:
        case 157: return Dive({info.side, 10, 0.9f, 1.6f, 6});  // full, high
        case 129:
        case 131:
        case 130:
        case 132: return Dive({info.side, 0, 1.0f, 0.4f, 6});  // short
        case 127:
        case 128: return Dive({0, 22, 1.3f, 1.5f, 4});  // smother
        default: return Dive({0, 34, 1.0f, 2.0f, 4});   // forward
        }
    case AnimKind::Parry:
        switch (row) {
        case 133:
        case 134: return Parry({info.side, 30, 45, 14, kWideParryContactMs});
        case 142:
        case 143: return Parry({info.side, 35, 30, 18});
        case 2:
        case 3: return Parry({info.side, 30, 16, 16, kWideParryContactMs});
        case 161: return Parry({0, 0, 95, 0});
        default: return Parry({0, 0, 68, 0});  // the ball off the keeper's hands (move 54)
        }
    case AnimKind::Recovery: return Recovery(info.side);
    case AnimKind::Gesture:
        switch (row) {
        case 1: return Gesture(G_FIST);
        case 12: return Gesture(G_CLAP);
        case 66: return Gesture(G_ARMS_UP);
        case 167: return Gesture(G_KNEEL_ARMS);
        case 69: return Gesture(G_AIRPLANE);
        case 144: return Gesture(G_JUMP);
        case 145: return Gesture(G_POINT_SKY);
        case 150: return Gesture(G_EARS);
        case 159: return Gesture(G_HANDS_HEAD);
        case 151: return Gesture(G_HEAD_DOWN);
        case 160: return Gesture(G_SQUAT);
        case 166: return Gesture(G_KNEEL);
        case 165: return Gesture(G_KEEPER_PUNCH);
        case 89: return Gesture(G_FOOT_ON_BALL);
        case 21: return Gesture(G_SOLE_ROLL);
        case 164: return Gesture(G_STRETCH);
        case 163: return Gesture(G_BOUNCE);
        default: return Gesture(G_SPIN_BALL);
        }
    }
    return Stand(S_OUTFIELD);
}

// ------------------------------------------------------------------ writing

M3 JointTurn(const float a[3]) { return Mul(Mul(RotX(a[0]), RotY(a[1])), RotZ(a[2])); }

struct Posed {
    M3 world[kFigureJoints];
    float pivot[kFigureJoints][3];
    float lo[3], hi[3];
};

Posed PoseFigure(const Pose& p) {
    Posed r;
    for (int a = 0; a < 3; ++a) r.lo[a] = 1e9f, r.hi[a] = -1e9f;
    for (int j = 0; j < kFigureJoints; ++j) {
        const FigureJoint& fj = kFigure[j];
        const M3 local = JointTurn(p.joint[j]);
        if (fj.parent < 0) {
            r.world[j] = local;
            for (int a = 0; a < 3; ++a) r.pivot[j][a] = fj.offset[a];
        } else {
            r.world[j] = Mul(local, r.world[fj.parent]);
            Apply(fj.offset, r.world[fj.parent], r.pivot[fj.parent], r.pivot[j]);
        }
        for (int k = 0; k < 8; ++k) {
            const float corner[3] = {(k & 1) ? fj.high[0] : fj.low[0], (k & 2) ? fj.high[1] : fj.low[1],
                                     (k & 4) ? fj.high[2] : fj.low[2]};
            float w[3];
            Apply(corner, r.world[j], r.pivot[j], w);
            for (int a = 0; a < 3; ++a) {
                r.lo[a] = std::min(r.lo[a], w[a]);
                r.hi[a] = std::max(r.hi[a], w[a]);
            }
        }
    }
    return r;
}

void PointOf(const Posed& f, const Pose& p, Part part, float out[3]) {
    auto at = [&](int j, float x, float y, float z) {
        const float v[3] = {x, y, z};
        Apply(v, f.world[j], f.pivot[j], out);
    };
    switch (part) {
    case P_BALL:
        for (int a = 0; a < 3; ++a) out[a] = p.ball[a];
        return;
    case P_HANDS: {
        float l[3], r[3];
        at(FARM_L, 0, -15, 0);
        for (int a = 0; a < 3; ++a) l[a] = out[a];
        at(FARM_R, 0, -15, 0);
        for (int a = 0; a < 3; ++a) r[a] = out[a];
        for (int a = 0; a < 3; ++a) out[a] = (l[a] + r[a]) * 0.5f;
        return;
    }
    case P_RFOOT: at(FOOT_R, 0, 2.0f, 11.0f); return;
    case P_RHEEL: at(FOOT_R, 0, 2.0f, -8.5f); return;
    case P_RSOLE: at(FOOT_R, 0, -7.5f, 4.0f); return;
    case P_RINSIDE: at(FOOT_R, 8.5f, 1.0f, 3.0f); return;
    case P_RTHIGH: at(THIGH_R, 0, -14.0f, 9.5f); return;
    case P_CHEST: at(CHEST, 0, 17.0f, 11.5f); return;
    case P_HEAD: at(HEAD, 0, 7.0f, 11.0f); return;
    case P_LSHOULDER: at(UARM_L, 3.0f, -3.0f, 0); return;
    }
}

// Writes one key: the model frame's transform, every joint's transform in
// model space, the box of all limbs and the reference block.
M3 RootTurn(const Pose& p) { return Mul(Mul(RotX(p.rootTurn[0]), RotZ(p.rootTurn[2])), RotY(p.rootTurn[1])); }

// Lifts a pose whose limbs would reach below the ground (lying, diving,
// sliding) until its lowest corner touches it.
void KeepAboveGround(Pose& p) {
    const Posed f = PoseFigure(p);
    const M3 r = RootTurn(p);
    float low = 1e9f;
    for (int j = 0; j < kFigureJoints; ++j) {
        const FigureJoint& fj = kFigure[j];
        for (int k = 0; k < 8; ++k) {
            const float corner[3] = {(k & 1) ? fj.high[0] : fj.low[0], (k & 2) ? fj.high[1] : fj.low[1],
                                     (k & 4) ? fj.high[2] : fj.low[2]};
            float w[3], placed[3];
            Apply(corner, f.world[j], f.pivot[j], w);
            Apply(w, r, p.root, placed);
            low = std::min(low, placed[1]);
        }
    }
    if (low < 0) p.root[1] -= low;
}

void AddKey(SpaContent& c, const Clip& clip, const Pose& pose, const float ballAt[3]) {
    Pose p = pose;
    for (int a = 0; a < 3; ++a) p.root[a] += clip.step[a];
    const M3 rootRot = RootTurn(p);
    auto put = [&](const M3& r, const float t[3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.Transforms.push_back(r.m[i][j]);
        for (int j = 0; j < 3; ++j) c.Transforms.push_back(t[j]);
    };
    put(rootRot, p.root);
    const Posed f = PoseFigure(p);
    for (int j = 0; j < kFigureJoints; ++j) put(f.world[j], f.pivot[j]);
    for (float v : f.lo) c.Boxes.push_back(v);
    for (float v : f.hi) c.Boxes.push_back(v);
    float ball[3], head[3], a[3], b[3];
    if (ballAt) {
        for (int k = 0; k < 3; ++k) ball[k] = ballAt[k];
    } else {
        PointOf(f, p, clip.ball, ball);
        // The model frame bobs with the stride: the ball stays at its own
        // height above the pitch.
        if (clip.ballOnPitch) ball[1] = 5.5f - p.root[1];
    }
    PointOf(f, p, P_HEAD, head);
    head[1] += 4;
    head[2] -= 11;
    // A: minus the contact heading's direction, turned back by the key's own
    // turn so that the engine's rotation gives it in the body's frame.
    const float dir[3] = {-10 * std::sin(clip.aim), 0, -10 * std::cos(clip.aim)};
    for (int k = 0; k < 3; ++k) a[k] = dir[0] * rootRot.m[k][0] + dir[1] * rootRot.m[k][1] + dir[2] * rootRot.m[k][2];
    PointOf(f, p, clip.contact, b);
    for (const float* v : {ball, head, a, b})
        for (int k = 0; k < 3; ++k) c.Refs.push_back(v[k]);
}

SpaContent MakeClip(const Clip& clip) {
    SpaContent c;
    c.NMatrices = kFigureJoints + 1;
    c.NKeys = clip.keys;
    c.Header.KeyTime = clip.keyTime;
    c.Header.InitKey = 0.0f;
    c.Header.PlayerWeight = 1.0f;
    c.Header.Hierarchical = 0;
    c.Header.Tag = uint32_t(clip.tag);
    int32_t code = 0;
    ObjCodePack(&code, clip.markA, clip.markB);
    c.Header.ObjCode = uint32_t(code);
    // A loop's root moves one key's step between its last key and key 0.
    const bool loop = clip.step[0] != 0 || clip.step[2] != 0;
    c.RootMoves = loop ? 1 : 0;
    float ballAt[3];
    const float* held = nullptr;
    if (clip.ballAtContact) {
        Pose p;
        clip.pose(p, 2.0f * float(clip.markA) * clip.keyTime);
        KeepAboveGround(p);
        PointOf(PoseFigure(p), p, clip.contact, ballAt);
        held = ballAt;
    }
    const float contactTime = 2.0f * float(clip.markA) * clip.keyTime;
    for (int k = 0; k < clip.keys; ++k) {
        Pose p;
        const float t = float(k) * clip.keyTime;
        clip.pose(p, t);
        KeepAboveGround(p);
        float dropped[3];
        const float* at = held;
        if (held && clip.ballDrops && t > contactTime) {
            // Falling from the contact point to the ball's place at his feet
            // over 200 ms, before he may run on: along the ground evenly,
            // downwards faster and faster, as a dropped ball does.
            float feet[3];
            PointOf(PoseFigure(p), p, P_BALL, feet);
            feet[1] = 5.5f - p.root[1];
            const float u = Ramp(t, contactTime, contactTime + 200);
            for (int a = 0; a < 3; ++a) dropped[a] = Lerp(held[a], feet[a], a == 1 ? u * u : u);
            at = dropped;
        }
        AddKey(c, clip, p, at);
    }
    return c;
}

// The strong standing shot leaves a trail behind the kicking foot from the
// back-swing to the follow-through.
void AddKickTrail(SpaContent& c) {
    c.HasTrail = true;
    c.Trail.Start = 120;
    c.Trail.End = 440;
    c.Trail.NStrips = 8;
    c.Trail.Width = 2.5f;
    c.Trail.Red = c.Trail.Green = c.Trail.Blue = 255;
    c.Trail.Point[2] = 6;  // the toe, in the foot's space
    std::snprintf(c.Trail.Joint, sizeof c.Trail.Joint, "%s", kFigure[FOOT_R].name);
    std::snprintf(c.Trail.Texture, sizeof c.Trail.Texture, "_Ttrail.ppm");
}

bool Write(const std::string& root) {
    const std::string models = root + "/data/models";
    if (!MkDataMakeDirs(models + "/anims")) return false;
    std::string list;
    for (int row = 0; row < ANIM_ROWS; ++row) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.spa", row);
        SpaContent clip = MakeClip(RowClip(row));
        if (row == ROW_SHOT_STANDING) AddKickTrail(clip);
        if (!SpaWriteFile(models + "/anims/" + name, clip)) return false;
        list += std::string("anims\\") + name + "\n";
    }
    return AnimFileWrite(models + "/anim.dat", list);
}

MkDataWriter reg("player animations", Write);

}  // namespace
