// The loose ball against bodies and scenery. The ball's path knows only the
// pitch's own faces; once per frame this peeks where the path takes the ball
// and, when a player's body or the stands are in the way, relaunches it as a
// free ball from the point of contact.
#include "BallMote/ballobject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmpitch.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/timer.h"
#include "matchstate/players.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

BallObjectState BallObject;

namespace {

// Every body's pose of the frame before, as the body test read it.
constexpr int32_t kPoseJointsMax = 64;
struct KeptPose {
    float world[16];
    float joints[12 * (kPoseJointsMax + 1)];
    int32_t nJoints = -1;  // -1: none kept
    // The pose's world box, when it has one.
    float lo[3], hi[3];
    bool box = false;
    // The clip row the pose was of, and where the body stood.
    int32_t row = -1;
    float x = 0.0f, z = 0.0f;
};
KeptPose gPoses[NUM_PLAYER_SLOTS];

float gOrientation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void PlayOnSoundSystem(uint32_t scene, uint32_t sound, uint32_t volume) {
    SndPlay(SndScnGetSound(scene, sound), 0, nullptr, volume, 0);
}

// Beyond this box lie the stands; inside it only the path's own faces count.
constexpr float SCENERY_HALF_X = 671.0f;
constexpr float SCENERY_HALF_Z = 483.5f;
// A face whose normal has less than this along the move gives no distance.
constexpr float FACE_EDGE_ON = 0.00016f;
// The ball flies over the players when it is this high before and after its move.
constexpr float OVER_PLAYERS = 200.0f;
// How far beyond the posed body's box the ball's centre may pass and still
// touch a limb: its radius, and a little for the box's rounding.
constexpr float BODY_BOX_MARGIN = BALL_RADIUS + 1.0f;
// No posed figure, lying, diving or reaching, has a limb this far (squared,
// x-z) from where he stands: a body farther from the move is not posed out.
constexpr float BODY_FAR_SQ = 200.0f * 200.0f;
// A standing or running figure's limbs stay within this of where he stands.
constexpr float BODY_STANDING_SQ = 80.0f * 80.0f;
// Normal speeds of a body hit that sound, and ball speeds of its strength.
constexpr float BODY_SOUND_SOFT = 400.0f, BODY_SOUND_LOUD = 800.0f, BODY_SOUND_HARD = 1120.0f;
constexpr float STRENGTH_1 = 800.0f, STRENGTH_2 = 1120.0f;
constexpr uint32_t SOUND_BODY_HARD = 19, SOUND_BODY = 8;
// What a body keeps of the reflected speed, by the struck part (1 limb or
// other, 2 chest, 3 head).
constexpr float kPartFactor[4] = {0.2f, 0.4f, 0.3f, 0.5f};
// What a cushioning body gives back of the speed the ball meets it with, and
// the most of the ball's own speed it leaves him with.
constexpr float kCushionFactor = 0.1f;
constexpr float kCushionSpeed = 0.5f;

bool InPitch(const float* p) { return std::fabs(p[0]) < PITCH_HALF_X && std::fabs(p[2]) < PITCH_HALF_Z; }
bool InsideScenery(const float* p) { return std::fabs(p[0]) < SCENERY_HALF_X && std::fabs(p[2]) < SCENERY_HALF_Z; }
float Dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A free ball from p with velocity v: the ball rests on the ground at the
// lowest, and a ball put there does not go on downwards.
void Relaunch(const float* p, const float* v) {
    float pos[3] = {p[0], p[1], p[2]}, vel[3] = {v[0], v[1], v[2]};
    if (pos[1] <= BALL_RADIUS) {
        pos[1] = BALL_RADIUS;
        if (vel[1] < 0.0f) vel[1] = 0.0f;
    }
    std::memset(&Ball.launch, 0, sizeof Ball.launch);
    Ball.launch.command = LAUNCH_FREE;
    Ball.launch.source = 3;
    for (int k = 0; k < 3; ++k) {
        Ball.launch.freeBall.pos[k] = pos[k];
        Ball.launch.freeBall.vel[k] = vel[k];
    }
    Ball.launch.freeBall.pos[3] = 1.0f;
    Ball.pendingState = 3;
}

// v - 2(v.n)n scaled.
void Reflect(const float* v, const float* n, float scale, float* out) {
    const float vn = Dot3(v, n);
    for (int k = 0; k < 3; ++k) out[k] = (v[k] - 2.0f * vn * n[k]) * scale;
}

// The ball leaves slot's body from point at out, struck at speed.
void BallMetBody(int32_t slot, int32_t part, const float* point, const float* out, float speed) {
    Relaunch(point, out);
    // A ball in flight takes a new path only when something touched it:
    // without this the launch stays queued and the ball flies on through him.
    BallControl.BallContactTouch = 1;
    BallObject.lastDeflector = slot;
    BallObject.lastDeflectorRadiusSq = DEFLECT_CLEAR_SQ;
    BallControl.BallContactSlot = slot;
    BallControl.BallContactPart = part;
    BallControl.BallContactStrength = speed >= STRENGTH_2 ? 2 : (speed >= STRENGTH_1 ? 1 : 0);
}

// A body moves the ball only by its limbs' real motion: struck, it sends the
// ball off no faster than the ball came or the touching limb moves, and in
// his reaction to being struck (his flinch is no kick) no faster than it came.
void KeepToBodySpeed(int32_t slot, const float* came, const float* limbVel, float* out) {
    const float in = std::sqrt(Dot3(came, came));
    float most = std::fmax(in, std::sqrt(Dot3(limbVel, limbVel)));
    if (PlayerFrame.PlayerMatches[slot].state == PS_BALL_HIT) most = in;
    const float speed = std::sqrt(Dot3(out, out));
    if (!(speed > most) || !(speed > 0.0f)) return;
    for (int k = 0; k < 3; ++k) out[k] *= most / speed;
}

constexpr int32_t kClearPasses = 4;

// Puts the ball's centre p out of every body's limbs it reaches into: along
// the way from the limb's nearest point to it, along n when the centre lies
// in the limb, a few passes (one limb's way out can lead into another's), and
// never under the ground.
void ClearOfBodies(float* p, const float* n) {
    for (int32_t pass = 0; pass < kClearPasses; ++pass) {
        bool moved = false;
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            const SceneRecord& r = PlayerBodies[s].Rec;
            if (r.FrameIndex >= NRFrames || !RFrames[r.FrameIndex]) continue;
            const float ox = p[0] - r.X, oz = p[2] - r.Z;
            if (ox * ox + oz * oz > BODY_FAR_SQ) continue;
            float near[3], dist = 0.0f;
            if (!ScenePlayerBallNearest(s, p, near, &dist) || !(dist < BALL_RADIUS - 0.01f)) continue;
            float dir[3] = {n[0], n[1], n[2]};
            if (dist > 1e-3f)
                for (int k = 0; k < 3; ++k) dir[k] = (p[k] - near[k]) / dist;
            // A hair past touching, so that the limb is found clear again.
            for (int k = 0; k < 3; ++k) p[k] = near[k] + dir[k] * (BALL_RADIUS + 0.02f);
            moved = true;
        }
        if (p[1] < BALL_RADIUS) p[1] = BALL_RADIUS;
        if (!moved) break;
    }
}

void SceneryOff() { SceneFrameSetCollide(0, SceneRootIndex); }

// The stands: tests the move from `from` to `to` (velocity `vel` at the end)
// against the scenery collision list.
void SceneryStep(const float* from, const float* to, const float* vel) {
    SceneFrameSetCollide(1, SceneRootIndex);
    const float dir[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float length = std::sqrt(Dot3(dir, dir));
    float ray[16];
    if (!BallRayMatrix(from, dir, ray)) return;
    float tri[16], normals[16];
    int32_t material = -1;
    Visual* object = nullptr;
    if (!CollisionPick(BALL_RADIUS, ray, tri, normals, &material, &object)) return;

    // The struck face in the ray's frame (the move runs along +z from the
    // origin), turned the way its vertex normals point.
    const float e1[3] = {tri[4] - tri[0], tri[5] - tri[1], tri[6] - tri[2]};
    const float e2[3] = {tri[8] - tri[0], tri[9] - tri[1], tri[10] - tri[2]};
    float n[3];
    VectorCross(e1, e2, n);
    const float area = std::sqrt(Dot3(n, n));
    if (!(area > 0.0f)) return;
    for (float& c : n) c /= area;
    float side[3] = {normals[0] + normals[4] + normals[8], normals[1] + normals[5] + normals[9],
                     normals[2] + normals[6] + normals[10]};
    if (Dot3(side, side) == 0.0f) side[0] = side[1] = 0.0f, side[2] = -1.0f;
    if (Dot3(n, side) < 0.0f)
        for (float& c : n) c = -c;
    if (std::fabs(n[2]) < FACE_EDGE_ON) return;
    if (n[2] > 0.0f) return;  // moving away from the face
    // The ball's centre one radius off the face's plane.
    const float t = (BALL_RADIUS + Dot3(n, tri)) / n[2];
    if (!(t >= 0.0f && t <= length)) return;
    if (material < 0 || material >= NUM_PITCH_SURFACES) return;
    float frame[16];
    MatrixInverseRigid(ray, frame);
    const float local[4] = {0.0f, 0.0f, t, 1.0f}, localN[4] = {n[0], n[1], n[2], 0.0f};
    float hit[4], normal[4];
    VectorTransform(local, frame, hit);
    VectorTransform(localN, frame, normal);
    if (InsideScenery(hit)) return;

    SceneCollisionCall(object);
    const PitchSurface& s = PitchSurfaces[material];
    float out[3];
    Reflect(vel, normal, s.bounce, out);
    const float change = 2.0f * std::fabs(Dot3(vel, normal));
    if (change >= s.hitSpeed[1])
        BallObjectSound(3, s.hitSound, change >= s.hitSpeed[2] ? s.hitVolume[2] : s.hitVolume[1]);
    else if (change > s.hitSpeed[0]) BallObjectSound(3, s.hitSound, s.hitVolume[0]);
    Relaunch(hit, out);
    std::memcpy(BallObject.BallSceneryPoint, Ball.launch.freeBall.pos, sizeof BallObject.BallSceneryPoint);
    std::memcpy(BallObject.BallSceneryNormal, normal, sizeof BallObject.BallSceneryNormal);
    BallObject.BallSceneryHit = 1;
}

}  // namespace

BallSoundFn BallObjectSound = PlayOnSoundSystem;

bool BallRayMatrix(const float* from, const float* dir, float* out) {
    const float length = std::sqrt(Dot3(dir, dir));
    if (!(length > 1e-6f) || !std::isfinite(length) || !Finite3(from)) return false;
    const float z[3] = {dir[0] / length, dir[1] / length, dir[2] / length};
    // Any side axis square to the travel will do; up unless the ball moves
    // (nearly) straight up or down.
    const float up[3] = {std::fabs(z[1]) > 0.99f ? 1.0f : 0.0f, std::fabs(z[1]) > 0.99f ? 0.0f : 1.0f, 0.0f};
    float x[3], y[3];
    VectorCross(up, z, x);
    const float lx = std::sqrt(Dot3(x, x));
    for (float& c : x) c /= lx;
    VectorCross(z, x, y);
    const float frame[16] = {x[0], x[1], x[2], 0, y[0],    y[1],    y[2],    0,
                             z[0], z[1], z[2], 0, from[0], from[1], from[2], 1};
    MatrixInverseRigid(frame, out);
    return true;
}

int32_t SceneCollisionCall(Visual* object) {
    if (!object) return 0;
    for (int32_t i = 0; i < NCollFun && i < MAX_COLL_FUN; ++i)
        if (TabColl[i].CollOb == object && TabColl[i].CollFun) {
            TabColl[i].CollFun();
            return 1;
        }
    return 0;
}

void BallDeflectPlayers() {
    // A keeper's throw or drop leaves the thrower out of the test until the
    // ball is clear of him. The player the ball last struck stays in it: the
    // ball leaves him on its reflected way, and comes back into him only
    // when it is turned or he runs it down.
    int32_t thrower = -1;
    if (BallObject.lastDeflector >= 0 && BallObject.lastDeflector < NUM_PLAYER_SLOTS) {
        const SceneRecord& r = PlayerBodies[BallObject.lastDeflector].Rec;
        const float dx = Ball.pos[0] - r.X, dz = Ball.pos[2] - r.Z;
        if (dx * dx + dz * dz > BallObject.lastDeflectorRadiusSq) BallObject.lastDeflector = -1;
        else if (BallObject.lastDeflectorRadiusSq > DEFLECT_CLEAR_SQ) thrower = BallObject.lastDeflector;
    } else {
        BallObject.lastDeflector = -1;
    }

    // A ball lying dead goes nowhere in the frame: only a limb moving onto it
    // meets it.
    const bool still = Ball.state == BALL_STATE_DEAD;
    const float* from = Ball.pos;
    float to[3], toVel[3] = {0, 0, 0};
    if (still) std::memcpy(to, from, sizeof to);
    else if (!BallMoteGetState(FrameSeconds, 0, to, toVel, nullptr, nullptr)) return;
    if (!Finite3(from) || !Finite3(to) || !Finite3(Ball.vel)) return;
    if (from[1] > OVER_PLAYERS && to[1] > OVER_PLAYERS) return;

    // The ball is a sphere swept over the frame's move: the first body it
    // touches on the way, among those whose posed limbs the move comes near
    // (a diving keeper's arm stands far from where he stands). Only the
    // player who takes or plays the ball in this frame is left out.
    int32_t slot = -1, part = 0;
    float first = 2.0f, point[3] = {0, 0, 0}, n[3] = {0, 0, 0}, v[3] = {0, 0, 0}, limbVel[3] = {0, 0, 0};
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (s == thrower || !PlayerFrame.PlayerMatches[s].frameStart) continue;
        const SceneRecord& r = PlayerBodies[s].Rec;
        // A body not (yet) in the scene has nothing to strike.
        if (r.FrameIndex >= NRFrames || !RFrames[r.FrameIndex]) continue;
        const float body[3] = {r.X, 0.0f, r.Z};
        const float nearSq = SegmentDistSq(body, from, to);
        if (!(nearSq < BODY_FAR_SQ)) continue;
        // A pose without a box is reached as a standing figure is. The limbs
        // sweep from their pose of the frame before to this one: the box
        // holds both.
        const KeptPose& kept = gPoses[s];
        float lo[3], hi[3];
        const bool box = ScenePlayerBounds(s, lo, hi);
        if (box && kept.nJoints >= 0 && kept.box)
            for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], kept.lo[k]), hi[k] = std::fmax(hi[k], kept.hi[k]);
        if (box ? !SegmentNearBox(lo, hi, from, to, BODY_BOX_MARGIN) : !(nearSq < BODY_STANDING_SQ)) continue;
        float t = 0.0f, p[3], normal[3], move[3] = {0, 0, 0};
        int32_t inside = 0, arrived = 0;
        LimbPose before;
        before.world = kept.world;
        before.joints = kept.nJoints > 0 ? kept.joints : nullptr;
        before.nJoints = kept.nJoints;
        const int32_t hit = ScenePlayerHitTest(s, from, to, &t, p, normal, kept.nJoints >= 0 ? &before : nullptr, move,
                                               &inside, &arrived);
        if (hit < 1 || hit > 3 || !(t < first)) continue;
        // Only a ball going into him is turned, as they move against each
        // other when it touches him (a bounce or a curve within the frame
        // turns it). A limb that came onto the ball meets it even when the
        // touching point's speed alone (a turning limb's) does not close on
        // the ball, and so does a limb that holds the ball's centre: the ball
        // is put out of it.
        float at[3], vt[3];
        if (still || !BallMoteGetState(t * FrameSeconds, 0, at, vt, nullptr, nullptr) || !Finite3(vt))
            std::memcpy(vt, Ball.vel, sizeof vt);
        // The limb's speed is its real motion: a clip that changed rows in
        // the frame put the limb where the new row's first pose holds it, a
        // jump that is no swing; such a limb moves as his body does.
        float limb[3] = {0, 0, 0};
        if (FrameSeconds > 0.0f && kept.row >= 0 && kept.row != int32_t(r.Row)) {
            limb[0] = (r.X - kept.x) / FrameSeconds;
            limb[2] = (r.Z - kept.z) / FrameSeconds;
        } else if (FrameSeconds > 0.0f && Finite3(move)) {
            for (int k = 0; k < 3; ++k) limb[k] = move[k] / FrameSeconds;
        }
        if (!Finite3(limb)) limb[0] = limb[1] = limb[2] = 0.0f;
        const float rel[3] = {vt[0] - limb[0], vt[1] - limb[1], vt[2] - limb[2]};
        if (!(Dot3(rel, normal) < 0.0f) && !arrived && !inside) continue;
        first = t;
        slot = s;
        part = hit;
        std::memcpy(point, p, sizeof point);
        std::memcpy(n, normal, sizeof n);
        std::memcpy(v, vt, sizeof v);
        std::memcpy(limbVel, limb, sizeof limbVel);
    }
    if (slot < 0) return;
    // A receiver whom the ball meets where his reception meets it takes it
    // there, as a player does a mate's pass that comes onto him.
    if (BControlHooks.TakeAtTouch && BControlHooks.TakeAtTouch(slot, point)) return;
    // A still ball that a player comes onto is his to take where he may take
    // it (a keeper walking to a ball on his line does not knock it in).
    if (still && BControlHooks.TakeOver && BControlHooks.TakeOver(slot)) return;
    // A contact normal that is no direction (zero, not a number) tells no
    // way back: the ball goes on along its path rather than on a path that
    // is not a number.
    const float nl = std::sqrt(Dot3(n, n));
    if (!(nl > 1e-6f) || !std::isfinite(nl)) return;
    for (float& c : n) c /= nl;
    // The ball leaves from outside every body: out of the limb that came
    // onto it, and never pushed out of one limb into another's.
    if (Finite3(point)) ClearOfBodies(point, n);
    // The ball leaves the limb by their speed against each other; met by a
    // limb whose speed does not close on it, it goes on its way, at least as
    // fast off the limb as the limb pushes.
    const float rel[3] = {v[0] - limbVel[0], v[1] - limbVel[1], v[2] - limbVel[2]};
    const float vn = Dot3(rel, n);
    if (!(vn < 0.0f)) {
        const float push = Dot3(limbVel, n), along = Dot3(v, n);
        float out[3];
        for (int k = 0; k < 3; ++k) out[k] = v[k] + (push > along ? push - along : 0.0f) * n[k];
        if (!Finite3(out) || !Finite3(point)) return;
        KeepToBodySpeed(slot, v, limbVel, out);
        BallMetBody(slot, part, point, out, std::sqrt(Dot3(rel, rel)));
        return;
    }

    const float normalSpeed = -vn;
    if (normalSpeed >= BODY_SOUND_LOUD)
        BallObjectSound(3, normalSpeed >= BODY_SOUND_HARD ? SOUND_BODY_HARD : SOUND_BODY, 100);
    else if (normalSpeed >= BODY_SOUND_SOFT) BallObjectSound(3, SOUND_BODY, 50);
    const float speed = std::sqrt(Dot3(rel, rel));
    // His own side's pass he cushions: it gives back little of its speed and
    // drops off him, where it sprang back off a mate running to meet it, up
    // over his keeper and into his own goal.
    const bool cushion = BControlHooks.Cushions && BControlHooks.Cushions(slot);
    float out[3];
    Reflect(rel, n, cushion ? kCushionFactor : kPartFactor[part], out);
    // A limb moving onto the ball pushes it on along the contact's normal;
    // its sideways motion does not drag the ball with it.
    const float push = std::max(0.0f, Dot3(limbVel, n));
    for (int k = 0; k < 3; ++k) out[k] += push * n[k];
    if (cushion) {
        // It leaves him level, and no faster than half its speed as it came,
        // whatever his swinging leg does: a running mate's stride drove a
        // pass into the ground, up over his keeper and into his own goal.
        out[1] = 0.0f;
        const float across = std::sqrt(out[0] * out[0] + out[2] * out[2]);
        const float most = kCushionSpeed * std::sqrt(Dot3(v, v));
        if (across > most && across > 0.0f) out[0] *= most / across, out[2] *= most / across;
    }
    if (!Finite3(out) || !Finite3(point)) return;
    KeepToBodySpeed(slot, v, limbVel, out);
    BallMetBody(slot, part, point, out, speed);
}

void BallCatchConfirm() {
    const int32_t k = BallControl.BallCatchPending;
    BallControl.BallCatchPending = -1;
    if (k < 0 || k >= NUM_PLAYER_SLOTS || BallControl.BallOwner >= 0 || Ball.state >= BALL_STATE_HELD) return;
    const SceneRecord& r = PlayerBodies[k].Rec;
    float to[3], vel[3];
    if (Ball.skipAdvance || !BallMoteGetState(FrameSeconds, 0, to, vel, nullptr, nullptr) || !Finite3(to))
        std::memcpy(to, Ball.pos, sizeof to);
    float t = 0.0f;
    if (Finite3(Ball.pos) && r.FrameIndex < NRFrames && RFrames[r.FrameIndex] &&
        ScenePlayerReachTest(k, Ball.pos, to, BALL_HANDS_REACH, &t) >= 0) {
        const float step[3] = {(to[0] - Ball.pos[0]) * t, (to[1] - Ball.pos[1]) * t, (to[2] - Ball.pos[2]) * t};
        for (int a = 0; a < 3; ++a) Ball.pos[a] += step[a];
        BallControl.BallCatchMoved = std::sqrt(Dot3(step, step));
        BallControl.BallOwner = int8_t(k);
        Ball.pendingState = BALL_STATE_HELD;
        PlayerFrame.ControlMode[k] = CONTROL_OWNER;
        return;
    }
    PlayerFrame.PlayerMatches[k].frameStart = 1;
}

void BallBodyPosesKeep() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        KeptPose& k = gPoses[s];
        const SceneRecord& r = PlayerBodies[s].Rec;
        const bool posed = r.FrameIndex < NRFrames && RFrames[r.FrameIndex];
        k.nJoints = posed ? ScenePlayerPoseCopy(s, k.world, k.joints, kPoseJointsMax) : -1;
        k.box = posed && ScenePlayerBounds(s, k.lo, k.hi);
        k.row = posed ? int32_t(r.Row) : -1;
        k.x = r.X;
        k.z = r.Z;
    }
}

void BallObjectUpdate() {
    BallObject.BallSceneryHit = 0;
    // What the ball struck is told to the players for one frame.
    BallControl.BallContactSlot = -1;
    BallControl.BallContactPart = 0;
    BallControl.BallContactStrength = 0;
    if (BallControl.BallOwner != -1 || Ball.state >= BALL_STATE_HELD) return;

    if (InPitch(Ball.pos)) {
        BallDeflectPlayers();
        // The path is about to change: what it did before says nothing of the stands.
        if (BallControl.BallContactSlot >= 0) return;
    }
    // A ball lying dead meets no stands.
    if (Ball.state == BALL_STATE_DEAD) return;
    const float from[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
    float to[3], vel[3];
    if (!BallMoteGetState(FrameSeconds, 0, to, vel, nullptr, nullptr) || !Finite3(from) || !Finite3(to)) {
        SceneryOff();
        return;
    }
    if (InsideScenery(from) && InsideScenery(to)) {
        SceneryOff();
        return;
    }
    // The path's own ground is not the scenery's: when the ball lands within
    // the frame, the move goes on from just before the landing along its
    // velocity there, so that the ground beyond the boards can be struck.
    float ground = 0.0f;
    if (BallMoteTimeToGround(&ground) && ground < FrameSeconds) {
        const float before = ground - 0.001f > 0.0f ? ground - 0.001f : 0.0f;
        float p[3], v[3];
        if (BallMoteGetState(before, 0, p, v, nullptr, nullptr) && Finite3(p) && Finite3(v)) {
            const float rest = FrameSeconds - before;
            for (int k = 0; k < 3; ++k) {
                to[k] = p[k] + v[k] * rest;
                vel[k] = v[k];
            }
        }
    }
    SceneryStep(from, to, vel);
}

void BControlRotate() {
    float a[3];
    if (Ball.rollFromMove) {
        a[0] = (Ball.pos[2] - Ball.prevPos[2]) * Ball.rollFactor / BALL_RADIUS;
        a[1] = 0.0f;
        a[2] = (Ball.prevPos[0] - Ball.pos[0]) * Ball.rollFactor / BALL_RADIUS;
    } else {
        for (int k = 0; k < 3; ++k) a[k] = FrameSeconds * Ball.spin[k];
    }
    // A turn that is not a number would spoil the orientation for good.
    for (float& c : a) c = std::isfinite(c) ? AngleNormalize(c) : 0.0f;
    float turn[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    MatrixFromEuler(turn, a);
    float* m = BallOrientation();
    float rows[16] = {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0, 0, 0, 0, 1};
    float out[16];
    MatrixMultiply(rows, turn, out);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[4 * r + c] = out[4 * r + c];
}

float* BallOrientation() {
    if (BallFrameIndex >= 0 && BallFrameIndex < NRFrames && RFrames[BallFrameIndex])
        return &RFrames[BallFrameIndex]->Local[0][0];
    return gOrientation;
}

void BallObjectReset() {
    BallObject = BallObjectState{};
    for (KeptPose& k : gPoses) k.nJoints = -1, k.box = false, k.row = -1;
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(gOrientation, identity, sizeof identity);
    BallObjectSound = PlayOnSoundSystem;
    EulerScratchInit();
}
