// The save, load and replay pages in the running game, reached through the
// test entry and driven by a mouse and keyboard script.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "engine/recorder.h"
#include "engine/settings.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/team_select_util.h"
#include "platform/win32.h"
#include "present/myviewer.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/test_entry.h"
#include "support/testutil.h"
#include "ui2d/write_string2.h"

namespace {

// Script lines for a click at a point, the pointer coming from another; the
// pointer's tip is 5 right of and 8 below its position.
std::string Click(int32_t frame, int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
    char s[200];
    std::snprintf(s, sizeof s, "%d mouse move %d %d\n%d mouse down 0\n%d mouse up 0\n", frame, x - 5 - fromX,
                  y - 8 - fromY, frame + 2, frame + 4);
    return s;
}
std::string ShotAt(int32_t frame) {
    return std::to_string(frame) + " key down SYSRQ\n" + std::to_string(frame + 1) + " key up SYSRQ\n";
}
// Where a page's control answers: its centre.
constexpr int32_t kRowX = 388;

class SavePagesGame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyDefaultData(dir_.path() + "/tree"));
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path() + "/tree"}});
        std::snprintf(DataRoot, sizeof DataRoot, "%s/tree", dir_.path().c_str());
        DbTablesReset();
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        SaveFilesReset();
        SavePagesReset();
        TestEntryClear();
        PlatDebugClear();
        SavedPointerPos = {192, 190};
        LastMenuAction = 0;
        PendingAction = PENDING_NONE;
    }
    void TearDown() override {
        TestEntryClear();
        DbTablesReset();
    }
    // Where a line appears in the debug output (npos when it does not).
    static size_t At(const std::string& line, size_t from = 0) { return PlatDebugCapture().find(line, from); }

    TempDir dir_;
    TestRegistry reg_{dir_};
};

TEST_F(SavePagesGame, AReplayIsChosenFadedIntoTheViewerAndThePageComesBack) {
    // A saved replay of teams 3 and 7 at the port, whose profiles differ from
    // what the databases give.
    LineupTeams.MatchTeamIndex[0] = 3;
    LineupTeams.MatchTeamIndex[1] = 7;
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "port");
    for (int32_t i = 0; i < NUM_FOOTBALLERS; ++i)
        std::snprintf(Footballers.Profiles[i].Name, sizeof Footballers.Profiles[i].Name, "REPLAYED%d", i);
    RecInit();
    RecStart();
    for (int32_t i = 0; i < 4; ++i) {
        RecWriteFrameTime();
        RecBeginFrame();
    }
    RecStop();
    ReplaySave(2, "DERBY REPLAY");
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    for (FootballerProfile& p : Footballers.Profiles) p = {};

    TestEntryAt(20, "replay page", &ReplayChoiceScreen);
    // The viewer plays the replay; a confirmed leave brings the page back.
    int32_t viewerUp = 0;
    std::string scene;
    TestEntryAt(150, "leave the viewer", nullptr, [&] {
        viewerUp = CurScreen == &ReplayViewerScreen;
        scene = FileAGT;
        if (viewerUp) ScreenReturnTo(&ReplayChoiceScreen);
    });
    TestGameRun run;
    // Row 2 of the list (slot 2), then, once the page has faded in again,
    // back.
    run.script = ShotAt(70) + Click(72, 192, 190, kRowX, 181) + ShotAt(200) + Click(202, 383, 173, 36, 439);
    run.frames = 300;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    ASSERT_NE(At("test entry: replay page at frame 20"), std::string::npos) << PlatDebugCapture();
    EXPECT_EQ(viewerUp, 1) << PlatDebugCapture();
    EXPECT_EQ(scene, "port\\port.agt");
    EXPECT_EQ(ViewerReturnScreen, &ReplayChoiceScreen);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[0], 3);
    EXPECT_EQ(LineupTeams.MatchTeamIndex[1], 7);
    EXPECT_STREQ(LiveSetup.venue, "port");
    // The line-up build rewrote the profiles; the file's came back over them.
    EXPECT_STREQ(Footballers.Profiles[6].Name, "REPLAYED6");
    EXPECT_EQ(ReplayTopSlot, 1);
    EXPECT_EQ(LastMenuAction, 1005) << PlatDebugCapture();
    EXPECT_GT(ReadFile("sshot00.ppm").size(), 640u * 480u);
    EXPECT_GT(ReadFile("sshot01.ppm").size(), 640u * 480u);
}

// A damaged replay lists as an empty slot; chosen, it is refused with its
// reason on every try and the player stays on the page, which goes on.
TEST_F(SavePagesGame, ADamagedReplayIsRefusedAndThePageGoesOn) {
    LineupTeams.MatchTeamIndex[0] = 3;
    LineupTeams.MatchTeamIndex[1] = 7;
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    RecInit();
    RecStart();
    for (int32_t i = 0; i < 4; ++i) {
        RecWriteFrameTime();
        RecBeginFrame();
    }
    RecStop();
    FootballerProfilesReset();
    Footballers.Profiles[4].ModelVariant = 9;  // a body the data cannot dress
    ReplaySave(1, "DAMAGED");
    FootballerProfilesReset();

    std::string label = "?";
    TestEntryAt(20, "replay page", &ReplayChoiceScreen);
    TestEntryAt(60, "choose", nullptr, [&] {
        label = ReplaySlotsScan(1);
        ReplayChoiceAct(1050);
    });
    bool stayed = false;
    TestEntryAt(120, "look", nullptr, [&] { stayed = CurScreen == &ReplayChoiceScreen; });
    TestEntryAt(130, "back", nullptr, [] { ReplayChoiceAct(1005); });
    TestGameRun run;
    run.frames = 160;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(label, "");
    EXPECT_TRUE(stayed) << PlatDebugCapture();
    const std::string why = "replay.001 has footballer 4 of body model 9, face 0: the data has no skin9";
    const size_t first = At(why);
    ASSERT_NE(first, std::string::npos) << PlatDebugCapture();
    EXPECT_NE(At(why, first + 1), std::string::npos) << "tried again on the next frame";
    EXPECT_EQ(Footballers.Profiles[4].ModelVariant, 0);
}

TEST_F(SavePagesGame, TheLoadPageOnReplaysDoesNothingUntilAnArrowChoosesTeams) {
    SaveTeamIndexSet(5);
    TeamTables.TeamTable[5].squad[0] = 100;
    SaveScreenKind = SAVE_KIND_TEAM;
    std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "MY TEAM");
    SaveGameWrite(11);
    DbTablesReset();

    TestEntryAt(20, "load page", &LoadScreen, [] { RequestedSaveKind = SAVE_KIND_REPLAY; });
    TestGameRun run;
    // Row 1 on replays: nothing. 1008 (previous kind): team. Row 1: the team
    // loads and the page goes back.
    run.script = ShotAt(70) + Click(72, 192, 190, kRowX, 181) + Click(90, 383, 173, 225, 117) + ShotAt(100) +
                 Click(110, 220, 109, kRowX, 181);
    run.frames = 200;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(RequestedSaveKind, SAVE_KIND_TEAM) << PlatDebugCapture();
    EXPECT_EQ(TeamTables.TeamTable[5].squad[0], 100) << PlatDebugCapture();
    EXPECT_EQ(LoadDone + LoadFailed, 0);  // cleared when the page left
    EXPECT_EQ(CurScreen, &StartScreen);   // the page went back
}

}  // namespace

namespace {

std::string Key(int32_t frame, const char* key) {
    return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

TEST_F(SavePagesGame, ALabelIsTypedOnTheSavePageAndEscapeOrEnterEndIt) {
    TestEntryAt(20, "save page", &SaveScreen, [] {
        RequestedSaveKind = SAVE_KIND_TEAM;
        SaveTeamIndexSet(6);
    });
    int32_t editingAfterEscape = -1;
    std::string labelAfterEscape;
    TestEntryAt(84, "after escape", nullptr, [&] {
        editingAfterEscape = SlotEditing;
        labelAfterEscape = SaveMenuText[12].text;
    });
    TestGameRun run;
    // Slot 2: "Q", Escape. Slot 1: "a", "-", "1", Enter; the "1" waits for the
    // caret to show again (typed three frames earlier, in the blink's hidden
    // phase, it is lost).
    run.script = Click(70, 192, 190, kRowX, 245) + Key(76, "Q") + Key(80, "ESCAPE") + Click(90, 383, 237, kRowX, 181) +
                 Key(96, "A") + Key(99, "MINUS") + Key(105, "1") + Key(109, "RETURN");
    run.frames = 200;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(editingAfterEscape, 0);
    EXPECT_EQ(labelAfterEscape, "");
    const std::string team = ReadFile(dir_.path() + "/tree/data/save/team.001");
    ASSERT_EQ(team.size(), 148u) << PlatDebugCapture();
    EXPECT_STREQ(team.c_str(), "A-1");
    EXPECT_EQ(team[132], 6);
    EXPECT_EQ(ReadFile(dir_.path() + "/tree/data/save/team.002"), "");
    EXPECT_EQ(SlotEditing, 0);
}

// A slot the player made read-only is refused, also for root: the page
// stays, the row shows the slot's own label again and the help line says
// why, in the help's white, whenever no button's help is there; the file
// keeps its bytes and its mode. Back then leaves.
TEST_F(SavePagesGame, ARefusedSaveStaysOnThePageWithItsReasonOnTheHelpLine) {
    const std::string file = dir_.path() + "/tree/data/save/team.001";
    SaveScreenKind = SAVE_KIND_TEAM;
    std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "MINE");
    ASSERT_TRUE(SaveGameWrite(11));
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const std::string mine = ReadFile(file);

    TestEntryAt(20, "save page", &SaveScreen, [] {
        RequestedSaveKind = SAVE_KIND_TEAM;
        SaveTeamIndexSet(7);
    });
    bool stayed = false;
    std::string label;
    TestEntryAt(120, "look", nullptr, [&] {
        stayed = CurScreen == &SaveScreen && SlotEditing == 0;
        label = SaveMenuText[11].text;
    });
    TestGameRun run;
    // Slot 1: "A", Enter. Shots: before, after, with the pointer on Back
    // (its help), and away from it again; then Back.
    run.script = ShotAt(85) + Click(90, 192, 190, kRowX, 181) + Key(96, "A") + Key(109, "RETURN") + ShotAt(115) +
                 "125 mouse move " + std::to_string(36 - kRowX) + " " + std::to_string(439 - 181) + "\n" + ShotAt(135) +
                 "140 mouse move " + std::to_string(kRowX - 36) + " " + std::to_string(181 - 439) + "\n" + ShotAt(150) +
                 Click(160, kRowX - 5, 181 - 8, 36, 439);
    run.frames = 220;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_TRUE(stayed) << PlatDebugCapture();
    EXPECT_EQ(label, "MINE");
    EXPECT_EQ(ReadFile(file), mine);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_NE(At("team.001 could not be written: read-only"), std::string::npos) << PlatDebugCapture();
    EXPECT_EQ(CurScreen, &StartScreen) << "Back left the page";
    // The help line (140..570 x 464..476): empty before, the reason after,
    // Back's help in its place while the pointer is on it, the reason again.
    const struct Shot before = ReadShot("sshot00.ppm"), after = ReadShot("sshot01.ppm");
    const struct Shot onBack = ReadShot("sshot02.ppm"), away = ReadShot("sshot03.ppm");
    EXPECT_EQ(before.white(140, 464, 570, 477), 0);
    EXPECT_GT(after.white(140, 464, 570, 477), 100);
    EXPECT_GT(onBack.differ(after, 140, 464, 570, 477), 100);
    EXPECT_EQ(away.differ(after, 140, 464, 570, 477), 0);
}

// The code tables of the load and replay pages, stepped at frames of a
// running game.
TEST_F(SavePagesGame, TheKindArrowsAndTheReplayListStepWithinTheirRanges) {
    std::vector<int32_t> kinds;
    TestEntryAt(20, "load page", &LoadScreen, [] { RequestedSaveKind = SAVE_KIND_LEAGUE; });
    TestEntryAt(60, "steps", nullptr, [&] {
        for (int32_t i = 0; i < 4; ++i) {
            LoadMenuAct(1009);
            kinds.push_back(LoadScreenKind);
        }
        LoadMenuAct(1008);
        kinds.push_back(RequestedSaveKind);
        LoadMenuAct(1005);
    });
    TestEntryAt(70, "team load page", &LoadScreen, [] { RequestedSaveKind = SAVE_KIND_TEAM; });
    TestEntryAt(110, "arrows", nullptr, [&] {
        LoadMenuAct(1009);
        LoadMenuAct(1008);
        kinds.push_back(LoadScreenKind);
        LoadMenuAct(1005);
    });
    std::vector<int32_t> tops;
    TestEntryAt(120, "replay page", &ReplayChoiceScreen);
    TestEntryAt(160, "list", nullptr, [&] {
        for (int32_t i = 0; i < 13; ++i) ReplayChoiceAct(1008);
        tops.push_back(ReplayTopSlot);
        for (int32_t i = 0; i < 8; ++i) ReplayChoiceAct(1009);
        tops.push_back(ReplayTopSlot);
        ReplayChoiceAct(1050);  // slot 4: no file, tried again every frame
    });
    TestEntryAt(170, "back", nullptr, [] { ReplayChoiceAct(1005); });
    TestGameRun run;
    run.frames = 200;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error << PlatDebugCapture();
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3, 0, 3, 3}));
    EXPECT_EQ(tops, (std::vector<int32_t>{12, 4}));
    const size_t first = At("replay.004 does not open");
    ASSERT_NE(first, std::string::npos) << PlatDebugCapture();
    EXPECT_NE(At("replay.004 does not open", first + 1), std::string::npos);
}

}  // namespace
