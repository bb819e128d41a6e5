// The match state and period: what the sound front end reads of them.
#pragma once
#include <cstdint>

constexpr uint32_t MATCH_NORMAL = 1;
constexpr int32_t MATCH_PERIOD_SHOOTOUT = 4;

extern uint32_t MatchStateCur;
extern int32_t MatchPeriod;
