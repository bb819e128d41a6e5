// The team selection behind the three competition selection screens: which
// teams are chosen, who plays each, in which order they were chosen, and the
// list of competing teams a new competition is made of.
#pragma once
#include <cstdint>

#include "competitions/comp_records.h"

constexpr int32_t NUM_ITEM_BOX = 8;

struct TeamSelectEntry {
    int32_t team;
    int32_t chosen;
    int32_t mirror;
    int32_t order;  // 1 ... chosen count, 0 when not chosen
    int32_t state;  // 0 not chosen, 1 a human plays it, 2 the computer
};
static_assert(sizeof(TeamSelectEntry) == 20);

extern TeamSelectEntry TeamSelectTable[NUM_TOTAL_TEAM];
extern CompTeamEntry CompetitionTeamList[NUM_TOTAL_TEAM];

void LeagueSelClear();
void LeagueSelInit();
int32_t LeagueSelCount();
void CupTourSelClear();
void CupTourSelInit();
int32_t CupTourSelCount();
void WorldCupSelClear();
void WorldCupSelInit();
int32_t WorldCupSelCount();

void LeagueTeamListClear();
// Cycles team t's state 0 -> 1 -> 2 -> 0; c is the chosen count.
void LeagueTeamToggle(int32_t t, int32_t c);
// Unchooses the team with order number o.
void LeagueTeamRemove(int32_t o);
// The lowest team number with order number o, NUM_TOTAL_TEAM when none.
int32_t LeagueTeamFind(int32_t o);
// The chosen teams in team-number order, then computer teams drawn at random
// up to size.
void LeagueTeamAdd(TeamSelectEntry* table, CompTeamEntry* list, int32_t size);

// Entries of kind 1 in a record's whole team table.
int32_t LeagueSelHumanCount();
int32_t CupTourSelHumanCount();
int32_t WorldCupSelHumanCount();

// The shared bodies of the three members' twins.
void TeamSelClear();
void TeamSelInit();
int32_t TeamSelCount();
int32_t TeamSelHumanCount(const CompTeamEntry* list, int32_t entries);
