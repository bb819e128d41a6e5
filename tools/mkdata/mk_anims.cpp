// The player animations: "anim.dat" with 168 rows and one ".spa" clip per
// row, made on the player figure from a small set of parameterised motions.
// Timings and the motion of each row are a starting point; the match tunes
// them. Every clip carries the figure's joints plus the model's own frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/animfile.h"
#include "engine/conv.h"
#include "mkdata/figure.h"
#include "mkdata/mkdata.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kKeyTime = 40.0f;  // ms between keys
constexpr int kRows = 168;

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

// One pose: the turn of every joint against its parent (x: forward swing is
// negative, y: twist, z: sideways) and the model frame's own place and turn.
struct Pose {
    float joint[kFigureJoints][3]{};
    float root[3]{};      // translation of the model frame
    float rootTurn[3]{};  // x, y (heading), z
};

enum Joint { PELVIS, CHEST, HEAD, UARM_L, FARM_L, UARM_R, FARM_R, THIGH_L, SHIN_L, FOOT_L, THIGH_R, SHIN_R, FOOT_R };

void Swing(Pose& p, int j, float forward) { p.joint[j][0] -= forward; }

enum Motion { STAND, WALK, RUN, SPRINT, TURN, KICK, HEAD_BALL, TACKLE, FALL, DIVE, CATCH, CELEBRATE };

struct Clip {
    Motion motion;
    float durationMs;
    float param;  // speed (units per second), turn angle, dive side
};

float Ease(float t) { return t * t * (3 - 2 * t); }

Pose MakePose(const Clip& clip, float t) {  // t: 0..1 over the clip
    Pose p;
    const float w = 2 * kPi * t;
    const float s = std::sin(w);
    // Arms hang a little away from the body.
    p.joint[UARM_L][2] = 0.12f;
    p.joint[UARM_R][2] = -0.12f;
    auto gait = [&](float legs, float knee, float arms, float elbow, float lean, float bob) {
        Swing(p, THIGH_L, legs * s);
        Swing(p, THIGH_R, -legs * s);
        Swing(p, SHIN_L, -knee * std::max(0.0f, -std::sin(w + 0.6f)));
        Swing(p, SHIN_R, -knee * std::max(0.0f, std::sin(w + 0.6f)));
        Swing(p, UARM_L, -arms * s);
        Swing(p, UARM_R, arms * s);
        Swing(p, FARM_L, elbow);
        Swing(p, FARM_R, elbow);
        Swing(p, CHEST, lean);
        p.root[1] = bob * std::fabs(std::sin(w));
        p.root[2] = clip.param * clip.durationMs * 0.001f * t;
    };
    switch (clip.motion) {
    case STAND:
        Swing(p, CHEST, 0.03f * s);
        Swing(p, HEAD, -0.05f * s);
        break;
    case WALK: gait(0.45f, 0.6f, 0.35f, 0.3f, 0.05f, 1.0f); break;
    case RUN: gait(0.8f, 1.3f, 0.7f, 1.3f, 0.2f, 3.0f); break;
    case SPRINT: gait(1.0f, 1.6f, 0.9f, 1.4f, 0.3f, 4.0f); break;
    case TURN:
        p.rootTurn[1] = clip.param * Ease(t);
        Swing(p, THIGH_L, 0.3f * std::sin(2 * w));
        Swing(p, THIGH_R, -0.3f * std::sin(2 * w));
        break;
    case KICK: {
        // Back-swing, strike at the middle of the clip, follow-through.
        const float k = t < 0.5f ? -1.0f * Ease(t * 2) : -1.0f + 2.4f * Ease((t - 0.5f) * 2);
        Swing(p, THIGH_R, t < 0.5f ? -0.8f * Ease(t * 2) : -0.8f + 2.0f * Ease(std::min(1.0f, (t - 0.5f) * 3)));
        Swing(p, SHIN_R, t < 0.5f ? -1.2f * Ease(t * 2) : -1.2f + 1.2f * Ease(std::min(1.0f, (t - 0.5f) * 3)));
        p.joint[UARM_L][2] += 0.8f * std::fabs(k) * 0.5f;
        p.joint[UARM_R][2] -= 0.8f * std::fabs(k) * 0.5f;
        Swing(p, CHEST, -0.15f * std::sin(kPi * t));
        break;
    }
    case HEAD_BALL: {
        const float jump = std::sin(kPi * t);
        p.root[1] = 18 * jump;
        Swing(p, CHEST, t < 0.5f ? -0.3f * jump : 0.4f * jump);
        Swing(p, HEAD, t < 0.5f ? -0.2f * jump : 0.5f * jump);
        Swing(p, UARM_L, 0.6f * jump);
        Swing(p, UARM_R, 0.6f * jump);
        Swing(p, SHIN_L, -0.8f * jump);
        Swing(p, SHIN_R, -0.8f * jump);
        break;
    }
    case TACKLE: {
        const float down = Ease(std::min(1.0f, t * 3)) * (t > 0.8f ? (1 - t) * 5 : 1.0f);
        p.root[1] = -28 * down;
        p.root[2] = clip.param * clip.durationMs * 0.001f * t;
        Swing(p, PELVIS, -0.9f * down);
        Swing(p, CHEST, 0.5f * down);
        Swing(p, THIGH_R, 1.9f * down);
        Swing(p, THIGH_L, 0.8f * down);
        Swing(p, SHIN_L, -1.4f * down);
        p.joint[UARM_L][2] += 0.9f * down;
        break;
    }
    case FALL: {
        const float f = Ease(std::min(1.0f, t * 2.0f));
        Swing(p, PELVIS, -1.45f * f);
        p.root[1] = -38 * f;
        p.root[2] = -20 * f;
        Swing(p, THIGH_L, 0.3f * f);
        Swing(p, THIGH_R, 0.5f * f);
        Swing(p, UARM_L, 1.2f * f);
        Swing(p, UARM_R, 1.0f * f);
        break;
    }
    case DIVE: {
        const float f = Ease(std::min(1.0f, t * 1.6f));
        const float side = clip.param;  // +1 to the left (+x), -1 to the right
        p.rootTurn[2] = side * 1.35f * f;
        p.root[0] = side * 90 * f;
        p.root[1] = -30 * f + 25 * std::sin(kPi * std::min(1.0f, t * 1.6f));
        p.joint[UARM_L][2] += 2.6f * f;
        p.joint[UARM_R][2] -= 2.6f * f;
        break;
    }
    case CATCH: {
        const float f = std::sin(kPi * t);
        Swing(p, UARM_L, 1.4f * f);
        Swing(p, UARM_R, 1.4f * f);
        Swing(p, FARM_L, 0.9f * f);
        Swing(p, FARM_R, 0.9f * f);
        Swing(p, CHEST, 0.25f * f);
        Swing(p, THIGH_L, 0.4f * f);
        Swing(p, THIGH_R, 0.4f * f);
        Swing(p, SHIN_L, -0.8f * f);
        Swing(p, SHIN_R, -0.8f * f);
        p.root[1] = -6 * f;
        break;
    }
    case CELEBRATE: {
        const float hop = std::fabs(std::sin(2 * w));
        p.root[1] = 10 * hop;
        p.joint[UARM_L][2] += 2.7f + 0.3f * std::sin(4 * w);
        p.joint[UARM_R][2] -= 2.7f + 0.3f * std::sin(4 * w);
        Swing(p, SHIN_L, -0.5f * hop);
        Swing(p, SHIN_R, -0.5f * hop);
        break;
    }
    }
    return p;
}

M3 JointTurn(const float a[3]) { return Mul(Mul(RotX(a[0]), RotY(a[1])), RotZ(a[2])); }

// Writes one key: the model frame's transform, every joint's transform in
// model space, the box of all limbs and the reference block.
void AddKey(SpaContent& c, const Pose& p) {
    const M3 rootRot = Mul(Mul(RotX(p.rootTurn[0]), RotZ(p.rootTurn[2])), RotY(p.rootTurn[1]));
    auto put = [&](const M3& r, const float t[3]) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) c.Transforms.push_back(r.m[i][j]);
        for (int j = 0; j < 3; ++j) c.Transforms.push_back(t[j]);
    };
    put(rootRot, p.root);
    M3 world[kFigureJoints];
    float pivot[kFigureJoints][3];
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (int j = 0; j < kFigureJoints; ++j) {
        const FigureJoint& fj = kFigure[j];
        const M3 local = JointTurn(p.joint[j]);
        if (fj.parent < 0) {
            world[j] = local;
            for (int a = 0; a < 3; ++a) pivot[j][a] = fj.offset[a];
        } else {
            world[j] = Mul(local, world[fj.parent]);
            Apply(fj.offset, world[fj.parent], pivot[fj.parent], pivot[j]);
        }
        put(world[j], pivot[j]);
        for (int k = 0; k < 8; ++k) {
            const float corner[3] = {(k & 1) ? fj.high[0] : fj.low[0], (k & 2) ? fj.high[1] : fj.low[1],
                                     (k & 4) ? fj.high[2] : fj.low[2]};
            float w[3];
            Apply(corner, world[j], pivot[j], w);
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], w[a]);
                hi[a] = std::max(hi[a], w[a]);
            }
        }
    }
    for (float v : lo) c.Boxes.push_back(v);
    for (float v : hi) c.Boxes.push_back(v);
    // Reference block: the right foot twice (vectors 0 and 2) and the head
    // twice (1 and 3), in the model frame's space.
    const float toe[3] = {0, -1, 6}, crown[3] = {0, 10, 0};
    float foot[3], head[3];
    Apply(toe, world[FOOT_R], pivot[FOOT_R], foot);
    Apply(crown, world[HEAD], pivot[HEAD], head);
    for (const float* v : {foot, head, foot, head})
        for (int a = 0; a < 3; ++a) c.Refs.push_back(v[a]);
}

SpaContent MakeClip(const Clip& clip) {
    SpaContent c;
    const int keys = std::max(2, int(clip.durationMs / kKeyTime));
    c.NMatrices = kFigureJoints + 1;
    c.NKeys = keys;
    c.Header.KeyTime = kKeyTime;
    c.Header.InitKey = 0.0f;
    c.Header.PlayerWeight = 1.0f;
    c.Header.Hierarchical = 0;
    const bool moves = clip.motion == WALK || clip.motion == RUN || clip.motion == SPRINT || clip.motion == TURN ||
                       clip.motion == TACKLE || clip.motion == DIVE;
    c.Header.Tag = moves ? 2 : 0;
    int32_t code = 0;
    ObjCodePack(&code, keys / 4, 0);  // contact at the middle of the clip: key 2 x mark
    c.Header.ObjCode = uint32_t(code);
    c.RootMoves = 0;
    for (int k = 0; k < keys; ++k) AddKey(c, MakePose(clip, float(k) / float(keys - (moves ? 0 : 1))));
    return c;
}

// The clip of every row. Rows 48 to 50 stand still (they never move the
// root); the rest cycle through the motions with varied speeds and angles.
Clip RowClip(int row) {
    if (row >= 48 && row <= 50) return {STAND, 1200, 0};
    static const Clip kCycle[] = {
        {STAND, 1200, 0},      {WALK, 960, 75},       {RUN, 640, 250},       {SPRINT, 560, 350},
        {TURN, 480, kPi / 2},  {TURN, 480, -kPi / 2}, {KICK, 800, 0},        {HEAD_BALL, 1000, 0},
        {TACKLE, 1000, 120},   {FALL, 1600, 0},       {DIVE, 1200, 1},       {DIVE, 1200, -1},
        {CATCH, 800, 0},       {CELEBRATE, 1600, 0},  {WALK, 1200, 50},      {RUN, 720, 200},
        {TURN, 400, kPi},      {KICK, 640, 0},
    };
    constexpr int n = int(sizeof kCycle / sizeof kCycle[0]);
    return kCycle[row % n];
}

bool Write(const std::string& root) {
    const std::string models = root + "/data/models";
    if (!MkDataMakeDirs(models + "/anims")) return false;
    std::string list;
    for (int row = 0; row < kRows; ++row) {
        char name[32];
        std::snprintf(name, sizeof name, "p%03d.spa", row);
        if (!SpaWriteFile(models + "/anims/" + name, MakeClip(RowClip(row)))) return false;
        list += std::string("anims\\") + name + "\n";
    }
    return AnimFileWrite(models + "/anim.dat", list);
}

MkDataWriter reg("player animations", Write);

}  // namespace
