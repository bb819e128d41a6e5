// Provisional: the match state machine replaces this; no match runs.
#include "rules/match_state.h"

uint32_t MatchStateCur = 0;
int32_t MatchPeriod = 0;
