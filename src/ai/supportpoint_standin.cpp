// Provisional: the ball owner's support-point search comes with the
// positioning roles. Until then no free point is found and the point stays
// where the search started.
#include "ai/shooter.h"

bool SupportPointFind(float* out, int32_t, const float* start) {
    out[0] = start[0];
    out[1] = start[1];
    return false;
}
