// The entry of the match rules: the settings copied from the options, the
// match and penalty clocks, the period limits and the per-frame order of the
// rule modules.
#pragma once
#include <cstdint>

#include "engine/timer.h"

struct MatchSettingsRecord {
    GameClock halfLength;
    uint32_t goldenGoal;
    uint32_t drawAllowed;
    uint8_t skillLevel;
    int8_t refereeLevel;  // 0, 1, 2; -1 (255) no referee
    GameClock extraHalfLength;
    GameClock penaltyTimeLimit;
};
extern MatchSettingsRecord MatchSettings;
constexpr int8_t REFEREE_NONE = -1;

// The clocks of the running period.
struct PeriodClockState {
    // Time played in the current period; runs only in open play.
    GameClock MatchClock{};
    // Time used by the current penalty.
    GameClock PenaltyClock{};
    // The running period's clock has passed its limit.
    uint32_t PeriodTimeUp = 0;
    // Milliseconds left in the period or penalty (may go negative).
    int32_t PeriodMsLeft = 1000000;
    // Seconds of running play in the current half.
    float HalfPlaySeconds = 0.0f;
};
extern PeriodClockState PeriodClock;

void MatchSettingsFromOptions();
void MatchClockInit();
void MatchStateInit();
// Once per match, before the first MatchFrame.
void MatchModulesInit();
void MatchModulesExit();
// One frame of match rules.
void MatchFrame();
void MatchClockFrame();
// Milliseconds from now to limit, signed.
int32_t ClockMsUntil(const GameClock& now, const GameClock& limit);
// a strictly later than b.
bool ClockIsLater(const GameClock& a, const GameClock& b);

// Back to no match: the match state, the settings and the period's clocks
// (tests).
void MatchStateReset();

// The venue's ambience during normal play (SndAmbientScene, sound/sndsuppl.h),
// registered by SimulationRegister (simulation/simulation.h).
bool MatchAmbientScene(uint32_t* scene);
void MatchAmbientRegister();
