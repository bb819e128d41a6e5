// The match state and period, the requested next state, the ball-in-play
// flags and the ends the teams defend.
#pragma once
#include <cstdint>

constexpr uint32_t MATCH_NOSTATE = 0;
constexpr uint32_t MATCH_NORMAL = 1;
constexpr uint32_t MATCH_PREPARE_TO_PLAY = 2;
constexpr uint32_t MATCH_BEFORE_KICK_OFF = 3;
constexpr uint32_t MATCH_KICK_OFF = 4;
constexpr uint32_t MATCH_PENALTY = 18;
constexpr uint32_t MATCH_BEFORE_PENALTY_SHOOTOUT = 20;
constexpr uint32_t MATCH_END = 24;
constexpr int32_t MATCH_PERIOD_SHOOTOUT = 4;

extern uint32_t MatchStateCur;
extern uint32_t MatchStatePrev;
extern uint32_t MatchStateNext;
extern int32_t MatchStateNextSet;
extern int32_t MatchPeriod;
// Play is active (the players may act) and the ball is in play.
extern int32_t PlayActive;
extern int32_t PlayRunning;
// Per team: non-zero when it defends the goal at x = +625.
extern uint32_t TeamEnd[2];
// The play-phase word ball control sets (1 or 4); nothing reads it.
extern uint32_t PlayPhaseWord;

// Back to no match (tests).
void MatchStateReset();
