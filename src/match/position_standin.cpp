// Provisional: the position constraints replace this. Nobody is held inside
// the walls; no heading slides.
#include "match/position.h"

int32_t SetPieceTaker = -1;

int32_t CharMoveCheck(int32_t, float, float) { return 1; }
int32_t CharMoveCheckRun(int32_t, float, float) { return 1; }
int32_t CharMoveCheckMove(int32_t, float, float) { return 1; }
int32_t CharMoveCheckMoveAlt(int32_t, float, float) { return 1; }
int32_t PlayerEdgeFlags(int32_t, float) { return 0; }
int32_t RunDirSlide(int32_t) { return 0; }
int32_t RunDirSlideAlt(int32_t) { return 0; }
void AreaRestrictClear() { SetPieceTaker = -1; }
