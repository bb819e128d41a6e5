// The ball folder's one reset: whatever a match left in the ball's world, it
// leaves what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "BallMote/plinter.h"
#include "support/reset_values.h"

namespace {

TEST(BallMoteReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"Ball.state", reinterpret_cast<int32_t*>(&Ball.state), int32_t(BALL_STATE_DEAD)},
        {"BallControl.BallContactSlot", &BallControl.BallContactSlot, -1},
        {"BallMotePath.count", &BallMotePath.count, 0},
        {"BallObject.lastDeflector", &BallObject.lastDeflector, -1},
        {"BallBoxes.BallBoxCount", &BallBoxes.BallBoxCount, 0},
        {"BallIntercept.count", &BallIntercept.count, -1},
        {"InterceptCandidateLists[1].validCount", &InterceptCandidateLists[1].validCount, 0},
    };
    DirtyValues(table);
    KickTableData.KickHeightLimit = 4.0f;
    const float bounce = PitchTable[0].bounce;
    PitchTable[0].bounce = bounce + 1.0f;
    CurrentPitch = &PitchTable[0];

    BallMoteReset();
    ExpectFresh(table);
    EXPECT_EQ(KickTableData.KickHeightLimit, 0.0f);
    EXPECT_EQ(PitchTable[0].bounce, bounce);
    EXPECT_EQ(CurrentPitch, nullptr);
}

}  // namespace
