// The footballer skill model: per-footballer parameters derived at match
// start from the profiles and the difficulty, a position-dependent scatter
// refreshed every frame, and the small rolls of the duels.
#pragma once
#include <cstdint>

struct SkillSettings {
    int32_t SkillLevel = 0;  // 0 or 1
    int32_t SkillHard = 0;   // option 2 and above: level 0, hard
    float SkillTuneA = 0.0f, SkillTuneB = 0.0f, SkillTuneC = 0.0f, SkillTuneD = 0.0f, SkillTuneE = 0.0f;
};
extern SkillSettings Skills;

struct FootballerParams {
    const int32_t* outcomeTableA;
    const int32_t* outcomeTableB;
    float reachSqNear, reachSqFar;
    uint32_t bonusQuarter, bonusHalf;
    int32_t levelThreshold;
    float reactMs;
    float fieldFactorSmall;
    float fieldFactor;  // signed scatter of this frame
    float fieldFactorSmallScaled;
    float fieldFactorScaled;
    float baseScatter;
    int32_t pctLow, pctMid, pctHigh;
    int32_t rollThreshold;
    float outcomeFactor;
    int32_t rollOk;
    int32_t rollHalf;
    int32_t attr7Limit;
    uint32_t rolledFlag;
};

constexpr int32_t NUM_FOOTBALLER_PARAMS = 12;
extern FootballerParams FootballerParamsTable[NUM_FOOTBALLER_PARAMS];

void SkillInit();
void SkillFieldUpdate();
float SkillFieldFactor(int32_t slot, float x);
float SkillRollFactor(int32_t slot);
void SkillRollFlag(int32_t slot);
bool SkillTackleWins(int32_t tackler, int32_t target);
bool SkillTackleResists(int32_t tackler, int32_t target);
bool SkillDuelWins(int32_t a, int32_t b);
bool SkillKeepsFeet(int32_t slot);
// Attribute k (1-8) of a footballer, 0-100 (larger bytes count as 100).
int32_t SkillAttribute(int32_t footballer, int32_t k);
// The parameters of the slot's footballer.
FootballerParams& SlotParams(int32_t slot);
