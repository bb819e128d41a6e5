// The knock-out dispatcher on the screen stack: the cup tour's stages, its
// hand-overs, forfeits, the winners' advance and the end after the final;
// and the world-cup dispatcher's group walk and knock-out.
#include <cstring>
#include <string>
#include <vector>

#include "comp_fixture.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour.h"
#include "competitions/cuptour_pages.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/worldcup.h"
#include "competitions/worldcup_dispatch.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "comprun/comprun.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "rules/stats.h"

namespace {
ScreenRecord gKnockoutBase = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

// The main pages as a player who always goes on: back to the dispatcher, to
// the venue for a human match, and at the end to the end screen when a
// human team won the final, else to the bottom of the stack.
template <class Final>
void GoOn(int32_t pending, bool over, Final winnerHuman) {
    if (over) {
        if (winnerHuman()) ScreenPush(CurScreen == &CupTourMainScreen ? &CupTourEndScreen : &WorldCupEndScreen);
        else ScreenReturnTo(&gKnockoutBase);
    } else if (pending) {
        ScreenPush(&VenueScreen);
    } else {
        ScreenPop(nullptr);
    }
}
void CupMainRun() {
    const CupTourBlock& r = CupTourRecord;
    GoOn(cup::KnockoutPendingGet(), r.FinalPlayed, [&] {
        const FixtureRow& f = r.Stage0[0];
        return r.TourTeams[f.homeGoals < f.awayGoals ? f.away : f.home].kind == KIND_HUMAN;
    });
}
void WorldCupMainRun() {
    WorldCupBlock& r = WorldCupRecord;
    const bool over = r.Phase == 1 && r.FinalPlayed;
    if (over) {
        const FixtureRow& f = r.Knockout0[0];
        if (r.KnockoutTeams[f.homeGoals < f.awayGoals ? f.away : f.home].kind != KIND_HUMAN) r = WorldCupBlock{};
    }
    GoOn(worldcup::KnockoutPendingGet(), over, [] { return false; });
}
void EndRun() { ScreenReturnTo(&gKnockoutBase); }
}  // namespace

class KnockoutTest : public CompTest {
protected:
    void SetUp() override {
        CompTest::SetUp();
        // The dispatchers push the pages' own records; their callbacks are
        // the player's here.
        saved_[0] = CupTourMainScreen;
        saved_[1] = WorldCupMainScreen;
        saved_[2] = CupTourEndScreen;
        saved_[3] = WorldCupEndScreen;
        CupTourMainScreen = ScreenRecord{-1, CupMainRun, nullptr, nullptr, nullptr, nullptr};
        WorldCupMainScreen = ScreenRecord{-1, WorldCupMainRun, nullptr, nullptr, nullptr, nullptr};
        CupTourEndScreen = ScreenRecord{-1, EndRun, nullptr, nullptr, nullptr, nullptr};
        WorldCupEndScreen = ScreenRecord{-1, EndRun, nullptr, nullptr, nullptr, nullptr};
    }
    void TearDown() override {
        ScreenStackReset();
        CupTourMainScreen = saved_[0];
        WorldCupMainScreen = saved_[1];
        CupTourEndScreen = saved_[2];
        WorldCupEndScreen = saved_[3];
        CompTest::TearDown();
    }
    ScreenRecord saved_[4];
    // A tour of n teams 3, 4, ...; the slots given are human. Pairs: slot 2k
    // against 2k + 1.
    void StartCup(int32_t n, std::vector<int32_t> humans) {
        CompTeamEntry list[32];
        Entries(list, n, 3);
        for (int32_t h : humans) list[h].kind = KIND_HUMAN;
        for (int32_t k = 0; k < n / 2; ++k) FixtureTable[0][k] = {uint16_t(2 * k), uint16_t(2 * k + 1)};
        CupTourNew(FixtureTable, n, 0, list);
        Enter(&CupTourDispatchScreen, &CupEntryState, 0);
    }
    void Enter(ScreenRecord* dispatcher, int32_t* entryState, int32_t state) {
        KnockoutDispatchReset();
        WorldCupDispatchReset();
        ScreenStackReset();
        StatsReset();
        MatchLeftEarly = 0;
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
        *entryState = state;
        ScreenSetFirst(&gKnockoutBase);
        ScreenPush(dispatcher);
    }
    // One frame; a match handed over at the venue is over at once.
    void Frame() {
        if (CurScreen == &VenueScreen) CompRunMatchReturn();
        else ScreenRunFrame();
        log.push_back(CurScreen == &CupTourMainScreen || CurScreen == &WorldCupMainScreen           ? "main"
                      : CurScreen == &VenueScreen                                                   ? "venue"
                      : CurScreen == &CupTourDispatchScreen || CurScreen == &WorldCupDispatchScreen ? "dispatcher"
                      : CurScreen == &CupTourEndScreen || CurScreen == &WorldCupEndScreen           ? "end"
                      : CurScreen == &gKnockoutBase                                                 ? "base"
                                                                                                    : "other");
    }
    // Frames until the venue, an end screen or the base is current.
    void ToNextMatch(int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (CurScreen == &VenueScreen || CurScreen == &gKnockoutBase || CurScreen == &CupTourEndScreen ||
                CurScreen == &WorldCupEndScreen)
                return;
            Frame();
        }
        FAIL() << "no match handed over";
    }
    void Play(int32_t g1, int32_t g2, int32_t left = 0, int32_t homePlaceGoals = 0) {
        ASSERT_EQ(CurScreen, &VenueScreen);
        StatsReset();
        TeamStats[0].goals = g1;
        TeamStats[1].goals = g2;
        MatchScorers[4].goals = homePlaceGoals;
        MatchLeftEarly = left;
        Frame();
    }
    int32_t Pushes(const char* what) const {
        int32_t n = 0;
        for (const std::string& s : log) n += s == what;
        return n;
    }
    static int32_t ScorerGoals(const ScorerRow (&scorers)[NUM_SCORER_ROWS] = CupTourRecord.Scorers) {
        int32_t goals = 0;
        for (const ScorerRow& s : scorers) goals += s.goals;
        return goals;
    }
    static int32_t FixtureGoals(const FixtureRow* rows, int32_t matches) {
        int32_t goals = 0;
        for (int32_t k = 0; k < matches; ++k) goals += rows[k].homeGoals + rows[k].awayGoals;
        return goals;
    }
    std::vector<std::string> log;
};

TEST_F(KnockoutTest, ComputerStageIsOneFrameAndTheWinnersMoveOn) {
    LiveSetup.options.levelScoreEnds = 1;  // the tour's own choice (0) holds, not the live one
    StartCup(8, {});
    Frame();  // the stage's start is shown
    EXPECT_EQ(CurScreen, &CupTourMainScreen);
    EXPECT_EQ(cup::Knockout.KnockoutRoundTeams, 8);
    Frame();  // back to the dispatcher
    Frame();  // the whole quarter-final stage in one frame, the page once
    EXPECT_EQ(CurScreen, &CupTourMainScreen);
    EXPECT_EQ(CupTourRecord.AdvancePending, 1);
    EXPECT_EQ(CupTourRecord.ResultRecorded, 1);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(CupTourRecord.Stage2[k].played, 1);
        EXPECT_NE(CupTourRecord.Stage2[k].homeGoals, CupTourRecord.Stage2[k].awayGoals);
    }
    Frame();
    Frame();  // the advance: semi-finals from the winners of 2k and 2k + 1
    EXPECT_EQ(CupTourRecord.Stage, 1);
    EXPECT_EQ(CupTourRecord.AdvancePending, 0);
    for (int32_t k = 0; k < 2; ++k) {
        EXPECT_EQ(CupTourRecord.Stage1[k].home, KnockoutRowWinner(CupTourRecord.Stage2[2 * k]));
        EXPECT_EQ(CupTourRecord.Stage1[k].away, KnockoutRowWinner(CupTourRecord.Stage2[2 * k + 1]));
    }
    EXPECT_EQ(CupTourRecord.Stage1[2].round, ROUND_END);
    ToNextMatch();
    EXPECT_EQ(CurScreen, &gKnockoutBase);  // a computer team won: back to the main menu
    EXPECT_EQ(CupTourRecord.FinalPlayed, 1);
    EXPECT_EQ(CupTourRecord.Stage0[0].played, 1);
    EXPECT_EQ(ScorerGoals(), FixtureGoals(CupTourRecord.Stage2, 4) + FixtureGoals(CupTourRecord.Stage1, 2) +
                                 FixtureGoals(CupTourRecord.Stage0, 1));
}

TEST_F(KnockoutTest, WinnerOfARowAndNoAdvance) {
    FixtureRow row{};
    row.home = 1;
    row.away = 2;
    row.homeGoals = row.awayGoals = 2;
    EXPECT_EQ(KnockoutRowWinner(row), 2);  // level: the away side
    row.homeGoals = 3;
    EXPECT_EQ(KnockoutRowWinner(row), 1);

    StartCup(4, {});
    CupTourRecord.NoAdvance = 1;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(CupTourRecord.Stage, 0);
    EXPECT_EQ(CupTourRecord.Stage0[0].home, 0);
    EXPECT_EQ(CupTourRecord.Stage0[0].away, 0);
    EXPECT_EQ(CupTourRecord.Stage0[1].round, ROUND_END);
}

// The forfeit table and the human final: a leave loses 0-3 unless further
// behind; two human sides leaving replay; the final ends the tour on the end
// screen.
TEST_F(KnockoutTest, HumanMatchesForfeitsAndTheFinal) {
    StartCup(4, {0, 1, 3});
    ToNextMatch();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 3);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 4);
    EXPECT_EQ(DevSel.SideComputer[0] + DevSel.SideComputer[1], 0);
    Play(1, 1, 1);  // both human, left: not counted, offered again
    EXPECT_EQ(CupTourRecord.Stage1[0].played, 0);
    EXPECT_EQ(cup::Knockout.KnockoutDone, 0);
    ToNextMatch();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 3);
    Play(2, 1, 0, 2);  // slot 0 wins, its place 4 scoring twice
    EXPECT_EQ(CupTourRecord.Stage1[0].played, 1);
    EXPECT_EQ(CupTourRecord.Scorers[4].goals, 2);
    EXPECT_EQ(CupTourRecord.StageMatchesDone, 1);
    ToNextMatch();
    EXPECT_EQ(LineupTeams.MatchTeams[0], 5);
    EXPECT_EQ(DevSel.SideComputer[0], 1);  // slot 2 is the computer's
    Play(0, 4, 1);                         // the human away side leaves leading: 3-0 to the computer
    EXPECT_EQ(CupTourRecord.Stage1[1].homeGoals, 3);
    EXPECT_EQ(CupTourRecord.Stage1[1].awayGoals, 0);
    EXPECT_EQ(DevSel.SideComputer[0], 0);
    ToNextMatch();  // the final: slot 0 against slot 2
    EXPECT_EQ(CupTourRecord.Stage, 0);
    EXPECT_EQ(LineupTeams.MatchTeams[0], 3);
    EXPECT_EQ(LineupTeams.MatchTeams[1], 5);
    Play(0, 5, 1);  // left 0-5 down: the score stands
    EXPECT_EQ(CupTourRecord.Stage0[0].homeGoals, 0);
    EXPECT_EQ(CupTourRecord.Stage0[0].awayGoals, 5);
    EXPECT_EQ(CupTourRecord.FinalPlayed, 1);
    ToNextMatch();
    EXPECT_EQ(CurScreen, &gKnockoutBase);  // the computer's slot 2 won
}

// Saved with a stage over, and part-way with a human match waiting: loads
// finish the advance, take the stage's count from the record and go on.
TEST_F(KnockoutTest, LoadedToursGoOn) {
    StartCup(8, {7});
    ToNextMatch();  // the first three quarter-finals simulated, then slot 7's
    ASSERT_EQ(CupTourRecord.NextFixture, 3);
    CupTourBlock saved = CupTourRecord;
    // A stale start from an earlier tour must not restart the loaded stage.
    Enter(&CupTourDispatchScreen, &CupEntryState, 1);
    cup::Knockout.KnockoutRoundStart = 1;
    CupTourRecord = saved;
    Frame();
    EXPECT_EQ(cup::Knockout.KnockoutDone, 3);
    EXPECT_EQ(CurScreen, &CupTourMainScreen);
    EXPECT_EQ(cup::Knockout.KnockoutPending, 1);
    EXPECT_EQ(CupTourRecord.NextFixture, 3);
    Frame();
    Play(0, 1);  // slot 7 wins away
    for (int i = 0; i < 6 && !CupTourRecord.AdvancePending; ++i) Frame();
    ASSERT_EQ(CupTourRecord.AdvancePending, 1);
    ASSERT_EQ(CurScreen, &CupTourMainScreen);
    saved = CupTourRecord;
    Enter(&CupTourDispatchScreen, &CupEntryState, 1);
    CupTourRecord = saved;
    ToNextMatch();
    EXPECT_EQ(CupTourRecord.Stage, 1);
    EXPECT_EQ(CupTourRecord.AdvancePending, 0);
    EXPECT_EQ(CupTourRecord.Stage1[1].away, 7);
    EXPECT_EQ(CurScreen, &VenueScreen);
}

// The world cup without a human: one group a frame, the page at each
// round's end and start and after the 48th result; the knock-out drawn from
// the first two of every group and played to the final.
TEST_F(KnockoutTest, WorldCupOfComputerTeams) {
    CompTeamEntry list[32];
    Entries(list, 32, 0);
    ASSERT_EQ(FixtureScheduleBuildB(4), 1);
    WorldCupNew(FixtureTable, 32, 0, list);
    LiveSetup.options.levelScoreEnds = 1;
    Enter(&WorldCupDispatchScreen, &WorldCupEntryState, 0);
    Frame();  // the first announcement
    EXPECT_EQ(log.back(), "main");
    EXPECT_EQ(WorldCupRecord.NextMatchShown, 1);
    Frame();
    log.clear();
    for (int i = 0; i < 8; ++i) Frame();  // groups 0-7 of round 1, one a frame
    EXPECT_EQ(WorldCupRecord.GroupMatchesPlayed, 16);
    EXPECT_EQ(log.back(), "main");
    EXPECT_EQ(Pushes("main"), 1);
    EXPECT_EQ(WorldCupRecord.RoundDone, 1);
    Frame();
    Frame();  // round 2 is announced
    EXPECT_EQ(WorldCupRecord.CurRound, 2);
    EXPECT_EQ(log.back(), "main");
    for (int i = 0; i < 200 && !WorldCupRecord.GroupStageDone; ++i) Frame();
    EXPECT_EQ(WorldCupRecord.GroupMatchesPlayed, 48);
    EXPECT_EQ(CurScreen, &WorldCupMainScreen);
    Frame();  // the resume builds the knock-out
    EXPECT_EQ(WorldCupRecord.Phase, 1);
    EXPECT_EQ(WorldCupRecord.TeamCount, 16);
    EXPECT_EQ(WorldCupRecord.Settings.levelScoreEnds, 0);
    EXPECT_EQ(LiveSetup.options.levelScoreEnds, 1) << "the player's own option stays";
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t groups[4] = {2 * k, 2 * k + 1, 2 * k, 2 * k + 1};
        const int32_t ranks[4] = {0, 1, 1, 0};
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(WorldCupRecord.KnockoutTeams[4 * k + i].team,
                      WorldCupRecord.GroupTeams[4 * groups[i] + StandingsFindRank(ranks[i], groups[i])].team);
    }
    int32_t groupGoals = 0;
    for (int32_t g = 0; g < 8; ++g) groupGoals += FixtureGoals(WorldCupRecord.GroupFixtures[g], 6);
    EXPECT_EQ(ScorerGoals(WorldCupRecord.Scorers), groupGoals) << "every group goal has its scorer";
    ToNextMatch();
    EXPECT_EQ(CurScreen, &gKnockoutBase);
    EXPECT_EQ(WorldCupRecord.Valid, 0);  // a computer winner wipes the record
}

// A world cup saved right after its 48th result builds its knock-out when
// it is entered (no resume would); one saved in the knock-out with its round
// over advances before it takes the new round's rows.
TEST_F(KnockoutTest, LoadedWorldCupsGoOn) {
    CompTeamEntry list[32];
    Entries(list, 32, 0);
    ASSERT_EQ(FixtureScheduleBuildB(4), 1);
    WorldCupNew(FixtureTable, 32, 0, list);
    Enter(&WorldCupDispatchScreen, &WorldCupEntryState, 0);
    for (int i = 0; i < 400 && !WorldCupRecord.GroupStageDone; ++i) Frame();
    ASSERT_EQ(CurScreen, &WorldCupMainScreen);
    WorldCupBlock saved = WorldCupRecord;
    Enter(&WorldCupDispatchScreen, &WorldCupEntryState, 1);
    WorldCupRecord = saved;
    Frame();
    EXPECT_EQ(WorldCupRecord.Phase, 1);
    EXPECT_EQ(CurScreen, &WorldCupMainScreen);  // the last 16 announced
    Frame();
    for (int i = 0; i < 10 && !WorldCupRecord.AdvancePending; ++i) Frame();
    ASSERT_EQ(WorldCupRecord.AdvancePending, 1);
    ASSERT_EQ(WorldCupRecord.NextFixture, 8);
    saved = WorldCupRecord;
    Enter(&WorldCupDispatchScreen, &WorldCupEntryState, 1);
    WorldCupRecord = saved;
    Frame();  // the advance, then the whole new round in the same frame
    EXPECT_EQ(WorldCupRecord.KnockoutStage, 2);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(WorldCupRecord.Knockout2[k].home, KnockoutRowWinner(WorldCupRecord.Knockout3[2 * k]));
        EXPECT_EQ(WorldCupRecord.Knockout2[k].away, KnockoutRowWinner(WorldCupRecord.Knockout3[2 * k + 1]));
        EXPECT_TRUE(WorldCupRecord.Knockout2[k].played);
    }
    EXPECT_EQ(WorldCupRecord.NextFixture, 4);
}

// A group match between two human teams that is left counts for nothing and
// is handed over again; played, it enters the table and the count.
TEST_F(KnockoutTest, WorldCupGroupHandOvers) {
    CompTeamEntry list[32];
    Entries(list, 32, 0);
    ASSERT_EQ(FixtureScheduleBuildB(4), 1);
    WorldCupNew(FixtureTable, 32, 0, list);
    for (int32_t i = 0; i < 4; ++i) WorldCupRecord.GroupTeams[i].kind = KIND_HUMAN;
    Enter(&WorldCupDispatchScreen, &WorldCupEntryState, 0);
    ToNextMatch();
    const FixtureRow& row = WorldCupRecord.GroupFixtures[0][0];
    const int32_t home = WorldCupRecord.GroupTeams[row.home].team, away = WorldCupRecord.GroupTeams[row.away].team;
    EXPECT_EQ(LineupTeams.MatchTeams[0], home);
    EXPECT_EQ(LineupTeams.MatchTeams[1], away);
    Play(1, 1, 1);
    EXPECT_EQ(WorldCupRecord.GroupMatchesPlayed, 0);
    EXPECT_EQ(row.played, 0);
    EXPECT_EQ(WorldCupMusicRestartFlag, 1);
    ToNextMatch();
    EXPECT_EQ(LineupTeams.MatchTeams[0], home);  // the same match again
    Play(2, 0);
    EXPECT_EQ(WorldCupRecord.GroupMatchesPlayed, 1);
    EXPECT_EQ(row.played, 1);
    EXPECT_EQ(WorldCupRecord.Standings[0][row.home].points, 3);
    EXPECT_EQ(WorldCupRecord.GroupRoundMatches, 1);
}

// Two cup tours and two world cups in one process, the first of each left at
// a human match after results: the second starts as in a fresh process,
// passes the load's record check at its first human match, and loaded there
// it plays to its end.
TEST_F(KnockoutTest, ASecondTourAndWorldCupStartCleanAndTheirSavesLoad) {
    struct Kind {
        const char* name;
        ScreenRecord* dispatcher;
        int32_t* entryState;
        void* record;
        size_t size;
        std::string (*check)(const void*, size_t);
        int32_t firstSize, secondSize;
    };
    const Kind kinds[] = {
        {"cup tour", &CupTourDispatchScreen, &CupEntryState, &CupTourRecord, sizeof CupTourRecord, CupTourRecordCheck,
         32, 4},
        {"world cup", &WorldCupDispatchScreen, &WorldCupEntryState, &WorldCupRecord, sizeof WorldCupRecord,
         WorldCupRecordCheck, 32, 32},
    };
    auto image = [](const Kind& k) {
        const uint8_t* p = static_cast<const uint8_t*>(k.record);
        return std::vector<uint8_t>(p, p + k.size);
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const bool cup = k.dispatcher == &CupTourDispatchScreen;
        // As the team selection starts one: no reset of the dispatcher.
        auto start = [&](int32_t n, int32_t firstTeam, int32_t human) {
            CompTeamEntry list[32];
            Entries(list, n, firstTeam);
            list[human].kind = KIND_HUMAN;
            if (cup) {
                CupPairingDraw(n);
                ASSERT_EQ(FixtureDoneGet(), 1);
                CupTourNew(FixtureTable, n, 0, list);
            } else {
                ASSERT_EQ(FixtureScheduleBuildB(4), 1);
                WorldCupNew(FixtureTable, n, 0, list);
            }
            *k.entryState = 0;
            ScreenPush(k.dispatcher);
            ToNextMatch();
            ASSERT_EQ(CurScreen, &VenueScreen);
        };
        auto second = [&] {
            GameSrand(5);
            start(k.secondSize, 1, 0);
        };
        ScreenStackReset();
        CompRecordsReset();
        ScreenSetFirst(&gKnockoutBase);
        second();
        const std::vector<uint8_t> clean = image(k);
        ScreenReturnTo(&gKnockoutBase);

        start(k.firstSize, 2, 9);
        // Team 11 wins its first match; left at its second, results in.
        if (LineupTeams.MatchTeams[0] == 11) Play(1, 0);
        else Play(0, 1);
        ToNextMatch();
        ASSERT_EQ(CurScreen, &VenueScreen);
        ScreenReturnTo(&gKnockoutBase);
        second();
        EXPECT_EQ(image(k), clean);
        EXPECT_EQ(k.check(k.record, k.size), "");

        // Loaded at that match, it plays to its end.
        ScreenReturnTo(&gKnockoutBase);
        std::memcpy(k.record, clean.data(), clean.size());
        *k.entryState = 1;
        ScreenPush(k.dispatcher);
        for (int i = 0; i < 60 && (ToNextMatch(), CurScreen == &VenueScreen); ++i) Play(1, 0);
        EXPECT_TRUE(CurScreen == &gKnockoutBase || CurScreen == &CupTourEndScreen || CurScreen == &WorldCupEndScreen);
        ScreenStackReset();
    }
}

// The draw choice is the started set-up's, never the front end's LiveSetup:
// a knock-out's record decides by the set-up's kind of game, any other match
// by the set-up's own option.
TEST_F(CompTest, TheDrawChoiceIsTheStartedSetUpsNotTheFrontEnds) {
    CupTourRecord.Settings.levelScoreEnds = 0;
    WorldCupRecord.Settings.levelScoreEnds = 0;
    const struct {
        int32_t mode, phase, option, choice;
    } cases[] = {
        {GAME_MODE_CUP_TOUR, 0, 1, 0},   {GAME_MODE_WORLD_CUP, 1, 1, 0},  {GAME_MODE_WORLD_CUP, 0, 1, 1},
        {GAME_MODE_EXHIBITION, 0, 1, 1}, {GAME_MODE_EXHIBITION, 0, 0, 0}, {GAME_MODE_LEAGUE, 0, 0, 0},
    };
    const MatchSetup live = LiveSetup;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", phase " << c.phase << ", option " << c.option);
        MatchSetup setup = LiveSetup;
        setup.gameMode = c.mode;
        setup.options.levelScoreEnds = c.option;
        WorldCupRecord.Phase = c.phase;
        // The front end's choice says the opposite of the set-up's.
        LiveSetup.gameMode = c.mode == GAME_MODE_EXHIBITION ? GAME_MODE_CUP_TOUR : GAME_MODE_EXHIBITION;
        LiveSetup.options.levelScoreEnds = 1 - c.option;
        EXPECT_EQ(CompMatchDrawChoice(setup), c.choice);
        LiveSetup = live;
    }
}
