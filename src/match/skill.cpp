// The footballer skill model.
#include "match/skill.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fatal.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/slots.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"

// Turns profile attributes and the match's skill option into ready-made numbers, then answers the
// match's questions from them. SkillInit has to run first, because it fills the parameter table
// that SlotParams hands out by footballer. SkillFieldUpdate then rewrites the scatter fields from
// where the bodies stand, and SkillFieldFactor gives the same scatter for a chosen x. The duel
// functions bypass the table, compare raw attributes and roll against a percentage. The rolls draw
// on the shared GameRand sequence, so adding or reordering a draw changes the results that follow.
SkillSettings Skills;
FootballerParams FootballerParamsTable[NUM_FOOTBALLER_PARAMS];

namespace {

// Outcome tables by attribute 6: table A and table B of each band.
const int32_t kOutcomes[4][2][3] = {
    {{0, 50, 50}, {15, 45, 40}},
    {{15, 45, 40}, {25, 40, 35}},
    {{40, 35, 25}, {50, 30, 20}},
    {{50, 30, 20}, {60, 30, 10}},
};

constexpr float kHeightRatio = 0.44516128f;  // half goal height over half goal width

int32_t Nearest(float v) { return int32_t(std::lround(v)); }

// Level 0 plays every footballer at four fifths of his attributes.
int32_t Scaled(int32_t a) { return Skills.SkillLevel == 0 ? Nearest(float(a) * 0.8f) : a; }

int32_t Clamp100(int32_t v) { return std::clamp(v, 0, 100); }

bool Roll(int32_t limit) { return GameRand() % 100 < limit; }

// Divides x by 625 and flips the sign for a team with TeamEnd set, so both teams read the same
// scale: x = 500 gives 0.8 for one and -0.8 for the other.
float PositionScale(int32_t slot, float x) {
    float p = x / 625.0f;
    if (MatchFlow.TeamEnd[SlotTeam(slot)]) p = -p;
    return p;
}

}  // namespace

int32_t SkillAttribute(int32_t footballer, int32_t k) {
    QASSERT(footballer >= 0 && footballer < NUM_FOOTBALLERS, "Fatal Error!", "Range Error");
    QASSERT(k >= 0 && k < NUM_SKILLS, "Fatal Error!", "Range Error");
    return std::min<int32_t>(Footballers.Profiles[footballer].Skill[k], 100);
}

FootballerParams& SlotParams(int32_t slot) { return FootballerParamsTable[SlotFootballer(slot)]; }

void SkillInit() {
    Skills.SkillLevel = MatchStarted.options.skillLevel & 0xFF;
    Skills.SkillHard = 0;
    // Options of 2 and above fold into level 0 plus the hard flag, so option 3 becomes level 0,
    // hard 1. A test for level 0 therefore also matches hard, which is why SkillHard is tested
    // first below.
    if (Skills.SkillLevel > 1) {
        Skills.SkillLevel = 0;
        Skills.SkillHard = 1;
    }
    if (Skills.SkillHard) {
        Skills.SkillTuneD = 0.1f;
        Skills.SkillTuneE = 1.0f;
    } else if (Skills.SkillLevel == 1) {
        Skills.SkillTuneD = 0.3f;
        Skills.SkillTuneE = 0.5f;
    } else {
        Skills.SkillTuneD = 0.2f;
        Skills.SkillTuneE = 0.7f;
    }
    if (Skills.SkillHard) {
        Skills.SkillTuneA = 10.0f;
        Skills.SkillTuneB = 4.0f;
    } else if (Skills.SkillLevel == 1) {
        Skills.SkillTuneA = 6.0f;
        Skills.SkillTuneB = 2.0f;
    } else {
        Skills.SkillTuneA = 8.0f;
        Skills.SkillTuneB = 4.0f;
    }
    for (int32_t f = 0; f < NUM_FOOTBALLER_PARAMS; ++f) {
        FootballerParams& p = FootballerParamsTable[f];
        // The zeroes matter: the reach and bonus fields are written below just for attributes over
        // their thresholds and otherwise stay 0.
        std::memset(&p, 0, sizeof p);
        const int32_t a6 = SkillAttribute(f, 6);
        const int band = a6 < 70 ? 0 : a6 < 85 ? 1 : a6 < 95 ? 2 : 3;
        p.outcomeTableA = kOutcomes[band][0];
        p.outcomeTableB = kOutcomes[band][1];
        p.levelThreshold = Skills.SkillLevel == 1 ? 30 : 0;

        const int32_t a1 = Scaled(SkillAttribute(f, 1));
        // The threshold applies after the level's scaling. At level 0 an attribute of 87 becomes
        // 70 and gets a reach, while 86 becomes 69 and gets none.
        if (a1 >= 70) {
            const float reachNear = float(a1) / 100.0f * 93.0f, reachFar = float(a1) / 100.0f * 140.0f;
            p.reachSqNear = reachNear * reachNear;
            p.reachSqFar = reachFar * reachFar;
        }
        const int32_t a7s = Scaled(SkillAttribute(f, 7));
        if (a7s >= 75) {
            p.bonusQuarter = uint32_t(a7s / 4) & 0xFF;
            p.bonusHalf = uint32_t(a7s / 2) & 0xFF;
        }
        // Falls in a straight line from 500 ms at 60, through 250 ms at 80, to 62.5 ms at 95, then
        // drops to 0 from 96 on.
        if (a1 >= 96) p.reactMs = 0.0f;
        else if (a1 >= 60) p.reactMs = float(100 - a1) / 40.0f * 500.0f;
        else p.reactMs = 500.0f;

        // Attribute points above 60 count, so v runs from 0 to 40 and the base scatter shrinks
        // from 38.75 to 23.25; an attribute of 80 gives 31.
        const int32_t v = std::max(SkillAttribute(f, 5) - 60, 0);
        p.baseScatter = -15.5f * float(v) / 40.0f + 38.75f;
        const int32_t first = v * 80 / 40 + 10;
        p.pctHigh = first * 2 / 3;
        p.pctLow = p.pctHigh / 2;
        // The middle share takes the remainder, so the three add up to 100 despite integer
        // division: v = 40 gives 60, 30 and 10, v = 0 gives 6, 3 and 91.
        p.pctMid = 100 - p.pctHigh - p.pctLow;

        const float s = float(SkillAttribute(f, 2)) / 100.0f;
        const int32_t a = a6;
        if (Skills.SkillHard) {
            p.outcomeFactor = std::max(0.8f * s, 0.5f);
            p.rollOk = Nearest(float(a) * 0.4f);
            p.rollHalf = Nearest(float(a) * 0.2f);
        } else if (Skills.SkillLevel == 1) {
            p.outcomeFactor = s >= 0.8f ? 1.0f : (s > 0.5f ? s : 0.5f);
            if (a < 85) {
                p.rollOk = Nearest(float(a) * 0.9f);
                p.rollHalf = Nearest(float(a) * 0.05f);
            } else {
                p.rollOk = 100;
                p.rollHalf = 0;
            }
        } else {
            const int32_t s100 = SkillAttribute(f, 2);
            // An attribute of 70 gives 0.63, and 50 gives 0.45, which is raised to the floor of
            // 0.5. From 80 to 84 the share is used unscaled, and from 85 it counts as 1.
            float factor = s100 < 80 ? 0.9f * s : s;
            if (!(factor > 0.5f)) factor = 0.5f;
            p.outcomeFactor = s100 >= 85 ? 1.0f : factor;
            if (a < 86) {
                p.rollOk = Nearest(float(a) * 0.7f);
                p.rollHalf = Nearest(float(a) * 0.1f);
            } else {
                p.rollOk = Nearest(float(a) * 0.8f);
                p.rollHalf = 0;
            }
        }
        const int32_t b = SkillAttribute(f, 7);
        // For an attribute of 70 the limit is 35 on hard, 52 at level 0 and 77 at level 1; from 80
        // on it jumps to a fixed value.
        if (Skills.SkillHard) p.attr7Limit = b < 80 ? b / 2 : 60;
        else if (Skills.SkillLevel == 0) p.attr7Limit = b < 80 ? b * 3 / 4 : 90;
        else p.attr7Limit = b < 80 ? std::min(b * 11 / 10, 100) : 100;

        const int32_t a4 = SkillAttribute(f, 4);
        p.rollThreshold = a4 >= 84 ? 100 : (a4 < 77 ? 30 : 60);
        p.rolledFlag = 1;
    }
    Skills.SkillTuneC = Skills.SkillLevel == 1 ? 5.0f : 7.0f;
}

// Scatter grows with distance from the 0.66 mark: factor 1 at the mark, 7 at -1. Up to the mark
// the call also overwrites the footballer's fieldFactor with an unsigned value, replacing the
// signed one of SkillFieldUpdate until its next run.
float SkillFieldFactor(int32_t slot, float x) {
    FootballerParams& p = SlotParams(slot);
    const float pos = PositionScale(slot, x);
    if (pos <= 0.66f) {
        p.fieldFactor = p.baseScatter * ((0.66f - pos) * 6.0f / 1.66f + 1.0f);
        return p.fieldFactor * 0.7f;
    }
    return p.baseScatter;
}

void SkillFieldUpdate() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        FootballerParams& p = SlotParams(s);
        const float pos = PositionScale(s, PlayerBodies[s].Rec.X);
        p.fieldFactor = pos <= 0.66f ? p.baseScatter * ((0.66f - pos) * 6.0f / 1.66f + 1.0f) : p.baseScatter;
        // The small and scaled variants are taken before the random factors below are applied, so
        // the small ones stay unsigned.
        p.fieldFactorSmall = p.fieldFactor * 0.7f;
        p.fieldFactorScaled = p.fieldFactor * kHeightRatio;
        p.fieldFactorSmallScaled = p.fieldFactorSmall * kHeightRatio;
        // Each draw gives a factor from -0.5 to 0.49. The two fields draw separately, so their
        // errors are independent.
        p.fieldFactor *= float(GameRand() % 100 - 50) * 0.01f;
        p.fieldFactorScaled *= float(GameRand() % 100 - 50) * 0.01f;
    }
}

// One roll is split into three bands. With rollOk 36 and rollHalf 18, rolls 0 to 35 give 1, 36 to
// 53 give 0.5 and the rest give outcomeFactor. The roll stays readable in SkillRollValue.
float SkillRollFactor(int32_t slot) {
    const FootballerParams& p = SlotParams(slot);
    PlayerWords.SkillRollValue = GameRand() % 100;
    if (PlayerWords.SkillRollValue < p.rollOk) return 1.0f;
    if (PlayerWords.SkillRollValue < p.rollOk + p.rollHalf) return 0.5f;
    return p.outcomeFactor;
}

void SkillRollFlag(int32_t slot) {
    FootballerParams& p = SlotParams(slot);
    p.rolledFlag = Roll(p.rollThreshold) ? 1 : 0;
}

// Equal attributes give the tackler 75 in 100. When neither slot has a channel, a clearly weaker
// tackler is cut further: a difference of -12 means 30 instead of 63.
bool SkillTackleWins(int32_t tackler, int32_t target) {
    const int32_t d = SkillAttribute(SlotFootballer(tackler), 6) - SkillAttribute(SlotFootballer(target), 8);
    int32_t limit = Clamp100(d + 75);
    if (PlayerFrame.SlotChannel[tackler] < 0 && PlayerFrame.SlotChannel[target] < 0) {
        if (d < -22) limit = 15;
        else if (d < -10) limit = 30;
    }
    return Roll(limit);
}

// A separate roll from the holder's side, with the low steps applied whatever the channels are: a
// difference of -10 still gives 65, -11 just 20.
bool SkillTackleResists(int32_t tackler, int32_t target) {
    const int32_t d = SkillAttribute(SlotFootballer(target), 8) - SkillAttribute(SlotFootballer(tackler), 6);
    const int32_t limit = d < -22 ? 10 : (d < -10 ? 20 : std::min(d + 75, 100));
    return Roll(limit);
}

// The order of the arguments matters: at equal attributes a wins 75 times in 100.
bool SkillDuelWins(int32_t a, int32_t b) {
    const int32_t limit = Clamp100(SkillAttribute(SlotFootballer(a), 2) - SkillAttribute(SlotFootballer(b), 2) + 75);
    return Roll(limit);
}

bool SkillKeepsFeet(int32_t slot) { return Roll(std::max(SkillAttribute(SlotFootballer(slot), 4) - 30, 0)); }
