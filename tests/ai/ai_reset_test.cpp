// The AI folder's one reset: whatever a match left in the AI, it leaves
// what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "ai/ai.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/passrec.h"
#include "ai/pressing.h"
#include "ai/shooter.h"
#include "support/reset_values.h"

namespace {

TEST(AiReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"ActivePlans.N", &AiLists.ActivePlans.N, 0},
        {"AiSituationBits[3]", reinterpret_cast<int32_t*>(&AiSituationBits[3]), 0},
        {"AiStrategy.AiPossessionTeam", &AiStrategy.AiPossessionTeam, -1},
        {"PassRecords[1].bestMate", &PassRecords[1].bestMate, -1},
        {"Shooter.unmarkedMate", &Shooter.unmarkedMate, -1},
    };
    DirtyValues(table);
    AiLists.AiClock = 9.0f;
    AiGeom.TeamFreeLaneCount[1] = 3;
    Pressure.TeamPressing[0].heldLong = 1;
    Pressure.OwnerFree[1] = 1;

    AiReset();
    ExpectFresh(table);
    EXPECT_EQ(AiLists.AiClock, 0.0f);
    EXPECT_EQ(AiGeom.TeamFreeLaneCount[1], 0);
    EXPECT_EQ(Pressure.TeamPressing[0].heldLong, 0);
    EXPECT_EQ(Pressure.OwnerFree[1], 0);
}

}  // namespace
