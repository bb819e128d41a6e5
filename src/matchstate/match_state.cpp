// Where the match is (matchstate/match_state.h): the one record the players,
// the ball and the rules all read, and the state words' classes.
#include "matchstate/match_state.h"

#include "engine/fatal.h"

MatchFlowState MatchFlow;
uint32_t PlayPhaseWord = 0;

bool MatchStateIsRestart(uint32_t s) {
    return s == MATCH_KICK_OFF || s == MATCH_KICK_OFF_GOAL || s == MATCH_GOAL_KICK || s == MATCH_CORNER_KICK ||
           s == MATCH_THROW_IN || s == MATCH_FREE_KICK || s == MATCH_PENALTY;
}
bool MatchStateIsPlay(uint32_t s) { return s == MATCH_NORMAL || MatchStateIsRestart(s); }
bool MatchStateIsEvent(uint32_t s) {
    return s == MATCH_GOAL || s == MATCH_BALL_OUT || s == MATCH_REFEREE_FOUL || s == MATCH_MISS_PENALTY ||
           s == MATCH_END_HALF_TIME || s == MATCH_END;
}
void CheckMatchState(uint32_t s) { QASSERT(s < MATCH_STATE_COUNT, "Fatal Error!", "Range Error"); }
