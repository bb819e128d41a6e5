// The referee: its working words, its per-frame judgement and its whistles.
#pragma once
#include <cstdint>

struct RefereeState {
    int32_t offender;         // slot
    int32_t foulAwardedTeam;  // team
    uint32_t periodEnding;
    float attemptTimer;       // ms
};
extern RefereeState Referee;
void RefereeStateReset();

void RefReset();
// Foul detection (after the touch rules).
void RefFrame();
// End of periods and the shoot-out rules (after the statistics).
void RefDecisions();
// Whistle kinds 0-5: 0 throw-ins, goal kicks, corners, a missed penalty;
// 1 out of play, free kicks, kick-offs; 2 half time; 3 the end; 4 a penalty
// foul; 5 a goal.
void RefWhistle(int32_t kind);
bool RefWhistleDone(int32_t kind);
// The victim of a foul candidate judged in this frame and not whistled, -1
// when there was none (the crowd and the commentary react to it).
int32_t RefUnwhistledVictim();
