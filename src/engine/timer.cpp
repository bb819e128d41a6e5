#include "engine/timer.h"

#include "engine/timer_internal.h"
#include "platform/mmsystem.h"

uint32_t FrameTimeLast = 0;

uint32_t FrameTimeDelta() {
    uint32_t now = timeGetTime();
    // Unsigned difference: right across the clock's 32-bit wrap.
    uint32_t d = now - FrameTimeLast;
    FrameTimeLast = now;
    // A stall (loading, a window switch) never moves the game more than
    // 100 ms at once.
    return d > 100 ? 100 : d;
}

uint32_t TimeNow() { return timeGetTime(); }

void ClockAddMs(GameClock* clock, uint32_t ms) {
    clock->milliseconds += ms;
    uint32_t c = clock->milliseconds / 1000;
    clock->milliseconds -= c * 1000;
    clock->seconds = static_cast<uint8_t>(clock->seconds + c);
    uint8_t carry = static_cast<uint8_t>(clock->seconds / 60);
    clock->seconds = static_cast<uint8_t>(clock->seconds - carry * 60);
    clock->minutes = static_cast<uint8_t>(clock->minutes + carry);
    carry = static_cast<uint8_t>(clock->minutes / 60);
    clock->minutes = static_cast<uint8_t>(clock->minutes - carry * 60);
    clock->hours = static_cast<uint8_t>(clock->hours + carry);
    clock->hours = static_cast<uint8_t>(clock->hours % 24);
}

void TimerReset() {
    FrameMs = 0.0f;
    FrameSeconds = 0.0f;
    FrameTimeLast = 0;
}
