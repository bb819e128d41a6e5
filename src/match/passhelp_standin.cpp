// Provisional: the route test of the pass helpers replaces this; it answers
// what a test set (free by default).
#include "match/passhelp.h"

bool CrossRouteFreeAnswer = true;

bool AiCrossRouteFree2D(int32_t, const float*, const float*) { return CrossRouteFreeAnswer; }
