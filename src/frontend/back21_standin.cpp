// Provisional: the team browser replaces this record. Until it exists the page
// goes straight back to the page that opened it.
#include "frontend/menus.h"

namespace {
void Run() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord Back21Screen = {-1, Run, nullptr, nullptr, nullptr, nullptr};
