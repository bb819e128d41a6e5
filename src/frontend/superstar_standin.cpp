// Provisional: the bonus screen replaces this. It stays where it is, so a
// caller sees that the reward led there.
#include "frontend/pages_standin.h"

ScreenRecord SuperStarScreen = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
