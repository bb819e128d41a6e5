// Provisional: the touch and possession rules replace this; the ball event
// is only kept for whoever reads it.
#include "rules/ballevent.h"

uint32_t ballEventFlags = 0;
float ballEventPos[4] = {0, 0, 0, 0};

void MatchBallEvent(uint32_t flags, const float* pos) {
    ballEventFlags = flags;
    for (int k = 0; k < 3; ++k) ballEventPos[k] = pos[k];
    ballEventPos[3] = 1.0f;
}
