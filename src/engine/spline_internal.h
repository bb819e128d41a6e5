// spline.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (spline.h says that).
#pragma once
#include "engine/spline.h"

// The one shared scratch of the evaluators (with the first and second powers
// that spline.cpp keeps to itself): every evaluation rewrites it.
extern float BezierT3, BezierS3;  // t^3 and (1 - t)^3
extern float BezierB2, BezierB1;  // 3t^2(1 - t) and 3t(1 - t)^2
extern float SplineSegLen, SplineLocalT;
