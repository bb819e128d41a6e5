// Provisional: the venue choice and the replay choice set this before they
// start a match; until they exist nothing does, and the match goes back to
// whatever pushed it.
#include "frontend/frontend.h"

ScreenRecord* ViewerReturnScreen = nullptr;
