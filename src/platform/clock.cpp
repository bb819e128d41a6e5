#include "platform/mmsystem.h"

#include <chrono>

namespace {
bool gDriven = false;
uint32_t gNow = 0;
uint32_t gStep = 0;
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

uint32_t timeGetTime() {
    if (gDriven) return gNow;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count();
    // The system's count starts well above zero; keep it away from the
    // frame timer's "never measured" value.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms) + 1000u);
}

void PlatClockUseDriven(uint32_t startMs, uint32_t stepMs) {
    gDriven = true;
    gNow = startMs;
    gStep = stepMs;
}

void PlatClockUseReal() { gDriven = false; }
bool PlatClockIsDriven() { return gDriven; }
void PlatClockAdvance(uint32_t ms) { gNow += ms; }
void PlatClockSet(uint32_t ms) { gNow = ms; }

void PlatClockStep() {
    if (gDriven) gNow += gStep;
}
