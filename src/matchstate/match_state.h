// The match state and period, the requested next state, the ball-in-play
// flags and the ends the teams defend.
#pragma once
#include <cstdint>

// Match states; the value is what the state words hold.
constexpr uint32_t MATCH_NOSTATE = 0;
constexpr uint32_t MATCH_NORMAL = 1;
constexpr uint32_t MATCH_PREPARE_TO_PLAY = 2;
constexpr uint32_t MATCH_BEFORE_KICK_OFF = 3;
constexpr uint32_t MATCH_KICK_OFF = 4;
constexpr uint32_t MATCH_KICK_OFF_GOAL = 5;
constexpr uint32_t MATCH_GOAL = 6;
constexpr uint32_t MATCH_AFTER_GOAL = 7;
constexpr uint32_t MATCH_BALL_OUT = 8;
constexpr uint32_t MATCH_GOAL_KICK = 9;
constexpr uint32_t MATCH_CORNER_KICK = 10;
constexpr uint32_t MATCH_THROW_IN = 11;
constexpr uint32_t MATCH_REFEREE_FOUL = 12;
constexpr uint32_t MATCH_FREE_KICK = 13;
constexpr uint32_t MATCH_REFEREE_PLAYER_OUT = 14;
constexpr uint32_t MATCH_PLAYER_OUT = 15;
constexpr uint32_t MATCH_PLAYER_IN = 16;
constexpr uint32_t MATCH_SUBSTITUTION = 17;
constexpr uint32_t MATCH_PENALTY = 18;
constexpr uint32_t MATCH_MISS_PENALTY = 19;
constexpr uint32_t MATCH_BEFORE_PENALTY_SHOOTOUT = 20;
constexpr uint32_t MATCH_END_HALF_TIME = 21;
constexpr uint32_t MATCH_END_TIME = 22;
constexpr uint32_t MATCH_GOLDEN_GOAL = 23;
constexpr uint32_t MATCH_END = 24;
constexpr uint32_t MATCH_FINAL_CELEBRATION = 25;
constexpr uint32_t MATCH_STATE_COUNT = 26;

// -1 before the first kick-off, 0 and 1 the halves, 2 and 3 extra time.
constexpr int32_t MATCH_PERIOD_SHOOTOUT = 4;

// Where the match is: its state, the previous frame's, the one asked for
// next, the period and the ends.
struct MatchFlowState {
    uint32_t MatchStateCur = 0;
    uint32_t MatchStatePrev = 0;
    uint32_t MatchStateNext = 0;
    int32_t MatchStateNextSet = 0;
    int32_t MatchPeriod = -1;
    // Play is active (the players may act) and the ball is in play.
    int32_t PlayActive = 0;
    int32_t PlayRunning = 0;
    // Per team: non-zero when it defends the goal at x = +625.
    uint32_t TeamEnd[2] = {1, 0};
};
extern MatchFlowState MatchFlow;
// The play-phase word ball control sets (1 or 4); nothing reads it.
extern uint32_t PlayPhaseWord;

// States in which the players play (open play and the restarts).
bool MatchStateIsPlay(uint32_t state);
bool MatchStateIsRestart(uint32_t state);
bool MatchStateIsEvent(uint32_t state);
// The range report for a state word outside the list.
void CheckMatchState(uint32_t state);
