// The collision ray pick: the scene geometry that the ball can hit is put
// into a frame whose viewing axis is the ray, each visual's execute buffer is
// picked at the fixed pick point, and the nearest hit's triangle is read back
// out of its buffer with the surface code of its face group.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/convbuild_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"

namespace {

constexpr uint32_t MAX_PICK_RECORDS = 128;
D3DPICKRECORD PickRecords[MAX_PICK_RECORDS];

struct Hit {
    bool Found = false;
    D3DPICKRECORD Record{};
    Visual* Vis = nullptr;
    float W[16];
};

void LoadWorld(const float* w) {
    if (!D3DDevice) return;
    const auto* m = reinterpret_cast<const D3DMATRIX*>(w);
    if (WorldHandleA) D3DDevice->SetMatrix(WorldHandleA, m);
    if (WorldHandleB) D3DDevice->SetMatrix(WorldHandleB, m);
}

// Picks one visual at W; keeps its nearest record when nearer than the best.
void PickOne(Visual* v, const float* W, float* best, Hit& hit) {
    if (!v || !v->ExecBuffer || !D3DDevice || !Viewport3D) return;
    LoadWorld(W);
    if (D3DDevice->Pick(v->ExecBuffer, Viewport3D, 0, &PickRect) != D3D_OK) return;
    uint32_t n = MAX_PICK_RECORDS;
    if (D3DDevice->GetPickRecords(&n, PickRecords) != D3D_OK) return;
    for (uint32_t i = 0; i < n; ++i) {
        float z = std::fabs(PickRecords[i].dvZ);
        if (z < *best) {
            *best = z;
            hit.Found = true;
            hit.Record = PickRecords[i];
            hit.Vis = v;
            std::memcpy(hit.W, W, sizeof hit.W);
        }
    }
}

void BeginPick() {
    if (D3DDevice2) D3DDevice2->BeginScene();
    // The world transform goes through the world handle (a render walk may
    // have loaded its own matrix), view and projection become the identity.
    if (D3DDevice && Viewport3D && TransformExecBuffer)
        D3DDevice->Execute(TransformExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED);
    if (D3DDevice && Viewport3D && IdentityExecBuffer)
        D3DDevice->Execute(IdentityExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED);
    if (D3DDevice2) D3DDevice2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

void EndPick() {
    if (D3DDevice && Viewport3D && TransformExecBuffer)
        D3DDevice->Execute(TransformExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED);
    if (D3DDevice2) {
        D3DDevice2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
        D3DDevice2->EndScene();
    }
}

// Reads the kept hit's triangle into the outputs; false leaves them untouched.
bool Resolve(Hit& hit, float radius, float* outPositions, float* outNormals, int32_t* outSurface, int32_t* outJoint) {
    Visual* v = hit.Vis;
    hit.W[14] -= radius;
    v->ExecBuffer->GetExecuteData(&v->ExecData);
    float pos[16], nrm[16];
    int32_t first = PickTriangle(pos, nrm, &hit.Record, v->ExecBuffer, v->ExecData.dwInstructionOffset);
    if (first < 0) return false;

    int32_t surface = 0;
    if (v->NRuns > 0 && v->RunEnds && v->RunFlags) {
        const uint32_t at = hit.Record.dwOffset + v->ExecData.dwInstructionOffset;
        int32_t g = v->NRuns - 1;
        for (int32_t i = 0; i < v->NRuns; ++i)
            if (uint32_t(v->RunEnds[i]) > at) {
                g = i;
                break;
            }
        surface = v->RunFlags[g];
    }

    int32_t joint = -1;
    if (v->MatrixFirstVertex && v->Matrices)
        for (int32_t j = 0; j < v->NMatrices; ++j)
            if (v->MatrixFirstVertex[j] <= first) joint = j;
    float m[16];
    std::memcpy(m, hit.W, sizeof m);
    if (joint >= 0 && D3DDevice) {
        D3DMATRIX jm;
        if (D3DDevice->GetMatrix(v->Matrices[joint], &jm) == D3D_OK) MatrixMultiply(&jm._11, hit.W, m);
    }
    for (int r = 0; r < 3; ++r) {
        VectorTransform(pos + 4 * r, m, outPositions + 4 * r);
        VectorTransform(nrm + 4 * r, m, outNormals + 4 * r);
    }
    std::memset(outPositions + 12, 0, 4 * sizeof(float));
    std::memset(outNormals + 12, 0, 4 * sizeof(float));
    if (outSurface) *outSurface = surface;
    if (outJoint) *outJoint = joint;
    return true;
}

}  // namespace

int32_t PickTriangle(float* outPositions, float* outNormals, const D3DPICKRECORD* record,
                     IDirect3DExecuteBuffer* buffer, uint32_t base) {
    if (!record || !buffer) return -1;
    D3DEXECUTEBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    // A buffer still in use is retried a bounded number of times; a pick
    // that cannot read its triangle is given up.
    bool locked = false;
    for (int32_t i = 0; i < PICK_LOCK_TRIES && !locked; ++i) locked = buffer->Lock(&desc) == D3D_OK;
    if (!locked) return -1;
    D3DEXECUTEDATA ed{};
    buffer->GetExecuteData(&ed);
    const auto* data = static_cast<const uint8_t*>(desc.lpData);
    const uint64_t at = uint64_t(base) + record->dwOffset;
    int32_t result = -1;
    if (data && at + sizeof(D3DTRIANGLE) <= desc.dwBufferSize) {
        D3DTRIANGLE t;
        std::memcpy(&t, data + at, sizeof t);
        const uint16_t idx[3] = {t.v1, t.v2, t.v3};
        bool ok = true;
        for (uint16_t k : idx)
            if (uint64_t(ed.dwVertexOffset) + (uint64_t(k) + 1) * sizeof(D3DVERTEX) > desc.dwBufferSize) ok = false;
        if (ok) {
            for (int r = 0; r < 3; ++r) {
                D3DVERTEX vx;
                std::memcpy(&vx, data + ed.dwVertexOffset + uint64_t(idx[r]) * sizeof(D3DVERTEX), sizeof vx);
                const float p[4] = {vx.x, vx.y, vx.z, 1.0f};
                const float n[4] = {vx.nx, vx.ny, vx.nz, 0.0f};
                std::memcpy(outPositions + 4 * r, p, sizeof p);
                std::memcpy(outNormals + 4 * r, n, sizeof n);
            }
            std::memset(outPositions + 12, 0, 4 * sizeof(float));
            std::memset(outNormals + 12, 0, 4 * sizeof(float));
            result = t.v1;
        }
    }
    buffer->Unlock();
    return result;
}

int32_t CollisionPick(float radius, const float* rayMatrix, float* outPositions, float* outNormals, int32_t* outSurface,
                      Visual** outVisual) {
    BeginPick();
    float best = 1000.0f;
    Hit hit;
    for (int32_t i = 0; i < NCollide; ++i) {
        Visual* v = CollideVisuals[i];
        if (!v || (v->Flags & VIS_SHARES_JOINTS) || !CollideMatrices[i]) continue;
        float W[16];
        MatrixMultiply(CollideMatrices[i], rayMatrix, W);
        W[14] += radius;
        PickOne(v, W, &best, hit);
    }
    bool found = hit.Found && Resolve(hit, radius, outPositions, outNormals, outSurface, nullptr);
    if (found && outVisual) *outVisual = hit.Vis;
    EndPick();
    return found ? 1 : 0;
}

namespace {

// The box of the vertices [first, end) of a buffer, in their own space.
bool VertexBox(const uint8_t* data, size_t size, uint32_t vertexOffset, int32_t first, int32_t end, float lo[3],
               float hi[3]) {
    bool any = false;
    for (int32_t i = std::max(0, first); i < end; ++i) {
        const uint64_t at = uint64_t(vertexOffset) + uint64_t(i) * sizeof(D3DVERTEX);
        if (at + sizeof(D3DVERTEX) > size) break;
        D3DVERTEX v;
        std::memcpy(&v, data + at, sizeof v);
        const float p[3] = {v.x, v.y, v.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = any ? std::min(lo[a], p[a]) : p[a];
            hi[a] = any ? std::max(hi[a], p[a]) : p[a];
        }
        any = true;
    }
    return any;
}

}  // namespace

namespace {

// Calls part(joint, lo, hi, m) for every limb of a posed body: the box of its
// vertices in its own space and its frame in the world (its joint's transform,
// then the body's); joint is -1 for a visual without joints.
template <class Part>
bool ForEachLimb(Visual* visual, const float* world, Part&& part) {
    if (!visual || !world || !visual->ExecBuffer) return false;
    D3DEXECUTEBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    bool locked = false;
    for (int32_t i = 0; i < PICK_LOCK_TRIES && !locked; ++i) locked = visual->ExecBuffer->Lock(&desc) == D3D_OK;
    if (!locked) return false;
    D3DEXECUTEDATA ed{};
    visual->ExecBuffer->GetExecuteData(&ed);
    const auto* data = static_cast<const uint8_t*>(desc.lpData);
    const int32_t nVertices = int32_t(ed.dwVertexCount);
    // Each joint's vertices run from its first vertex to the next joint's;
    // without joints the whole buffer is one part.
    const bool jointed = visual->MatrixFirstVertex && visual->CurrentJoints && visual->NMatrices > 0;
    const int32_t parts = jointed ? visual->NMatrices : 1;
    const float* block = static_cast<const float*>(visual->CurrentJoints);
    for (int32_t p = 0; data && p < parts; ++p) {
        int32_t first = 0, end = nVertices;
        if (jointed) {
            first = visual->MatrixFirstVertex[p];
            end = p + 1 < visual->NMatrices ? visual->MatrixFirstVertex[p + 1] : nVertices;
        }
        float lo[3], hi[3];
        if (!VertexBox(data, desc.dwBufferSize, ed.dwVertexOffset, first, std::min(end, nVertices), lo, hi)) continue;
        float m[16];
        if (jointed) {
            const float* r = block + 12 * (p + 1);
            const float jm[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, r[9], r[10], r[11], 1};
            MatrixMultiply(jm, world, m);
        } else {
            std::memcpy(m, world, sizeof m);
        }
        part(jointed ? p : -1, lo, hi, m);
    }
    visual->ExecBuffer->Unlock();
    return true;
}

// The farthest a body moves in one frame of play (a sprint is about 10, a
// dive's launch about 20): more is a body put elsewhere. A limb moves as far
// as its pose takes it, a new row's first pose too.
constexpr float kBodyStepMax = 100.0f;

// How far off a limb's way a chord of the ball's way may pass, and the most
// pieces the way is walked in.
constexpr float kChordOff = 0.25f;
constexpr int32_t kPiecesMax = 8;

// The pieces a way from a to b in a limb's frame is walked in, given where
// its middle lies (at): a chord of a piece lies off its arc by about the
// whole's offset over the pieces squared.
int32_t SweepPieces(const float* at, const float* a, const float* b) {
    const float e[3] = {at[0] - (a[0] + b[0]) * 0.5f, at[1] - (a[1] + b[1]) * 0.5f, at[2] - (a[2] + b[2]) * 0.5f};
    const float off = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    return off > kChordOff ? std::min(kPiecesMax, int32_t(std::ceil(std::sqrt(off / kChordOff))) + 1) : 1;
}

// A world point in a limb's frame (the rows of a rigid turn are orthonormal).
void ToLimb(const float* m, const float* p, float* out) {
    const float d[3] = {p[0] - m[12], p[1] - m[13], p[2] - m[14]};
    for (int a = 0; a < 3; ++a) out[a] = d[0] * m[4 * a] + d[1] * m[4 * a + 1] + d[2] * m[4 * a + 2];
}

// A limb's frame a fraction t of the way from its pose a to its pose b: the
// origin along the straight way, the turn's rows weighed and squared up again
// (each row as long as its two poses' rows weigh). False when the two turns
// are too far apart to weigh (half round), so that no pose between is known.
bool LimbBetween(const float* a, const float* b, float t, float* out) {
    float r[3][3], len[3];
    for (int i = 0; i < 3; ++i) {
        float la = 0.0f, lb = 0.0f;
        for (int k = 0; k < 3; ++k) {
            r[i][k] = a[4 * i + k] + (b[4 * i + k] - a[4 * i + k]) * t;
            la += a[4 * i + k] * a[4 * i + k];
            lb += b[4 * i + k] * b[4 * i + k];
        }
        len[i] = std::sqrt(la) + (std::sqrt(lb) - std::sqrt(la)) * t;
    }
    auto unit = [](float* v) {
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        if (!(l > 0.3f)) return false;
        for (int k = 0; k < 3; ++k) v[k] /= l;
        return true;
    };
    if (!unit(r[0])) return false;
    const float d = r[1][0] * r[0][0] + r[1][1] * r[0][1] + r[1][2] * r[0][2];
    for (int k = 0; k < 3; ++k) r[1][k] -= d * r[0][k];
    if (!unit(r[1])) return false;
    // The third row square to both, on the side the weighed one lies.
    float z[3] = {r[0][1] * r[1][2] - r[0][2] * r[1][1], r[0][2] * r[1][0] - r[0][0] * r[1][2],
                  r[0][0] * r[1][1] - r[0][1] * r[1][0]};
    if (z[0] * r[2][0] + z[1] * r[2][1] + z[2] * r[2][2] < 0.0f)
        for (float& c : z) c = -c;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) out[4 * i + k] = (i == 2 ? z[k] : r[i][k]) * len[i];
    for (int i = 0; i < 3; ++i) out[4 * i + 3] = 0.0f;
    for (int k = 0; k < 3; ++k) out[12 + k] = a[12 + k] + (b[12 + k] - a[12 + k]) * t;
    out[15] = 1.0f;
    return true;
}

// Walks the ball's way relative to a limb, from a to b in the limb's frame,
// in pieces: at each piece's end the limb stands at its pose weighed between
// was and m and the ball at its point as far along from `from` to `to` (the
// straight chord where no pose between is known). meet(t0, t1, pa, pb) is
// told each piece, the fractions it spans and its ends; true ends the walk.
template <class Meet>
void WalkPieces(const float* was, const float* m, const float* from, const float* to, const float* a, const float* b,
                int32_t pieces, Meet&& meet) {
    float pa[3] = {a[0], a[1], a[2]};
    for (int32_t i = 0; i < pieces; ++i) {
        const float t0 = float(i) / float(pieces), t1 = float(i + 1) / float(pieces);
        float pb[3] = {b[0], b[1], b[2]};
        if (i + 1 < pieces) {
            float between[16];
            const float q[3] = {from[0] + (to[0] - from[0]) * t1, from[1] + (to[1] - from[1]) * t1,
                                from[2] + (to[2] - from[2]) * t1};
            if (LimbBetween(was, m, t1, between)) ToLimb(between, q, pb);
            else
                for (int k = 0; k < 3; ++k) pb[k] = a[k] + (b[k] - a[k]) * t1;
        }
        if (meet(t0, t1, pa, pb)) return;
        std::memcpy(pa, pb, sizeof pa);
    }
}

// The squared distance from p to the box, and the box's nearest point.
float BoxDistance2(const float* lo, const float* hi, const float* p, float* near) {
    float d2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
        near[a] = std::min(hi[a], std::max(lo[a], p[a]));
        d2 += (p[a] - near[a]) * (p[a] - near[a]);
    }
    return d2;
}

// The first moment in [0, 1] at which a sphere of radius r moving from a to b
// touches the box, or a negative number when it never does. The distance to
// a box along a line is convex: its least value is found by narrowing, and
// the first touch by halving between the entry into the box grown by r and
// that least value.
float SweptBoxTouch(const float* lo, const float* hi, const float* a, const float* b, float r) {
    const float d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float l = lo[k] - r, h = hi[k] + r;
        if (std::fabs(d[k]) < 1e-9f) {
            if (a[k] < l || a[k] > h) return -1.0f;
            continue;
        }
        float e = (l - a[k]) / d[k], x = (h - a[k]) / d[k];
        if (e > x) std::swap(e, x);
        t0 = std::max(t0, e);
        t1 = std::min(t1, x);
        if (!(t0 <= t1)) return -1.0f;
    }
    const float r2 = r * r;
    auto dist2 = [&](float t) {
        const float p[3] = {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t};
        float near[3];
        return BoxDistance2(lo, hi, p, near);
    };
    if (dist2(t0) <= r2) return t0;
    float lo_t = t0, hi_t = t1;
    for (int i = 0; i < 40 && hi_t - lo_t > 1e-5f; ++i) {
        const float m1 = lo_t + (hi_t - lo_t) / 3.0f, m2 = hi_t - (hi_t - lo_t) / 3.0f;
        if (dist2(m1) <= dist2(m2)) hi_t = m2;
        else lo_t = m1;
    }
    float least = 0.5f * (lo_t + hi_t);
    if (dist2(least) > r2) return -1.0f;
    // Clear at t0, touching at least: the last clear moment is the touch.
    float clear = t0;
    for (int i = 0; i < 30 && least - clear > 1e-6f; ++i) {
        const float mid = 0.5f * (clear + least);
        if (dist2(mid) <= r2) least = mid;
        else clear = mid;
    }
    return clear;
}

}  // namespace

int32_t PlayerSphereHit(Visual* visual, const float* world, const float* centre, float radius, float* outPoint,
                        float* outNormal, int32_t* outJoint) {
    if (!centre) return 0;
    float best = radius;
    int32_t found = -2;
    ForEachLimb(visual, world, [&](int32_t joint, const float* lo, const float* hi, const float* m) {
        float local[3], near[3];
        ToLimb(m, centre, local);
        const float dist = std::sqrt(BoxDistance2(lo, hi, local, near));
        if (dist > best || (found >= -1 && dist == best)) return;
        best = dist;
        found = joint;
        float w[4];
        const float p[4] = {near[0], near[1], near[2], 1};
        VectorTransform(p, m, w);
        if (outPoint)
            for (int a = 0; a < 3; ++a) outPoint[a] = w[a];
        if (outNormal) {
            float n[3] = {0, 1, 0};
            if (dist > 1e-6f)
                for (int a = 0; a < 3; ++a) n[a] = (centre[a] - w[a]) / dist;
            for (int a = 0; a < 3; ++a) outNormal[a] = n[a];
        }
    });
    if (found == -2) return 0;
    if (outJoint) *outJoint = found;
    return 1;
}

bool SegmentNearBox(const float* lo, const float* hi, const float* a, const float* b, float margin) {
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float l = lo[k] - margin, h = hi[k] + margin, d = b[k] - a[k];
        if (std::fabs(d) < 1e-9f) {
            if (a[k] < l || a[k] > h) return false;
            continue;
        }
        float e = (l - a[k]) / d, x = (h - a[k]) / d;
        if (e > x) std::swap(e, x);
        t0 = std::max(t0, e);
        t1 = std::min(t1, x);
        if (!(t0 <= t1)) return false;
    }
    return true;
}

int32_t PlayerSweptHit(Visual* visual, const float* world, const float* from, const float* to, float radius,
                       float* outT, float* outPoint, float* outNormal, int32_t* outJoint, const LimbPose* before,
                       float* outLimbMove, int32_t* outInside, int32_t* outArrived) {
    if (!from || !to) return 0;
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(from[a]) || !std::isfinite(to[a])) return 0;
    if (!(radius > 0.0f) || !std::isfinite(radius)) return 0;
    // A pose kept for another model or joint count tells nothing of this one.
    if (before && (!before->world || (visual && before->joints && visual->NMatrices != before->nJoints)))
        before = nullptr;
    // A body put elsewhere (a restart's line-up) did not sweep the way
    // between: its limbs are taken as standing where they are now.
    if (before && world) {
        const float dx = before->world[12] - world[12], dy = before->world[13] - world[13],
                    dz = before->world[14] - world[14];
        if (!(dx * dx + dy * dy + dz * dz <= kBodyStepMax * kBodyStepMax)) before = nullptr;
    }
    // The order in which hits are weighed: a limb's sweep onto the ball where
    // it starts (0 to 1), then the ball's move relative to the limbs (1 to 2).
    float best = 3.0f, bestNormal[3] = {0, 0, 0}, bestPoint[3] = {0, 0, 0}, bestMove[3] = {0, 0, 0};
    int32_t found = -2, inside = 0;
    ForEachLimb(visual, world, [&](int32_t joint, const float* lo, const float* hi, const float* m) {
        // Where the limb stood a frame ago. The frame poses the bodies before
        // the ball moves: each limb first sweeps from its last pose to this
        // one against the ball where the ball starts, however far it moves;
        // then the ball's move is taken relative to the limb as both move.
        float was[16];
        std::memcpy(was, m, sizeof was);
        if (before) {
            if (joint >= 0 && before->joints) {
                const float* r = before->joints + 12 * (joint + 1);
                const float jm[16] = {r[0], r[1], r[2], 0, r[3], r[4],  r[5],  0,
                                      r[6], r[7], r[8], 0, r[9], r[10], r[11], 1};
                MatrixMultiply(jm, before->world, was);
            } else {
                std::memcpy(was, before->world, sizeof was);
            }
            bool finite = true;
            for (float c : was) finite = finite && std::isfinite(c);
            if (!finite) std::memcpy(was, m, sizeof was);
        }
        float t = -1.0f, c[3], way[3] = {0, 0, 0};
        bool arrived = false;
        if (std::memcmp(was, m, sizeof was) != 0) {
            // The limb's sweep: the ball's place in the limb's own space runs
            // straight only while the limb does not turn; how far the sweep's
            // middle lies off the chord tells in how many pieces to walk it,
            // each a chord between poses weighed along the limb's move.
            float a[3], b[3];
            ToLimb(was, from, a);
            ToLimb(m, from, b);
            // A turn of up to half round bends the way off its chord by at
            // most half the chord: a box the chord so grown does not reach
            // is not met (most limbs of a body near the ball).
            const float chord = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                          (b[2] - a[2]) * (b[2] - a[2]));
            int32_t pieces = SegmentNearBox(lo, hi, a, b, radius + 0.5f * chord) ? 1 : 0;
            float mid[16];
            if (pieces && LimbBetween(was, m, 0.5f, mid)) {
                float at[3];
                ToLimb(mid, from, at);
                pieces = SweepPieces(at, a, b);
            }
            WalkPieces(was, m, from, from, a, b, pieces, [&](float t0, float t1, const float* pa, const float* pb) {
                const float u = SweptBoxTouch(lo, hi, pa, pb, radius);
                if (u < 0.0f) return false;
                float at[3], near[3];
                for (int k = 0; k < 3; ++k) at[k] = pa[k] + (pb[k] - pa[k]) * u;
                const float dist = std::sqrt(BoxDistance2(lo, hi, at, near));
                const float off = (at[0] - near[0]) * (pb[0] - pa[0]) + (at[1] - near[1]) * (pb[1] - pa[1]) +
                                  (at[2] - near[2]) * (pb[2] - pa[2]);
                // A limb the ball already touches at the piece's start and
                // that moves off it does not meet it there; a swing that
                // comes back onto it later in the sweep does.
                if (u <= 0.0f && dist > 1e-4f && off >= 0.0f) return false;
                t = t0 + (t1 - t0) * u;
                for (int k = 0; k < 3; ++k) c[k] = at[k], way[k] = pb[k] - pa[k];
                arrived = true;
                return true;
            });
        }
        if (!arrived) {
            // Then the ball's move relative to the limb as both move over
            // the frame, walked in pieces as the limb's sweep is.
            float a[3], b[3];
            ToLimb(was, from, a);
            ToLimb(m, to, b);
            int32_t pieces = 1;
            float mid[16];
            if (std::memcmp(was, m, sizeof was) != 0 && LimbBetween(was, m, 0.5f, mid)) {
                const float half[3] = {(from[0] + to[0]) * 0.5f, (from[1] + to[1]) * 0.5f, (from[2] + to[2]) * 0.5f};
                float at[3];
                ToLimb(mid, half, at);
                pieces = SweepPieces(at, a, b);
            }
            WalkPieces(was, m, from, to, a, b, pieces, [&](float t0, float t1, const float* pa, const float* pb) {
                const float u = SweptBoxTouch(lo, hi, pa, pb, radius);
                if (u < 0.0f) return false;
                t = 1.0f + t0 + (t1 - t0) * u;
                for (int k = 0; k < 3; ++k) c[k] = pa[k] + (pb[k] - pa[k]) * u, way[k] = pb[k] - pa[k];
                return true;
            });
        }
        if (!(t >= 0.0f) || t >= best) return;
        float near[3];
        const float dist = std::sqrt(BoxDistance2(lo, hi, c, near));
        float n[4] = {0, 0, 0, 0};
        const bool within = !(dist > 1e-4f);
        if (within) {
            // A centre inside a limb leaves it by the nearest face.
            int32_t axis = 0;
            float least = c[0] - lo[0];
            for (int k = 0; k < 3; ++k)
                for (const float depth : {c[k] - lo[k], hi[k] - c[k]})
                    if (depth < least) least = depth, axis = k;
            const bool low = c[axis] - lo[axis] <= hi[axis] - c[axis];
            near[axis] = low ? lo[axis] : hi[axis];
            n[axis] = low ? -1.0f : 1.0f;
        } else {
            for (int k = 0; k < 3; ++k) n[k] = (c[k] - near[k]) / dist;
        }
        // A ball already against a limb and moving off it does not meet it
        // on this move; a limb further along may still be met.
        if (!within && !arrived && t <= 1.0f && n[0] * way[0] + n[1] * way[1] + n[2] * way[2] >= 0.0f) return;
        best = t;
        found = joint;
        inside = within ? 1 : 0;
        const float p[4] = {near[0], near[1], near[2], 1};
        float wn[4], wp[4], wq[4];
        VectorTransform(n, m, wn);
        VectorTransform(p, m, wp);
        VectorTransform(p, was, wq);
        for (int k = 0; k < 3; ++k) bestNormal[k] = wn[k], bestPoint[k] = wp[k], bestMove[k] = wp[k] - wq[k];
    });
    if (found == -2) return 0;
    // The moment along the ball's move: a limb that came onto the ball met
    // it where it started.
    if (outT) *outT = best < 1.0f ? 0.0f : best - 1.0f;
    if (outArrived) *outArrived = best < 1.0f ? 1 : 0;
    if (outPoint)
        for (int a = 0; a < 3; ++a) outPoint[a] = bestPoint[a];
    if (outNormal)
        for (int a = 0; a < 3; ++a) outNormal[a] = bestNormal[a];
    if (outLimbMove)
        for (int a = 0; a < 3; ++a) outLimbMove[a] = bestMove[a];
    if (outJoint) *outJoint = found;
    if (outInside) *outInside = inside;
    return 1;
}

int32_t PlayerPick(Visual* visual, const float* world, float radius, const float* rayMatrix, float* outPositions,
                   float* outNormals, int32_t* outSurface, int32_t* outJoint) {
    if (!visual || !world) return 0;
    BeginPick();
    if (visual->CurrentJoints && visual->Matrices && D3DDevice) {
        const float* block = static_cast<const float*>(visual->CurrentJoints);
        for (int32_t j = 1; j <= visual->NMatrices; ++j) {
            const float* r = block + 12 * j;
            D3DMATRIX m{r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, r[9], r[10], r[11], 1};
            if (visual->Matrices[j - 1]) D3DDevice->SetMatrix(visual->Matrices[j - 1], &m);
        }
    }
    float best = 1000.0f;
    Hit hit;
    float W[16];
    MatrixMultiply(world, rayMatrix, W);
    W[14] += radius;
    PickOne(visual, W, &best, hit);
    bool found = hit.Found && Resolve(hit, radius, outPositions, outNormals, outSurface, outJoint);
    EndPick();
    return found ? 1 : 0;
}
