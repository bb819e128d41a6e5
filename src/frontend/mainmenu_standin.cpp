// Provisional: the main menu replaces this. The competitions return to it
// when a competition is left; it stays where it is, so a caller sees that the
// road led there.
#include "frontend/pages_standin.h"

PointerPos SavedPointerPos;
int32_t LastMenuAction;

ScreenRecord MainMenuScreen = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
