// The referee: judges the frame's contacts, punishes a ball left dead near a
// goal, ends the periods, referees the shoot-out and blows the whistles the
// state machine waits for.
#pragma once
#include <cstdint>

#include "engine/timer.h"

// A list of match times (h x 3600 + m x 60 + s of the match clock).
constexpr int32_t REF_TIME_LIST = 3;

struct RefereeState {
    // The frame's judgement (cleared at the start of every foul detection).
    uint32_t foulFound;
    uint32_t foulCalled;  // the frame's foul was whistled
    uint32_t penaltyFlag;
    uint32_t keeperFoul;  // the victim is a keeper
    uint32_t timeWasting;
    uint32_t clearFoul;
    uint32_t foulContactKind;  // ContactKind of the chosen contact; 0 time wasting
    int32_t foulAwardedTeam;   // team
    int32_t offender;          // slot
    int32_t victim;            // slot
    uint32_t periodEnding;
    float attemptTimer;     // ms
    float keeperHoldTimer;  // ms the ball has lain dead near a goal
    // Per team: contacts judged as foul candidates, fouls whistled.
    uint32_t candidateTimes[2][REF_TIME_LIST];
    uint32_t foulTimes[2][REF_TIME_LIST];
    // This frame a referee judged a foul candidate and did not whistle it
    // (never set without a referee); the victim of the last such candidate.
    uint32_t candidateNotCalled;
    int32_t notCalledVictim;  // slot, -1 none
};
extern RefereeState Referee;
void RefereeStateReset();

// Strictness percentages by referee level 0-2: the foul call, the penalty,
// then by contact kind (the last column is not used).
struct RefereeRow {
    int32_t foulCall, penalty, bodyCheck, tackle, slidingTackle, collide, unused;
};

void RefReset();
// The keeper of the team holds up play: the ball lies dead at his feet near
// his own goal with nobody on it. Names him the offender, and the other team
// the one a time-wasting foul would award.
bool BallDeadNearGoal(int32_t team);
// Foul detection (after the touch rules).
void RefFrame();
// End of periods and the shoot-out rules (after the statistics).
void RefDecisions();
// Whistle kinds 0-5: 0 throw-ins, goal kicks, corners, a missed penalty;
// 1 out of play, free kicks, kick-offs; 2 half time; 3 the end; 4 a penalty
// foul; 5 a goal. A whistle missing from the sound data is over at once.
void RefWhistle(int32_t kind);
bool RefWhistleDone(int32_t kind);
void RefWhistleStop(int32_t kind);
// The victim of a foul candidate judged in this frame and not whistled, -1
// when there was none (the crowd and the commentary react to it).
int32_t RefUnwhistledVictim();
// Stores the clock's time in the first empty entry of the n-entry list; a
// full list shifts down by one and takes it at the end.
void RefRecordTime(uint32_t* list, int32_t n, const GameClock& clock);
// Empties the per-team time lists (with the rules' reset).
void RefFoulTimesClear();

// The steps of the judgement, for the tests.
bool FoulCandidate(int32_t slot);
void PenaltyCheck();
void ClearFoulCheck();
bool FoulDecide();
void RefAwardFoul();
bool KeeperTimeWasting();
bool AttemptOver();
void PeriodEnd();
void ShootoutReferee();
