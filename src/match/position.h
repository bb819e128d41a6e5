// Player position constraints: the position checks the scene update calls
// after a move, the pitch walls, the goal circles and the restricted square.
#pragma once
#include <cstdint>

int32_t CharMoveCheck(int32_t slot, float dx, float dz);
int32_t CharMoveCheckRun(int32_t slot, float dx, float dz);
int32_t CharMoveCheckMove(int32_t slot, float dx, float dz);
int32_t CharMoveCheckMoveAlt(int32_t slot, float dx, float dz);
// Non-zero when the slot lies within margin of the inner walls.
int32_t PlayerEdgeFlags(int32_t slot, float margin);
// Slides the commanded heading along a wall; 1 when it points straight into it.
int32_t RunDirSlide(int32_t slot);
int32_t RunDirSlideAlt(int32_t slot);
void AreaRestrictClear();
// The set-piece taker, -1 none: the restricted square does not push him.
extern int32_t SetPieceTaker;
