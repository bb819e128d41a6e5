// A league's matches handed over through the real venue page and match
// viewer, in the game's own loop on the default data: a league of four with
// one human team chosen on the selection page, its first match played to the
// final whistle (halves of a few seconds) and the next one left through the
// pause menu. A probe on the dispatcher's resume counts how each match comes
// back.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "competitions/comp_records.h"
#include "competitions/competitions.h"
#include "competitions/competitions_internal.h"
#include "competitions/handover.h"
#include "competitions/league.h"
#include "competitions/league_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/team_select_comp.h"
#include "engine/engine.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "frontend/venue.h"
#include "input/input.h"
#include "match/lineup.h"
#include "matchstate/match_state.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/matchstats.h"
#include "present/myviewer.h"
#include "present/myviewer_internal.h"
#include "present/pausemenu.h"
#include "present/present.h"
#include "present/viewer.h"
#include "rules/driver.h"
#include "rules/stats.h"
#include "support/folders_reset.h"
#include "support/pass_driver.h"
#include "support/registry_fixture.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/ui2d.h"
#include "ui2d/video_pages.h"

namespace {

constexpr uint8_t kEscape = 0x01, kSpace = 0x39, kLeft = 0xCB, kRight = 0xCD;

// What the dispatcher's resume saw each time it ran: the screen being left,
// whether a match was awaited, and what the match left behind.
struct Resumed {
    ScreenRecord* from;
    int32_t pending, leftEarly, gameMode;
    uint32_t state;
    int32_t goals[2];
    int32_t row;  // the fixture the result goes to
};
std::vector<Resumed> gResumes;

void ProbeResume() {
    gResumes.push_back({CurScreen,
                        LeaguePending,
                        MatchLeftEarly,
                        LiveSetup.gameMode,
                        MatchFlow.MatchStateCur,
                        {TeamStats[0].goals, TeamStats[1].goals},
                        LeagueRecord.NextFixture});
    LeagueDispatchResume();
}

class LeagueMatchGame : public ::testing::Test, public PassDriver {
protected:
    void SetUp() override {
        // Every folder the game stands on back to its start, the layers
        // below first: a test before this one may have left a side to the
        // computer (the presentation's DevSel.SideComputer), and the league's
        // hand-over only ever sets a side to it.
        GameFoldersReset();
        CompetitionsReset();
        ASSERT_TRUE(CopyDefaultData(dir_.path()));
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path()}, {"Resolution", "0"}});
        gResumes.clear();
        saved_ = LeagueDispatchScreen.Resume;
        LeagueDispatchScreen.Resume = ProbeResume;
        MatchViewerReset();
        PlatDebugClear();
        TestEntryClear();
        TestEntryAt(20, "league selection", &TeamSelectLeagueScreen);
    }
    void TearDown() override {
        LeagueDispatchScreen.Resume = saved_;
        TestEntryClear();
        LeagueDispatchReset();
        CompRecordsReset();
        CompHandoverReset();
        ScreenStackReset();
        FadeReset();
    }
    // A 2D page's control: the cursor's tip lies 5 right of and 8 below the
    // pointer.
    void ClickPage(int32_t x, int32_t y) { Click(x - 5, y - 8); }
    // A pause menu row (0-8) on the 3D screen.
    void ClickRow(int32_t row) { Click(320, 102 + 36 * row); }

    TempDir dir_;
    TestRegistry reg_{dir_};
    void (*saved_)() = nullptr;
};

// The first match is played to its end and left from the pause menu the
// final whistle opens; the second is left early through the pause menu's
// leave and its question. Each comes back to the dispatcher once, from the
// match's own screen, and its result is in the league: the played score,
// then the forfeit.
TEST_F(LeagueMatchGame, EachHandedOverMatchComesBackToTheDispatcherOnce) {
    struct Seen {
        int32_t matches = 0, selectClicks = 0, statsScreens = 0, confirms = 0;
        std::vector<int32_t> gameModes;  // as each match started
        int32_t venueTeams[2] = {-1, -1};
        bool shortened = false, escaped = false, done = false;
        int32_t playFrames = 0;
        std::vector<std::string> cells;  // the table's texts after the second match
    } seen;
    ScreenRecord* last = nullptr;
    int32_t onScreen = 0;
    PassDriver::Run(
        [&] {
            ScreenRecord* cur = CurScreen;
            const bool entered = cur != last;
            last = cur;
            onScreen = entered ? 0 : onScreen + 1;
            const bool settled = FadeState == 0;
            // The selection: four teams, the first box's team played by a
            // human, the rest drawn for the computer; then start.
            if (cur == &TeamSelectLeagueScreen && settled && onScreen >= 10 && onScreen % 15 == 10) {
                const int32_t step = seen.selectClicks++;
                if (step == 0) ClickPage(595, 448);
                else if (step == 1) ClickPage(248, 166);
                else ClickPage(100, 439);
            }
            // The table's play and the venue's play (the park).
            if ((cur == &LeagueTableScreen || cur == &VenueScreen) && settled && onScreen >= 15 &&
                onScreen % 30 == 15) {
                if (cur == &VenueScreen) {
                    seen.venueTeams[0] = LineupTeams.MatchTeamIndex[0];
                    seen.venueTeams[1] = LineupTeams.MatchTeamIndex[1];
                }
                ClickPage(100, 439);
            }
            if (seen.done) return;
            if (cur == &MatchViewerScreen && entered && !DevicesAssigned) {
                seen.gameModes.push_back(LiveSetup.gameMode);
                ++seen.matches;
                seen.shortened = seen.escaped = false;
                seen.playFrames = 0;
                LiveSetup.options.replayOnGoal = 0;
            }
            if (cur == &MatchViewerScreen && MatchFlow.MatchStateCur == MATCH_KICK_OFF && !seen.shortened) {
                seen.shortened = true;
                MatchSettings.halfLength = GameClock{};
                MatchSettings.halfLength.seconds = seen.matches == 2 ? 20 : 1;
            }
            // The keyboard goes to the human side, then space confirms the
            // devices and ends the presentation.
            if (cur == &ScreenDevSelSetup && onScreen % 8 == 2) Key(DevSel.SideComputer[1] ? kLeft : kRight);
            if ((cur == &ScreenDevSelSetup || cur == &ScreenPresentation) && onScreen % 8 == 6) Key(kSpace);
            const bool playing = cur == &MatchViewerScreen && DevicesAssigned && PresentationDone && !PlaySuspended &&
                                 MatchFlow.MatchStateCur == MATCH_NORMAL;
            if (seen.matches == 2 && playing && !seen.escaped && ++seen.playFrames == 5) {
                seen.escaped = true;
                Key(kEscape);
            }
            if (cur == &ScreenMatchStats && entered) {
                ++seen.statsScreens;
                After(8, [this] { Key(kEscape); });
            }
            // Resume at half time; leave at the end, or early in the second.
            if (cur == &PauseScreen && onScreen == 10)
                ClickRow(MatchFlow.MatchStateCur == MATCH_END || seen.matches == 2 ? 7 : 0);
            if (cur == &ScreenConfirm3d && entered) {
                ++seen.confirms;
                After(10, [this] { Click(240, 280); });  // yes
            }
            // Both matches back: the table once more, and out.
            int32_t back = 0;
            for (const Resumed& r : gResumes) back += r.pending;
            if (back == 2 && cur == &LeagueTableScreen && settled && onScreen > 5) {
                seen.done = true;
                for (const LeagueCell& c : LeagueCells) seen.cells.push_back(c.text);
                // The pages' controls go while their 2D mode is still open.
                LeaguePagesReset();
                TeamSelectReset();
                ScreenSwitch(nullptr);
            }
        },
        6000, 80);
    ASSERT_TRUE(seen.done) << "matches " << seen.matches << ", resumes " << gResumes.size();
    EXPECT_EQ(seen.matches, 2);
    EXPECT_EQ(seen.gameModes, (std::vector<int32_t>{3, 3})) << "the league's mode";

    const LeagueBlock& r = LeagueRecord;
    std::vector<Resumed> fromMatch;
    int32_t fromTable = 0;
    for (const Resumed& res : gResumes) {
        if (res.pending) {
            fromMatch.push_back(res);
        } else {
            // Every other resume is the table's play with nothing handed
            // over, which goes back to the dispatcher.
            EXPECT_EQ(res.from, &LeagueTableScreen);
            ++fromTable;
        }
    }
    ASSERT_EQ(fromMatch.size(), 2u);
    EXPECT_GE(fromTable, 1) << "the round over between the two matches";
    // (a) At its end: from the pause menu the final whistle opened, nothing
    // left early, the score as played.
    const Resumed& played = fromMatch[0];
    EXPECT_EQ(played.from, &PauseScreen);
    EXPECT_EQ(played.state, MATCH_END);
    EXPECT_EQ(played.leftEarly, 0);
    EXPECT_EQ(played.gameMode, 3);
    const FixtureRow& first = r.Fixtures[played.row];
    EXPECT_EQ(first.played, 1);
    EXPECT_EQ(first.homeGoals, played.goals[0]);
    EXPECT_EQ(first.awayGoals, played.goals[1]);
    // (b) After a confirmed leave: a forfeit of the human side, 0-3 unless it
    // was already further behind.
    const Resumed& left = fromMatch[1];
    EXPECT_EQ(left.from, &ScreenConfirm3d);
    EXPECT_NE(left.state, MATCH_END);
    EXPECT_EQ(left.leftEarly, 1);
    EXPECT_EQ(left.gameMode, 3);
    ASSERT_GT(left.row, played.row);
    const FixtureRow& second = r.Fixtures[left.row];
    const bool humanHome = r.LeagueTeams[second.home].kind == KIND_HUMAN;
    EXPECT_EQ(second.played, 1);
    const int32_t behind = humanHome ? left.goals[1] - left.goals[0] : left.goals[0] - left.goals[1];
    if (behind <= 3) {
        EXPECT_EQ(second.homeGoals, humanHome ? 0 : 3);
        EXPECT_EQ(second.awayGoals, humanHome ? 3 : 0);
    }
    // The table came back on the forfeit's round and shows it.
    int32_t line = 0;
    while (line < left.row && r.Fixtures[left.row - line - 1].round == second.round) ++line;
    ASSERT_EQ(seen.cells.size(), size_t(LEAGUE_CELLS));
    EXPECT_EQ(seen.cells[0], "MATCHDAY " + std::to_string(second.round));
    EXPECT_EQ(seen.cells[4 * line + 2], std::to_string(second.homeGoals) + "-" + std::to_string(second.awayGoals));
    // Both matches were the human team's, the venue's line-up theirs.
    for (const FixtureRow* f : {&first, &second})
        EXPECT_TRUE(r.LeagueTeams[f->home].kind == KIND_HUMAN || r.LeagueTeams[f->away].kind == KIND_HUMAN);
    EXPECT_EQ(seen.venueTeams[0], r.LeagueTeams[second.home].team);
    EXPECT_EQ(seen.venueTeams[1], r.LeagueTeams[second.away].team);
    EXPECT_EQ(seen.statsScreens, 2) << "half time and full time of the first match";
    EXPECT_EQ(seen.confirms, 1);
    EXPECT_EQ(LeaguePending, 0);
}

}  // namespace
