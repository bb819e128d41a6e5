// The team strategy's state that the runtime, the roles and the plans read:
// who holds the ball for the AI, the team in possession, the tackle watches,
// the tactic records, and the graph builder and the per-frame strategy pass.
#pragma once
#include <cstdint>

#include "ai/aiclass.h"

// Team in possession, -1 none.
extern int32_t AiPossessionTeam;
// The designated players: the AI ball holder of the team in possession and
// the opposing player of interest of the other team; -1 none.
extern int32_t AiBallPlayer;
extern int32_t AiOtherPlayer;
// The previous frame's ball player, the last holder and its previous value.
extern int32_t AiBallPlayerPrev;
extern int32_t AiLastHolder;
extern int32_t AiLastHolderPrev;
// The player the marking roles place their points around, -1 none.
extern int32_t AiMarkedPlayer;
// The best interceptor of both teams together, -1 none.
extern int32_t AiBestInterceptor;
// The frame's candidate toucher, -1 none.
extern int32_t AiCandidateToucher;
// Flipped by the possession plan: roles create their tasks on alternate frames.
extern uint8_t AiAlternation;
// Per team: the re-roll clock of the keeper-restart and support plans.
extern float TeamRerollClock[2];
// Per team: its interceptor candidate (its best interceptor) and chosen
// interceptor, -1 none.
extern int32_t TeamInterceptorCandidate[2];
extern int32_t TeamChosenInterceptor[2];
// Per team: the AI clock at its interceptor role's last run.
extern float TeamInterceptorTime[2];
// Per team: the opponents touched the loose ball recently (stored while the
// ball has been loose for less than 1.5 s).
extern uint8_t TeamOpponentTouched[2];
// Per team: the pass receiver (-1 none), whether the pass goes to a point,
// and per slot the passer's target point.
extern int32_t TeamPassReceiver[2];
extern uint8_t TeamPassToPoint[2];
extern float PassTargetPoint[8][2];
// Per team: a pass to a mate is pending (his run is still to be fixed).
extern uint8_t TeamPassPending[2];
// Per team: the answer of the marking roles' target builder.
extern int32_t TeamMarkingTarget[2];
// Per team: the marking limits the marking plans set for their roles.
extern float TeamMarkLimits[2][2];
// The time the ball was last owned (the AI clock).
extern float AiLastOwnedTime;
// The four tackle watches, two per team.
extern TackleWatch TackleWatches[2][2];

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
extern TeamTactic TeamTactics[2];
// Per team: the human team's preset index 0-2.
extern int32_t TeamTacticChoice[2];
// Per team: the line-up's three presets (tactic, parameter), checked.
extern int32_t TeamPresets[2][3][2];

void TeamTacticInit(TeamTactic* record, int32_t relation, int32_t style);
void TeamTacticsInit();
void TacticSelect(TeamTactic* record, int32_t situation, int32_t relation, int32_t style);
void TacticToggle(TeamTactic* record);
// The defence plan's test: blocks every child but the chosen one.
bool StrategyTeamEvaluate(Plan* defence, int32_t team);

// ------------------------------------------------------------- shot window

extern uint8_t ShotWindowNew[2];
extern int32_t ShotWindowCount[2];
extern int32_t ShotWindowPrev[2];
extern float ShotWindowTime;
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
