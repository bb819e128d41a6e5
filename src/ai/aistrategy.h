// The team strategy's state that the runtime, the roles and the plans read:
// who holds the ball for the AI, the team in possession, the tackle watches,
// the tactic records, and the graph builder and the per-frame strategy pass.
#pragma once
#include <cstdint>

#include "ai/aiclass.h"

// ------------------------------------------------------------- tactics

// Defensive tactics: the defence plan's children in order.
constexpr int32_t TACTIC_MAN_MARKING = 0;
constexpr int32_t TACTIC_ZONE_MARKING = 1;
constexpr int32_t TACTIC_DOUBLE_MARKING = 2;
constexpr int32_t TACTIC_ATTACK_MARKING = 3;
constexpr int32_t TACTIC_COUNT = 4;
constexpr int32_t TACTIC_STYLES = 5;
constexpr int32_t TACTIC_PARAMS = 3;

// Score situations and strength relations.
constexpr int32_t SITUATION_LEVEL = 0;
constexpr int32_t SITUATION_LEADING = 1;
constexpr int32_t SITUATION_TRAILING = 2;
constexpr int32_t RELATION_EVEN = 0;
constexpr int32_t RELATION_STRONGER = 1;
constexpr int32_t RELATION_WEAKER = 2;

struct TacticCell {
    int32_t alt[2][2];  // (tactic, parameter) of the two alternatives
    int32_t chosen;     // 0 or 1
};
static_assert(sizeof(TacticCell) == 20);

struct TeamTactic {
    TacticCell table[TACTIC_STYLES][3][3];  // [style][situation][relation]
    uint8_t enabled[TACTIC_COUNT];
    int32_t tactic;     // DefenceTactic
    int32_t parameter;  // 0-2
    int32_t situation;  // ScoreSituation
    int32_t relation;   // StrengthRelation
    int32_t style;
};

void TeamTacticInit(TeamTactic* record, int32_t relation, int32_t style);
void TeamTacticsInit();
void TacticSelect(TeamTactic* record, int32_t situation, int32_t relation, int32_t style);
void TacticToggle(TeamTactic* record);
// The defence plan's test: blocks every child but the chosen one.
bool StrategyTeamEvaluate(Plan* defence, int32_t team);

// ------------------------------------------------------------- shot window

void ShotWindowFrame();

// ------------------------------------------------------------- helpers

// The opponents touched the loose ball less than the chase delay ago.
bool OpponentTouchedRecently(int32_t team);
// The period's time is up or less than 2 s of it remain.
bool PeriodEndingSoon();
// The team may chase the loose ball this frame.
bool TeamMayChase(int32_t team);
// A penalty is being taken or asked for, or the shoot-out runs.
bool PenaltySituation();
// The match is in open play outside the shoot-out.
bool OpenPlay();

// Links both teams' plan graphs (the links are rebuilt from empty, so a
// second call gives the same graph); answers whether it succeeded.
bool StrategyBuildGraph();
// Unlinks both graphs (tests).
void StrategyUnlinkGraph();
// Per-frame strategy pass, before the plan walks.
void AiStrategyFrame();
// The designated players (the first steps of the strategy pass).
void AiDesignatePlayers();
// The strategy state back to its restart values.
void AiStrategyReset();
// The active leaf's after-run step: the shooter decisions.
void ShooterFrame(int32_t team);
