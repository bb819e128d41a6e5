// Provisional: the referee's working state; the referee replaces this.
#include "rules/referee.h"

RefereeState Referee;

void RefereeStateReset() { Referee = RefereeState{}; }
