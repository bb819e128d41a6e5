// The footballers of the two line-ups of the match: 0-5 the first team's
// squad places, 6-11 the second team's. The profiles are copied from the
// player table before a match and stored byte for byte in replay files.
#pragma once
#include <cstdint>

// The profiles, their scene places and draw priorities are the match's
// given values (matchstate/host.h).
#include "matchstate/host.h"

// Back to the default line-up: every skill 75, nothing special (tests).
void FootballerProfilesReset();
