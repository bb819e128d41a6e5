// Provisional: MatchLeftEarly is the match viewer's; it moves there when the
// viewer is built.
#include "competitions/handover.h"

int32_t MatchLeftEarly;
