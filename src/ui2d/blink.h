// The blink timer of a caret or a caption, counted in steps (one a frame):
// the save pages' label caret, the replay viewer's caption and the replay
// save's caret. One timer serves whichever of them is on screen.
#pragma once
#include <cstdint>

// Shows on + 1 steps, hides off steps, then shows on + 2 steps (the step
// that ends the hidden phase shows) and repeats.
struct BlinkTimerState {
    int32_t On, Off, Phase, Counter;
};
void BlinkStart(int32_t on, int32_t off);
// 1 visible, 0 hidden.
int32_t BlinkStep();
// Back to no timer (also the toolkit's reset, Ui2dReset).
void BlinkStop();
