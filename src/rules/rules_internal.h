// The rules folder's state shared between its files and its tests: not part of
// what the folder offers (that is in its other headers).
#pragma once

#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/crowdstand.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/touch.h"

// comment.cpp
extern const CommentEntry CommentTable[COMMENT_COUNT];
extern CommentVoice CommentVoices[COMMENT_VOICES];
extern CommentCounterSet CommentCounters;

// crowd.cpp
// The home stadium's crowd record (it chants).
extern const PitchCrowd PitchCrowdHome;

// crowdstand.cpp
extern int32_t CrowdStandState[CROWD_STAND_GROUPS];

// referee.cpp
extern const RefereeRow RefereeTable[3];

// restart.cpp
// The shoot-out: the round is complete (both teams shot), rounds begun and
// the team shooting now.
struct ShootoutState {
    int32_t ShootoutRoundFlag = 0;
    int32_t ShootoutRound = 0;
    int32_t ShootoutTeam = 1;
};
extern ShootoutState Shootout;
