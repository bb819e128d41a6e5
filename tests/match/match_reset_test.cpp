// The match folder's one reset: whatever a match left in the player records,
// it leaves what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "match/actionreq.h"
#include "match/collide.h"
#include "match/humanctl.h"
#include "match/keeper.h"
#include "match/keeperarea.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/passhelp.h"
#include "match/reception.h"
#include "match/tackle.h"
#include "support/reset_values.h"

namespace {

// A plain TEST without the MatchTest fixture, so no SetUp clears the records first and the result
// rests on MatchReset alone.
TEST(MatchReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"PlayerFrame.SlotChannel[2]", &PlayerFrame.SlotChannel[2], -1},
        {"KeeperBallComesToRest", &PlayerWords.KeeperBallComesToRest, 0},
        {"KeeperAreas[1].valid", &KeeperAreas[1].valid, 0},
        {"HumanCtl.SideDisplayMode[1]", &HumanCtl.SideDisplayMode[1], 0},
        {"Kicks.KickFrameWord", &Kicks.KickFrameWord, 0},
        {"Kicks.PassReceiver", &Kicks.PassReceiver, -1},
        {"ActionRequests.PassRequests[3].targetSlot", &ActionRequests.PassRequests[3].targetSlot, -1},
        {"ActionRequests.AiRequestPending[5]", &ActionRequests.AiRequestPending[5], 0},
        {"Tackles.TackleRecords[4].phase", &Tackles.TackleRecords[4].phase, 0},
        {"Reception.ReceptionSlots[6].row", &Reception.ReceptionSlots[6].row, -1},
        {"Reception.ReceptionTarget", &Reception.ReceptionTarget, -1},
        {"FreeMates.AiFreeMate[1]", reinterpret_cast<int32_t*>(&FreeMates.AiFreeMate[1]), 0},
        {"MoveSearches.MoveSearchRecords[7].move", &MoveSearches.MoveSearchRecords[7].move, 0},
    };
    // Spoiled before the reset, because globals start at zero and the entries that expect 0 would
    // otherwise pass even if MatchReset skipped them.
    DirtyValues(table);
    // The table points at int32_t values, so these two floats are set and checked by hand; any
    // non-zero number would do.
    PlayerFrame.MatchPlayClock = 3.5f;
    Collide.Collisions[2].worldX = 40.0f;

    // Not MatchRecordsReset, which also resets the options, profiles, ball and rules and could
    // hide a value this call misses.
    MatchReset();
    // Zeroing the records is not enough to pass: SlotChannel[2] must come back as -1, since 0 is a
    // real channel.
    ExpectFresh(table);
    EXPECT_EQ(PlayerFrame.MatchPlayClock, 0.0f);
    EXPECT_EQ(Collide.Collisions[2].worldX, 0.0f);
}

}  // namespace
