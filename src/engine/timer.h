// The frame timer and the match clock.
#pragma once
#include <cstdint>

#include "platform/frametime.h"  // FrameMs, FrameSeconds: set here, kept below the sound

struct GameClock {
    uint8_t hours;
    uint8_t minutes;
    uint8_t seconds;
    uint32_t milliseconds;
};
static_assert(sizeof(GameClock) == 8);

uint32_t FrameTimeDelta();
uint32_t TimeNow();
void ClockAddMs(GameClock* clock, uint32_t ms);

// Back to the start state (tests).
void TimerReset();
