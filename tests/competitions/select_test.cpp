// The team selection table and the competing-team list.
#include <set>

#include "comp_fixture.h"
#include "competitions/team_select_util_league.h"

// Checks how toggling teams fills TeamSelectTable and how LeagueTeamAdd turns that table into
// CompetitionTeamList. Both are globals shared by the tests, so the fixture resets them before
// each one; otherwise leftover choices would shift the order numbers. The last test stands apart
// and counts human sides in the three competition records.
class SelectTest : public CompTest {
protected:
    void SetUp() override {
        CompTest::SetUp();
        LeagueSelClear();
        LeagueSelInit();
        LeagueTeamListClear();
    }
    static void Choose(int32_t team, int32_t state) {
        // The argument is a number of toggles, not a target: one makes a fresh team human, two
        // make it computer, and one more on a computer team drops it. The count is read again on
        // each pass because the first toggle raises it.
        for (int32_t k = 0; k < state; ++k) LeagueTeamToggle(team, LeagueSelCount());
    }
};

TEST_F(SelectTest, ToggleCyclesAndFindsByOrder) {
    for (int32_t t : {4, 9, 11}) Choose(t, 1);
    const struct { int32_t state, order, chosen; } steps[] = {{1, 4, 1}, {2, 4, 1}, {0, 0, 0}};
    for (const auto& s : steps) {
        // With three teams already chosen, passing 3 gives order 4. The second toggle changes only
        // the state and keeps that order; the third clears everything.
        LeagueTeamToggle(20, 3);
        EXPECT_EQ(TeamSelectTable[20].state, s.state);
        EXPECT_EQ(TeamSelectTable[20].order, s.order);
        EXPECT_EQ(TeamSelectTable[20].chosen, s.chosen);
        EXPECT_EQ(TeamSelectTable[20].mirror, s.chosen);
    }
    Choose(20, 1);
    EXPECT_EQ(LeagueTeamFind(4), 20);
    // NUM_TOTAL_TEAM is the answer for an order nobody holds.
    EXPECT_EQ(LeagueTeamFind(5), NUM_TOTAL_TEAM);
    LeagueSelInit();
    EXPECT_EQ(LeagueTeamFind(0), 0);
}

// Dropping a team other than the last lowers every later order number, so a
// size cut removes exactly the newest teams.
TEST_F(SelectTest, DropKeepsOrderNumbersWithoutGaps) {
    for (int32_t t : {5, 6, 7, 8}) Choose(t, 2);
    Choose(6, 1);  // CPU -> not chosen
    EXPECT_EQ(TeamSelectTable[5].order, 1);
    EXPECT_EQ(TeamSelectTable[7].order, 2);
    EXPECT_EQ(TeamSelectTable[8].order, 3);
    EXPECT_EQ(LeagueSelCount(), 3);
    // Counting down removes order 3, then 2, so no removal renumbers a team still to be removed.
    for (int32_t count = LeagueSelCount(); count > 1; --count) LeagueTeamRemove(count);
    EXPECT_EQ(LeagueSelCount(), 1);
    EXPECT_EQ(TeamSelectTable[5].chosen, 1);
    LeagueTeamRemove(7);  // no such order: nothing changes
    EXPECT_EQ(LeagueSelCount(), 1);
}

TEST_F(SelectTest, FillTakesChosenTeamsThenDrawsComputerTeams) {
    Choose(7, 2);
    Choose(3, 1);
    for (uint32_t seed = 0; seed < 50; ++seed) {
        GameSrand(seed);
        LeagueTeamListClear();
        LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, 4);
        // Team 7 was chosen first, yet 3 leads: the list follows team numbers, not choosing order.
        EXPECT_EQ(CompetitionTeamList[0].team, 3);
        EXPECT_EQ(CompetitionTeamList[0].kind, KIND_HUMAN);
        EXPECT_EQ(CompetitionTeamList[1].team, 7);
        EXPECT_EQ(CompetitionTeamList[1].kind, KIND_COMPUTER);
        std::set<int32_t> teams = {3, 7};
        for (int32_t i = 2; i < 4; ++i) {
            EXPECT_EQ(CompetitionTeamList[i].kind, KIND_COMPUTER);
            EXPECT_LT(CompetitionTeamList[i].team, 32);
            // insert reports false for a duplicate, so a drawn team may repeat neither a chosen
            // nor an earlier drawn one.
            EXPECT_TRUE(teams.insert(CompetitionTeamList[i].team).second);
        }
        EXPECT_EQ(CompetitionTeamList[4].kind, 0);
    }
    // A full choice draws nothing; with the flags set hidden teams come too.
    GameSrand(9);
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, 2);
    // Had the fill used a random number, this value would differ from the first one after
    // reseeding.
    int32_t next = GameRand();
    GameSrand(9);
    EXPECT_EQ(GameRand(), next);
    LiveSetup.options.unlock[16] = LiveSetup.options.unlock[17] = LiveSetup.options.unlock[20] = 1;
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, 32);
    std::set<int32_t> all;
    for (int32_t i = 0; i < 32; ++i) all.insert(CompetitionTeamList[i].team);
    EXPECT_EQ(all.size(), 32u);
    // More chosen than the size: the list stops at the size.
    LeagueTeamListClear();
    // With 3 and 7 still chosen this makes eight teams for four places.
    for (int32_t t = 10; t < 16; ++t) Choose(t, 1);
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, 4);
    EXPECT_EQ(CompetitionTeamList[4].kind, 0);
}

TEST_F(SelectTest, HumanCounts) {
    const int32_t kinds[] = {1, 2, 2, 1};
    for (int32_t i = 0; i < 4; ++i) {
        LeagueRecord.LeagueTeams[i] = {i, kinds[i]};
        // The tour's entries sit at 28 to 31, so its count must reach that far.
        CupTourRecord.TourTeams[28 + i] = {i, kinds[i]};
        WorldCupRecord.GroupTeams[i] = {i, kinds[i]};
    }
    EXPECT_EQ(LeagueSelHumanCount(), 2);
    EXPECT_EQ(CupTourSelHumanCount(), 2);
    EXPECT_EQ(WorldCupSelHumanCount(), 2);
}
