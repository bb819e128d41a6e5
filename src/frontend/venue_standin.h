// Provisional: the venue choice replaces this. A competition page pushes the
// venue for a match that humans play; here the "match" is over at once and
// returns to the competition with whatever result the match tables hold
// (tools/comprun writes them first).
#pragma once
#include "engine/screen.h"

extern ScreenRecord VenueScreen;
