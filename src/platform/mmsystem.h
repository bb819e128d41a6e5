// The multimedia millisecond clock. A wrapping 32-bit count; either the real
// monotonic clock, or a driven clock that only moves when told to (at every
// presented frame by a fixed step, or directly by tests), so a headless run
// is the same every time.
#pragma once
#include <cstdint>

uint32_t timeGetTime();

// Driven clock: time stands still except through these.
void PlatClockUseDriven(uint32_t startMs, uint32_t stepMs);
void PlatClockUseReal();
bool PlatClockIsDriven();
void PlatClockAdvance(uint32_t ms);
void PlatClockSet(uint32_t ms);
// Advance by the fixed step (does nothing on the real clock or with step 0).
void PlatClockStep();
