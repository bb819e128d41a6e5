// The team browser and the match team set-up in the running game, reached
// through the test entry; their code tables are stepped at chosen frames.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/menus.h"

#include "competitions/comp_records.h"
#include "competitions/handover.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/SuperStar.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/team_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "input/Totinput.h"
#include "match/lineup.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/load_Font.h"
#include "ui2d/menu_util.h"
#include "ui2d/write_string2.h"

namespace {

TEST(TeamSquads, KeeperSwapSlotSetAndSwapStayInsideTheTable) {
    DbTablesReset();
    for (int32_t s = 0; s < SQUAD_SIZE; ++s) TeamTables.TeamTable[4].squad[s] = 10 + s;
    TeamKeeperSwap(4);
    EXPECT_EQ(TeamTables.TeamTable[4].squad[0], 13);
    EXPECT_EQ(TeamTables.TeamTable[4].squad[3], 10);
    TeamSlotSwap(4, 1, 5);
    EXPECT_EQ(TeamTables.TeamTable[4].squad[1], 15);
    TeamSlotSet(4, 2, 200);
    EXPECT_EQ(TeamHasPlayer(4, 200), 1);
    EXPECT_EQ(TeamHasPlayer(4, 12), 0);
    // Outside the tables nothing is written or read.
    TeamSlotSet(35, 0, 1);
    TeamSlotSet(4, 6, 1);
    TeamSlotSwap(4, -1, 2);
    EXPECT_EQ(TeamHasPlayer(-1, 0), 0);
    EXPECT_EQ(TacticText(1), 112);
    EXPECT_EQ(TacticText(12), 123);
    EXPECT_EQ(TacticText(0), 0);
    DbTablesReset();
}

class TeamPagesGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyDefaultData(dir_.path() + "/tree"));
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path() + "/tree"}});
        DbTablesReset();
        SaveFilesReset();
        SavePagesReset();
        TeamPagesReset();
        TestEntryClear();
        PlatDebugClear();
        SavedPointerPos = {192, 190};
        PendingAction = PENDING_NONE;
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    }
    void TearDown() override {
        TestEntryClear();
        DbTablesReset();
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
    }
    static std::vector<int32_t> Squad(int32_t team) {
        return std::vector<int32_t>(TeamTables.TeamTable[team].squad, TeamTables.TeamTable[team].squad + SQUAD_SIZE);
    }
    static std::string Tables() {
        return std::string(reinterpret_cast<const char*>(TeamTables.TeamTable), sizeof TeamTables.TeamTable);
    }

    TempDir dir_;
    TestRegistry reg_{dir_};
};

std::string KeyAt(int32_t frame, const char* key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

// Pointer work done from the frame hook, where the pointer's place is known:
// the pointer is moved so its tip (5 right of and 8 below its position) is
// on a point, and a click presses two frames after the move and lets go two
// frames later.
class PointerDriver {
public:
    void park(int32_t frame, int32_t x, int32_t y) { moves_.push_back({frame, x, y}); }
    void click(int32_t frame, int32_t x, int32_t y) {
        park(frame, x, y);
        press(frame + 2);
    }
    void press(int32_t frame) {
        buttons_.push_back({frame, true});
        buttons_.push_back({frame + 2, false});
    }
    void step(int32_t frame) {
        for (const Move& m : moves_) {
            if (m.frame != frame || MenuMouseChannel < 0 || !TotInputCurrent) continue;
            const TotInputData& at = TotInputCurrent[MenuMouseChannel];
            PlatInputMouseMove(m.x - 5 - at.X, m.y - 8 - at.Y, 0);
        }
        for (auto [f, down] : buttons_)
            if (f == frame) PlatInputMouseButton(0, down);
    }

private:
    struct Move {
        int32_t frame, x, y;
    };
    std::vector<Move> moves_;
    std::vector<std::pair<int32_t, bool>> buttons_;
};

// The width a text takes in a font set: its glyphs side by side, "§" for a
// character the set has no glyph for.
int32_t TextWidth(const std::string& text, const FontSet& set) {
    int32_t w = 0;
    for (char c : text) {
        GlyphRef g = FontSetFindGlyph(uint8_t(c), set);
        if (g.font < 0) g = FontSetFindGlyph(0xA7, set);
        if (g.font >= 0) w += g.end - g.start;
    }
    return w;
}
std::string PlayerShownName(int32_t player) {
    std::string name(TeamTables.PlayerTable[player].name,
                     strnlen(TeamTables.PlayerTable[player].name, PLAYER_NAME_BYTES));
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}
std::string MenuItemText(int32_t item) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    return text;
}
// Black text: on the yellow rows (Dark) and on the pages' own dark
// background (Black).
bool Dark(uint32_t c) { return Shot::Luma(c) < 250; }
bool Black(uint32_t c) { return Shot::Luma(c) < 100; }
bool Yellow(uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 120; }
bool Blue(uint32_t c) { return (c & 255) > (c >> 16 & 255) + 60; }
// A text's ink is its glyphs' width less their blank edge columns.
bool TextShown(int32_t ink, int32_t width) { return ink <= width && ink >= width - 2; }
// The width of what a text centred (or, with left, starting) at a point
// left in a shot: the pixels that pass the test in a band around it.
template <class Test>
int32_t InkWidth(const Shot& s, int32_t x, int32_t cy, int32_t half, Test test, bool left = false) {
    return s.width(left ? x : x - half, cy - 7, left ? x + 2 * half : x + half, cy + 7, test);
}

// Eight unlocked stars (flag 0 a keeper star); placements on team 0, the
// team list and the star list, OK, then a second visit's save and cancel.
TEST_F(TeamPagesGame, StarsArePlacedByTheRulesAndOkOrCancelDecideWhatStays) {
    std::string before, afterOk, afterCancel;
    TestEntryAt(20, "browser", &Back21Screen, [&] {
        for (int32_t i = 0; i < 8; ++i) UnlockSet(i);
        for (int32_t i : {16, 17, 20}) UnlockSet(i);  // the hidden teams: never shown here
        PlayerUseWrite();
        before = Tables();
    });
    struct Case {
        int32_t first, second;
        std::vector<int32_t> squad;  // display order afterwards
    };
    std::vector<Case> cases;
    std::vector<int32_t> seen;
    int32_t keeperStar = -1, star1 = -1;
    TestEntryAt(60, "placements", nullptr, [&] {
        keeperStar = PlayerUse[0];
        star1 = PlayerUse[1];
        const std::vector<std::pair<int32_t, int32_t>> clicks = {
            {1050, 1057},  // goal + outfield star: nothing
            {1056, 1052},  // keeper star + slot 2: nothing
            {1051, 1051},  // one row twice
            {1051, 1052},  // two squad rows
            {1056, 1050},  // keeper star into goal
            {1051, 1057},  // outfield star into slot 1
            {1057, 1052},  // the same star again: nothing
        };
        for (auto [a, b] : clicks) {
            Back21Act(a);
            Back21Act(b);
            cases.push_back({a, b, Squad(0)});
        }
        for (int32_t i = 0; i < 7; ++i) Back21Act(1010);
        seen.push_back(StarScroll);
        Back21Act(1010);
        seen.push_back(StarScroll);
        Back21Act(1011);
        seen.push_back(StarScroll);
        const std::vector<int32_t> squad = Squad(0);
        Back21Act(1057);  // position 8: no star
        Back21Act(1052);
        seen.push_back(Squad(0) == squad);
        Back21Act(1009);
        seen.push_back(Back21ShownTeam);
        Back21Act(1008);
        Back21Act(1008);
        seen.push_back(Back21ShownTeam);
        Back21Act(1009);
        Back21Act(1006);  // OK
        afterOk = Tables();
    });
    TestEntryAt(80, "browser again", &Back21Screen);
    TestEntryAt(120, "edit and save", nullptr, [&] {
        Back21Act(1052);
        Back21Act(1058);  // star flag 2 into slot 2
        Back21Act(1003);  // the save page, on team 0
    });
    TestEntryAt(160, "back from the save page", nullptr, [] { SaveMenuAct(1005); });
    TestEntryAt(200, "cancel", nullptr, [&] {
        Back21Act(1005);
        afterCancel = Tables();
    });
    TestGameRun run;
    run.frames = 260;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    ASSERT_EQ(cases.size(), 7u);
    ASSERT_GE(keeperStar, 0);
    const std::vector<int32_t> start = cases[0].squad;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cases[i].squad, start) << cases[i].first << " " << cases[i].second;
    EXPECT_EQ(cases[4].squad[0], keeperStar);
    EXPECT_EQ(cases[5].squad[1], star1);
    EXPECT_EQ(cases[6].squad, cases[5].squad);
    EXPECT_EQ(seen, (std::vector<int32_t>{7, 0, 7, 1, 31, 1}));
    // OK: team 0 keeps its stars in stored order (the keeper in slot 3), every
    // other team is byte for byte as before.
    const TeamRecord* ok = reinterpret_cast<const TeamRecord*>(afterOk.data());
    const TeamRecord* old = reinterpret_cast<const TeamRecord*>(before.data());
    EXPECT_EQ(ok[0].squad[3], keeperStar);
    EXPECT_EQ(ok[0].squad[1], star1);
    for (int32_t t = 1; t < NUM_TEAMS; ++t) EXPECT_EQ(std::memcmp(&ok[t], &old[t], sizeof ok[t]), 0) << t;
    // Cancel after a save restores the table as the fresh entry found it.
    EXPECT_EQ(afterCancel, afterOk);
    EXPECT_EQ(SaveTeamIndex, 0);
    EXPECT_EQ(Back21FreshEntry, 1);
}

TEST_F(TeamPagesGame, TheSetUpEditsOnlyTheOpenSideAndOkOrCancelDecideWhatStays) {
    std::vector<int32_t> seen;
    TacticSet line1{}, tactics0{}, tactics1{};
    std::vector<int32_t> squadAfterSwap, squadBefore;
    std::vector<std::string> namesBefore, namesAfter;
    auto names = [] {
        std::vector<std::string> v;
        for (const FootballerProfile& p : Footballers.Profiles) v.push_back(p.Name);
        return v;
    };
    TestEntryAt(20, "set-up", &Back20Screen, [&] {
        TeamLineupBuild(2, 5, LiveSetup);
        namesBefore = names();
        LiveSetup.tactics[0] = TeamTables.TeamTacticTable[2];
        LiveSetup.tactics[1] = TeamTables.TeamTacticTable[5];
        tactics0 = LiveSetup.tactics[0];
        DevSel.SideComputer[0] = 1;
        squadBefore = Squad(5);
    });
    TestEntryAt(60, "edits", nullptr, [&] {
        seen.push_back(Back20ShownSide);
        seen.push_back(Back20EditableSides);
        Back20Act(1008);  // disabled: nothing
        seen.push_back(Back20ShownSide);
        Back20Act(1010);  // tactic 1 back to 10
        seen.push_back(Back20ChosenTactic);
        Back20Act(1011);
        seen.push_back(Back20ChosenTactic);
        for (int32_t i = 0; i < 3; ++i) Back20Act(1011);
        seen.push_back(Back20ChosenTactic);
        LiveSetup.tactics[1].entries[0] = {9, 1, 0};
        LiveSetup.tactics[1].entries[2] = {7, 3, 0};
        Back20Act(1057);  // tactic 4 into line 1
        line1 = LiveSetup.tactics[1];
        LiveSetup.tactics[1].entries[2] = {4, 2, 1};
        Back20Act(1056);  // already in a line: refused
        seen.push_back(LiveSetup.tactics[1].entries[0].number);
        Back20Act(1050);  // the keeper row takes no part
        Back20Act(1051);
        Back20Act(1051);  // one row twice: nothing
        Back20Act(1051);
        Back20Act(1055);
        squadAfterSwap = Squad(5);
        Back20Act(1005);  // cancel
        tactics1 = LiveSetup.tactics[1];
        namesAfter = names();
    });
    TestGameRun run;
    run.script = KeyAt(55, "SYSRQ");
    run.frames = 120;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    // The side arrows drawn disabled: grey, no blue.
    const Shot page = ReadShot("sshot00.ppm");
    EXPECT_EQ(page.count(163, 109, 187, 133, Blue) + page.count(376, 109, 400, 133, Blue), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 1, 10, 1, 4, 9}));
    EXPECT_EQ(line1.entries[1].number, 4);
    EXPECT_EQ(line1.entries[1].first, 2);
    EXPECT_EQ(line1.entries[1].second, 1);
    // Keeper first: display slots 1 and 5 are stored slots 1 and 5.
    ASSERT_EQ(squadAfterSwap.size(), 6u);
    EXPECT_EQ(squadAfterSwap[0], squadBefore[3]);
    EXPECT_EQ(squadAfterSwap[1], squadBefore[5]);
    EXPECT_EQ(squadAfterSwap[5], squadBefore[1]);
    // Cancel: squads, tactics and the line-up back.
    EXPECT_EQ(Squad(5), squadBefore);
    EXPECT_EQ(namesAfter, namesBefore);
    EXPECT_EQ(std::memcmp(&tactics1, &TeamTables.TeamTacticTable[5], sizeof tactics1), 0);
    EXPECT_EQ(std::memcmp(&LiveSetup.tactics[0], &tactics0, sizeof tactics0), 0);
}

// OK writes both sides' tactics; in the three competitions (modes 2, 3 and
// 4: the league engine keeps each one's copy of the squads) it reorders that
// copy of both teams, in an exhibition (mode 1) no copy. Then 1003 saves the
// shown side's team in stored order with that side's tactics.
TEST_F(TeamPagesGame, OkWritesBothSidesTacticsAndReordersTheCompetitionsCopies) {
    struct Case {
        int32_t mode;
        TeamRecord* copies;
    };
    const Case cases[] = {
        {1, LeagueRecord.Teams}, {2, WorldCupRecord.Teams}, {3, LeagueRecord.Teams}, {4, CupTourRecord.Teams}};
    struct Result {
        std::vector<int32_t> before[2], live[2], copy[2];
        bool tactics = false;
        std::string place1Before, place1After;
        int32_t lineupMismatches = -1;
    };
    std::vector<Result> results(std::size(cases));
    const int32_t teams[2] = {2, 5};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case c = cases[i];
        Result& r = results[i];
        const int32_t at = 20 + 60 * int32_t(i);
        TestEntryAt(at, "set-up", &Back20Screen, [c, &r, teams] {
            LineupTeams.MatchTeamIndex[0] = teams[0];
            LineupTeams.MatchTeamIndex[1] = teams[1];
            LiveSetup.tactics[0] = TeamTables.TeamTacticTable[teams[0]];
            LiveSetup.tactics[1] = TacticSet{{{9, 1, 0}, {8, 3, 1}, {7, 3, 0}}};
            for (int32_t t = 0; t < NUM_TEAMS; ++t) c.copies[t] = TeamTables.TeamTable[t];
            for (int32_t side = 0; side < 2; ++side) r.before[side] = Squad(teams[side]);
            LiveSetup.gameMode = c.mode;
            // The line-up the team select built before the venue.
            TeamLineupBuild(teams[0], teams[1], LiveSetup);
            LiveSetup.tactics[1] = TacticSet{{{9, 1, 0}, {8, 3, 1}, {7, 3, 0}}};
            r.place1Before = Footballers.Profiles[1].Name;
        });
        TestEntryAt(at + 40, "edits and OK", nullptr, [c, &r, teams] {
            Back20Act(1051);  // display slots 1 and 3: stored 1 and 0
            Back20Act(1053);
            Back20Act(1009);  // the second side
            Back20Act(1011);
            Back20Act(1058);  // the chosen tactic into line 2
            Back20Act(1052);
            Back20Act(1054);
            const TacticSet shown = LiveSetup.tactics[1];
            Back20Act(1006);
            r.tactics = std::memcmp(&TeamTables.TeamTacticTable[teams[1]], &shown, sizeof shown) == 0 &&
                        std::memcmp(&TeamTables.TeamTacticTable[teams[0]], &LiveSetup.tactics[0], sizeof shown) == 0 &&
                        shown.entries[2].number != 7;
            for (int32_t side = 0; side < 2; ++side) {
                r.live[side] = Squad(teams[side]);
                const TeamRecord& copy = c.copies[teams[side]];
                r.copy[side] = std::vector<int32_t>(copy.squad, copy.squad + SQUAD_SIZE);
            }
            // The match plays the order chosen: every place's profile is
            // its squad slot's player.
            r.place1After = Footballers.Profiles[1].Name;
            r.lineupMismatches = 0;
            for (int32_t place = 0; place < NUM_LINEUP_PLACES; ++place) {
                const int32_t row = TeamTables.TeamTable[teams[place / SQUAD_SIZE]].squad[place % SQUAD_SIZE];
                r.lineupMismatches += Lineup.PlayerIndex[place] != row ||
                                      std::strncmp(Footballers.Profiles[place].Name, TeamTables.PlayerTable[row].name,
                                                   PLAYER_NAME_BYTES) != 0;
            }
        });
    }
    TacticSet saved{};
    std::vector<int32_t> savedSquad, before;
    TestEntryAt(260, "set-up to save", &Back20Screen, [&] {
        LiveSetup.gameMode = 1;
        LineupTeams.MatchTeamIndex[0] = 2;
        LineupTeams.MatchTeamIndex[1] = 5;
        LiveSetup.tactics[0] = TeamTables.TeamTacticTable[2];
        LiveSetup.tactics[1] = TacticSet{{{9, 1, 0}, {8, 3, 1}, {7, 3, 0}}};
        before = Squad(5);
    });
    TestEntryAt(300, "save", nullptr, [&] {
        Back20Act(1009);
        Back20Act(1052);
        Back20Act(1054);
        Back20Act(1011);
        Back20Act(1056);  // the chosen tactic into line 0
        saved = LiveSetup.tactics[1];
        Back20Act(1003);
        savedSquad = Squad(5);
    });
    TestEntryAt(340, "save written", nullptr, [] {
        std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "SET-UP");
        SaveGameWrite(11);
        SaveMenuAct(1005);
    });
    TestEntryAt(380, "cancel", nullptr, [] { Back20Act(1005); });
    TestGameRun run;
    run.script = KeyAt(55, "SYSRQ");
    run.frames = 400;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    // Two editable sides: both side arrows drawn enabled.
    const Shot page = ReadShot("sshot00.ppm");
    EXPECT_GT(page.count(163, 109, 187, 133, Blue), 100);
    EXPECT_GT(page.count(376, 109, 400, 133, Blue), 100);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Result& r = results[i];
        SCOPED_TRACE(cases[i].mode);
        EXPECT_TRUE(r.tactics);
        // Display slots 1 and 3 of the first side are stored slots 1 and 0.
        EXPECT_NE(r.place1After, r.place1Before);
        EXPECT_EQ(r.lineupMismatches, 0);
        for (int32_t side = 0; side < 2; ++side) {
            EXPECT_NE(r.live[side], r.before[side]) << side;
            EXPECT_EQ(r.copy[side], cases[i].mode == 1 ? r.before[side] : r.live[side]) << side;
        }
    }
    LiveSetup.gameMode = 0;
    CompRecordsReset();
    // The save: the squad as stored (the display's slots 2 and 4 swapped),
    // the tactics the side had.
    const std::string file = ReadFile(dir_.path() + "/tree/data/save/team.001");
    ASSERT_EQ(file.size(), sizeof(TeamSaveFile)) << PlatDebugCapture();
    TeamSaveFile image{};
    std::memcpy(&image, file.data(), sizeof image);
    EXPECT_STREQ(image.Description, "SET-UP");
    EXPECT_EQ(image.TeamIndex, 5);
    std::vector<int32_t> swapped = before;
    std::swap(swapped[2], swapped[4]);
    EXPECT_EQ(std::vector<int32_t>(image.Team.squad, image.Team.squad + SQUAD_SIZE), swapped);
    EXPECT_EQ(savedSquad, swapped);
    EXPECT_EQ(std::memcmp(&image.Tactics, &saved, sizeof saved), 0);
    EXPECT_NE(saved.entries[0].number, 9);
}

}  // namespace

namespace {

// The bonus page on the stars of a reward, stepped by its codes.
TEST_F(TeamPagesGame, TheBonusPageStepsThroughTheRewardsStarsAndWraps) {
    std::vector<int32_t> flags;
    TestEntryAt(20, "bonus", &SuperStarScreen, [] {
        UnlockListClear();
        UnlockSet(14);
        UnlockSet(15);
        PlayerUseWrite();
    });
    TestEntryAt(60, "steps", nullptr, [&] {
        flags.push_back(SuperStarFlag);
        SuperStarAct(1008);
        flags.push_back(SuperStarFlag);
        SuperStarAct(1008);
        flags.push_back(SuperStarFlag);
        SuperStarAct(1009);
        flags.push_back(SuperStarFlag);
        bool stayed = true;
        for (int32_t code : {1000, 1001, 1002, 1003, 1005}) {  // they light and hint, and do nothing
            SuperStarAct(code);
            stayed = stayed && CurScreen == &SuperStarScreen && SuperStarFlag == 15;
        }
        flags.push_back(stayed);
        SuperStarAct(1004);  // the quit question; "no" brings the page back
    });
    TestEntryAt(110, "after no", nullptr, [&] {
        if (CurScreen == &ConfirmScreen) ConfirmMenuAnswer(1005);
        flags.push_back(CurScreen == &SuperStarScreen);
        flags.push_back(SuperStarFlag);
        SuperStarAct(1006);
    });
    TestGameRun run;
    run.frames = 140;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(flags, (std::vector<int32_t>{14, 15, 14, 15, 1, 1, 14}));
    // The two keepers share their own role and have no skills.
    for (int32_t f = 0; f < NUM_STAR_FLAGS; ++f) {
        const StarRow& s = StarTable[f];
        EXPECT_EQ(s.role == 162, StarFlagSpecial(f) == 1) << f;
        EXPECT_TRUE(s.role >= 160 && s.role <= 162) << f;
        EXPECT_TRUE(s.nationality >= 124 && s.nationality <= 158) << f;
        for (int32_t k : s.skills) EXPECT_TRUE(k == 0 || (k >= 168 && k <= 178)) << f;
        EXPECT_EQ(s.skills[0] == 0, s.role == 162) << f;
    }
}

// A held arrow steps every 300 ms; with no stars the sheet stays empty and
// the arrows do nothing.
TEST_F(TeamPagesGame, AHeldArrowRepeatsAndAnEmptyRewardShowsNothing) {
    std::vector<int32_t> seen;
    TestEntryAt(20, "bonus", &SuperStarScreen, [] {
        UnlockListClear();
        for (int32_t f : {2, 3, 4, 5, 7}) UnlockSet(f);
        PlayerUseWrite();
    });
    TestEntryAt(150, "held", nullptr, [&] {
        // The start screen, back under the pages, starts the shots' numbers again.
        std::rename("sshot00.ppm", "star.ppm");
        seen.push_back(SuperStarIndex);
        SuperStarAct(1006);
    });
    TestEntryAt(160, "empty bonus", &SuperStarScreen, [] { UnlockListClear(); });
    TestEntryAt(200, "empty", nullptr, [&] {
        seen.push_back(SuperStarFlag);
        SuperStarAct(1008);
        SuperStarAct(1009);
        seen.push_back(SuperStarFlag);
        SuperStarAct(1006);
    });
    TestGameRun run;
    // The pointer onto 1008 (220, 363), held for 700 ms at 16 ms a frame;
    // shots of a star's sheet and of the empty one.
    run.script = "70 mouse move 23 165\n72 mouse down 0\n116 mouse up 0\n" + KeyAt(140, "SYSRQ") + KeyAt(198, "SYSRQ");
    run.frames = 230;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen, (std::vector<int32_t>{3, -1, -1}));
    // The names (yellow), the birth and nationality lines (white) and the
    // skills (black) of the sheet.
    const Shot star = ReadShot("star.ppm"), empty = ReadShot("sshot00.ppm");
    EXPECT_GT(star.count(370, 120, 600, 158, Yellow), 20);
    EXPECT_GT(star.white(390, 182, 600, 280), 20);
    EXPECT_GT(star.count(180, 395, 400, 455, Black), 20);
    EXPECT_EQ(empty.count(370, 120, 600, 158, Yellow), 0);
    EXPECT_EQ(empty.white(390, 182, 600, 280), 0);
    EXPECT_EQ(empty.count(180, 395, 400, 455, Black), 0);
}

}  // namespace

namespace {

// A stars film that is there but cannot be played (damaged, or a game
// without its film module) leaves the bonus page without its picture.
TEST_F(TeamPagesGame, AMissingStarsFilmIsFatalAndAnUnplayableOneLeavesThePageWithoutIt) {
    const std::string film = dir_.path() + "/tree/data/animation/stars.smk";
    WriteFile(film, std::string(4096, 'x'));
    TestEntryAt(20, "bonus", &SuperStarScreen);
    TestGameRun run;
    run.frames = 40;
    bool shown = false;
    run.onFrame = [&](int32_t) { shown = shown || CurScreen == &SuperStarScreen; };
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_TRUE(shown);
    EXPECT_NE(::access("errore.log", F_OK), 0);

    ASSERT_EQ(std::remove(film.c_str()), 0);
    TestEntryClear();
    TestEntryAt(20, "bonus", &SuperStarScreen);
    run.onFrame = nullptr;
    EXPECT_EXIT(TestEntryRunGame(run), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile("errore.log");
    EXPECT_NE(log.find("TelevisionStar!=NULL"), std::string::npos) << log;
    EXPECT_NE(log.find("File Teams not found"), std::string::npos) << log;
}

}  // namespace

namespace {

// The whole road of a star, from the logo: the typed code unlocks every
// star; on team 0 the keeper star goes in goal, the team is saved as
// "STARS", cancel takes the star out again, the team load brings it back;
// then the bonus page shows a reward of stars 14 and 15. Every screen's
// shot is looked at.
TEST_F(TeamPagesGame, FromTheLogoAStarGoesInGoalIsSavedLoadedBackAndTheBonusShowsBothSheets) {
    MenusReset();
    GameOptionsReset();
    UnlockReset();
    std::remove("PlayerUse.dat");
    PointerDriver pointer;
    std::string script = KeyAt(40, "SPACE");
    int32_t f = 44;
    for (const char* k : {"D", "E", "L", "F", "I", "R", "T", "A"}) {
        script += KeyAt(f, k);
        f += 2;
    }
    pointer.press(64);  // a click leaves the logo

    struct Seen {
        int32_t menuUnder = 0, stars = 0, keeperStar = -1, storedKeeper = -1, team = -1, keeperFirst = 0;
        int32_t inGoal = -1, saveKind = -1, afterCancel = -1, loadKind = -1, arrows = -1, loadedBack = -1;
        std::vector<int32_t> flags;
        std::vector<ScreenRecord*> screens;
    } seen;
    // What the shots should show, measured with the fonts the game loaded.
    struct Widths {
        int32_t team = 0, kind = 0, label = 0;
        std::vector<int32_t> squad, stored, stars, firstNames;
    } want;
    auto screenAt = [&](int32_t frame) {
        TestEntryAt(frame, "look", nullptr, [&] { seen.screens.push_back(CurScreen); });
    };
    TestEntryAt(110, "browser", &Back21Screen, [&] {
        seen.menuUnder = CurScreen == &MainMenuScreen;
        seen.stars = PlayerUse[NUM_PLAYER_USE - 1];
        seen.keeperStar = PlayerUse[0];
        seen.storedKeeper = TeamTables.TeamTable[0].squad[3];
    });
    pointer.park(145, 632, 470);
    script += KeyAt(150, "SYSRQ");  // sshot00: team 0, keeper first, the stars
    TestEntryAt(150, "team shown", nullptr, [&] {
        seen.team = Back21ShownTeam;
        seen.keeperFirst = seen.storedKeeper == TeamTables.TeamTable[0].squad[0];
        want.team = TextWidth(TeamTables.TeamTable[0].name, FontSet10);
        for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
            want.squad.push_back(TextWidth(PlayerShownName(TeamTables.TeamTable[0].squad[k]), FontSet5));
            want.stars.push_back(TextWidth(PlayerShownName(PlayerUse[k]), FontSet5));
        }
        want.stored = want.squad;
        std::swap(want.stored[0], want.stored[3]);
        want.kind = TextWidth(MenuItemText(59), FontSet10);
        want.label = TextWidth("STARS", FontSet5);
        for (int32_t f : {14, 15}) want.firstNames.push_back(TextWidth(StarTable[f].firstName, FontSet5));
    });
    pointer.click(155, 281, 178);  // 1050, the keeper row
    pointer.click(165, 496, 178);  // 1056, star row 0: flag 0
    pointer.park(175, 632, 470);
    script += KeyAt(180, "SYSRQ");  // sshot01: the star in goal
    TestEntryAt(180, "star placed", nullptr, [&] { seen.inGoal = TeamTables.TeamTable[0].squad[0]; });
    pointer.click(185, 67, 310);  // 1003
    pointer.park(235, 632, 470);
    script += KeyAt(240, "SYSRQ");  // sshot02: the save page on teams
    TestEntryAt(240, "save page", nullptr, [&] {
        seen.screens.push_back(CurScreen);
        seen.saveKind = SaveScreenKind;
    });
    pointer.click(245, 388, 181);  // slot row 1
    f = 251;
    for (const char* k : {"S", "T", "A", "R", "S"}) {
        script += KeyAt(f, k);
        f += 2;
    }
    script += KeyAt(263, "RETURN");
    screenAt(300);
    pointer.click(305, 36, 439);  // 1005: cancel
    TestEntryAt(350, "team load page", &LoadScreen, [&] {
        seen.screens.push_back(CurScreen);
        seen.afterCancel = TeamTables.TeamTable[0].squad[3];
        RequestedSaveKind = SAVE_KIND_TEAM;
    });
    pointer.park(390, 632, 470);
    script += KeyAt(395, "SYSRQ");  // sshot03: the load page on teams
    pointer.click(400, 225, 117);   // 1008: disabled on a team load
    TestEntryAt(409, "arrows", nullptr, [&] {
        seen.loadKind = LoadScreenKind;
        seen.arrows = RequestedSaveKind;
    });
    pointer.click(410, 388, 181);  // row 1: the load
    screenAt(455);
    TestEntryAt(460, "browser again", &Back21Screen);
    pointer.park(500, 632, 470);
    script += KeyAt(505, "SYSRQ");  // sshot04: the star in goal again
    TestEntryAt(505, "loaded back", nullptr, [&] { seen.loadedBack = TeamTables.TeamTable[0].squad[0]; });
    pointer.click(510, 100, 439);  // 1006
    screenAt(555);
    TestEntryAt(560, "bonus", &SuperStarScreen, [] {
        UnlockListClear();
        UnlockSet(14);
        UnlockSet(15);
    });
    pointer.park(600, 632, 470);
    script += KeyAt(605, "SYSRQ");  // sshot05: star 14's sheet
    TestEntryAt(605, "first sheet", nullptr, [&] { seen.flags.push_back(SuperStarFlag); });
    pointer.click(610, 220, 363);  // 1008: the next star
    pointer.park(620, 632, 470);
    script += KeyAt(625, "SYSRQ");  // sshot06: star 15's sheet
    TestEntryAt(625, "second sheet", nullptr, [&] { seen.flags.push_back(SuperStarFlag); });
    pointer.click(630, 100, 439);  // 1006
    screenAt(675);

    TestGameRun run;
    run.script = script;
    run.frames = 680;
    run.onFrame = [&](int32_t frame) { pointer.step(frame); };
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen.menuUnder, 1);
    EXPECT_EQ(seen.stars, NUM_STAR_FLAGS);
    EXPECT_EQ(seen.team, 0);
    EXPECT_EQ(seen.keeperFirst, 1);
    EXPECT_EQ(seen.inGoal, seen.keeperStar);
    EXPECT_EQ(seen.saveKind, SAVE_KIND_TEAM);
    EXPECT_NE(seen.afterCancel, seen.keeperStar);
    EXPECT_EQ(seen.loadKind, SAVE_KIND_TEAM);
    EXPECT_EQ(seen.arrows, SAVE_KIND_TEAM);
    EXPECT_EQ(seen.loadedBack, seen.keeperStar);
    EXPECT_EQ(seen.flags, (std::vector<int32_t>{14, 15}));
    EXPECT_EQ(seen.screens, (std::vector<ScreenRecord*>{&SaveScreen, &Back21Screen, &MainMenuScreen, &MainMenuScreen,
                                                        &MainMenuScreen, &MainMenuScreen}));
    const std::string file = ReadFile(dir_.path() + "/tree/data/save/team.001");
    ASSERT_EQ(file.size(), 148u) << PlatDebugCapture();
    EXPECT_STREQ(file.c_str(), "STARS");
    int32_t stored = 0;
    std::memcpy(&stored, file.data() + 24 + 20 + 3 * 4, 4);  // squad slot 3
    EXPECT_EQ(stored, seen.keeperStar);

    const Shot browser = ReadShot("sshot00.ppm"), placed = ReadShot("sshot01.ppm"), save = ReadShot("sshot02.ppm"),
               load = ReadShot("sshot03.ppm"), again = ReadShot("sshot04.ppm"), first = ReadShot("sshot05.ppm"),
               second = ReadShot("sshot06.ppm");
    // The browser: team 0's name, the keeper (stored slot 3) in the first
    // row, the squad in display order and six stars' names in the list (each
    // read in a band inside its row's bright middle).
    const int32_t squadY[SQUAD_SIZE] = {178, 221, 264, 307, 349, 393};
    const int32_t starY[SQUAD_SIZE] = {178, 221, 263, 306, 349, 393};
    EXPECT_TRUE(TextShown(InkWidth(browser, 281, 121, 80, Black), want.team));
    ASSERT_EQ(want.squad.size(), size_t(SQUAD_SIZE));
    for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
        EXPECT_TRUE(TextShown(InkWidth(browser, 281, squadY[k], 55, Dark), want.squad[k])) << k;
        EXPECT_TRUE(TextShown(InkWidth(browser, 496, starY[k], 55, Dark), want.stars[k])) << k;
    }
    // (Team 0's stored order would show a first row of another width.)
    EXPECT_FALSE(TextShown(InkWidth(browser, 281, squadY[0], 55, Dark), want.stored[0]));
    // The star in goal: only the first row changed, and it shows the name
    // of the list's first star, pixel for pixel.
    for (int32_t k = 0; k < SQUAD_SIZE; ++k)
        EXPECT_EQ(placed.differ(browser, 211, squadY[k] - 7, 351, squadY[k] + 7) == 0, k > 0) << k;
    EXPECT_EQ(placed.differ(placed, 226, squadY[0] - 7, 336, squadY[0] + 7, 215), 0);
    // The save and the load pages on teams; the load page's kind arrows
    // drawn disabled (grey, where the browser's enabled arrows are blue),
    // its first row the label typed.
    EXPECT_TRUE(TextShown(InkWidth(save, 388, 117, 45, Dark), want.kind));
    EXPECT_TRUE(TextShown(InkWidth(load, 388, 117, 45, Dark), want.kind));
    EXPECT_TRUE(TextShown(InkWidth(load, 388, 181, 55, Dark), want.label));
    EXPECT_EQ(load.count(213, 105, 237, 129, Blue) + load.count(538, 105, 562, 129, Blue), 0);
    EXPECT_GT(browser.count(163, 109, 187, 133, Blue), 100);
    // Loaded back: team 0's name and squad exactly as with the star placed.
    EXPECT_EQ(again.differ(placed, 195, 107, 365, 423), 0);
    // The bonus page: star 14's sheet, then star 15's: the first name, the
    // film's card (frame f carries f + 1 marks) and the skills (15 has a
    // third, 14 not).
    auto marks = [](const Shot& s) {
        int32_t n = 0;
        bool in = false;
        for (int32_t x = 198; x < 318; ++x) {
            const bool w = Shot::White(s.at(x, 276));
            n += w && !in;
            in = w;
        }
        return n;
    };
    ASSERT_EQ(want.firstNames.size(), 2u);
    EXPECT_TRUE(TextShown(InkWidth(first, 375, 130, 60, Yellow, true), want.firstNames[0]));
    EXPECT_TRUE(TextShown(InkWidth(second, 375, 130, 60, Yellow, true), want.firstNames[1]));
    EXPECT_EQ(marks(first), 15);
    EXPECT_EQ(marks(second), 16);
    EXPECT_GT(first.count(180, 396, 300, 408, Black), 20);
    EXPECT_EQ(first.count(180, 440, 300, 455, Black), 0);
    EXPECT_GT(second.count(180, 440, 300, 455, Black), 20);
}

// Each hot row of both pages, hovered, lights an area that meets no other
// row's and no arrow: the highlight is as big as the row's picture, so rows
// wider or taller than their place cover their neighbours.
TEST_F(TeamPagesGame, EveryLitRowStaysOffItsNeighboursAndTheArrows) {
    struct Point {
        int32_t x, y;
    };
    struct Page {
        std::vector<Point> rows, arrows;
    };
    const Page browser{{{281, 178},
                        {281, 221},
                        {281, 264},
                        {281, 307},
                        {281, 349},
                        {281, 393},
                        {496, 178},
                        {496, 221},
                        {496, 263},
                        {496, 306},
                        {496, 349},
                        {496, 393}},
                       {{175, 121}, {388, 121}, {600, 230}, {600, 290}}};
    const Page setup{
        {{283, 178}, {283, 236}, {283, 269}, {283, 301}, {283, 360}, {283, 392}, {495, 306}, {495, 350}, {495, 392}},
        {{175, 121}, {388, 121}, {600, 168}, {600, 214}}};
    TestEntryAt(20, "browser", &Back21Screen, [] {
        for (int32_t i = 0; i < 8; ++i) UnlockSet(i);  // the star scroll arrows built
        PlayerUseWrite();
    });
    TestEntryAt(215, "set-up", &Back20Screen, [] {
        LineupTeams.MatchTeamIndex[0] = 2;
        LineupTeams.MatchTeamIndex[1] = 5;
    });
    // The pointer's tip (the cursor is drawn from 5 left of and 8 above it)
    // left of each row's middle; a shot unlit, then one per hovered row.
    PointerDriver pointer;
    std::string script;
    auto shoot = [&](const Page& page, int32_t f) {
        pointer.park(f - 10, 632, 470);
        script += KeyAt(f, "SYSRQ");
        for (const Point& r : page.rows) {
            f += 12;
            pointer.park(f - 10, r.x - 30, r.y);
            script += KeyAt(f, "SYSRQ");
        }
    };
    shoot(browser, 55);
    shoot(setup, 250);
    TestGameRun run;
    run.script = script;
    run.frames = 380;
    run.onFrame = [&](int32_t frame) { pointer.step(frame); };
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();

    struct Box {
        int32_t l = 640, t = 480, r = -1, b = -1;  // inclusive
        bool meets(const Box& o) const { return l <= o.r && o.l <= r && t <= o.b && o.t <= b; }
    };
    auto shotName = [](int32_t n) {
        char name[32];
        std::snprintf(name, sizeof name, "sshot%02d.ppm", n);
        return std::string(name);
    };
    int32_t n = 0;
    for (const Page* page : {&browser, &setup}) {
        const Shot unlit = ReadShot(shotName(n++));
        std::vector<Box> lit;
        for (const Point& r : page->rows) {
            const Shot hovered = ReadShot(shotName(n++));
            // What changed, less the two cursors' squares.
            auto cursor = [](int32_t x, int32_t y, int32_t cx, int32_t cy) {
                return x >= cx - 5 && x < cx + 27 && y >= cy - 8 && y < cy + 24;
            };
            Box box;
            for (int32_t y = 0; y < 480; ++y)
                for (int32_t x = 0; x < 640; ++x) {
                    if (cursor(x, y, r.x - 30, r.y) || cursor(x, y, 632, 470)) continue;
                    if (hovered.at(x, y) == unlit.at(x, y)) continue;
                    box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x), std::max(box.b, y)};
                }
            ASSERT_GE(box.r, box.l) << "row at " << r.x << "," << r.y << " not lit";
            for (const Point& a : page->arrows)
                EXPECT_FALSE(box.meets(Box{a.x - 12, a.y - 12, a.x + 12, a.y + 12}))
                    << "row at " << r.x << "," << r.y << " covers the arrow at " << a.x << "," << a.y;
            for (size_t k = 0; k < lit.size(); ++k)
                EXPECT_FALSE(box.meets(lit[k])) << "row at " << r.x << "," << r.y << " meets row " << k;
            lit.push_back(box);
        }
    }
}

}  // namespace

namespace {

// Without "PlayerUse.dat" the star rows show item 179 and place nothing;
// the options and back show team 0 again with the fresh entry's backup
// kept; a locked second side opens the set-up on the first with one
// editable side. Then stars: a set flag whose file entry names no player
// (999 reads -1) shows item 179 and places nothing, and six stars build no
// scroll buttons where seven do.
TEST_F(TeamPagesGame, NoStarsOptionsAndBackALockedSecondSideAndFewOrUnnamedStars) {
    std::vector<int32_t> seen;
    std::string backup;
    int32_t noStar = 0;
    std::vector<int32_t> starNames;
    TestEntryAt(20, "browser", &Back21Screen, [] { std::remove("PlayerUse.dat"); });
    TestEntryAt(55, "widths", nullptr, [&] {
        noStar = TextWidth(MenuItemText(179), FontSet5);
        for (int32_t f = 1; f < SQUAD_SIZE; ++f)
            starNames.push_back(TextWidth(PlayerShownName(StarPlayerRow[f]), FontSet5));
    });
    TestEntryAt(60, "no stars, options", nullptr, [&] {
        // The start screen, back under the pages, starts the shots' numbers again.
        std::rename("sshot00.ppm", "none.ppm");
        const std::vector<int32_t> squad = Squad(0);
        Back21Act(1051);
        Back21Act(1056);
        seen.push_back(Squad(0) == squad);
        Back21Act(1010);  // not built without stars, and nothing to step
        seen.push_back(StarScroll);
        Back21Act(1008);
        backup = std::string(reinterpret_cast<const char*>(TeamTableBackup), sizeof TeamTableBackup);
        Back21Act(1000);
    });
    TestEntryAt(110, "back from the options", nullptr, [&] {
        if (CurScreen == &GameOptionsScreen) GameOptionsAction(1005);  // nothing changed: back at once
        seen.push_back(CurScreen == &Back21Screen);
        seen.push_back(Back21ShownTeam);
        seen.push_back(std::memcmp(backup.data(), TeamTableBackup, sizeof TeamTableBackup) == 0);
        Back21Act(1006);
    });
    TestEntryAt(120, "set-up", &Back20Screen, [] {
        LineupTeams.MatchTeamIndex[0] = 1;
        LineupTeams.MatchTeamIndex[1] = 2;
        DevSel.SideComputer[1] = 1;
    });
    TestEntryAt(160, "sides", nullptr, [&] {
        seen.push_back(Back20ShownSide);
        seen.push_back(Back20EditableSides);
        Back20Act(1009);
        seen.push_back(Back20ShownSide);
        Back20Act(1006);
    });
    TestEntryAt(180, "six stars, the first without a player", &Back21Screen, [] {
        for (int32_t i = 0; i < SQUAD_SIZE; ++i) UnlockSet(i);
        PlayerUseWrite();
        std::string file = ReadFile("PlayerUse.dat");
        file.replace(0, file.find('\n'), "999");
        WriteFile("PlayerUse.dat", file);
    });
    PointerDriver pointer;
    pointer.park(215, 632, 470);
    pointer.click(225, 600, 230);  // where 1010 is with seven stars
    TestEntryAt(240, "no player, no scroll", nullptr, [&] {
        std::rename("sshot00.ppm", "six.ppm");
        seen.push_back(StarScroll);
        const std::vector<int32_t> squad = Squad(0);
        Back21Act(1050);
        Back21Act(1056);
        seen.push_back(Squad(0) == squad);
        Back21Act(1006);
    });
    TestEntryAt(250, "seven stars", &Back21Screen, [] {
        // (The start screen came back in between and read the flags again.)
        for (int32_t i = 0; i <= SQUAD_SIZE; ++i) UnlockSet(i);
        PlayerUseWrite();
    });
    pointer.click(290, 600, 230);
    TestEntryAt(300, "scrolled", nullptr, [&] {
        seen.push_back(StarScroll);
        Back21Act(1006);
    });
    TestGameRun run;
    run.script = KeyAt(55, "SYSRQ") + KeyAt(220, "SYSRQ") + KeyAt(286, "SYSRQ");
    run.frames = 310;
    run.onFrame = [&](int32_t frame) { pointer.step(frame); };
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1}));
    // The star rows: six of item 179, then item 179 over five stars' names.
    const int32_t starY[SQUAD_SIZE] = {178, 221, 263, 306, 349, 393};
    const Shot none = ReadShot("none.ppm"), six = ReadShot("six.ppm");
    ASSERT_EQ(starNames.size(), size_t(SQUAD_SIZE - 1));
    for (int32_t k = 0; k < SQUAD_SIZE; ++k) {
        EXPECT_TRUE(TextShown(InkWidth(none, 496, starY[k], 55, Dark), noStar)) << k;
        EXPECT_TRUE(TextShown(InkWidth(six, 496, starY[k], 55, Dark), k == 0 ? noStar : starNames[k - 1])) << k;
    }
}

}  // namespace

// A reward that was not saved says so across the bonus page's top, and the
// words stay when the player steps to the next star.
TEST_F(TeamPagesGame, TheBonusPageKeepsItsWordsOfARewardNotSaved) {
    TestEntryAt(20, "bonus", &SuperStarScreen, [] {
        UnlockListClear();
        for (int32_t f : {2, 3}) UnlockSet(f);
        SuperStarNotice("THIS REWARD IS NOT SAVED: option.dat is kept as it is");
    });
    TestEntryAt(70, "next star", nullptr, [] { SuperStarAct(1008); });
    TestEntryAt(90, "done", nullptr, [] {
        SuperStarNotice("");
        SuperStarAct(1006);
    });
    TestGameRun run;
    run.script = KeyAt(60, "SYSRQ") + KeyAt(80, "SYSRQ");
    run.frames = 100;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    for (const char* name : {"sshot00.ppm", "sshot01.ppm"}) {
        SCOPED_TRACE(name);
        const Shot s = ReadShot(name);
        EXPECT_GT(s.white(140, 62, 630, 92), 40);
    }
}
