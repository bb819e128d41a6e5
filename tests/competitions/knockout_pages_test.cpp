// The cup tour's and the world cup's pages on the default data, played with
// the pointer: the draw's scroll, the names and scores, the ways out, the
// scorer lists' scroll limits and the group table's colours.
#include <cstring>
#include <string>

#include "comp_fixture.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "page_fixture.h"
#include "sound/Cdplay.h"

class KnockoutPagesTest : public CompPageTest {
protected:
    void SetUp() override {
        CompPageTest::SetUp();
        CompTest::FillLiveTables();
        CupTourPagesReset();
        WorldCupPagesReset();
        KnockoutDispatchReset();
    }
    void TearDown() override {
        CupTourPagesReset();
        WorldCupPagesReset();
        CompPageTest::TearDown();
    }
    // The page over the main menu, run until its fade is over.
    void Open(ScreenRecord* page) { Start(page); }
    static bool Yellow(const uint16_t* c) { return c[0] > 200 && c[1] > 200 && c[2] < 100; }
    static bool Red(const uint16_t* c) { return c[0] > 200 && c[1] < 80 && c[2] < 80; }

    // A tour of n teams 3, 4, ...; slot 0 human; pairs 2k against 2k + 1.
    void NewTour(int32_t n) {
        CompTeamEntry list[32];
        CompTest::Entries(list, n, 3);
        list[0].kind = KIND_HUMAN;
        for (int32_t k = 0; k < n / 2; ++k) FixtureTable[0][k] = {uint16_t(2 * k), uint16_t(2 * k + 1)};
        CupTourNew(FixtureTable, n, 0, list);
    }
    // A world cup of teams 0-31, the one drawn into group slot 5 human.
    void NewWorldCup() {
        CompTeamEntry list[32];
        CompTest::Entries(list, 32, 0);
        ASSERT_EQ(FixtureScheduleBuildB(4), 1);
        WorldCupNew(FixtureTable, 32, 0, list);
        WorldCupRecord.GroupTeams[5].kind = KIND_HUMAN;
    }
    // A played final between knock-out slots 0 and 1, won by home when
    // homeWins.
    static void FinalPlayed(FixtureRow& final, bool homeWins) {
        final = FixtureRow{0, 1, uint16_t(homeWins ? 2 : 1), uint16_t(homeWins ? 1 : 2), 1, 1};
    }
};

TEST_F(KnockoutPagesTest, CupDrawScrollsNamesAndScores) {
    EXPECT_STREQ(CupTourFormatScore(3, 1, 1), "3-1");
    EXPECT_STREQ(CupTourFormatScore(3, 1, 0), "V");
    NewTour(32);
    Open(&CupTourMainScreen);
    EXPECT_EQ(ShownTeams, 32);
    EXPECT_EQ(FirstShown, 0);
    // The human slot 0 plays the first match: its name in yellow, the
    // other's not.
    EXPECT_GT(Pixels(170, 140, 295, 160, Yellow), 10);
    EXPECT_EQ(Pixels(405, 140, 530, 160, Yellow), 0);
    Click(277, 439);
    EXPECT_EQ(FirstShown, 8);
    Click(494, 439);
    EXPECT_EQ(FirstShown, 0);

    ScreenStackReset();
    NewTour(16);
    Open(&CupTourMainScreen);
    EXPECT_EQ(ShownTeams, 16);
    Click(277, 439);  // no scroll control with 16 teams
    EXPECT_EQ(FirstShown, 0);
}

TEST_F(KnockoutPagesTest, CupWaysOut) {
    NewTour(8);
    CupEntryState = -2;
    // A fresh tour goes back to the choice without a question (the choice's
    // own page is not opened here).
    const ScreenRecord choice = CupTourTeamSelectScreen;
    CupTourTeamSelectScreen = ScreenRecord{-1, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScreenSetFirst(&MainMenuScreen);
    ScreenPush(&CupTourTeamSelectScreen);
    ScreenPush(&CupTourMainScreen);
    Settle();
    Click(36, 439);
    EXPECT_EQ(CurScreen, &CupTourTeamSelectScreen);
    CupTourTeamSelectScreen = choice;
    // After a simulated result it asks, and after one the humans played
    // (in the stage on show or an earlier one), where nothing was simulated.
    for (int32_t stage : {-1, 2, 1}) {
        SCOPED_TRACE(stage);
        ScreenStackReset();
        NewTour(8);
        CupEntryState = -2;
        if (stage < 0) {
            CupTourRecord.ResultRecorded = 1;
        } else {
            CupTourRecord.Stage = 1;
            CupStageBlock(CupTourRecord, stage)[0].played = 1;
        }
        PendingAction = 4;
        Open(&CupTourMainScreen);
        Click(36, 439);
        EXPECT_EQ(PendingAction, 3);
        EXPECT_EQ(CurScreen, &ConfirmScreen);
    }
    // A final: the end screen when a human team won it, else the main menu.
    for (bool humanWins : {true, false}) {
        ScreenStackReset();
        NewTour(4);
        CupTourRecord.Stage = 0;
        CupTourRecord.FinalPlayed = 1;
        FinalPlayed(CupTourRecord.Stage0[0], humanWins);
        Open(&CupTourMainScreen);
        Click(100, 439);
        EXPECT_EQ(CurScreen, humanWins ? &CupTourEndScreen : &MainMenuScreen);
    }
    // A match came back: the menu's music once, on the next enter.
    ScreenStackReset();
    NewTour(4);
    CdPlayRequest = CdPlayRequestRec{};
    CupTourMatchPlayedMark();
    Open(&CupTourMainScreen);
    EXPECT_EQ(CupTourMatchPlayed, 0);
    EXPECT_EQ(CdPlayRequest.mode, 0u);
    EXPECT_EQ(CdPlayRequest.track, 1u);
    EXPECT_EQ(CdPlayRequest.count, 1u);
    // The save asks for a cup-tour save.
    RequestedSaveKind = 0;
    Click(67, 310);
    EXPECT_EQ(RequestedSaveKind, 2);
}

TEST_F(KnockoutPagesTest, CupScorersScroll) {
    NewTour(8);
    // 5 scorers with goals: the eighth has none, nothing scrolls.
    for (int32_t i = 0; i < 5; ++i) CupTourRecord.Scorers[6 * i + 1].goals = 9 - i;
    TourSortScorers();
    Open(&CupTourScorersScreen);
    EXPECT_EQ(ScrollLimit, -1);
    Click(364, 456);
    EXPECT_EQ(FirstRank, 0);
    // The human team's scorer (slot 0, the top one) has its place in yellow.
    EXPECT_GT(Pixels(160, 146, 190, 166, Yellow), 3);
    // 12: scrolls until places 5-12 show.
    ScreenStackReset();
    for (int32_t i = 5; i < 12; ++i) CupTourRecord.Scorers[6 * i / 2 + 3].goals = 1;
    TourSortScorers();
    Open(&CupTourScorersScreen);
    EXPECT_EQ(ScrollLimit, 4);
    for (int i = 0; i < 6; ++i) Click(364, 456);
    EXPECT_EQ(FirstRank, 4);
    Click(418, 456);
    EXPECT_EQ(FirstRank, 3);
    // Every rank with goals: the last row may reach the last line.
    ScreenStackReset();
    for (ScorerRow& s : CupTourRecord.Scorers) s.goals = 1;
    TourSortScorers();
    Open(&CupTourScorersScreen);
    EXPECT_EQ(ScrollLimit, 6 * 8 - 8);
    RequestedSaveKind = 0;
    Click(67, 310);
    EXPECT_EQ(RequestedSaveKind, 2);
    // Names are upper-cased on the page only.
    std::strcpy(CupTourRecord.Scorers[0].name, "abc");
    Open(&CupTourScorersScreen);
    EXPECT_STREQ(CupTourRecord.Scorers[0].name, "abc");
}

TEST_F(KnockoutPagesTest, WorldCupMainPage) {
    NewWorldCup();
    WorldCupShowMatch(1, 0);
    Open(&WorldCupMainScreen);
    Click(277, 113);  // group 1 to 8
    EXPECT_EQ(WorldCupShownGroup, 7);
    Click(494, 113);
    EXPECT_EQ(WorldCupShownGroup, 0);
    Click(277, 158);  // round 1 to 3
    EXPECT_EQ(WorldCupShownRound, 3);
    Click(494, 158);
    EXPECT_EQ(WorldCupShownRound, 1);
    Click(36, 439);  // back always asks
    EXPECT_EQ(PendingAction, 3);
    // A final won by a computer team wipes the record; by a human team it
    // shows the end screen and keeps it.
    for (bool humanWins : {false, true}) {
        ScreenStackReset();
        NewWorldCup();
        WorldCupRecord.Phase = 1;
        WorldCupRecord.KnockoutStage = 0;
        WorldCupRecord.FinalPlayed = 1;
        WorldCupRecord.KnockoutTeams[0] = {5, humanWins ? KIND_HUMAN : KIND_COMPUTER};
        WorldCupRecord.KnockoutTeams[1] = {6, KIND_COMPUTER};
        FinalPlayed(WorldCupRecord.Knockout0[0], true);
        Open(&WorldCupMainScreen);
        Click(100, 439);
        EXPECT_EQ(CurScreen, humanWins ? &WorldCupEndScreen : &MainMenuScreen);
        EXPECT_EQ(WorldCupRecord.Valid, humanWins ? 1 : 0);
    }
}

TEST_F(KnockoutPagesTest, WorldCupTableAndScorers) {
    NewWorldCup();
    WorldCupAddGroupResult(1, 4, 5, 3, 0);  // slot 5 (human) loses 0-3
    WorldCupSortStandings();
    WorldCupGroupPageSetGroup(1);
    ScreenSetFirst(&MainMenuScreen);
    ScreenRunFrame();
    ScreenPush(&WorldCupMainScreen);
    Settle();
    ScreenPush(&WorldCupGroupScreen);
    Settle();
    // The goal difference -3 as a red "3"; the human's place in yellow.
    int32_t rank = WorldCupRecord.Standings[1][1].rank;
    const int32_t ys[4] = {232, 269, 306, 346};
    EXPECT_GT(Pixels(590, ys[rank] - 10, 614, ys[rank] + 10, Red), 3);
    EXPECT_GT(Pixels(160, ys[rank] - 10, 190, ys[rank] + 10, Yellow), 3);
    EXPECT_EQ(Pixels(590, ys[0] - 10, 614, ys[0] + 10, Red), 0);
    // Before the final 1006 goes back to the main page.
    Click(100, 439);
    EXPECT_EQ(CurScreen, &WorldCupMainScreen);

    // No scorer: nothing scrolls; 11: rank 10 may come to the top.
    ScreenStackReset();
    WorldCupSortScorers();
    Open(&WorldCupScorerScreen);
    EXPECT_EQ(WorldCupScrollLimit, -1);
    Click(364, 456);
    EXPECT_EQ(WorldCupFirstRank, 0);
    ScreenStackReset();
    for (int32_t i = 0; i < 11; ++i) WorldCupRecord.Scorers[7 * i].goals = 20 - i;
    WorldCupSortScorers();
    Open(&WorldCupScorerScreen);
    EXPECT_EQ(WorldCupScrollLimit, 10);
    RequestedSaveKind = 0;
    Click(67, 310);
    EXPECT_EQ(RequestedSaveKind, 1);
}
