// The referee's decision words that other parts write before it acts.
#pragma once
#include <cstdint>

struct RefereeState {
    int32_t offender;         // slot
    int32_t foulAwardedTeam;  // team
};
extern RefereeState Referee;
void RefereeStateReset();
