// The result of every competition match no human plays, decided from the two
// squads' attribute totals and a few draws of the game's generator.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

constexpr int32_t SIM_ATTRIBUTES = 9;

// One match between two rows of a record's team copy; 1 when both counts are
// zero or more (always).
int32_t LeagueMatchSimulate(uint32_t home, uint32_t away);
int32_t CupMatchSimulate(uint32_t home, uint32_t away);
int32_t WorldCupMatchSimulate(uint32_t home, uint32_t away);

// The total of attribute k (1-9) over a team's six squad players.
uint32_t TeamAttributeTotal(const TeamRecord& team, const PlayerRecord* players, int32_t attribute);

float TeamStrengthWeighted(const uint32_t* totals);
float AttackScore(const uint32_t* totals);
float DefenceScore(const uint32_t* totals);
// 1 below 2450, 2 below 2620, else 3.
int32_t StrengthClass(float strength);
// Goals of the side whose strength and attack meet the other's defence.
int32_t GoalsDraw(float strength, float attack, float defence);
// A value in lo-hi leaning to the low end (0 <= lo <= hi, hi >= 1).
int32_t RandomRange(int32_t lo, int32_t hi);

// The pieces of the draws, for the tables they give: RandomRange's value for
// an accepted m (hi <= m < 3 hi), or -1 when that m is drawn again; the band
// of an attack margin; the goal bounds of a drawn b.
int32_t RandomRangeValue(int32_t lo, int32_t hi, int32_t m);
void GoalsBand(float margin, int32_t* lo, int32_t* hi);
void GoalsBounds(float b, int32_t* lower, int32_t* upper);
