// Maths shared by the scene, the animations, the cameras and the match.
//
// Matrices are 16 floats, row-major (entry (r, c) is 4r + c), used with row
// vectors: a point is transformed as v x M, the translation sits in row 3
// (entries 12, 13, 14) and world = local x parent.
//
// Headings, directions and lengths go through look-up tables instead of the
// floating-point library: sine and cosine in tenths of a degree, and the
// arctangent of a ratio in 0..1. Everything is single precision and rounds
// exactly as written here, so that every caller gets the same values.
#pragma once
#include <cstdint>

constexpr float MathPi = 3.1415927410125732f;
constexpr float MathHalfPi = 1.5707963705062866f;
constexpr float MathTwoPi = 6.2831854820251465f;

constexpr int32_t SIN_TABLE_SIZE = 36001;  // index 18000 is the angle 0
constexpr int32_t SIN_TABLE_ZERO = 18000;
constexpr int32_t ATAN_TABLE_SIZE = 16384;           // ratios 0, 1/16383, ..., 1
constexpr float TABLE_STEPS_PER_RADIAN = 572.9578f;  // 1800 / pi

// Tables and angle functions. No table function may run before
// MathTablesInit.
void MathTablesInit();
float TabSin(float angle);
float TabCos(float angle);
float TabAtan2(float p, float q);
float TabHeading(float a, float b);
void TabNormalize2D(float* a, float* b);
float TabLength2D(float a, float b);
void TabNormalize3D(float* v);
float TabLength3D(const float* v);
int32_t ClipToRect(float a, float b, float* x, float* z);
float AngleNormalize(float a);
// Clamps the value into -limit..limit; 1 when it was outside.
int32_t ClampSymmetric(float* value, float limit);

// Matrices and vectors. Every output may be one of the inputs.
void MatrixMultiply(const float* a, const float* b, float* out);
void VectorTransform(const float* v, const float* m, float* out);
void VectorTransformNeg(const float* v, const float* m, float* out);
void VectorCross(const float* a, const float* b, float* out);
void MatrixTranspose(const float* src, float* dst);
void MatrixInverseRigid(const float* m, float* out);
void MatrixRotationX(float* out, float angle);
void MatrixRotationY(float* out, float angle);
void MatrixRotationZ(float* out, float angle);
void MatrixSetRotationX(float* m, float angle);
void MatrixSetRotationY(float* m, float angle);
void MatrixSetRotationZ(float* m, float angle);
void MatrixFromEuler(float* out, const float* angles);
void MatrixToEuler(const float* m, float* angles);
void BoxTransform(const float* low, const float* high, const float* m, float* lowOut, float* highOut);
void EulerScratchInit();
