// The frame's length the engine's timer writes (platform/frametime.h).
#include "platform/frametime.h"

float FrameMs = 0.0f;
float FrameSeconds = 0.0f;
