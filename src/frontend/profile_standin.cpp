// Provisional: the team line-up replaces this; the profiles stay zero until a
// caller fills them.
#include "frontend/profile.h"

FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];
