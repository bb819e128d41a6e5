// Provisional: the match state machine replaces this; no match runs.
#include "rules/match_state.h"

// Defines the shared match state words; MatchStateReset returns them to these same starting
// values: no state, nothing requested, play stopped and team 0 at the +625 end.
uint32_t MatchStateCur = 0;
uint32_t MatchStatePrev = 0;
uint32_t MatchStateNext = 0;
int32_t MatchStateNextSet = 0;
int32_t MatchPeriod = 0;
int32_t PlayActive = 0;
int32_t PlayRunning = 0;
uint32_t TeamEnd[2] = {1, 0};
uint32_t PlayPhaseWord = 0;

void MatchStateReset() {
    MatchStateCur = MatchStatePrev = MatchStateNext = 0;
    MatchStateNextSet = 0;
    MatchPeriod = 0;
    PlayActive = PlayRunning = 0;
    TeamEnd[0] = 1;
    TeamEnd[1] = 0;
    PlayPhaseWord = 0;
}
