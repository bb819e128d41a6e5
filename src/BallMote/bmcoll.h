// The faces the ball collides with (ground, boards, per goal the posts, the
// crossbar and the net), the response to a hit, and the small solvers the
// path code shares.
#pragma once
#include <cstdint>

#include "BallMote/ballpath.h"

struct CollisionBox;
using BoxHitFn = void (*)(CollisionBox* box, float* velocity);

struct CollisionBox {
    float min[4];
    float max[4];
    uint32_t normAxis;  // the face is the plane coordinate[normAxis] = min[normAxis]
    int32_t direction;  // +1 struck only from the + side, -1 only from the - side, 0 both
    float response;     // factor on all three velocity components
    BoxHitFn onHit;
    uint32_t soundScene;  // 0 none
    uint32_t soundId[3];
    float soundSpeed[3];
    uint32_t soundVolume[3];
    uint32_t flags;  // event bits an impact adds
    uint32_t hit;    // result of the last end-of-segment test
    PitchRecord* params;
    uint32_t enabled;
    CollisionBox* next;
};

constexpr int32_t MAX_BALL_BOXES = 40;

void BallCollInit();
CollisionBox* BoxFloorUnder(const float* point);
CollisionBox* BoxCrossFirst(const float* from, float* to, CollisionBox* except1, CollisionBox* except2);
uint32_t BoxResolve(float* pos, float* vel, BallSound* sounds, BallSegment* segment);
// The response of every face: velocity times response, the normal component reversed.
void BoxReflect(CollisionBox* box, float* velocity);

bool GoalInsideWidth(float z);
bool GoalBelowHeight(float y);
bool GoalInsideMouth(const float* point);
bool GoalInsideBox(const float* point, int32_t side);

bool QuadRoots(float a, float b, float c, float* t1, float* t2);
bool LineCircle(const float* p, const float* q, const float* centre, float r, float* s1, float* s2);
int32_t EarliestPositive(float a, float b, float* out);
bool OutsideClampBox(const float* point, const float* velocity);
float AxisTimeTo(const AxisMotion& m, float target);
bool AxisTimeToEdge(AxisMotion* m, float low, float high, float* edge);

// Back to the start state (tests).
void BallCollReset();
