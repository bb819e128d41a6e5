// The rules folder's one reset: whatever a match left in the rules, it
// leaves what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "matchstate/match_state.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/crowdstand.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/rules.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "support/reset_values.h"

namespace {

TEST(RulesReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"MatchFlow.MatchPeriod", &MatchFlow.MatchPeriod, -1},
        {"MatchFlow.TeamEnd[0]", reinterpret_cast<int32_t*>(&MatchFlow.TeamEnd[0]), 1},
        {"Award.awardedTeam", &Award.awardedTeam, -1},
        {"PlayPhaseWord", reinterpret_cast<int32_t*>(&PlayPhaseWord), 0},
        {"RestartSpot.Slot", &RestartSpot.Slot, -1},
        {"Referee.foulCalled", reinterpret_cast<int32_t*>(&Referee.foulCalled), 0},
        {"TeamStats[1].goals", &TeamStats[1].goals, 0},
        {"CommentCounters.countA[2]", &CommentCounters.countA[2], 0},
        {"crowd.state", &crowd.state, -1},
        {"CrowdStandState[0]", &CrowdStandState[0], 0},
    };
    DirtyValues(table);
    PeriodClock.HalfPlaySeconds = 12.5f;

    RulesReset();
    ExpectFresh(table);
    EXPECT_EQ(PeriodClock.HalfPlaySeconds, 0.0f);
}

}  // namespace
