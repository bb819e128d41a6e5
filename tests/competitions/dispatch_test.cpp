// The league dispatcher on the screen stack: simulated rounds, hand-overs
// and their results, forfeits, and the end of the league.
#include <cstring>
#include <string>
#include <vector>

#include "comp_fixture.h"
#include "competitions/competitions.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/team_select_util_league.h"
#include "comprun/comprun.h"
#include "frontend/venue.h"
#include "rules/stats.h"

namespace {
ScreenRecord gBase = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
}

class DispatchTest : public CompTest {
protected:
    // A double league of n teams 10, 11, ...; the positions given are human.
    void Start(int32_t n, std::vector<int32_t> humans) {
        CompTeamEntry list[20];
        Entries(list, n, 10);
        for (int32_t h : humans) list[h].kind = KIND_HUMAN;
        ASSERT_EQ(FixtureScheduleBuild(n), 1);
        LeagueNew(FixtureTable, n, 1, list);
        LeagueDispatchReset();
        ScreenStackReset();
        StatsReset();
        MatchLeftEarly = 0;
        LeagueEntryState = 0;
        ScreenSetFirst(&gBase);
        ScreenPush(&LeagueDispatchScreen);
    }
    // One frame; the screen current after it is logged. The table page's
    // own frame needs its pictures: its play is done here instead (the
    // page tests drive the page itself). A match handed over at the venue
    // is over at once.
    void Frame() {
        if (CurScreen == &LeagueTableScreen) {
            if (LeagueRecord.LeagueOver) {
                ScreenReturnTo(&gBase);
            } else if (LeaguePendingGet()) {
                CompetitionStage.number = LeagueRecord.CurRound;
                ScreenPush(&VenueScreen);
            } else {
                ScreenPop(nullptr);
            }
        } else if (CurScreen == &VenueScreen) {
            CompRunMatchReturn();
        } else {
            ScreenRunFrame();
        }
        log.push_back(CurScreen == &LeagueTableScreen      ? "table"
                      : CurScreen == &VenueScreen          ? "venue"
                      : CurScreen == &LeagueDispatchScreen ? "dispatcher"
                                                           : "other");
    }
    // Frames until the venue or the final table is current.
    void ToNextMatch(int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            if (CurScreen == &VenueScreen) return;
            if (CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver) return;
            Frame();
        }
        FAIL() << "no match handed over";
    }
    // The handed-over match ends (or is left) at g1-g2.
    void Play(int32_t g1, int32_t g2, int32_t left = 0) {
        ASSERT_EQ(CurScreen, &VenueScreen);
        StatsReset();
        TeamStats[0].goals = g1;
        TeamStats[1].goals = g2;
        MatchLeftEarly = left;
        Frame();
    }
    std::vector<std::string> log;
};

TEST_F(DispatchTest, ComputerRoundIsOneFrameAndOnePush) {
    Start(4, {});
    Frame();
    EXPECT_EQ(CurScreen, &LeagueTableScreen);
    EXPECT_EQ(ScreenDepth, 2);
    EXPECT_EQ(LeagueRecord.NextFixture, 2);
    EXPECT_TRUE(LeagueRecord.Fixtures[0].played && LeagueRecord.Fixtures[1].played);
    EXPECT_EQ(LeagueRoundOver, 1);
    EXPECT_EQ(CompReturnScreen, &LeagueDispatchScreen);
    Frame();  // the table pops back; the dispatcher resumes
    EXPECT_EQ(CurScreen, &LeagueDispatchScreen);
    Frame();  // the new round is shown
    EXPECT_EQ(LeagueRecord.CurRound, 2);
    EXPECT_EQ(LeagueRecord.NextFixture, 2);
}

TEST_F(DispatchTest, NoSimulatedDrawWhileDrawsAreRefused) {
    LiveSetup.options.levelScoreEnds = 0;
    Start(20, {});
    ToNextMatch(1000);
    ASSERT_EQ(LeagueRecord.LeagueOver, 1);
    for (int32_t i = 0; i < 380; ++i) {
        const FixtureRow& f = LeagueRecord.Fixtures[i];
        ASSERT_TRUE(f.played);
        ASSERT_NE(f.homeGoals, f.awayGoals) << i;
    }
    EXPECT_EQ(LeagueRecord.NextFixture, 379);
}

// A human side that leaves loses 0-3 unless it was more than 3 behind; two
// human sides that leave leave the match unplayed, to be handed over again.
TEST_F(DispatchTest, ForfeitsOfALeftMatch) {
    const struct {
        int32_t human, g1, g2, home, away;
    } cases[] = {{0, 2, 1, 0, 3}, {0, 0, 0, 0, 3}, {0, 1, 4, 0, 3}, {0, 0, 4, 0, 4},
                 {3, 1, 2, 3, 0}, {3, 0, 0, 3, 0}, {3, 4, 1, 3, 0}, {3, 4, 0, 4, 0}};
    for (const auto& c : cases) {
        Start(4, {c.human});  // row 0 is position 0 at home against 3
        ToNextMatch();
        EXPECT_EQ(DevSel.SideComputer[c.human == 0 ? 1 : 0], 1);
        Play(c.g1, c.g2, 1);
        const FixtureRow& f = LeagueRecord.Fixtures[0];
        EXPECT_EQ(f.played, 1);
        EXPECT_EQ(f.homeGoals, c.home) << c.g1 << "-" << c.g2;
        EXPECT_EQ(f.awayGoals, c.away) << c.g1 << "-" << c.g2;
        EXPECT_EQ(DevSel.SideComputer[0] + DevSel.SideComputer[1], 0);
        EXPECT_EQ(LeagueRecord.NextFixture, 1);
        EXPECT_EQ(LeagueTableAfterMatch, 1);
    }
    Start(4, {0, 3});
    ToNextMatch();
    Play(2, 0, 1);
    EXPECT_EQ(LeagueRecord.Fixtures[0].played, 0);
    EXPECT_EQ(LeagueRecord.NextFixture, 0);
    ToNextMatch();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 10);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 13);
    Play(2, 0);
    EXPECT_EQ(LeagueRecord.Fixtures[0].homeGoals, 2);
    EXPECT_EQ(LeagueRecord.Standings[0].points, 3);
}

// One human team in four: six matches handed over, six simulated; the last
// fixture (position 3 at home to 1... row 11) played by humans ends the round,
// shows the table again, then the final table.
TEST_F(DispatchTest, WholeLeagueWithOneHumanTeam) {
    Start(4, {3});
    int32_t handed = 0;
    for (int i = 0; i < 200 && !(CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver); ++i) {
        if (CurScreen == &VenueScreen) {
            ++handed;
            Play(2, 1);
        } else {
            Frame();
        }
    }
    ASSERT_EQ(LeagueRecord.LeagueOver, 1);
    EXPECT_EQ(handed, 6);
    int32_t played = 0;
    for (int32_t i = 0; i < 12; ++i) played += LeagueRecord.Fixtures[i].played;
    EXPECT_EQ(played, 12);
    EXPECT_EQ(LeagueRecord.Standings[3].played, 6);
    // Row 11 is (1, 3): after it, the round's table, the table again for no
    // new round, then the final table.
    ASSERT_GE(log.size(), 6u);
    std::vector<std::string> tail(log.end() - 6, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"dispatcher", "table", "dispatcher", "table", "dispatcher", "table"}));
    EXPECT_EQ(LeagueRecord.CurRound, 6);
    EXPECT_EQ(LeagueRecord.NextFixture, 11);
    // Later runs never walk NextFixture down again.
    for (int i = 0; i < 3; ++i) LeagueDispatchFrame();
    EXPECT_EQ(LeagueRecord.NextFixture, 11);
}

// The last fixture simulated: the league ends in the frame that decides it.
TEST_F(DispatchTest, LastFixtureSimulatedEndsTheLeagueAtOnce) {
    Start(4, {0});  // row 10 is (2, 0), row 11 (1, 3)
    for (int i = 0; i < 200 && !(CurScreen == &LeagueTableScreen && LeagueRecord.LeagueOver); ++i) {
        if (CurScreen == &VenueScreen) Play(1, 1);
        else Frame();
    }
    ASSERT_EQ(LeagueRecord.LeagueOver, 1);
    std::vector<std::string> tail(log.end() - 3, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"venue", "dispatcher", "table"}));
    EXPECT_EQ(LeagueRecord.Fixtures[11].played, 1);
}

// A loaded league goes on from its saved counters.
TEST_F(DispatchTest, LoadedLeagueTakesItsRound) {
    Start(4, {});
    Frame();
    Frame();
    LeagueRecord.RoundMatches = 0;
    LeagueRecord.RoundDone = 1;
    LeagueEntryState = 1;
    LeagueRoundMatches = 7;
    LeagueDispatchLoad();
    EXPECT_EQ(LeagueRecord.CurRound, 2);
    EXPECT_EQ(LeagueRoundMatches, 0);
    EXPECT_EQ(LeagueRecord.RoundDone, 0);
    EXPECT_EQ(LeagueEntryState, -1);
}

// Two leagues in one process, the first left at a human match after
// results: the second starts as in a fresh process, its save made before its
// first result passes the load's check, and loaded it ends its rounds after
// every two matches and its league after round 6.
TEST_F(DispatchTest, ASecondLeagueStartsCleanAndItsSaveLoads) {
    auto second = [this] {
        GameSrand(5);
        CompTeamEntry list[4];
        Entries(list, 4, 20);
        list[0].kind = KIND_HUMAN;
        ASSERT_EQ(FixtureScheduleBuild(4), 1);
        // As the team selection starts it: no reset of the dispatcher.
        LeagueNew(FixtureTable, 4, 1, list);
        LeagueEntryState = 0;
        ScreenPush(&LeagueDispatchScreen);
        ToNextMatch();
    };
    ScreenSetFirst(&gBase);
    second();
    const std::vector<uint8_t> clean = RecordImage(LeagueRecord);
    ScreenReturnTo(&gBase);

    Start(20, {7});
    ToNextMatch();
    ASSERT_GT(LeagueRecord.RoundMatches, 2);
    ScreenReturnTo(&gBase);  // left at the human match
    second();
    EXPECT_EQ(RecordImage(LeagueRecord), clean);
    EXPECT_EQ(LeagueRecordCheck(&LeagueRecord, sizeof LeagueRecord), "");
    LeagueSortStandings();  // as the table page does: every row named
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(LeagueRecord.Standings[i].team, 20 + i);

    // Loaded: the round ends after every two results.
    ScreenReturnTo(&gBase);
    std::memcpy(&LeagueRecord, clean.data(), clean.size());
    LeagueEntryState = 1;
    ScreenPush(&LeagueDispatchScreen);
    std::vector<int32_t> roundEnds;
    for (int i = 0; i < 200 && !LeagueRecord.LeagueOver; ++i) {
        if (CurScreen == &VenueScreen) {
            Play(1, 0);
            continue;
        }
        Frame();
        if (LeagueRoundOver && (roundEnds.empty() || roundEnds.back() != LeagueRecord.NextFixture))
            roundEnds.push_back(LeagueRecord.NextFixture);
    }
    ASSERT_EQ(LeagueRecord.LeagueOver, 1);
    EXPECT_EQ(roundEnds, (std::vector<int32_t>{2, 4, 6, 8, 10}));
    EXPECT_EQ(LeagueRecord.CurRound, 6);
}

// The folder's one reset leaves what a fresh start holds, whatever the
// competitions left behind.
TEST(CompetitionsReset, ReturnsTheFolderToStartUp) {
    CompetitionsReset();
    std::vector<uint8_t> freshRecord(reinterpret_cast<const uint8_t*>(&CupTourRecord),
                                     reinterpret_cast<const uint8_t*>(&CupTourRecord) + sizeof CupTourRecord);
    LeaguePending = 1;
    LeagueRoundMatches = 3;
    cup::Knockout.KnockoutDone = 2;
    worldcup::Knockout.KnockoutPending = 1;
    FixtureDone = 1;
    CompetitionEndWon = 1;
    MatchLeftEarly = 1;
    CompReturnScreen = &gBase;
    TeamSelectTable[5].chosen = 1;
    CompetitionTeamList[0] = {7, KIND_HUMAN};
    std::memset(&CupTourRecord, 0x5A, sizeof CupTourRecord);
    LeagueDispatchScreen.StackIndex = 3;

    CompetitionsReset();
    EXPECT_EQ(LeaguePending, 0);
    EXPECT_EQ(LeagueRoundMatches, 0);
    EXPECT_EQ(cup::Knockout.KnockoutDone, 0);
    EXPECT_EQ(worldcup::Knockout.KnockoutPending, 0);
    EXPECT_EQ(FixtureDone, 0);
    EXPECT_EQ(CompetitionEndWon, 0);
    EXPECT_EQ(MatchLeftEarly, 0);
    EXPECT_EQ(CompReturnScreen, nullptr);
    EXPECT_EQ(TeamSelectTable[5].chosen, 0);
    EXPECT_EQ(CompetitionTeamList[0].team, 0);
    EXPECT_EQ(CompetitionTeamList[0].kind, 0);
    EXPECT_EQ(std::memcmp(&CupTourRecord, freshRecord.data(), sizeof CupTourRecord), 0);
    EXPECT_EQ(LeagueDispatchScreen.StackIndex, -1);
}
