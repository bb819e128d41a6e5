// The blink timer (see blink.h).
#include "ui2d/blink.h"

#include "ui2d/blink_internal.h"

// One shared timer: BlinkStart opens the visible phase, each BlinkStep call counts one step, and a
// phase ends once its count exceeds its length.
BlinkTimerState BlinkTimer;

void BlinkStart(int32_t on, int32_t off) { BlinkTimer = {on, off, 1, 0}; }

int32_t BlinkStep() {
    BlinkTimerState& b = BlinkTimer;
    ++b.Counter;
    if (b.Phase) {
        if (b.Counter > b.On) b.Counter = 0, b.Phase = 0;
        return 1;
    }
    if (b.Counter > b.Off) {
        b.Counter = 0;
        b.Phase = 1;
        return 1;
    }
    return 0;
}

void BlinkStop() { BlinkTimer = {0, 0, 0, 0}; }
