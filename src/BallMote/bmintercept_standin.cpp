// Provisional: the interception points replace this. The chain stays empty;
// only the band heights and the margin are kept.
#include "BallMote/bmintercept.h"

InterceptPath BallIntercept = {-1, {0, 0}, 0};

void InterceptBuild(BallPath*) { BallIntercept.count = -1; }
void InterceptShiftSegments(BallPath*, int32_t) { BallIntercept.count = -1; }
void InterceptAdvance(BallPath*, float) {}
void InterceptReset() { BallIntercept = {-1, {0, 0}, 0}; }
