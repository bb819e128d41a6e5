// The ball's event of this frame, which the rules read: the path's event
// bits and where the ball was when they happened.
#pragma once
#include <cstdint>

// Sets the frame's ball event.
void MatchBallEvent(uint32_t flags, const float* pos);
