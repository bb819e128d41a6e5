// Provisional: the frame timer replaces this; it measures the clock without
// the clamp or the game clock.
#include "engine/timer.h"
#include "platform/mmsystem.h"

float FrameMs = 0.0f;
float FrameSeconds = 0.0f;
uint32_t FrameTimeLast = 0;

uint32_t FrameTimeDelta() {
    uint32_t now = timeGetTime();
    uint32_t d = now - FrameTimeLast;
    FrameTimeLast = now;
    return d > 100 ? 100 : d;
}

uint32_t TimeNow() { return timeGetTime(); }
void ClockAddMs(GameClock*, uint32_t) {}
