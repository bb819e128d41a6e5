// The frontend folder's one reset: whatever the pages, the options and the
// tables left behind, it leaves what a fresh start holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "match/lineup.h"
#include "match/profile.h"
#include "support/reset_values.h"

namespace {

ScreenRecord gSomewhere = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

TEST(FrontendReset, ReturnsTheFolderToStartUp) {
    // One value of each module and the value a fresh start gives it.
    const std::initializer_list<ResetValue> table = {
        {"PendingAction", &PendingAction, PENDING_NONE},
        {"LeftTeam", &LeftTeam, 17},
        {"VenueIndex", &VenueIndex, 2},
        {"StarScroll", &StarScroll, 0},
        {"Back20ShownSide", &Back20ShownSide, 0},
        {"SlotEditing", &SlotEditing, 0},
        {"SaveTeamIndex", &SaveTeamIndex, 0},
        {"GameMode", &LiveSetup.gameMode, GAME_MODE_PRACTICE},
        {"GameOptions.unlock[0]", &LiveSetup.options.unlock[0], 0},
        {"UnlockList.count", &UnlockList.count, 0},
        {"MatchTeams[0]", &LineupTeams.MatchTeams[0], 17},
        {"SelectableTeamCount", &SelectableTeamCount, NUM_ORDINARY_TEAMS},
        {"SuperStarFlag", &SuperStarFlag, -1},
        {"ViewDepth", &ViewDepth, 160000},
    };
    DirtyValues(table);
    ReturnScreen = ViewerReturnScreen = &gSomewhere;
    Footballers.Profiles[3].Skill[0] = 9;
    TeamTables.TeamTable[4].name[0] = 'X';
    FileAGT[0] = FileAnim[0] = 'X';

    FrontendReset();
    ExpectFresh(table);
    EXPECT_EQ(ReturnScreen, nullptr);
    EXPECT_EQ(ViewerReturnScreen, nullptr);
    EXPECT_EQ(Footballers.Profiles[3].Skill[0], 75);
    EXPECT_EQ(TeamTables.TeamTable[4].name[0], 0);
    EXPECT_EQ(FileAGT[0], 0);
    EXPECT_EQ(FileAnim[0], 0);
}

}  // namespace
