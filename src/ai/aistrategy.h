// The team strategy's state that the runtime, the roles and the plans read:
// who holds the ball for the AI, the team in possession, the tackle watches,
// and the graph builder and the per-frame strategy pass.
#pragma once
#include <cstdint>

#include "ai/aiclass.h"

// Team in possession, -1 none.
extern int32_t AiPossessionTeam;
// The designated players: the AI ball holder of the team in possession and
// the opposing player of interest of the other team; -1 none.
extern int32_t AiBallPlayer;
extern int32_t AiOtherPlayer;
// The frame's candidate toucher, -1 none.
extern int32_t AiCandidateToucher;
// Flipped by the possession plan: roles create their tasks on alternate frames.
extern uint8_t AiAlternation;
// Per team: the re-roll clock of the keeper-restart and support plans.
extern float TeamRerollClock[2];
// Per team: its interceptor candidate and chosen interceptor, -1 none.
extern int32_t TeamInterceptorCandidate[2];
extern int32_t TeamChosenInterceptor[2];
// The four tackle watches, two per team.
extern TackleWatch TackleWatches[2][2];

// Links both teams' plan graphs (the links are rebuilt from empty, so a
// second call gives the same graph); answers whether it succeeded.
bool StrategyBuildGraph();
// Unlinks both graphs (tests).
void StrategyUnlinkGraph();
// Per-frame strategy pass, before the plan walks.
void AiStrategyFrame();
// The strategy state back to its restart values.
void AiStrategyReset();
// The active leaf's after-run step: the shooter decisions.
void ShooterFrame(int32_t team);
