// Provisional: the exhibition set-up replaces this record. Until it exists the page
// goes straight back to the page that opened it.
#include "frontend/menus.h"

namespace {
void Run() { ScreenPop(nullptr); }
}  // namespace

ScreenRecord ExhibitionScreen = {-1, Run, nullptr, nullptr, nullptr, nullptr};
