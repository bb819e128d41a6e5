// Provisional: the real start screen replaces this. It presents a few
// frames and then leaves, so a run of the game ends cleanly. It attaches the
// menus' sounds and plays the page-opened sound, as the menu screens do.
#include <cstdint>

#include "engine/setgraph2D.h"
#include "frontend/frontend.h"
#include "input/Totinput.h"
#include "platform/win32.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"

namespace {
constexpr int32_t kStartFrames = 30;
int32_t gFrames = 0;

void StartEnter() {
    gFrames = 0;
    InputScreenshotEnable();
    InputResetScreenshotCounter();
    OutputDebugString("StartScreen Enter\n");
    SndAttach("menu");
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
}
void StartRun() {
    Graph2DFlip();
    if (++gFrames >= kStartFrames) ScreenSwitch(nullptr);
}
void StartLeave() {
    OutputDebugString("StartScreen Leave\n");
    SndStopAll();
    SndDetach("menu");
}
}  // namespace

ScreenRecord StartScreen = {-1, StartRun, StartEnter, nullptr, nullptr, StartLeave};
