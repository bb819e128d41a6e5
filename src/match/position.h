// Player position constraints: the position checks the scene update calls
// after a move, the pitch walls, the goal circles and the restricted square.
#pragma once
#include <cstdint>

// The position-check callbacks (slot, this frame's step).
int32_t CharMoveCheck(int32_t slot, float dx, float dz);
int32_t CharMoveCheckRun(int32_t slot, float dx, float dz);
int32_t CharMoveCheckMove(int32_t slot, float dx, float dz);
int32_t CharMoveCheckMoveAlt(int32_t slot, float dx, float dz);
// 1 when the player touches no wall. Called with ~slot every overshoot is
// pushed back, else only one that the step made outward.
int32_t PlayerSpaceCheck(int32_t slot, float dx, float dz);
// The keeper's wall check for tackles on a position (x, y, z); ~slot as above.
int32_t KeeperSpaceCheck(int32_t slot, float* pos, float dx, float dz);
// 1 when the slot lies within margin of the inner walls (edge bytes set).
int32_t PlayerEdgeFlags(int32_t slot, float margin);
// 1 when the player may be pushed along (dx, dz).
int32_t PlayerDirFree(int32_t slot, float dx, float dz);
void GoalCircleKeep(int32_t slot, float r);
int32_t GoalCircleTest(int32_t slot, float dx, float dz);
// Clamps a point (x, y, z) to the pitch widened by r; 0 when that moved it.
int32_t PointClampPitch(float* point, float r, int32_t innerWalls, const float* reference);
// 1 when the point lies beyond the outer or inner walls; over gets the
// overshoot along x and z.
int32_t PointOutsidePitch(const float* point, float* over);
int32_t PointOutsideInner(const float* point, float* over);
// 1 when the feint row would leave the pitch (body) or put the ball off it
// (the reference offsets, either may be null).
int32_t FeintEndCheck(int32_t slot, int32_t row, float* over, const float* refA, const float* refB);
// Slides the commanded heading along a wall (on the wall bytes; the Alt form
// on the edge bytes); 1 when it points straight into the wall.
int32_t RunDirSlide(int32_t slot);
int32_t RunDirSlideAlt(int32_t slot);
void AreaRestrictSet(float x1, float x2, float z1, float z2);
void AreaRestrictClear();

struct RestrictedArea {
    int32_t on;
    float x1, x2, z1, z2;
};
extern RestrictedArea AreaRestrict;
// The set-piece taker, -1 none: the restricted square does not push him.
extern int32_t SetPieceTaker;
// Nobody but the taker stands nearer than this to a ball laid for a set
// piece: a walking body's limbs reach about 20 from its centre, so a body
// kept this far off keeps its feet out of the ball as it turns or steps off.
constexpr float LAID_BALL_CLEAR = 30.0f;
// Back to no square, no taker, no remembered walls (tests).
void PositionReset();
