#include "matchrun/bodycheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "match/match.h"

namespace {

// Row-vector transforms: a point p of limb space lands at p·R + o.
void Compose(const float* jointRows, const float* jointOrigin, const float* world, float* out) {
    // Rows of the joint, then the body's world matrix (4x4, rows, origin in 12-14).
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] =
                jointRows[3 * r] * world[c] + jointRows[3 * r + 1] * world[4 + c] + jointRows[3 * r + 2] * world[8 + c];
    for (int c = 0; c < 3; ++c)
        out[9 + c] =
            jointOrigin[0] * world[c] + jointOrigin[1] * world[4 + c] + jointOrigin[2] * world[8 + c] + world[12 + c];
}

// The inverse of a 3x3 matrix by its cofactors; false when it is singular.
bool Invert3(const float* a, float* out) {
    const double c00 = double(a[4]) * a[8] - double(a[5]) * a[7];
    const double c01 = double(a[5]) * a[6] - double(a[3]) * a[8];
    const double c02 = double(a[3]) * a[7] - double(a[4]) * a[6];
    const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
    if (!(std::fabs(det) > 1e-12)) return false;
    const double k = 1.0 / det;
    out[0] = float(c00 * k);
    out[1] = float((double(a[2]) * a[7] - double(a[1]) * a[8]) * k);
    out[2] = float((double(a[1]) * a[5] - double(a[2]) * a[4]) * k);
    out[3] = float(c01 * k);
    out[4] = float((double(a[0]) * a[8] - double(a[2]) * a[6]) * k);
    out[5] = float((double(a[2]) * a[3] - double(a[0]) * a[5]) * k);
    out[6] = float(c02 * k);
    out[7] = float((double(a[1]) * a[6] - double(a[0]) * a[7]) * k);
    out[8] = float((double(a[0]) * a[4] - double(a[1]) * a[3]) * k);
    return true;
}

// The unit quaternion (w, x, y, z) of a turn given as three unit rows, and
// back: the two use the same order of the rows, so a turn comes back as it
// went in.
void ToQuaternion(const float* r, double* q) {
    const double tr = double(r[0]) + r[4] + r[8];
    if (tr > 0.0) {
        const double s = std::sqrt(tr + 1.0) * 2.0;
        q[0] = 0.25 * s, q[1] = (r[7] - r[5]) / s, q[2] = (r[2] - r[6]) / s, q[3] = (r[3] - r[1]) / s;
    } else if (r[0] > r[4] && r[0] > r[8]) {
        const double s = std::sqrt(1.0 + r[0] - r[4] - r[8]) * 2.0;
        q[0] = (r[7] - r[5]) / s, q[1] = 0.25 * s, q[2] = (r[1] + r[3]) / s, q[3] = (r[2] + r[6]) / s;
    } else if (r[4] > r[8]) {
        const double s = std::sqrt(1.0 + r[4] - r[0] - r[8]) * 2.0;
        q[0] = (r[2] - r[6]) / s, q[1] = (r[1] + r[3]) / s, q[2] = 0.25 * s, q[3] = (r[5] + r[7]) / s;
    } else {
        const double s = std::sqrt(1.0 + r[8] - r[0] - r[4]) * 2.0;
        q[0] = (r[3] - r[1]) / s, q[1] = (r[2] + r[6]) / s, q[2] = (r[5] + r[7]) / s, q[3] = 0.25 * s;
    }
}

void FromQuaternion(const double* q, float* r) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    r[0] = float(1 - 2 * (y * y + z * z)), r[1] = float(2 * (x * y - w * z)), r[2] = float(2 * (x * z + w * y));
    r[3] = float(2 * (x * y + w * z)), r[4] = float(1 - 2 * (x * x + z * z)), r[5] = float(2 * (y * z - w * x));
    r[6] = float(2 * (x * z - w * y)), r[7] = float(2 * (y * z + w * x)), r[8] = float(1 - 2 * (x * x + y * y));
}

}  // namespace

namespace {
// Each row's length in the two poses (a scaled limb keeps its scale), and how
// far from its origin any point of the box lies, as posed anywhere on the
// way: its corner's length scaled by the longest row, and a little more for
// the rounding of the poses between. False when a row has no length (the
// poses give no turn).
bool LimbReach(const CheckLimb& was, const CheckLimb& now, float* wasLength, float* length, float* reach) {
    const CheckLimb* poses[2] = {&was, &now};
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < 3; ++r) {
            const float* row = poses[p]->m + 3 * r;
            const float l = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
            (p == 0 ? wasLength : length)[r] = l;
            if (!(l > 1e-6f)) return false;
        }
    float corner = 0.0f, longest = 0.0f;
    for (int c = 0; c < 3; ++c) {
        const float e = std::max(std::fabs(now.lo[c]), std::fabs(now.hi[c]));
        corner += e * e;
        longest = std::max({longest, wasLength[c], length[c]});
    }
    *reach = std::sqrt(corner) * longest * 1.01f + 1.0f;
    return true;
}
}  // namespace

CheckLimbWay CheckLimbWayOf(const CheckLimb& was, const CheckLimb& now) {
    CheckLimbWay way;
    way.was = &was, way.now = &now;
    float reach = 0.0f;
    if (!LimbReach(was, now, way.wasLength, way.length, &reach)) return way;
    // The turn of the unit rows.
    float unit[2][9];
    const CheckLimb* poses[2] = {&was, &now};
    for (int p = 0; p < 2; ++p)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                unit[p][3 * r + c] = poses[p]->m[3 * r + c] / (p == 0 ? way.wasLength[r] : way.length[r]);
    ToQuaternion(unit[0], way.qa);
    ToQuaternion(unit[1], way.qb);
    // The shorter way round: q and -q are the same turn.
    const double dot = way.qa[0] * way.qb[0] + way.qa[1] * way.qb[1] + way.qa[2] * way.qb[2] + way.qa[3] * way.qb[3];
    if (dot < 0.0)
        for (double& c : way.qb) c = -c;
    way.reach = reach;
    way.turns = true;
    return way;
}

bool CheckLimbAt(const CheckLimbWay& way, float t, CheckLimb* out) {
    if (!way.turns) return false;
    double q[4], norm = 0.0;
    for (int k = 0; k < 4; ++k) q[k] = way.qa[k] + (way.qb[k] - way.qa[k]) * t, norm += q[k] * q[k];
    if (!(norm > 1e-12)) return false;
    for (double& c : q) c /= std::sqrt(norm);
    *out = *way.now;
    float rows[9];
    FromQuaternion(q, rows);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out->m[3 * r + c] = rows[3 * r + c] * (way.wasLength[r] + (way.length[r] - way.wasLength[r]) * t);
    for (int c = 0; c < 3; ++c) out->m[9 + c] = way.was->m[9 + c] + (way.now->m[9 + c] - way.was->m[9 + c]) * t;
    return Invert3(out->m, out->inv);
}

bool CheckLimbBetween(const CheckLimb& was, const CheckLimb& now, float t, CheckLimb* out) {
    return CheckLimbAt(CheckLimbWayOf(was, now), t, out);
}

namespace {
// The least distance over t in 0..1 of the point a + b t from the origin.
float LeastDistance(const float* a, const float* b) {
    const float bb = b[0] * b[0] + b[1] * b[1] + b[2] * b[2];
    float t = bb > 0.0f ? -(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / bb : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    const float e[3] = {a[0] + b[0] * t, a[1] + b[1] * t, a[2] + b[2] * t};
    return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}
}  // namespace

namespace {
bool MayMeet(const CheckLimb& was, const CheckLimb& now, float reachOfLimb, const float* from, const float* d,
             float r) {
    const float* o0 = was.m + 9;
    const float* o1 = now.m + 9;
    const float reach = reachOfLimb + r + 1.0f;
    // The centre against the moving origin, then against the origin now (a
    // pose on the way that gives no turn is taken as the pose now).
    const float a[3] = {from[0] - o0[0], from[1] - o0[1], from[2] - o0[2]};
    const float b[3] = {d[0] - (o1[0] - o0[0]), d[1] - (o1[1] - o0[1]), d[2] - (o1[2] - o0[2])};
    const float an[3] = {from[0] - o1[0], from[1] - o1[1], from[2] - o1[2]};
    return LeastDistance(a, b) <= reach || LeastDistance(an, d) <= reach;
}
}  // namespace

bool CheckLimbMayMeet(const CheckLimbWay& way, const float* from, const float* d, float r) {
    if (!way.turns) return true;
    return MayMeet(*way.was, *way.now, way.reach, from, d, r);
}

bool CheckLimbMayMeet(const CheckLimb& was, const CheckLimb& now, const float* from, const float* d, float r) {
    float wasLength[3], length[3], reach = 0.0f;
    if (!LimbReach(was, now, wasLength, length, &reach)) return true;
    return MayMeet(was, now, reach, from, d, r);
}

namespace {
// Each limb's box placed by its joint, as the body is posed now.
int32_t PlaceLimbs(const Visual* v, const SceneFrame* model, const CheckLimbBoxes::Body* body, CheckLimb* out,
                   int32_t max) {
    const float* keys = static_cast<const float*>(v->CurrentJoints);
    const float* world = &model->World[0][0];
    int32_t n = 0;
    for (int32_t j = 0; j < body->joints && n < max; ++j) {
        if (!body->any[j]) continue;
        CheckLimb& limb = out[n];
        std::memcpy(limb.lo, body->lo[j], sizeof limb.lo);
        std::memcpy(limb.hi, body->hi[j], sizeof limb.hi);
        // The key block: the model frame's twelve floats first, then each joint's.
        const float* k = keys + 12 * (j + 1);
        Compose(k, k + 9, world, limb.m);
        if (!Invert3(limb.m, limb.inv)) continue;
        ++n;
    }
    return n;
}

// The boxes of each joint's vertices in its own space, read from the
// model's vertex buffer; false when the buffer cannot be read.
bool ReadLimbBoxes(Visual* v, int32_t joints, bool* any, float (*lo)[3], float (*hi)[3]) {
    D3DEXECUTEBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    if (v->ExecBuffer->Lock(&desc) != D3D_OK) return false;
    D3DEXECUTEDATA data{};
    v->ExecBuffer->GetExecuteData(&data);
    const auto* bytes = static_cast<const uint8_t*>(desc.lpData);
    for (int32_t j = 0; j < joints; ++j) {
        any[j] = false;
        if (!bytes) continue;
        const int32_t first = v->MatrixFirstVertex[j];
        const int32_t end = j + 1 < v->NMatrices ? v->MatrixFirstVertex[j + 1] : int32_t(data.dwVertexCount);
        for (int32_t i = first; i < end && i < int32_t(data.dwVertexCount); ++i) {
            const size_t at = size_t(data.dwVertexOffset) + size_t(i) * sizeof(D3DVERTEX);
            if (at + sizeof(D3DVERTEX) > desc.dwBufferSize) break;
            D3DVERTEX vx;
            std::memcpy(&vx, bytes + at, sizeof vx);
            const float p[3] = {vx.x, vx.y, vx.z};
            for (int a = 0; a < 3; ++a) {
                lo[j][a] = any[j] ? std::min(lo[j][a], p[a]) : p[a];
                hi[j][a] = any[j] ? std::max(hi[j][a], p[a]) : p[a];
            }
            any[j] = true;
        }
    }
    v->ExecBuffer->Unlock();
    return true;
}
}  // namespace

int32_t CheckLimbsOf(int32_t slot, CheckLimb* out, int32_t max, CheckLimbBoxes* boxes) {
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS || !out || max <= 0) return 0;
    const SceneRecord& rec = PlayerBodies[slot].Rec;
    if (rec.FrameIndex >= NRFrames || !RFrames[rec.FrameIndex]) return 0;
    const SceneFrame* model = RFrames[rec.FrameIndex]->FirstChild;
    if (!model || !model->FirstVisual) return 0;
    Visual* v = model->FirstVisual;
    if (!v->ExecBuffer || !v->CurrentJoints || !v->MatrixFirstVertex || v->NMatrices <= 0) return 0;
    // The boxes of this model and row, kept or read now.
    CheckLimbBoxes::Body scratch;
    CheckLimbBoxes::Body* body = &scratch;
    const int32_t joints = std::min(v->NMatrices, CheckLimbBoxes::kJoints);
    if (boxes && slot < CheckLimbBoxes::kSlots && v->NMatrices <= CheckLimbBoxes::kJoints) {
        body = &boxes->bodies[slot];
        if (body->visual == v && body->buffer == v->ExecBuffer && body->frameIndex == rec.FrameIndex &&
            body->row == rec.Row && body->joints == joints) {
            return PlaceLimbs(v, model, body, out, max);
        }
        body->visual = nullptr;
    }
    if (!ReadLimbBoxes(v, joints, body->any, body->lo, body->hi)) return 0;
    body->joints = joints;
    if (body != &scratch)
        body->visual = v, body->buffer = v->ExecBuffer, body->frameIndex = rec.FrameIndex, body->row = rec.Row;
    return PlaceLimbs(v, model, body, out, max);
}

bool CheckSphereInLimbs(const CheckLimb* limbs, int32_t n, const float* centre, float r, float* normal) {
    bool found = false;
    float best = r * r;
    for (int32_t l = 0; l < n; ++l) {
        const CheckLimb& limb = limbs[l];
        const float d[3] = {centre[0] - limb.m[9], centre[1] - limb.m[10], centre[2] - limb.m[11]};
        float local[3], near[3];
        for (int c = 0; c < 3; ++c) local[c] = d[0] * limb.inv[c] + d[1] * limb.inv[3 + c] + d[2] * limb.inv[6 + c];
        for (int c = 0; c < 3; ++c) near[c] = std::min(limb.hi[c], std::max(limb.lo[c], local[c]));
        // The nearest point back in the world: the distance is the world's.
        float w[3];
        for (int c = 0; c < 3; ++c)
            w[c] = near[0] * limb.m[c] + near[1] * limb.m[3 + c] + near[2] * limb.m[6 + c] + limb.m[9 + c];
        const float e[3] = {centre[0] - w[0], centre[1] - w[1], centre[2] - w[2]};
        const float dist2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
        if (dist2 > best || (found && dist2 == best)) continue;
        best = dist2;
        found = true;
        const float dist = std::sqrt(dist2);
        for (int c = 0; c < 3; ++c) normal[c] = dist > 1e-6f ? e[c] / dist : 0.0f;
    }
    return found;
}
