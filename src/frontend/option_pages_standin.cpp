// Provisional: the game and sound options pages replace this; each goes
// back at once to the page that opened it.
#include "frontend/pages_standin.h"

namespace {
void OptionsRun() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord GameOptionsScreen = {-1, OptionsRun, nullptr, nullptr, nullptr, nullptr};
ScreenRecord SoundOptionsScreen = {-1, OptionsRun, nullptr, nullptr, nullptr, nullptr};
