// The two line-ups of the coming match as the front end hands them to the
// match, and what the match writes back. Each block below is its own
// section: the front end's line-up screens fill them, the match reads them.
#pragma once
#include <cstdint>

// ------------------------------------------------ capabilities and tactics
// Two numbers per team for the team AI: its style (0-4) and its strength.
struct TeamCapability {
    int32_t style;
    int32_t strength;
};
static_assert(sizeof(TeamCapability) == 8);

// A tactic number (0-10) and its two components from the tactic table.
struct TacticEntry {
    int32_t number;
    int32_t first;
    int32_t second;
};
struct TacticSet {
    TacticEntry entries[3];
};
static_assert(sizeof(TacticSet) == 36);

// The two playing teams' capabilities and tactics.
extern TeamCapability LineupCapability[2];
extern TacticSet LineupTactics[2];

// ------------------------------------------------ the two teams
// The team-table indices of the coming match: the front end's pair, which its
// pages and the competitions choose, and the match's copy the line-up build
// writes.
extern int32_t MatchTeams[2];
extern int32_t MatchTeamIndex[2];
// Each side's kit folder and number are in frontend/kit.h.

// ------------------------------------------------ per-footballer statistics
// One row per footballer of the player table, cleared and read by the
// competitions; the match statistics add to it.
constexpr int32_t NUM_PLAYER_RECORDS = 218;
constexpr int32_t PLAYER_STATS_FIELDS = 19;
extern int32_t PlayerStats[NUM_PLAYER_RECORDS][PLAYER_STATS_FIELDS];
// Fields of a row the match writes.
constexpr int32_t PSTAT_GOALS = 0;
constexpr int32_t PSTAT_OWN_GOALS = 2;
constexpr int32_t PSTAT_SUPER_SHOTS = 3;
constexpr int32_t PSTAT_SHOTS_ON_GOAL = 4;
constexpr int32_t PSTAT_FOULS = 5;
constexpr int32_t PSTAT_ASSISTS = 6;
constexpr int32_t PSTAT_SAVES = 7;
constexpr int32_t PSTAT_GOALS_CONCEDED = 8;
constexpr int32_t PSTAT_STOLEN_BALLS = 16;
constexpr int32_t PSTAT_PASSES = 17;
constexpr int32_t PSTAT_PASSES_OK = 18;

// The player-table row of each line-up place: 0-5 the first team's squad
// places, 6-11 the second team's (the footballer profiles' order).
constexpr int32_t NUM_LINEUP_PLACES = 12;
extern int32_t LineupPlayerIndex[NUM_LINEUP_PLACES];

// ------------------------------------------------
// Back to the default line-up: the same capability and presets for both
// teams, Italy against England (LineupKitReset), place k playing row k, the
// statistics cleared (tests and the match runner without teams).
void LineupReset();
