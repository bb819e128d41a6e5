// The interception chain kept beside the ball's path.
#pragma once
#include <cstdint>

struct BallPath;

struct InterceptPath {
    int32_t count;  // -1: no usable chain
    float bandHeight[2];
    float areaMargin;
};
extern InterceptPath BallIntercept;

void InterceptBuild(BallPath* path);
void InterceptShiftSegments(BallPath* path, int32_t n);
void InterceptAdvance(BallPath* path, float dt);
void InterceptReset();
