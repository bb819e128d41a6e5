// Provisional: the load page replaces this record. Until it exists the page
// goes straight back to the page that opened it.
#include "frontend/menus.h"

namespace {
void Run() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord LoadScreen = {-1, Run, nullptr, nullptr, nullptr, nullptr};
