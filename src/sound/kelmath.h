// Homogeneous f32 4-vectors (x, y, z, w) of the sound layer: listener and
// source positions, velocities and orientations.
#pragma once

void VecMakeHomogeneous(const float* in3, float* out4);
void VecFromHomogeneous(const float* in4, float* out3);
float* VecSetHomogeneousW(float* v);
void VecZeroHomogeneous(float* v);
int VecIsCloseTo(const float* a, const float* b);
float VecDistanceSq(float* a, float* b, float factor);
void VecVelocity(float* out, const float* oldPos, const float* newPos, float elapsedMs);
// Copies one 4-byte value bit for bit.
void FloatCopy(const void* from, void* to);
