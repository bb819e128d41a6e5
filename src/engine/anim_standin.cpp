// Provisional: the keyframe animations replace this; there are none yet.
#include "engine/anim.h"

int32_t NAllAnimations = 0;
int32_t NAllAnimationsBase = 0;
