// The ai folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "ai/aiclass.h"
#include "ai/aigeom.h"
#include "ai/airoles.h"
#include "ai/airt.h"
#include "ai/aistrategy.h"
#include "ai/passrec.h"
#include "ai/pressing.h"
#include "ai/shooter.h"
#include "ai/tasktrack.h"

// aiclass.cpp
// Indexed by id - 1.
extern const char* const AiClassNames[AI_CLASS_COUNT];

// aistatic.cpp
// The AI's objects with constructors, built in this order before the
// program starts: the controllers and replanning marks, the tackle watches,
// then the plan objects of both teams and the graph roots.
struct AiPlanObjects {
    AiController AiControllers[8];
    TeamReplanMark TeamReplanMarks[2];
    // The four tackle watches, two per team.
    TackleWatch TackleWatches[2][2];
    TeamPlanSet TeamPlans[2];
    // The graph roots, set by the graph builder (null before).
    Plan* TeamRootPlan[2];
};
extern AiPlanObjects AiPlanning;

// aigeom.cpp
// The lanes and gaps the plans find, one set per team.
struct AiGeometry {
    Lane TeamFreeLanes[2][3];
    int8_t TeamFreeLaneCount[2];
    Lane AttackLanesOfTeam[2][ATTACK_LANES];
    GapBlock OwnerSupportGaps[2][3];
    Lane OwnerSupportLanes[2][3];
    int8_t OwnerSupportCount[2];
    GapBlock KeeperBallGaps[2][4];
    int8_t KeeperBallCount[2];
    // The penalty takers' paths.
    PenaltyPathState PenaltyPaths[2];
};
extern AiGeometry AiGeom;

// airt.cpp
// The AI's clock (this frame's and the previous), each team's outfield
// slots, and the lists of the roles, the plan candidates and the active
// plans.
struct AiRunLists {
    float AiClock;
    float AiClockPrev;
    int32_t TeamOutfield[2][3] = {{0, 1, 2}, {4, 5, 6}};
    TeamRoleList TeamRoleListOf[2];
    PlanCandidateList PlanCandidates[2];
    ActivePlanList ActivePlans;
};
extern AiRunLists AiLists;

// aistrategy.cpp
// The strategy's view of the match: possession, the designated players,
// the interceptors and the pending passes.
struct AiStrategyState {
    // Team in possession, -1 none.
    int32_t AiPossessionTeam = -1;
    // The designated players: the AI ball holder of the team in possession
    // and the opposing player of interest of the other team; -1 none.
    int32_t AiBallPlayer = -1;
    int32_t AiOtherPlayer = -1;
    // The previous frame's ball player.
    int32_t AiBallPlayerPrev = -1;
    // The last ball holder, and its previous value.
    int32_t AiLastHolder = -1;
    int32_t AiLastHolderPrev = -1;
    // The player the marking roles place their points around, -1 none.
    int32_t AiMarkedPlayer = -1;
    // The best interceptor of both teams together, -1 none.
    int32_t AiBestInterceptor = -1;
    // The frame's candidate toucher, -1 none.
    int32_t AiCandidateToucher = -1;
    // Flipped by the possession plan: roles create their tasks on alternate
    // frames.
    uint8_t AiAlternation = 1;
    // Who touched the ball last as the strategy saw it, and when.
    int32_t gTouchSlot = -1;
    float gTouchStamp = 0.0f;
    // Per team: the re-roll clock of the keeper-restart and support plans.
    float TeamRerollClock[2] = {-100.0f, -100.0f};
    // Per team: its interceptor candidate (its best interceptor) and chosen
    // interceptor, -1 none.
    int32_t TeamInterceptorCandidate[2] = {-1, -1};
    int32_t TeamChosenInterceptor[2] = {-1, -1};
    // Per team: the AI clock at its interceptor role's last run.
    float TeamInterceptorTime[2] = {-100.0f, -100.0f};
    // Per team: the pass receiver (-1 none) and whether the pass goes to a
    // point.
    int32_t TeamPassReceiver[2] = {-1, -1};
    uint8_t TeamPassToPoint[2] = {};
    // Per team: a pass to a mate is pending (his run is still to be fixed).
    uint8_t TeamPassPending[2] = {};
    // Per team: the opponents touched the loose ball recently (stored while
    // the ball has been loose for less than 1.5 s).
    uint8_t TeamOpponentTouched[2] = {};
    // Per team: the shots on goal when the last two-minute shot window
    // closed, and the AI clock then.
    int32_t ShotWindowPrev[2] = {};
    float ShotWindowTime = 0.0f;
};
extern AiStrategyState AiStrategy;
// The teams' side of the strategy: targets, marking, tactics and the shot
// windows.
struct AiTeamRecords {
    // Per slot: the passer's target point.
    float PassTargetPoint[8][2];
    // Per team: the answer of the marking roles' target builder.
    int32_t TeamMarkingTarget[2];
    // Per team: the marking limits the marking plans set for their roles.
    float TeamMarkLimits[2][2];
    // The time the ball was last owned (the AI clock).
    float AiLastOwnedTime;
    TeamTactic TeamTactics[2];
    // Per team: the human team's preset index 0-2.
    int32_t TeamTacticChoice[2];
    // Per team: the line-up's three presets (tactic, parameter), checked.
    int32_t TeamPresets[2][3][2];
    uint8_t ShotWindowNew[2];
    int32_t ShotWindowCount[2];
};
extern AiTeamRecords AiTeams;

// passrec.cpp
extern PassRecord PassRecords[2];

// pressing.cpp
// The pressing's state: each team's pressing, the owner-free flags and the
// designated ball player as the pressing last saw it.
struct PressingState {
    TeamPressingState TeamPressing[2] = {};
    // Per defending team: nobody of the team stands between the opposing
    // ball owner and the goal he attacks.
    uint8_t OwnerFree[2] = {};
    // The designated ball player of this frame and of the one before.
    int32_t gBallPlayerNow = -1;
    int32_t gBallPlayerPrev = -1;
};
extern PressingState Pressure;

// shooter.cpp
extern ShooterState Shooter;
// The six set-piece spots, for a team attacking towards +x.
extern const float SetPieceSpots[6][2];
// What the shooter's evaluation keeps per team.
struct ShooterTeamState {
    // Per team: the last evaluation found its player unmarked / close to
    // goal.
    uint8_t TeamShooterUnmarked[2] = {};
    uint8_t TeamShooterCloseToGoal[2] = {};
    // Per team: when its player last could not act (a human drives it, or
    // play was not running).
    float TeamCouldNotActTime[2] = {};
    // Per team: when its set-piece taker was first seen holding the ball of
    // this restart, -1 while none holds one.
    float SetPieceHeldSince[2] = {-1.0f, -1.0f};
    // Per team: its goalkeeper is moving, busy or still walking to his
    // place.
    uint8_t KeeperBusy[2] = {};
};
extern ShooterTeamState ShooterTeams;

// tasktrack.cpp
// Speeds per ms of the four moves, off the ball and with it, and their
// squares; the squared tables have an entry for every move 1-4 (entry m).
extern const float MoveSpeed2OffBall[5];
// Derived at AiInit from the move speeds and the turn rates.
struct TrackTuning {
    float TrackSpeedHigh2, TrackSpeedLow2, TrackSpeedMid2;
    float TrackTurnLimit[5];  // off the ball, per move, rad/ms
};
extern TrackTuning AiTrack;
