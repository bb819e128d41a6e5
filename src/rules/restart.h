// The match state machine: kick-offs, goals, balls out, fouls, restarts,
// half time, the end and the shoot-out, and where each restart is taken.
#pragma once
#include <cstdint>

#include "matchstate/touches.h"

// The state machine's working set; cleared on every state change.
struct EvStateWork {
    int32_t eventIndex;    // -1 none
    int32_t restartIndex;  // -1 none
    float stateTimer;      // ms since the state began
    float doneAt;          // 0 not yet
    float randomWait;
    float readyTimer;
    int32_t whistle;  // -1 none
    int32_t whistleBlown;
    int32_t banner;  // -1 none
    int32_t bannerShown;
    int32_t comment;  // -1 none
    int32_t commentRequested;
    int32_t comment2;  // -1 none
    int32_t comment2Requested;
    int32_t commentSide;  // -1 none
    int32_t commentsEnabled;
    int32_t frameCounter;
    float whistleAt;
    int32_t whistleArmed;
    int32_t ready;
    int32_t stateDone;
    int32_t handOffAsked;
    int32_t handOffDone;
};
extern EvStateWork EvWork;

void EvStateFrame();
void EvStateReset();
// Where the restart that follows an event is taken.
void EvRestartPlace(uint32_t next);
// Puts keepers, ball and taker in place when the ball control serves a restart.
void EvPlaceBallForRestart();
// The teams change ends.
void EvSwapEnds();
// The rules' part of the set-up of a kick-off: possession, touches and the
// period's timers start afresh.
void EvRestartSetup();
void MatchPeriodNext();
void ShootoutStart();
void ShootoutNextTaker();
// Asks the player frame to release the ball at its next run.
void BallReleaseRequest();

// Back to no restart and no shoot-out (tests).
void RestartReset();
