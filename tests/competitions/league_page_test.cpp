// The league's table screen and its standings and scorers pages, driven by
// the pointer over a league started on the selection page.
#include <cstddef>
#include <vector>

#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/league_pages.h"
#include "competitions/page_fixture.h"
#include "comprun/comprun.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "rules/stats.h"
#include "sound/Cdplay.h"

namespace {

constexpr int32_t kPlayX = 100, kBarY = 439, kBackX = 36;

class LeaguePageTest : public CompPageTest {
protected:
    void SetUp() override {
        CompPageTest::SetUp();
        LeaguePagesReset();
    }
    void TearDown() override {
        LeaguePagesReset();
        CompPageTest::TearDown();
    }
    // A league of `size` chosen on the selection page, the first `humans`
    // boxes' teams played by humans, started and settled on its table.
    void StartLeague(int32_t size, int32_t humans) {
        Start(&TeamSelectLeagueScreen);
        for (int32_t s = 20; s > size; s -= 2) Click(461, 448);
        for (int32_t i = 0; i < humans; ++i) Click(248, 166 + 33 * i);
        Click(kPlayX, kBarY);
        for (int32_t i = 0; i < 5 && CurScreen != &LeagueTableScreen; ++i) ScreenRunFrame();
        ASSERT_EQ(CurScreen, &LeagueTableScreen);
        Settle();
    }
    // Plays on from the table until the league is over (computer fixtures
    // simulated, handed-over ones answered 1-0 for the home side, or lost
    // 0-1 by the human side).
    void PlayToTheEnd(bool humansLose = false) {
        for (int32_t i = 0; i < 400 && !(CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver); ++i) {
            if (CurScreen == &VenueScreen) {
                StatsReset();
                const FixtureRow& f = LeagueRecord.Fixtures[LeagueRecord.NextFixture];
                const bool homeHuman = LeagueRecord.LeagueTeams[f.home].kind == KIND_HUMAN;
                TeamStats[humansLose && homeHuman ? 1 : 0].goals = 1;
                CompRunMatchReturn();  // the match at the venue is over
                continue;
            }
            if (CurScreen == &LeagueTableScreen) {
                Settle();
                Click(kPlayX, kBarY);
            } else {
                ScreenRunFrame();
            }
        }
        ASSERT_TRUE(LeagueRecord.LeagueOver);
        Settle();
    }
};

TEST_F(LeaguePageTest, TheTableShowsTheFixturesOfARoundAndPagesThroughTheRounds) {
    StartLeague(6, 1);
    const LeagueBlock& r = LeagueRecord;
    EXPECT_EQ(LeagueShownRound, r.CurRound);
    EXPECT_STREQ(LeagueCells[0].text, "MATCHDAY 1");
    for (int32_t c = 1; c < LEAGUE_CELLS; ++c) EXPECT_EQ(LeagueCells[c].drawn, c <= 12 ? 1 : 0) << c;
    int32_t first = 0;
    while (r.Fixtures[first].round != 1) ++first;
    for (int32_t k = 0; k < 3; ++k) {
        const FixtureRow& f = r.Fixtures[first + k];
        const bool home = r.LeagueTeams[f.home].kind == KIND_HUMAN, away = r.LeagueTeams[f.away].kind == KIND_HUMAN;
        const std::string score = f.played ? std::to_string(f.homeGoals) + "-" + std::to_string(f.awayGoals) : "V";
        EXPECT_EQ(LeagueCells[4 * k + 2].text, score);
        EXPECT_EQ(LeagueCells[4 * k + 1].highlight, home ? 1 : 0);
        EXPECT_EQ(LeagueCells[4 * k + 3].highlight, away ? 1 : 0);
        EXPECT_STREQ(LeagueCells[4 * k + 4].text, home || away ? "HUM" : "");
        // The page shows a capitals copy; the record keeps the name.
        const char* kept = r.Teams[r.LeagueTeams[f.home].team].name;
        EXPECT_STREQ(kept, TeamTables.TeamTable[r.LeagueTeams[f.home].team].name);
        char name[24];
        CompUpper(kept, name, sizeof name);
        EXPECT_STREQ(LeagueCells[4 * k + 1].text, name);
    }
    EXPECT_STREQ(LeagueScoreText(2, 1, 1), "2-1");
    EXPECT_STREQ(LeagueScoreText(2, 1, 0), "V");
    Click(277, 108);  // back from round 1: the last round
    EXPECT_EQ(LeagueShownRound, 10);
    EXPECT_STREQ(LeagueCells[0].text, "MATCHDAY 10");
    Click(494, 108);
    EXPECT_EQ(LeagueShownRound, 1);
    EXPECT_EQ(CurScreen, &LeagueTableScreen);
}

TEST_F(LeaguePageTest, BackLeadsToTheSelectionOnlyBeforeAnythingWasPlayed) {
    // Four humans: nothing is simulated, the first match waits.
    StartLeague(4, 4);
    ASSERT_EQ(LeagueRecord.NextFixture, 0);
    ASSERT_EQ(LeagueEntryState, -2);
    Click(kBackX, kBarY);
    EXPECT_EQ(CurScreen, &TeamSelectLeagueScreen);
    EXPECT_EQ(TeamSelectLeague.Kept, 1);

    // One result in: back asks first.
    Settle();
    Click(kPlayX, kBarY);
    for (int32_t i = 0; i < 5 && CurScreen != &LeagueTableScreen; ++i) ScreenRunFrame();
    Settle();
    Click(kPlayX, kBarY);
    ASSERT_EQ(CurScreen, &VenueScreen);
    StatsReset();
    CompRunMatchReturn();
    for (int32_t i = 0; i < 5 && CurScreen != &LeagueTableScreen; ++i) ScreenRunFrame();
    Settle();
    ASSERT_EQ(CurScreen, &LeagueTableScreen);
    Click(kBackX, kBarY);
    EXPECT_EQ(CurScreen, &ConfirmScreen);
    EXPECT_EQ(PendingAction, 3);
}

TEST_F(LeaguePageTest, PlayStartsTheHandedOverMatchAndTheMenusComeBackAfterIt) {
    StartLeague(6, 6);
    ASSERT_EQ(LeaguePendingGet(), 1);
    CompetitionStage.number = 0;
    Click(kPlayX, kBarY);
    ASSERT_EQ(CurScreen, &VenueScreen);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0], LineupTeams.MatchTeams[0]);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[1], LineupTeams.MatchTeams[1]);
    EXPECT_EQ(CompetitionStage.number, LeagueRecord.CurRound);
    CdPlayRequest = CdPlayRequestRec{};
    StatsReset();
    TeamStats[0].goals = 2;
    TeamStats[1].goals = 1;
    // The match closed the 2D mode (its film page does) and is over: back to
    // the dispatcher, which shows the table in a new mode.
    Graph2DRelease();
    CompRunMatchReturn();
    for (int32_t i = 0; i < 5 && CurScreen != &LeagueTableScreen; ++i) ScreenRunFrame();
    ASSERT_EQ(CurScreen, &LeagueTableScreen);
    ScreenRunFrame();
    EXPECT_EQ(LeagueTableAfterMatch, 0);
    EXPECT_EQ(CdPlayRequest.mode, 0u);
    EXPECT_EQ(CdPlayRequest.repeat, 1u);
    EXPECT_EQ(CdPlayRequest.track, 1u);
    EXPECT_EQ(CdPlayRequest.queue, nullptr);
    EXPECT_EQ(CdPlayRequest.count, 1u);
    EXPECT_STREQ(LeagueCells[2].text, "2-1");
    // Once: the next showing does not ask again.
    CdPlayRequest = CdPlayRequestRec{9, 9, 9, nullptr, 9};
    Settle();
    Click(67, 119);
    Settle();
    Click(kBackX, kBarY);
    Settle();
    EXPECT_EQ(CdPlayRequest.mode, 9u);
}

TEST_F(LeaguePageTest, TheStandingsShowEightRowsWithTheirColoursAndScroll) {
    StartLeague(6, 1);
    Click(67, 119);
    Settle();
    ASSERT_EQ(CurScreen, &LeagueStandingsScreen);
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(LeagueStandingsPage.Shown[k].used, k < 6 ? 1 : 0) << k;
    Click(364, 456);  // the scroll buttons of six teams never answer
    EXPECT_EQ(LeagueStandingsPage.FirstRank, 0);
    for (int32_t k = 0; k < 6; ++k) {
        const LeaguePageRow& row = LeagueStandingsPage.Shown[k];
        const int32_t i = LeagueStandingsFindRank(k);
        const StandingRow& s = LeagueRecord.Standings[i];
        EXPECT_EQ(row.positionYellow, LeagueRecord.LeagueTeams[i].kind == KIND_HUMAN ? 1 : 0);
        EXPECT_EQ(row.nameWhite, s.shade);
        EXPECT_EQ(row.goalDiffRed, s.goalDiff < 0 ? 1 : 0);
        EXPECT_EQ(std::string(row.goalDiff), std::to_string(s.goalDiff));
    }
    // A difference of -3 is "-3" in red.
    LeagueRecord.Standings[2].goalsFor = 5;
    LeagueRecord.Standings[2].goalsAgainst = 8;
    LeagueRecord.Standings[2].goalDiff = -3;
    SurfaceInt render = CompRender();
    LeagueStandingsRowsDraw(0, &render);
    const int32_t at = LeagueRecord.Standings[2].rank;
    EXPECT_STREQ(LeagueStandingsPage.Shown[at].goalDiff, "-3");
    EXPECT_EQ(LeagueStandingsPage.Shown[at].goalDiffRed, 1);
    // Names are written in capitals without changing the record's.
    for (int32_t t = 0; t < NUM_TOTAL_TEAM; ++t) EXPECT_STREQ(LeagueRecord.Teams[t].name, TeamTables.TeamTable[t].name);
    for (int32_t k = 0; k < 6; ++k) {
        const StandingRow& s = LeagueRecord.Standings[LeagueStandingsFindRank(k)];
        char upper[24];
        CompUpper(TeamTables.TeamTable[s.team].name, upper, sizeof upper);
        EXPECT_STREQ(LeagueStandingsPage.Shown[k].name, upper);
    }
    Click(kPlayX, kBarY);  // the league runs: back to the table
    EXPECT_EQ(CurScreen, &LeagueTableScreen);
}

TEST_F(LeaguePageTest, TwentyTeamsScrollFromRankZeroToTwelve) {
    StartLeague(20, 0);
    Click(67, 119);
    Settle();
    for (int32_t i = 0; i < 14; ++i) Click(364, 456);
    EXPECT_EQ(LeagueStandingsPage.FirstRank, 12);
    EXPECT_STREQ(LeagueStandingsPage.Shown[7].position, "20");
    Click(418, 456);
    EXPECT_EQ(LeagueStandingsPage.FirstRank, 11);
    Click(364, 456);
    Click(364, 456);
    EXPECT_EQ(LeagueStandingsPage.FirstRank, 12);
    // The scorers page scrolls while its eighth row has a goal; its
    // continue goes back to the table.
    Click(kBackX, kBarY);
    Settle();
    Click(67, 182);
    Settle();
    ASSERT_EQ(CurScreen, &LeagueScorersScreen);
    const int32_t limit = LeagueScorersPage.ScrollLimit;
    ASSERT_GE(limit, 1);
    EXPECT_GT(LeagueRecord.Scorers[LeagueScorerFindRank(limit + 7)].goals, 0);
    EXPECT_EQ(LeagueRecord.Scorers[LeagueScorerFindRank(limit + 8)].goals, 0);
    Click(418, 456);
    EXPECT_EQ(LeagueScorersPage.FirstRank, 0);
    Click(364, 456);
    EXPECT_EQ(LeagueScorersPage.FirstRank, 1);
    EXPECT_EQ(LeagueScorersPage.Shown[0].goals, LeagueRecord.Scorers[LeagueScorerFindRank(1)].goals);
    Click(kPlayX, kBarY);
    EXPECT_EQ(CurScreen, &LeagueTableScreen);
}

TEST_F(LeaguePageTest, WithFewerThanEightScorersTheScorersPageDoesNotScroll) {
    StartLeague(4, 4);
    Click(67, 182);
    Settle();
    ASSERT_EQ(CurScreen, &LeagueScorersScreen);
    EXPECT_EQ(LeagueScorersPage.ScrollLimit, -1);
    Click(364, 456);
    EXPECT_EQ(LeagueScorersPage.FirstRank, 0);
    // Only players who scored are listed: none yet, then the one who has.
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(LeagueScorersPage.Shown[k].used, 0) << k;
    LeagueRecord.Scorers[LeagueScorerFindRank(0)].goals = 2;
    SurfaceInt render = CompRender();
    LeagueScorerRowsDraw(0, &render);
    EXPECT_EQ(LeagueScorersPage.Shown[0].used, 1);
    EXPECT_EQ(LeagueScorersPage.Shown[0].goals, 2);
    for (int32_t k = 1; k < 8; ++k) EXPECT_EQ(LeagueScorersPage.Shown[k].used, 0) << k;
}

TEST_F(LeaguePageTest, TheOverLeaguesStandingsLeadToTheEndOrTheMainMenu) {
    // Six humans: every match is handed over and won by the home side.
    StartLeague(6, 6);
    PlayToTheEnd();
    Click(kPlayX, kBarY);
    Settle();
    ASSERT_EQ(CurScreen, &LeagueStandingsScreen);
    Click(kPlayX, kBarY);
    EXPECT_EQ(CurScreen, &LeagueEndScreen);

    // A computer team first: the main menu, with or without a human team.
    for (int32_t humans : {0, 1}) {
        SCOPED_TRACE(humans);
        ScreenStackReset();
        TeamSelectReset();
        LeaguePagesReset();
        StartLeague(4, humans);
        PlayToTheEnd(true);
        Click(kPlayX, kBarY);
        Settle();
        ASSERT_NE(LeagueRecord.LeagueTeams[LeagueStandingsFindRank(0)].kind, KIND_HUMAN);
        Click(kPlayX, kBarY);
        EXPECT_EQ(CurScreen, &MainMenuScreen);
    }
}

// A damaged league save chosen on the load page is refused by the record's
// check, which names the field; the page goes back to the one below it and
// the live league, tables and options stay as they were, the file as it is.
TEST_F(LeaguePageTest, ADamagedLeagueSaveIsRefusedAndTheLoadPageGoesBack) {
    StartLeague(6, 1);
    SaveScreenKind = SAVE_KIND_LEAGUE;
    std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "MY LEAGUE");
    SaveGameWrite(11);
    const std::string path = tree_->path() + "/data/save/league.001";
    std::string file = ReadFile(path);
    ASSERT_EQ(file.size(), 31740u);
    const uint16_t teams = 21;
    std::memcpy(&file[24 + offsetof(LeagueBlock, TeamCount)], &teams, sizeof teams);
    WriteFile(path, file);

    ScreenStackReset();
    RequestedSaveKind = SAVE_KIND_LEAGUE;
    Start(&LoadScreen);
    ASSERT_EQ(CurScreen, &LoadScreen);
    const LeagueBlock league = LeagueRecord;
    const GameOptionBlock options = LiveSetup.options;
    const std::vector<TeamRecord> table(TeamTables.TeamTable, TeamTables.TeamTable + NUM_TOTAL_TEAM);
    PlatDebugClear();
    Click(388, 181);  // slot 1
    Settle();
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    EXPECT_NE(PlatDebugCapture().find("TeamCount 21"), std::string::npos) << PlatDebugCapture();
    EXPECT_EQ(std::memcmp(&LeagueRecord, &league, sizeof league), 0);
    EXPECT_EQ(std::memcmp(&LiveSetup.options, &options, sizeof options), 0);
    EXPECT_EQ(std::memcmp(TeamTables.TeamTable, table.data(), sizeof(TeamRecord) * table.size()), 0);
    EXPECT_EQ(ReadFile(path), file);
    std::remove(path.c_str());
}

// Pages that only wait draw nothing from the game's generator: the results
// do not depend on which pages a player looked at, or for how long.
TEST_F(LeaguePageTest, IdlePagesDrawNothingFromTheGenerator) {
    auto idle = [](ScreenRecord* expected) {
        ASSERT_EQ(CurScreen, expected);
        GameSrand(5);
        for (int32_t i = 0; i < 10; ++i) ScreenRunFrame();
        const int32_t drawn = GameRand();
        GameSrand(5);
        EXPECT_EQ(drawn, GameRand());
    };
    Start(&TeamSelectLeagueScreen);
    idle(&TeamSelectLeagueScreen);
    Click(461, 448);
    Click(kPlayX, kBarY);
    for (int32_t i = 0; i < 5 && CurScreen != &LeagueTableScreen; ++i) ScreenRunFrame();
    Settle();
    idle(&LeagueTableScreen);
    Click(67, 119);
    Settle();
    idle(&LeagueStandingsScreen);
    Click(kBackX, kBarY);
    Settle();
    Click(67, 182);
    Settle();
    idle(&LeagueScorersScreen);
    ScreenPush(&LeagueEndScreen);
    Settle();
    idle(&LeagueEndScreen);
}

}  // namespace
