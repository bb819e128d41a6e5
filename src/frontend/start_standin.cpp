// Provisional: the real start screen replaces this. It presents a few
// frames and then leaves, so a run of the game ends cleanly.
#include <cstdint>

#include "engine/setgraph2D.h"
#include "frontend/frontend.h"
#include "platform/win32.h"

namespace {
constexpr int32_t kStartFrames = 30;
int32_t gFrames = 0;

void StartEnter() {
    gFrames = 0;
    OutputDebugString("StartScreen Enter\n");
}
void StartRun() {
    Graph2DFlip();
    if (++gFrames >= kStartFrames) ScreenSwitch(nullptr);
}
void StartLeave() { OutputDebugString("StartScreen Leave\n"); }
}  // namespace

ScreenRecord StartScreen = {-1, StartRun, StartEnter, nullptr, nullptr, StartLeave};
