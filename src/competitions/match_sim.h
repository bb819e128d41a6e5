// The result of every competition match no human plays, decided from the two
// squads' attribute totals and a few draws of the game's generator.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

constexpr int32_t SIM_ATTRIBUTES = 9;

// The last simulation's score, home and away; the caller copies it at once.
extern int32_t SimGoalsHome;
extern int32_t SimGoalsAway;
// The last simulation's attribute totals, home and away.
extern uint32_t SimTotalsHome[SIM_ATTRIBUTES];
extern uint32_t SimTotalsAway[SIM_ATTRIBUTES];

// One match between two rows of a record's team copy; 1 when both counts are
// zero or more (always).
int32_t LeagueMatchSimulate(uint32_t home, uint32_t away);
int32_t CupMatchSimulate(uint32_t home, uint32_t away);
int32_t WorldCupMatchSimulate(uint32_t home, uint32_t away);

// The total of attribute k (1-9) over a team's six squad players.
uint32_t TeamAttributeTotal(const TeamRecord& team, const PlayerRecord* players, int32_t attribute);
uint32_t TeamAttr1Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr2Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr3Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr4Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr5Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr6Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr7Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr8Total(const TeamRecord& team, const PlayerRecord* players);
uint32_t TeamAttr9Total(const TeamRecord& team, const PlayerRecord* players);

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
