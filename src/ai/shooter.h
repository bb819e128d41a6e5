// The computer player on the ball (or about to win it): every frame he
// decides whether to shoot from where he is, carry the ball on to a better
// place, pass to the team's chosen mate or to an unmarked one, or play a set
// piece; and where across the goal mouth he aims.
#pragma once
#include <cstdint>

#include "ai/aigeom.h"

class Role;

enum ShooterDecision : int32_t {
    SHOOTER_NO_DECISION = 0,
    SHOOTER_NOW_POS = 1,
    SHOOTER_NEXT_POS = 2,
    SHOOTER_PASS = 3,
    SHOOTER_PASS_TO_UNMARK = 4,
};

struct ShooterState {
    float skillFactor;
    int32_t slot;
    int32_t team;
    int32_t keeperSlot;  // the opposing goalkeeper
    float shotPos[2];
    float nextStore[2];
    float* nextPos;    // nextStore or the controller's run point
    float shotDistSq;  // to the target goal centre
    float nextDistSq;
    uint8_t nextPresent;
    uint8_t nextReachable;
    Role* role;
    ShotWindows shotAll, shotOpp;
    ShotWindows nextAll, nextOpp;
    ShotBlocker shotScratch[8];
    ShotBlocker nextScratch[8];
    uint8_t evaluated;
    uint8_t canAdvance;
    uint8_t canAdvanceDone;
    uint8_t aimEvaluated;
    uint8_t aimedShotPossible;
    uint8_t positionFixed;
    uint8_t aimBlocked;
    uint8_t notBallOwner;
    uint8_t shotAllowed;
    uint8_t mustShootNow;
    uint8_t shotArea;
    uint8_t unmarked;
    uint8_t closeToGoal;
    float aimOffset;
    float bestKeeperScore;
    int32_t opponentsNear;
    int32_t unmarkedMate;  // index 0-2, -1 none
    int32_t decision;
    float aimedQuality;
    float qualityHere;
    float qualityNext;
};

// Seconds after a restart's release for which a computer set-piece taker
// waits for an opponent to give him room or for the lane to his keeper to
// open; then he plays the ball regardless (nothing else would end the wait).
constexpr float SET_PIECE_WAIT_LIMIT = 5.0f;
// Seconds a computer set-piece taker holds the restart's ball, counted from
// when it was placed at his feet (as a human's countdown is), past which he
// plays it as soon as play runs: no wait of his own adds to the referee's.
constexpr float SET_PIECE_HOLD_LIMIT = 3.0f;

// Squared distance from the target goal centre within which a player is
// close to goal.
constexpr float SHOT_CLOSE_TO_GOAL_SQ = 90556.414f;

float ShotQuality(float distSq, float width);
// The period's time is up or less than 2 s of it remain.
bool PeriodEnding();
// The strategy pass's part: each team's KeeperBusy.
void KeeperBusyUpdate();

void ShooterFrame(int32_t team);
void ShooterEvaluate(ShooterState* st, int32_t slot);
bool CanAdvance(ShooterState* st);
void ShooterDecide(ShooterState* st);
void ShooterAct(ShooterState* st);
void ShooterShoot(ShooterState* st);
void ShooterShootRandomAim(ShooterState* st);
void ShooterPass(ShooterState* st, int32_t mate);
void ShooterSetPiece(ShooterState* st);
void ShooterKeeperPass(ShooterState* st);
bool ShooterPassToSpot(ShooterState* st, bool lofted, const float* ref, float minDistSq);
// The spot (mirrored for a team whose end is set) with the most room for the
// team, at least minDistSq from ref (none: no limit); -1 when none.
int32_t FreeSpotChoose(const float (*spots)[2], int32_t count, int32_t team, const float* ref, float minDistSq,
                       float* out);
// The unmarked mate of the evaluation, with his touch bits.
void ShooterUnmarkedMate(ShooterState* st);

// Shot and next positions, and the aim.
void ShooterPositions(ShooterState* st);
void ShooterPositionsOffBall(ShooterState* st);
void ShotAimEvaluate(ShooterState* st);
bool ShotAimSearch(ShooterState* st);
// A penalty or a shoot-out attempt is being taken.
bool PenaltyUnderWay();
void ShotAimCheck(ShooterState* st);
// The free spot among the opponents near the player, searched from start.
bool SupportPointFind(float* out, int32_t slot, const float* start);

// Everything of the shooter back to its match-start state (tests).
void ShooterReset();
