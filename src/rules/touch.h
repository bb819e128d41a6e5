// Touches, possession, ball out and goals: the frame's touch events of the
// eight players, who touched the ball last, and the restart a goal, a ball
// out or a foul awards.
#pragma once
#include <cstdint>

#include "matchstate/touches.h"

// The rules frame: clock, touches, possession, ball out, goals.
void MatchRulesFrame();
void SituationFlags(int32_t slot);
void MatchTouchToPossession(int32_t slot);
void MatchCheckBallOut();
// side 1 the goal at x = +625, 0 the one at -625.
bool GoalCheck(int32_t side, const float* point);
bool OutCheck(const float* ball);
void MatchRulesReset();
void MatchPossessionReset();
void MatchTouchEventsClear();
void MatchPlayersSnapshot();
void MatchSetPlayFlag1();
void MatchSetPlayFlag4();

// Back to no touch and no possession (tests).
void MatchTouchReset();
