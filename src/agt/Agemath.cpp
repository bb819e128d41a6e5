/*
 * Does the vector, matrix and quaternion arithmetic on storage the caller supplies, manages
 * keyframe tracks on the library heap, and merges a node's tracks into one matrix per keyed frame.
 * The merge ties the rest together: runs of three Euler tracks become quaternion tracks, the
 * node's static matrix and translation give the starting pose, and cursors then step through the
 * keyed frames and compose a matrix at each. The functions share no state between calls. A
 * quaternion read as axis and angle has to pass through QuaternionFromAxisAngle before it can
 * become a matrix, and failed argument checks abort the program.
 */
#include "agt/Agemath.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agt/agt.h"

void AgAssertFail(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, file, line);
    // Flushed by hand because abort need not flush open streams, and the message could be lost.
    std::fflush(stderr);
    std::abort();
}

double Vector3Length(const Point3AG* v) {
    AGASSERT(v != nullptr, "v != NULL");
    // Squaring in double keeps large floats from overflowing: 1e30 squared is 1e60, beyond a float
    // but well inside a double.
    double x = v->x, y = v->y, z = v->z;
    return std::sqrt(x * x + y * y + z * z);
}

Point3AG* Vector3Normalize(Point3AG* v) {
    AGASSERT(v != nullptr, "v != NULL");
    double len = Vector3Length(v);
    // A vector this short has no dependable direction, so it becomes exactly zero and the division
    // is avoided. Callers must therefore expect a zero vector as well as a unit one.
    if (len <= 1.1920929e-07) {
        v->x = v->y = v->z = 0.0f;
    } else {
        v->x = float(v->x / len);
        v->y = float(v->y / len);
        v->z = float(v->z / len);
    }
    return v;
}

float* Matrix3X3Identity(float* m) {
    AGASSERT(m != nullptr, "matrix != NULL");
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
    return m;
}

double Matrix3X3Determinant(const float* m) {
    AGASSERT(m != nullptr, "matrix != NULL");
    double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Divides the adjugate by the determinant, in place. For diag(2, 4, 5) the determinant is 40 and
// r[0] is 20, so m[0] becomes 0.5. AGT_OK and AGT_FAIL are both nonzero, so compare the result
// with them instead of testing its truth.
int Matrix3X3Invert(float* m) {
    AGASSERT(m != nullptr, "matrix != NULL");
    double det = Matrix3X3Determinant(m);
    // The limit is absolute, not relative to the matrix's size: a uniform scale of 1e-6 has
    // determinant 1e-18 and is refused. On failure m keeps its old values.
    if (std::fabs(det) < 2.220446049250313e-16) return AGT_FAIL;
    double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
    double r[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                   c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    for (int k = 0; k < 9; ++k) m[k] = float(r[k] / det);
    return AGT_OK;
}

void Matrix3X3Transpose(float* m) {
    AGASSERT(m != nullptr, "matrix != NULL");
    std::swap(m[1], m[3]);
    std::swap(m[2], m[6]);
    std::swap(m[5], m[7]);
}

// The angle is in radians. With column vectors a quarter turn takes (0, 1, 0) to (0, 0, 1).
float* Matrix3X3RotationX(float* m, float angle) {
    Matrix3X3Identity(m);
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    m[4] = float(c);
    m[5] = float(-s);
    m[7] = float(s);
    m[8] = float(c);
    return m;
}

Point3AG* Matrix3X3TransformPoint(const Point3AG* src, const float* m, Point3AG* dest) {
    AGASSERT(src != nullptr, "srcPnt != NULL");
    AGASSERT(m != nullptr, "matrix != NULL");
    AGASSERT(dest != nullptr, "destPnt != NULL");
    // All three coordinates are read before dest is written, so src and dest may be the same
    // point.
    double x = src->x, y = src->y, z = src->z;
    dest->x = float(m[0] * x + m[1] * y + m[2] * z);
    dest->y = float(m[3] * x + m[4] * y + m[5] * z);
    dest->z = float(m[6] * x + m[7] * y + m[8] * z);
    return dest;
}

static void MultiplyN(const float* a, const float* b, float* out, int n) {
    // The product is gathered here first, so out may be the same array as a or b. Sixteen elements
    // limit n to 4. With column vectors the product a x b applies b first, then a.
    double r[16];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0;
            for (int k = 0; k < n; ++k) s += double(a[i * n + k]) * b[k * n + j];
            r[i * n + j] = s;
        }
    for (int i = 0; i < n * n; ++i) out[i] = float(r[i]);
}

float* Matrix3X3Multiply(const float* a, const float* b, float* out) {
    AGASSERT(a != nullptr && b != nullptr && out != nullptr, "matrix != NULL");
    MultiplyN(a, b, out, 3);
    return out;
}

float* Matrix4X4Multiply(const float* a, const float* b, float* out) {
    AGASSERT(a != nullptr && b != nullptr && out != nullptr, "matrix4X4");
    MultiplyN(a, b, out, 4);
    return out;
}

void Matrix3X3Scale(const float* m, Point3AG* out) {
    AGASSERT(m != nullptr, "matrix != NULL");
    AGASSERT(out != nullptr, "destPnt != NULL");
    float* o[3] = {&out->x, &out->y, &out->z};
    // Measures the length of each column (elements c, 3 + c and 6 + c). Lengths carry no sign, so
    // a mirroring matrix still gives positive values.
    for (int c = 0; c < 3; ++c) {
        double x = m[c], y = m[3 + c], z = m[6 + c];
        *o[c] = float(std::sqrt(x * x + y * y + z * z));
    }
}

// Starts from the identity, so a null rotation, translation or scale simply leaves its part
// neutral.
float* Matrix4X4Compose(const float* rotation, const Point3AG* translation, const Point3AG* scale, float* out) {
    AGASSERT(out != nullptr, "matrix4X4");
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    if (rotation)
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out[r * 4 + c] = rotation[r * 3 + c];
    if (translation) {
        out[3] = translation->x;
        out[7] = translation->y;
        out[11] = translation->z;
    }
    if (scale) {
        const float s[3] = {scale->x, scale->y, scale->z};
        // The scale multiplies whole rows, so it acts after the rotation. The loop stops before
        // column 3, which leaves the translation unscaled: a point p ends at S x R x p + t.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) out[r * 4 + c] *= s[r];
    }
    return out;
}

// Converts in place, reading w as the full angle in radians. Axis (0, 0, 2) with w = pi becomes
// about (0, 0, 1, 0). A second call would take the cosine stored in w for an angle, so callers
// test normalized first.
Quaternion3AG* QuaternionFromAxisAngle(Quaternion3AG* q) {
    AGASSERT(q != nullptr, "quaternion != NULL");
    q->normalized = 1;
    Point3AG axis = {q->x, q->y, q->z};
    Vector3Normalize(&axis);
    double half = double(q->w) / 2.0;
    double s = std::sin(half);
    q->w = float(std::cos(half));
    q->x = float(axis.x * s);
    q->y = float(axis.y * s);
    q->z = float(axis.z * s);
    return q;
}

float* QuaternionToMatrix3X3(const Quaternion3AG* q, float* m) {
    AGASSERT(q != nullptr, "quaternion != NULL");
    AGASSERT(q->normalized, "quaternion->normalized");
    AGASSERT(m != nullptr, "matrix != NULL");
    double x = q->x, y = q->y, z = q->z, w = q->w;
    double n = x * x + y * y + z * z + w * w;
    // Dividing by the squared length makes a quaternion that is not quite unit still give a pure
    // rotation. An all-zero one gets k = 0 and so the identity.
    double k = n > 0 ? 2.0 / n : 0.0;
    m[0] = float(1 - k * (y * y + z * z));
    m[1] = float(k * (x * y - w * z));
    m[2] = float(k * (x * z + w * y));
    m[3] = float(k * (x * y + w * z));
    m[4] = float(1 - k * (x * x + z * z));
    m[5] = float(k * (y * z - w * x));
    m[6] = float(k * (x * z - w * y));
    m[7] = float(k * (y * z + w * x));
    m[8] = float(1 - k * (x * x + y * y));
    return m;
}

// Inverse of QuaternionToMatrix3X3 for a rotation whose rows may be scaled. Each row is brought to
// unit length first, and a zero row is divided by 1 and stays zero.
Quaternion3AG* Matrix3X3ToQuaternion(const float* m, Quaternion3AG* q) {
    AGASSERT(m != nullptr, "matrix != NULL");
    AGASSERT(q != nullptr, "quaternion != NULL");
    double n[3][3];
    for (int r = 0; r < 3; ++r) {
        double x = m[r * 3], y = m[r * 3 + 1], z = m[r * 3 + 2];
        double len = std::sqrt(x * x + y * y + z * z);
        if (len == 0) len = 1;
        n[r][0] = x / len;
        n[r][1] = y / len;
        n[r][2] = z / len;
    }
    double a[3][3];
    // The transpose sets the signs of the differences below: a[1][2] - a[2][1] is m[7] - m[5] of
    // the scaled-out matrix, which is positive for a positive turn about x.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = n[j][i];
    double qv[3], w;
    double t = a[0][0] + a[1][1] + a[2][2];
    // With a positive trace w is large enough to divide by. The identity has t = 3, so s = 2, w =
    // 1 and the other parts are 0.
    if (t > 0) {
        double s = std::sqrt(t + 1);
        w = s * 0.5;
        s = 0.5 / s;
        qv[0] = (a[1][2] - a[2][1]) * s;
        qv[1] = (a[2][0] - a[0][2]) * s;
        qv[2] = (a[0][1] - a[1][0]) * s;
    } else {
        // Otherwise the largest diagonal element picks the component to solve first, which keeps
        // the divisor away from zero. A half turn about x, diag(1, -1, -1), has t = -1, picks i =
        // 0 and gives s = 2, qv[0] = 1 and w = 0.
        int i = 0;
        if (a[1][1] > a[0][0]) i = 1;
        if (a[2][2] > a[i][i]) i = 2;
        int j = (i + 1) % 3, k = (j + 1) % 3;
        // Input that is no true rotation could make the sum negative, so it is held at zero to
        // keep the root from giving NaN.
        double s = std::sqrt(std::fmax(0.0, a[i][i] - a[j][j] - a[k][k] + 1));
        qv[i] = s * 0.5;
        s = s > 0 ? 0.5 / s : 0.0;
        w = (a[j][k] - a[k][j]) * s;
        qv[j] = (a[i][j] + a[j][i]) * s;
        qv[k] = (a[i][k] + a[k][i]) * s;
    }
    q->x = float(qv[0]);
    q->y = float(qv[1]);
    q->z = float(qv[2]);
    q->w = float(w);
    q->normalized = 1;
    return q;
}

float* ChangeOfBasisMatrix(const Point3AG* x, const Point3AG* y, const Point3AG* z, float* cob) {
    AGASSERT(x != nullptr, "x != NULL");
    AGASSERT(y != nullptr, "y != NULL");
    AGASSERT(z != nullptr, "z != NULL");
    AGASSERT(cob != nullptr, "cobMatrix != NULL");
    // The basis vectors become rows, so transforming a point by this matrix takes its dot product
    // with each axis in turn.
    const Point3AG* rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r) {
        cob[r * 3] = rows[r]->x;
        cob[r * 3 + 1] = rows[r]->y;
        cob[r * 3 + 2] = rows[r]->z;
    }
    return cob;
}

Point3AG* ChangeOfBasisPoint(const Point3AG* src, const float* cob, Point3AG* dest) {
    AGASSERT(src != nullptr, "srcPnt != NULL");
    AGASSERT(cob != nullptr, "cobMatrix != NULL");
    AGASSERT(dest != nullptr, "destPnt != NULL");
    return Matrix3X3TransformPoint(src, cob, dest);
}

float* ChangeOfBasisMatrix3X3(const float* m, const float* cob, float* out) {
    AGASSERT(m != nullptr, "matrix != NULL");
    AGASSERT(cob != nullptr, "cobMatrix != NULL");
    AGASSERT(out != nullptr, "matrix != NULL");
    float inv[9], tmp[9];
    std::memcpy(inv, cob, sizeof inv);
    Matrix3X3Invert(inv);  // a singular basis goes on with the uninverted copy
    // Forms cob x m x inverse(cob): a point goes back to the old basis, is transformed there and
    // returns to the new one.
    Matrix3X3Multiply(cob, m, tmp);
    Matrix3X3Multiply(tmp, inv, out);
    return out;
}

float* ChangeOfBasisMatrix4X4(const float* src, const float* cob, float* dest) {
    AGASSERT(src != nullptr, "srcTransMatrix != NULL");
    AGASSERT(cob != nullptr, "cobMatrix != NULL");
    AGASSERT(dest != nullptr, "destTransMatrix != NULL");
    float inv[9], b[16], binv[16], tmp[16];
    std::memcpy(inv, cob, sizeof inv);
    Matrix3X3Invert(inv);
    // Neither basis matrix has a translation, so the source's translation is itself turned by cob.
    // A cob that swaps y and z turns a translation of (1, 2, 3) into (1, 3, 2).
    Matrix4X4Compose(cob, nullptr, nullptr, b);
    Matrix4X4Compose(inv, nullptr, nullptr, binv);
    Matrix4X4Multiply(b, src, tmp);
    Matrix4X4Multiply(tmp, binv, dest);
    return dest;
}

// Unpacks an order code from the lowest bit up: one bit each for f, s and n, then two for the
// first axis. Code 0 gives axes 0, 1, 2, and code 4 (n = 1) gives 0, 2, 1. The fourth table
// entries cover an axis value of 3 and the index i + 1 when i is 2.
void EulerOrderDecode(int order, int* i, int* j, int* k, int* h, int* n, int* s, int* f) {
    static const int safe[4] = {0, 1, 2, 0};
    static const int next[4] = {1, 2, 0, 1};
    unsigned o = unsigned(order);
    *f = int(o & 1u);
    o >>= 1;
    *s = int(o & 1u);
    o >>= 1;
    *n = int(o & 1u);
    o >>= 1;
    *i = safe[o & 3u];
    *j = next[*i + *n];
    *k = next[*i + 1 - *n];
    *h = *s ? *k : *i;
}

Quaternion3AG* EulerToQuaternion(const float* angles, int order, Quaternion3AG* q) {
    AGASSERT(angles != nullptr, "v != NULL");
    AGASSERT(q != nullptr, "quaternion != NULL");
    // Every accepted three-track order converts in the first encoding (the
    // data was made that way).
    int code = (order >= 1 && order <= 24) ? 0 : order - 1;
    int i, j, k, h, n, s, f;
    // Code 0 turns about x, then y, then z of fixed axes. Angles of (90 degrees, 0, 0) give x = w
    // = 0.7071 and y = z = 0.
    EulerOrderDecode(code, &i, &j, &k, &h, &n, &s, &f);
    double ex = angles[0], ey = angles[1], ez = angles[2];
    if (f == 1) std::swap(ex, ez);
    // An odd axis order is worked out as an even one with the middle angle negated. The matching
    // component is negated back after the products.
    if (n == 1) ey = -ey;
    double ti = ex * 0.5, tj = ey * 0.5, th = ez * 0.5;
    double ci = std::cos(ti), cj = std::cos(tj), ch = std::cos(th);
    double si = std::sin(ti), sj = std::sin(tj), sh = std::sin(th);
    double cc = ci * ch, cs = ci * sh, sc = si * ch, ss = si * sh;
    double a[3], w;
    // s marks orders whose first and last turns share an axis, which need their own product
    // formulas.
    if (s == 1) {
        a[i] = cj * (cs + sc);
        a[j] = sj * (cc + ss);
        a[k] = sj * (cs - sc);
        w = cj * (cc - ss);
    } else {
        a[i] = cj * sc - sj * cs;
        a[j] = cj * ss + sj * cc;
        a[k] = cj * cs - sj * sc;
        w = cj * cc + sj * ss;
    }
    if (n == 1) a[j] = -a[j];
    q->x = float(a[0]);
    q->y = float(a[1]);
    q->z = float(a[2]);
    q->w = float(w);
    q->normalized = 1;
    return q;
}

// Zero and -1 mean different things: a Flip track is valid but carries no values, while -1 marks a
// kind TrackCreate refuses.
int TrackValueSize(int32_t kind) {
    switch (kind) {
    case AGT_SCALE3D:
    case AGT_TRANSLATE3D:
    case AGT_VERTEX3D: return 12;
    case AGT_ROTATE_EULER_X:
    case AGT_ROTATE_EULER_Y:
    case AGT_ROTATE_EULER_Z:
    case AGT_FIELD_OF_VIEW: return 4;
    case AGT_ROTATE_QUATERNION: return 20;
    case AGT_MATRIX_TRACK: return 64;
    case AGT_FLIP: return 0;
    default: return -1;
    }
}

int TrackCreate(TrackAG** out, int32_t kind, int32_t keyCount) {
    AGASSERT(out != nullptr, "v != NULL");
    *out = nullptr;
    int size = TrackValueSize(kind);
    if (size < 0 || keyCount < 0) return AGT_FAIL;
    // Vertex3D keys are held as change lists in memory.
    if (kind == AGT_VERTEX3D) size = sizeof(Point3KeyAG);
    auto* t = static_cast<TrackAG*>(AgtAlloc(1, sizeof(TrackAG)));
    if (!t) return AGT_FAIL;
    t->kind = kind;
    t->keyCount = keyCount;
    t->frames = static_cast<int32_t*>(AgtAlloc(std::size_t(keyCount), sizeof(int32_t)));
    t->values = size ? AgtAlloc(std::size_t(keyCount), std::size_t(size)) : nullptr;
    // Flip has no value array, so a null values pointer counts as a failed allocation only when
    // size is nonzero.
    if (!t->frames || (size && !t->values)) {
        AgtFree(t->frames);
        AgtFree(t->values);
        AgtFree(t);
        return AGT_FAIL;
    }
    *out = t;
    return AGT_OK;
}

// Frees this one track and does not follow next, so code that frees a list must read next
// beforehand. The Vertex3D index and point arrays go first because only the values array points to
// them.
void TrackFree(TrackAG* t) {
    if (!t) return;
    if (t->kind == AGT_VERTEX3D && t->values) {
        auto* keys = static_cast<Point3KeyAG*>(t->values);
        for (int i = 0; i < t->keyCount; ++i) {
            AgtFree(keys[i].indices);
            AgtFree(keys[i].points);
        }
    }
    AgtFree(t->frames);
    AgtFree(t->values);
    AgtFree(t);
}

namespace {

// Accepts null, so a chain of tests along next stops cleanly at the end of the list.
bool IsEuler(const TrackAG* t) {
    return t && (t->kind == AGT_ROTATE_EULER_X || t->kind == AGT_ROTATE_EULER_Y || t->kind == AGT_ROTATE_EULER_Z);
}

// Answers the row number plus one, or 0 when no row fits: Z, Y, X gives 11, while X, X, Y gives 0.
// All kinds other than X and Y count as Z, so the caller checks with IsEuler first.
int EulerClassify(const TrackAG* a, const TrackAG* b, const TrackAG* c) {
    auto axis = [](const TrackAG* t) {
        return t->kind == AGT_ROTATE_EULER_X ? 0 : t->kind == AGT_ROTATE_EULER_Y ? 1 : 2;
    };
    static const int table[12][3] = {{0, 1, 2}, {0, 1, 0}, {1, 2, 0}, {1, 2, 1}, {2, 0, 1}, {2, 0, 2},
                                     {0, 2, 1}, {0, 2, 0}, {1, 0, 2}, {1, 0, 1}, {2, 1, 0}, {2, 1, 2}};
    int x = axis(a), y = axis(b), z = axis(c);
    for (int i = 0; i < 12; ++i)
        if (table[i][0] == x && table[i][1] == y && table[i][2] == z) return i + 1;
    return 0;
}

// Three Euler tracks become one RotateQuaternion track keyed like the first.
TrackAG* EulerTracksToQuaternion(const TrackAG* a, const TrackAG* b, const TrackAG* c, int code) {
    TrackAG* t = nullptr;
    if (TrackCreate(&t, AGT_ROTATE_QUATERNION, a->keyCount) != AGT_OK) return nullptr;
    const TrackAG* src[3] = {a, b, c};
    auto* q = static_cast<Quaternion3AG*>(t->values);
    // Keys are paired by index, not by frame number, and the frames come from the first track. If
    // a has three keys and b has one, b's single value serves all three; an empty track counts as
    // angle 0.
    for (int i = 0; i < a->keyCount; ++i) {
        t->frames[i] = a->frames[i];
        float ang[3];
        for (int e = 0; e < 3; ++e) {
            const TrackAG* s = src[e];
            // A shorter track holds its last value.
            int idx = i < s->keyCount ? i : s->keyCount - 1;
            ang[e] = idx >= 0 ? static_cast<const float*>(s->values)[idx] : 0.0f;
        }
        EulerToQuaternion(ang, code, &q[i]);
    }
    return t;
}

// Reading position in one track. index is the next unread key and only moves forward, and oneFrame
// says that a key was taken at the frame now being handled. A null track means the node lacks that
// channel.
struct Cursor {
    TrackAG* track = nullptr;
    int index = 0;
    bool oneFrame = false;
};

// Frames must rise strictly within a track, because the cursor waits at its key until exactly that
// frame is visited.
bool NextKeyAt(Cursor& c, int32_t frame) {
    if (!c.track || c.index >= c.track->keyCount || c.track->frames[c.index] != frame) return false;
    return true;
}

}  // namespace

TrackAG* TrackBakeMatrices(QLLMeshAG* node) {
    AGASSERT(node != nullptr, "v != NULL");
    if (!node->tracks) return nullptr;
    if (node->tracks->kind == AGT_FLIP && !node->tracks->next) return nullptr;

    // Working list: the node's tracks with Euler runs replaced by quaternion
    // tracks (made here and freed at the end; the node keeps its own list).
    int n = 0;
    for (TrackAG* t = node->tracks; t; t = t->next) ++n;
    auto** work = static_cast<TrackAG**>(AgtAlloc(std::size_t(n), sizeof(TrackAG*)));
    auto** made = static_cast<TrackAG**>(AgtAlloc(std::size_t(n), sizeof(TrackAG*)));
    if (!work || !made) {
        AgtFree(work);
        AgtFree(made);
        return nullptr;
    }
    int nw = 0, nm = 0;
    bool failed = false;
    for (TrackAG* t = node->tracks; t;) {
        // Only three Euler tracks in a row with a known axis order are merged. Other Euler tracks
        // go into the working list unchanged, where the switch below passes them over.
        if (IsEuler(t) && IsEuler(t->next) && IsEuler(t->next->next) && t->keyCount > 0) {
            int code = EulerClassify(t, t->next, t->next->next);
            if (code != 0) {
                TrackAG* q = EulerTracksToQuaternion(t, t->next, t->next->next, code);
                if (!q) {
                    failed = true;
                    break;
                }
                made[nm++] = q;
                work[nw++] = q;
                t = t->next->next->next;
                continue;
            }
        }
        work[nw++] = t;
        t = t->next;
    }

    // The node's static transform seeds the running pose, so a channel without a key yet
    // contributes its resting value.
    Point3AG scale, trans = {node->translation[0], node->translation[1], node->translation[2]};
    Matrix3X3Scale(node->matrix, &scale);
    Quaternion3AG rot;
    Matrix3X3ToQuaternion(node->matrix, &rot);
    Quaternion3AG axisRot = {0, 0, 0, 1, 1}, backRot = {0, 0, 0, 1, 1};
    Cursor cAxis, cScale, cBack, cRot, cTrans, cFlip;
    // Starting with first above last means that a node without keys never enters the frame loop.
    int32_t first = INT32_MAX, last = INT32_MIN;
    bool wantBack = false;
    for (int w = 0; w < nw; ++w) {
        TrackAG* t = work[w];
        if (t->keyCount > 0) {
            if (t->frames[0] < first) first = t->frames[0];
            if (t->frames[t->keyCount - 1] > last) last = t->frames[t->keyCount - 1];
        }
        switch (t->kind) {
        case AGT_SCALE3D: cScale.track = t; break;
        case AGT_TRANSLATE3D: cTrans.track = t; break;
        case AGT_FLIP: cFlip.track = t; break;
        case AGT_ROTATE_QUATERNION:
            // Only the first quaternion directly followed by a Scale3D track forms an axis pair,
            // and the next unpaired quaternion is its back rotation. The list Q, S, Q, Q, T
            // therefore fills cAxis, cScale, cBack, cRot and cTrans.
            if (w + 1 < nw && work[w + 1]->kind == AGT_SCALE3D && !cAxis.track) {
                cAxis.track = t;
                cScale.track = work[w + 1];
                TrackAG* s = work[w + 1];
                if (s->keyCount > 0) {
                    // The ++w below skips the scale track's own pass through the loop, so its
                    // frame range has to be counted here.
                    if (s->frames[0] < first) first = s->frames[0];
                    if (s->frames[s->keyCount - 1] > last) last = s->frames[s->keyCount - 1];
                }
                ++w;
                wantBack = true;
            } else if (wantBack) {
                cBack.track = t;
                wantBack = false;
            } else {
                cRot.track = t;
            }
            break;
        default: break;
        }
    }

    int cap = 0;
    // Each matrix uses up at least one key, so the sum of all key counts is enough room for the
    // output.
    for (int w = 0; w < nw; ++w) cap += work[w]->keyCount;
    auto* frames = static_cast<int32_t*>(AgtAlloc(std::size_t(cap ? cap : 1), sizeof(int32_t)));
    auto* mats = static_cast<float*>(AgtAlloc(std::size_t(cap ? cap : 1), 16 * sizeof(float)));
    int produced = 0;
    if (!frames || !mats) failed = true;

    Cursor* all[6] = {&cAxis, &cScale, &cBack, &cRot, &cTrans, &cFlip};
    if (!failed && first <= last) {
        // 64 bits let INT64_MAX serve as the "no more keys" value, which is beyond any last frame
        // and so ends the loop.
        int64_t f = first;
        while (f <= last) {
            bool advanced = false;
            for (Cursor* c : all) {
                c->oneFrame = false;
                if (!NextKeyAt(*c, int32_t(f))) continue;
                TrackAG* t = c->track;
                int i = c->index++;
                c->oneFrame = true;
                advanced = true;
                if (c == &cScale || c == &cTrans) {
                    (c == &cScale ? scale : trans) = static_cast<Point3AG*>(t->values)[i];
                } else if (c == &cRot || c == &cAxis || c == &cBack) {
                    auto& q = static_cast<Quaternion3AG*>(t->values)[i];
                    // Converts the key inside the track itself, which may be the node's own. The
                    // flag it sets keeps a later bake from converting the key again.
                    if (!q.normalized) QuaternionFromAxisAngle(&q);
                    (c == &cRot ? rot : c == &cAxis ? axisRot : backRot) = q;
                }
            }
            // A frame can pass without a key taken, since tracks the switch ignores still widen
            // the range. Such a frame yields no matrix.
            if (advanced && produced < cap) {
                if (!rot.normalized) QuaternionFromAxisAngle(&rot);
                float r[9];
                QuaternionToMatrix3X3(&rot, r);
                // Runs after the cursors, so a scale key on the same frame is negated too. Without
                // an axis track the sign carries over: a flip at frame 10 mirrors the frames from
                // there until the next flip or scale key.
                if (cFlip.oneFrame) {
                    scale.x = -scale.x;
                    scale.y = -scale.y;
                    scale.z = -scale.z;
                }
                if (cAxis.track) {
                    float b[9], o[9], p[9];
                    QuaternionToMatrix3X3(&backRot, b);
                    const float s[3] = {scale.x, scale.y, scale.z};
                    for (int row = 0; row < 3; ++row)
                        for (int col = 0; col < 3; ++col) b[row * 3 + col] *= s[row];
                    // Builds axis rotation x scale x back rotation and keeps just the column
                    // lengths, since the composition below takes one factor per axis.
                    QuaternionToMatrix3X3(&axisRot, o);
                    Matrix3X3Multiply(o, b, p);
                    Matrix3X3Scale(p, &scale);
                }
                frames[produced] = int32_t(f);
                Matrix4X4Compose(r, &trans, &scale, mats + 16 * produced);
                ++produced;
            }
            // Jump to the next frame where any cursor has a key.
            int64_t next = INT64_MAX;
            for (Cursor* c : all) {
                if (!c->track || c->index >= c->track->keyCount) continue;
                int64_t k = c->track->frames[c->index];
                if (k > f && k < next) next = k;
            }
            f = next;
        }
    }

    TrackAG* result = nullptr;
    // No matrices or a failed allocation leaves result null and the node's list as it was.
    // Otherwise the node's list holds the new track, so the caller must not free it separately.
    if (!failed && produced > 0 && TrackCreate(&result, AGT_MATRIX_TRACK, produced) == AGT_OK) {
        std::memcpy(result->frames, frames, sizeof(int32_t) * std::size_t(produced));
        std::memcpy(result->values, mats, 64 * std::size_t(produced));
        TrackAG** tail = &node->tracks;
        while (*tail) tail = &(*tail)->next;
        *tail = result;
    }
    // Only the quaternion tracks made here are freed. The other entries of work still belong to
    // the node.
    for (int i = 0; i < nm; ++i) TrackFree(made[i]);
    AgtFree(work);
    AgtFree(made);
    AgtFree(frames);
    AgtFree(mats);
    return result;
}
