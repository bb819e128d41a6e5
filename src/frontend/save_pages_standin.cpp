// Provisional: the save and load pages replace this; each goes back at once
// to the page that opened it, saving and loading nothing.
#include "frontend/pages_standin.h"

namespace {
void SavePageRun() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord SaveScreen = {-1, SavePageRun, nullptr, nullptr, nullptr, nullptr};
ScreenRecord LoadScreen = {-1, SavePageRun, nullptr, nullptr, nullptr, nullptr};
