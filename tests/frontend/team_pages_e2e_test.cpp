// The team browser and the match team set-up in the running game, reached
// through the test entry; their code tables are stepped at chosen frames.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/menus.h"

#include "competitions/comp_records.h"
#include "competitions/handover.h"
#include "engine/registry_fixture.h"
#include "engine/settings.h"
#include "frontend/lineup.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/team_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "platform/win32.h"
#include "support/test_entry.h"
#include "support/testutil.h"

namespace {

TEST(TeamSquads, KeeperSwapSlotSetAndSwapStayInsideTheTable) {
    DbTablesReset();
    for (int32_t s = 0; s < SQUAD_SIZE; ++s) TeamTable[4].squad[s] = 10 + s;
    TeamKeeperSwap(4);
    EXPECT_EQ(TeamTable[4].squad[0], 13);
    EXPECT_EQ(TeamTable[4].squad[3], 10);
    TeamSlotSwap(4, 1, 5);
    EXPECT_EQ(TeamTable[4].squad[1], 15);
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
        ASSERT_EQ(std::system((BinaryDir() + "/mkdata '" + dir_.path() + "/tree' > /dev/null").c_str()), 0);
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path() + "/tree"}});
        DbTablesReset();
        SaveFilesReset();
        SavePagesReset();
        TeamPagesReset();
        TestEntryClear();
        PlatDebugClear();
        SavedPointerPos = {192, 190};
        PendingAction = PENDING_NONE;
        SideComputer[0] = SideComputer[1] = 0;
    }
    void TearDown() override {
        TestEntryClear();
        DbTablesReset();
        SideComputer[0] = SideComputer[1] = 0;
    }
    static std::vector<int32_t> Squad(int32_t team) {
        return std::vector<int32_t>(TeamTable[team].squad, TeamTable[team].squad + SQUAD_SIZE);
    }
    static std::string Tables() { return std::string(reinterpret_cast<const char*>(TeamTable), sizeof TeamTable); }

    TempDir dir_;
    TestRegistry reg_{dir_};
};

// Eight unlocked stars (flag 0 a keeper star); placements on team 0, the
// team list and the star list, OK, then a second visit's save and cancel.
TEST_F(TeamPagesGame, StarsArePlacedByTheRulesAndOkOrCancelDecideWhatStays) {
    std::string before, afterOk, afterCancel;
    TestEntryAt(20, "browser", &Back21Screen, [&] {
        for (int32_t i = 0; i < 8; ++i) UnlockSet(i);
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
    TestEntryAt(20, "set-up", &Back20Screen, [&] {
        MatchTeamIndex[0] = 2;
        MatchTeamIndex[1] = 5;
        LineupTactics[0] = TeamTacticTable[2];
        LineupTactics[1] = TeamTacticTable[5];
        tactics0 = LineupTactics[0];
        SideComputer[0] = 1;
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
        LineupTactics[1].entries[0] = {9, 1, 0};
        LineupTactics[1].entries[2] = {7, 3, 0};
        Back20Act(1057);  // tactic 4 into line 1
        line1 = LineupTactics[1];
        LineupTactics[1].entries[2] = {4, 2, 1};
        Back20Act(1056);  // already in a line: refused
        seen.push_back(LineupTactics[1].entries[0].number);
        Back20Act(1050);  // the keeper row takes no part
        Back20Act(1051);
        Back20Act(1051);  // one row twice: nothing
        Back20Act(1051);
        Back20Act(1055);
        squadAfterSwap = Squad(5);
        Back20Act(1005);  // cancel
        tactics1 = LineupTactics[1];
    });
    TestGameRun run;
    run.frames = 120;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 1, 10, 1, 4, 9}));
    EXPECT_EQ(line1.entries[1].number, 4);
    EXPECT_EQ(line1.entries[1].first, 2);
    EXPECT_EQ(line1.entries[1].second, 1);
    // Keeper first: display slots 1 and 5 are stored slots 1 and 5.
    ASSERT_EQ(squadAfterSwap.size(), 6u);
    EXPECT_EQ(squadAfterSwap[0], squadBefore[3]);
    EXPECT_EQ(squadAfterSwap[1], squadBefore[5]);
    EXPECT_EQ(squadAfterSwap[5], squadBefore[1]);
    // Cancel: squads and tactics back.
    EXPECT_EQ(Squad(5), squadBefore);
    EXPECT_EQ(std::memcmp(&tactics1, &TeamTacticTable[5], sizeof tactics1), 0);
    EXPECT_EQ(std::memcmp(&LineupTactics[0], &tactics0, sizeof tactics0), 0);
}

TEST_F(TeamPagesGame, OkWritesBothSidesTacticsAndReordersTheLeaguesCopies) {
    std::vector<int32_t> live;
    TestEntryAt(20, "set-up", &Back20Screen, [] {
        MatchTeamIndex[0] = 2;
        MatchTeamIndex[1] = 5;
        LineupTactics[0] = TeamTacticTable[2];
        LineupTactics[1] = TacticSet{{{9, 1, 0}, {8, 3, 1}, {7, 3, 0}}};
        for (int32_t t = 0; t < NUM_TEAMS; ++t) LeagueRecord.Teams[t] = TeamTable[t];
        GameMode = 3;
    });
    TestEntryAt(60, "edits", nullptr, [&] {
        Back20Act(1009);  // the second side
        Back20Act(1011);  // tactic 2
        Back20Act(1058);  // into line 2
        Back20Act(1052);
        Back20Act(1054);
        Back20Act(1006);
        live = Squad(5);
    });
    TestGameRun run;
    run.frames = 120;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(TeamTacticTable[5].entries[2].number, 2);
    EXPECT_EQ(std::memcmp(&TeamTacticTable[2], &LineupTactics[0], sizeof(TacticSet)), 0);
    EXPECT_EQ(std::vector<int32_t>(LeagueRecord.Teams[5].squad, LeagueRecord.Teams[5].squad + 6), live);
    GameMode = 0;
    CompRecordsReset();
}

}  // namespace

#include "frontend/SuperStar.h"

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
        SuperStarAct(1000);  // lights and hints, does nothing
        SuperStarAct(1005);
        flags.push_back(CurScreen == &SuperStarScreen);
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
    // The pointer onto 1008 (220, 363), held for 700 ms at 16 ms a frame.
    run.script = "70 mouse move 23 165\n72 mouse down 0\n116 mouse up 0\n";
    run.frames = 230;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen, (std::vector<int32_t>{3, -1, -1}));
}

}  // namespace

namespace {

TEST_F(TeamPagesGame, AMissingStarsFilmIsFatal) {
    ASSERT_EQ(std::remove((dir_.path() + "/tree/data/animation/stars.smk").c_str()), 0);
    TestEntryAt(20, "bonus", &SuperStarScreen);
    TestGameRun run;
    run.frames = 40;
    EXPECT_EXIT(TestEntryRunGame(run), ::testing::ExitedWithCode(1), "");
    const std::string log = ReadFile("errore.log");
    EXPECT_NE(log.find("TelevisionStar!=NULL"), std::string::npos) << log;
    EXPECT_NE(log.find("File Teams not found"), std::string::npos) << log;
}

}  // namespace

namespace {

std::string KeyAt(int32_t frame, const char* key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

// A star put in goal is saved as team save "STARS"; cancel takes it out of
// the table, loading the save brings it back.
TEST_F(TeamPagesGame, AStarInGoalIsSavedCancelledAndLoadedBack) {
    int32_t keeperStar = -1, saveKind = -1, arrowsAtLoad = -1, shownInGoal = -2, afterCancel = -2;
    TestEntryAt(20, "browser", &Back21Screen, [] {
        for (int32_t i = 0; i < 8; ++i) UnlockSet(i);
        PlayerUseWrite();
    });
    TestEntryAt(60, "star in goal, save", nullptr, [&] {
        keeperStar = PlayerUse[0];
        Back21Act(1050);
        Back21Act(1056);
        Back21Act(1003);
        saveKind = RequestedSaveKind;
    });
    TestEntryAt(170, "cancel", nullptr, [&] {
        Back21Act(1005);
        afterCancel = TeamTable[0].squad[3];
    });
    TestEntryAt(175, "team load page", &LoadScreen, [] { RequestedSaveKind = SAVE_KIND_TEAM; });
    TestEntryAt(215, "load slot 1", nullptr, [&] {
        LoadMenuAct(1008);  // disabled for a team load
        arrowsAtLoad = LoadScreenKind;
        LoadMenuAct(1051);
    });
    TestEntryAt(220, "browser again", &Back21Screen);
    TestEntryAt(260, "look", nullptr, [&] {
        shownInGoal = TeamTable[0].squad[0];
        Back21Act(1006);
    });
    TestGameRun run;
    std::string script = "110 mouse move 191 -17\n110 mouse down 0\n112 mouse up 0\n";
    int32_t f = 114;
    for (const char* k : {"S", "T", "A", "R", "S"}) {
        script += KeyAt(f, k);
        f += 2;
    }
    run.script = script + KeyAt(f + 2, "RETURN");
    run.frames = 280;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(saveKind, SAVE_KIND_TEAM);
    const std::string file = ReadFile(dir_.path() + "/tree/data/save/team.001");
    ASSERT_EQ(file.size(), 148u) << PlatDebugCapture();
    EXPECT_STREQ(file.c_str(), "STARS");
    int32_t stored = 0;
    std::memcpy(&stored, file.data() + 24 + 20 + 3 * 4, 4);  // squad slot 3
    EXPECT_EQ(stored, keeperStar);
    EXPECT_NE(afterCancel, keeperStar);
    EXPECT_EQ(arrowsAtLoad, SAVE_KIND_TEAM);
    EXPECT_EQ(shownInGoal, keeperStar);
}

}  // namespace

namespace {

// Without "PlayerUse.dat" no star row places anything; the options and back
// show team 0 again with the fresh entry's backup kept; a locked second side
// opens the set-up on the first with one editable side.
TEST_F(TeamPagesGame, NoStarsOptionsAndBackAndALockedSecondSide) {
    std::vector<int32_t> seen;
    std::string backup;
    TestEntryAt(20, "browser", &Back21Screen, [] { std::remove("PlayerUse.dat"); });
    TestEntryAt(60, "no stars, options", nullptr, [&] {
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
        MatchTeamIndex[0] = 1;
        MatchTeamIndex[1] = 2;
        SideComputer[1] = 1;
    });
    TestEntryAt(160, "sides", nullptr, [&] {
        seen.push_back(Back20ShownSide);
        seen.push_back(Back20EditableSides);
        Back20Act(1009);
        seen.push_back(Back20ShownSide);
        Back20Act(1006);
    });
    TestGameRun run;
    run.frames = 180;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0}));
}

}  // namespace
