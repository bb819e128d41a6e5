// Provisional: the end-of-competition screens replace these. A won cup tour
// or world cup shows nothing here and goes back to the bottom of the stack
// (the main menu's place).
#include "competitions/cuptour_pages.h"
#include "competitions/worldcup_pages.h"

namespace {
void EndStandinRun() {
    if (ScreenDepth > 0) ScreenReturnTo(ScreenStack[0]);
    else ScreenSwitch(nullptr);
}
}  // namespace

ScreenRecord CupTourEndScreen = {-1, EndStandinRun, nullptr, nullptr, nullptr, nullptr};
ScreenRecord WorldCupEndScreen = {-1, EndStandinRun, nullptr, nullptr, nullptr, nullptr};
