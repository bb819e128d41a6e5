// Provisional: MatchLeftEarly is the match viewer's and SideComputer the
// device assignment's; they move there when those are built.
#include "competitions/handover.h"

int32_t MatchLeftEarly;
int32_t SideComputer[2];
