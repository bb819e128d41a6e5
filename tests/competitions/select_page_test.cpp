// The competition team selection screen, driven by the pointer on the
// default data: the counter, the boxes and their labels, the list and size
// arrows of the three members, the start and the way back from the options.
#include <unistd.h>

#include "competitions/competitions_internal.h"
#include "competitions/page_fixture.h"

namespace {

constexpr int32_t kBoxY[8] = {166, 199, 230, 263, 295, 327, 359, 392};

class SelectPageTest : public CompPageTest {
protected:
    void ClickBox(int32_t i) { Click(248, kBoxY[i]); }
    static std::string CounterText(const TeamSelectState& s) { return s.Boxes[2].text; }
    static std::string Label(const TeamSelectState& s, int32_t i) { return s.Labels[i].text; }
    static std::vector<int32_t> Boxes(const TeamSelectState& s) { return {s.BoxTeams, s.BoxTeams + 8}; }
};

TEST_F(SelectPageTest, AFreshEntryCountsNothingAndTheListWrapsBothWays) {
    struct Case {
        ScreenRecord* screen;
        TeamSelectState* state;
        const char* counter;
    } cases[] = {{&TeamSelectLeagueScreen, &TeamSelectLeague, "0/20"},
                 {&CupTourTeamSelectScreen, &CupTourTeamSelect, "0/32"},
                 {&WorldCupTeamSelectScreen, &WorldCupTeamSelect, "0/32"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        ScreenStackReset();
        Start(c.screen);
        EXPECT_EQ(CurScreen, c.screen);
        EXPECT_EQ(CounterText(*c.state), c.counter);
        EXPECT_EQ(Boxes(*c.state), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(c.state->ShownTeam, 0);
        Click(296, 448);  // one step back from position 0
        EXPECT_EQ(Boxes(*c.state), (std::vector<int32_t>{31, 0, 1, 2, 3, 4, 5, 6}));
        Click(203, 448);
        Click(203, 448);
        EXPECT_EQ(c.state->InitialTeam, 1);
        // Leaving by back forgets the selection.
        Click(36, 439);
        EXPECT_EQ(CurScreen, &MainMenuScreen);
        EXPECT_EQ(c.state->Kept, 0);
    }
}

TEST_F(SelectPageTest, TheSizeArrowsOfEachMemberStepAndWrap) {
    Start(&TeamSelectLeagueScreen);
    Click(595, 448);  // 1011 at 20
    EXPECT_EQ(LeagueRecord.TeamCount, 4);
    Click(461, 448);  // 1010 at 4
    EXPECT_EQ(LeagueRecord.TeamCount, 20);
    Click(461, 448);
    EXPECT_EQ(LeagueRecord.TeamCount, 18);
    EXPECT_EQ(CounterText(TeamSelectLeague), "0/18");

    ScreenStackReset();
    Start(&CupTourTeamSelectScreen);
    Click(461, 448);  // 1010 at 32
    EXPECT_EQ(CupTourRecord.TeamCount, 4);
    Click(595, 448);  // back to 32, then 1011
    Click(595, 448);
    EXPECT_EQ(CupTourRecord.TeamCount, 16);
    // A kept entry of size 8.
    CupTourRecord.TeamCount = 8;
    Click(67, 246);  // the inactive 1002 does nothing
    EXPECT_EQ(CurScreen, &CupTourTeamSelectScreen);
    Click(67, 118);  // game options, and back with nothing changed: a kept entry
    Settle();
    ASSERT_EQ(CurScreen, &GameOptionsScreen);
    GameOptionsAction(1005);
    Settle();
    ASSERT_EQ(CurScreen, &CupTourTeamSelectScreen);
    EXPECT_EQ(CupTourTeamSelect.SizeStep, 1);
    Click(461, 448);
    EXPECT_EQ(CupTourRecord.TeamCount, 16);
    Click(595, 448);
    Click(595, 448);
    EXPECT_EQ(CupTourRecord.TeamCount, 4);

    ScreenStackReset();
    Start(&WorldCupTeamSelectScreen);
    Click(461, 448);
    Click(595, 448);
    EXPECT_EQ(WorldCupRecord.TeamCount, 32);
    EXPECT_EQ(CounterText(WorldCupTeamSelect), "0/32");
}

TEST_F(SelectPageTest, ABoxCyclesItsTeamAndAFullSelectionTakesNoNewTeam) {
    Start(&TeamSelectLeagueScreen);
    const struct {
        const char* label;
        const char* counter;
    } cycle[] = {{"PLY", "1/20"}, {"CPU", "1/20"}, {" ", "0/20"}};
    for (const auto& step : cycle) {
        ClickBox(2);
        EXPECT_EQ(Label(TeamSelectLeague, 2), step.label);
        EXPECT_EQ(CounterText(TeamSelectLeague), step.counter);
        EXPECT_EQ(TeamSelectLeague.ShownTeam, 2);
    }
    // Size 4, four teams chosen: a fifth is refused, a chosen one cycles.
    Click(595, 448);
    for (int32_t i = 0; i < 4; ++i) ClickBox(i);
    EXPECT_EQ(CounterText(TeamSelectLeague), "4/4");
    ClickBox(5);
    EXPECT_EQ(Label(TeamSelectLeague, 5), " ");
    EXPECT_EQ(CounterText(TeamSelectLeague), "4/4");
    ClickBox(1);
    EXPECT_EQ(Label(TeamSelectLeague, 1), "CPU");
    ClickBox(1);
    EXPECT_EQ(CounterText(TeamSelectLeague), "3/4");
    ClickBox(5);
    EXPECT_EQ(Label(TeamSelectLeague, 5), "PLY");
    EXPECT_EQ(TeamSelectTable[5].order, 4);
}

TEST_F(SelectPageTest, CuttingTheSizeDropsTheNewestTeams) {
    Start(&TeamSelectLeagueScreen);
    // Twenty teams: the eight boxes, then the next pages of the list.
    for (int32_t page = 0; page < 3; ++page) {
        for (int32_t i = 0; i < (page < 2 ? 8 : 4); ++i) ClickBox(i);
        for (int32_t k = 0; k < 8; ++k) Click(203, 448);
    }
    EXPECT_EQ(CounterText(TeamSelectLeague), "20/20");
    Click(461, 448);
    EXPECT_EQ(CounterText(TeamSelectLeague), "18/18");
    EXPECT_EQ(TeamSelectTable[19].chosen, 0);
    EXPECT_EQ(TeamSelectTable[18].chosen, 0);
    EXPECT_EQ(TeamSelectTable[17].state, 1);
    // The list shows teams 24-31 now; back to 16-23, whose labels follow.
    for (int32_t k = 0; k < 8; ++k) Click(296, 448);
    EXPECT_EQ(Label(TeamSelectLeague, 1), "PLY");
    EXPECT_EQ(Label(TeamSelectLeague, 2), " ");
}

TEST_F(SelectPageTest, StartingWithNoTeamChosenMakesAComputerLeague) {
    Start(&TeamSelectLeagueScreen);
    LiveSetup.gameMode = -1;
    Click(100, 439);
    EXPECT_EQ(CurScreen, &LeagueDispatchScreen);
    EXPECT_EQ(LiveSetup.gameMode, 3);
    EXPECT_EQ(LeagueEntryState, 0);
    EXPECT_EQ(LeagueRecord.TeamCount, 20);
    EXPECT_EQ(LeagueRecord.Started, 1);
    int32_t used[NUM_TOTAL_TEAM] = {};
    for (int32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(LeagueRecord.LeagueTeams[i].kind, KIND_COMPUTER);
        EXPECT_EQ(used[LeagueRecord.LeagueTeams[i].team]++, 0);
    }
    EXPECT_EQ(TeamSelectLeague.Kept, 1);

    // The cup tour and the world cup start on their dispatchers.
    ScreenStackReset();
    Start(&CupTourTeamSelectScreen);
    Click(100, 439);
    EXPECT_EQ(CurScreen, &CupTourDispatchScreen);
    EXPECT_EQ(LiveSetup.gameMode, 4);
    ScreenStackReset();
    Start(&WorldCupTeamSelectScreen);
    Click(100, 439);
    EXPECT_EQ(CurScreen, &WorldCupDispatchScreen);
    EXPECT_EQ(LiveSetup.gameMode, 2);
    EXPECT_EQ(WorldCupRecord.TeamCount, 32);
}

TEST_F(SelectPageTest, BackFromTheOptionsKeepsEveryChoice) {
    Start(&TeamSelectLeagueScreen);
    Click(203, 448);
    ClickBox(0);
    ClickBox(3);
    ClickBox(3);
    Click(461, 448);
    Click(67, 182);  // sound options
    EXPECT_EQ(CurScreen, &SoundOptionsScreen);
    EXPECT_EQ(ReturnScreen, &TeamSelectLeagueScreen);
    EXPECT_EQ(LastMenuAction, 1001);
    Settle();
    SoundOptionsAction(1005);  // back, nothing changed
    Settle();
    ASSERT_EQ(CurScreen, &TeamSelectLeagueScreen);
    EXPECT_EQ(CounterText(TeamSelectLeague), "2/18");
    EXPECT_EQ(TeamSelectLeague.InitialTeam, 1);
    EXPECT_EQ(Boxes(TeamSelectLeague)[0], 1);
    EXPECT_EQ(Label(TeamSelectLeague, 0), "PLY");
    EXPECT_EQ(Label(TeamSelectLeague, 3), "CPU");
    // The last team chosen is on the television.
    EXPECT_EQ(TeamSelectLeague.ShownTeam, 4);
    EXPECT_EQ(PendingAction, 4);
}

// A team film that is there but cannot be played (damaged, or a game without
// its film module) leaves the page without its television.
TEST_F(SelectPageTest, WithoutTheTeamFilmThePageCannotOpenAndWithAnUnplayableOneItOpensWithoutIt) {
    const std::string film = tree_->path() + "/data/animation/televis3.smk";
    ASSERT_EQ(::rename(film.c_str(), (film + ".away").c_str()), 0);
    WriteFile(film, std::string(4096, 'x'));
    ScreenSetFirst(&MainMenuScreen);
    ScreenRunFrame();
    ScreenPush(&CupTourTeamSelectScreen);
    const std::string opened = Report([] { ScreenRunFrame(); });
    EXPECT_EQ(opened, "<none>");
    EXPECT_EQ(CurScreen, &CupTourTeamSelectScreen);
    ASSERT_EQ(::remove(film.c_str()), 0);

    ScreenSetFirst(&MainMenuScreen);
    ScreenRunFrame();
    ScreenPush(&CupTourTeamSelectScreen);
    const std::string report = Report([] { ScreenRunFrame(); });
    ::rename((film + ".away").c_str(), film.c_str());
    EXPECT_NE(report.find("Television2!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("File Teams not found"), std::string::npos) << report;
    EXPECT_NE(report.find("team_select_cuptour"), std::string::npos) << report;
}

}  // namespace
