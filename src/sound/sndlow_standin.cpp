// Provisional: the DirectSound layer replaces this; until then sound data
// loads as if DirectSound were up, so scenes hand out their objects.
#include "sound/sndlow.h"

int SndLowIsReady() { return 1; }
