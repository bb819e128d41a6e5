// The entry of the match rules: set-up once per match, one frame of rules
// after the players and the ball have moved.
#pragma once

void MatchModulesInit();
void MatchFrame();
