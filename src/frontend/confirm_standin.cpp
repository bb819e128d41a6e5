// Provisional: the confirmation screen replaces this. It answers "no" at
// once, popping back to the page that asked, except for leaving a
// competition (3), whose "yes" goes to the main menu.
#include "frontend/pages_standin.h"

int32_t PendingAction = 4;
ScreenRecord* ReturnScreen;

namespace {
void ConfirmRun() {
    if (PendingAction == 3 && MainMenuScreen.StackIndex >= 0 && MainMenuScreen.StackIndex < ScreenDepth &&
        ScreenStack[MainMenuScreen.StackIndex] == &MainMenuScreen) {
        ScreenReturnTo(&MainMenuScreen);
        return;
    }
    ScreenPop(nullptr);
}
}  // namespace

ScreenRecord ConfirmScreen = {-1, ConfirmRun, nullptr, nullptr, nullptr, nullptr};
