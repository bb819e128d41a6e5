// Small maths of the model library: 3-vectors, 3x3 and 4x4 matrices with
// column vectors (a transformed point is M x p; the 4x4 translation sits in
// elements 3, 7 and 11), quaternions, Euler angles, and the baking of a
// node's separate transform tracks into one matrix track.
// Storage is single precision; intermediates are double.
#pragma once
#include <cstdint>

struct Point3AG {
    float x, y, z;
};

// Read from a file it holds an axis and an angle in radians (w) with
// normalized == 0; normalising turns it into a unit rotation in place.
struct Quaternion3AG {
    float x, y, z, w;
    int32_t normalized;
};
static_assert(sizeof(Point3AG) == 12);
static_assert(sizeof(Quaternion3AG) == 20);

// Track kinds (the transform keywords of a model file).
enum : int32_t {
    AGT_SCALE3D = 4096,
    AGT_ROTATE_EULER_X = 8192,
    AGT_ROTATE_EULER_Y = 8208,
    AGT_ROTATE_EULER_Z = 8224,
    AGT_ROTATE_QUATERNION = 9472,
    AGT_TRANSLATE3D = 12288,
    AGT_VERTEX3D = 16384,
    AGT_FIELD_OF_VIEW = 28672,
    AGT_FLIP = 40960,
    AGT_MATRIX_TRACK = 61440,
};

enum : int32_t { AGT_OK = 0x100, AGT_FAIL = 0x101 };

// One key of a Vertex3D track: the points that change in this frame.
struct Point3KeyAG {
    int32_t changeCount;
    int32_t* indices;
    Point3AG* points;
};

// A track (parameter record). values holds keyCount elements whose type
// depends on kind: Point3AG, float (radians), Quaternion3AG, Point3KeyAG,
// 16 floats (the baked matrix track) or nothing (Flip).
struct TrackAG {
    int32_t kind;
    int32_t keyCount;
    int32_t* frames;
    void* values;
    TrackAG* next;
};

struct QLLMeshAG;

// Fails the program with the C library's assertion report.
void AgAssertFail(const char* expr, const char* file, int line);
#define AGASSERT(cond, text)                                 \
    do {                                                     \
        if (!(cond)) AgAssertFail(text, __FILE__, __LINE__); \
    } while (0)

double Vector3Length(const Point3AG* v);
Point3AG* Vector3Normalize(Point3AG* v);
float* Matrix3X3Identity(float* m);
double Matrix3X3Determinant(const float* m);
int Matrix3X3Invert(float* m);
void Matrix3X3Transpose(float* m);
float* Matrix3X3RotationX(float* m, float angle);
Point3AG* Matrix3X3TransformPoint(const Point3AG* src, const float* m, Point3AG* dest);
float* Matrix3X3Multiply(const float* a, const float* b, float* out);
float* Matrix4X4Multiply(const float* a, const float* b, float* out);
void Matrix3X3Scale(const float* m, Point3AG* out);
float* Matrix4X4Compose(const float* rotation, const Point3AG* translation, const Point3AG* scale, float* out);
Quaternion3AG* QuaternionFromAxisAngle(Quaternion3AG* q);
float* QuaternionToMatrix3X3(const Quaternion3AG* q, float* m);
Quaternion3AG* Matrix3X3ToQuaternion(const float* m, Quaternion3AG* q);
float* ChangeOfBasisMatrix(const Point3AG* x, const Point3AG* y, const Point3AG* z, float* cob);
Point3AG* ChangeOfBasisPoint(const Point3AG* src, const float* cob, Point3AG* dest);
float* ChangeOfBasisMatrix3X3(const float* m, const float* cob, float* out);
float* ChangeOfBasisMatrix4X4(const float* src, const float* cob, float* dest);
Quaternion3AG* EulerToQuaternion(const float* angles, int order, Quaternion3AG* q);
void EulerOrderDecode(int order, int* i, int* j, int* k, int* h, int* n, int* s, int* f);

// Value size of a track kind in bytes, or -1 for a kind that is no track.
int TrackValueSize(int32_t kind);
// Allocates a track and its arrays from the library heap (AGT_OK/AGT_FAIL).
int TrackCreate(TrackAG** out, int32_t kind, int32_t keyCount);
// Frees a track and its arrays (the Vertex3D key arrays too).
void TrackFree(TrackAG* t);
// Bakes the node's Scale3D, Euler, quaternion, Translate3D and Flip tracks
// into one matrix track appended to the node's list; null when none.
TrackAG* TrackBakeMatrices(QLLMeshAG* node);
