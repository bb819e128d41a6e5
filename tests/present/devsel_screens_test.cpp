// The device screens and the presentation on the default data: what they
// show, how they are confirmed and left, and where they return.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "competitions/handover.h"
#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/screen.h"
#include "engine/texanim.h"
#include "engine/timer.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "input/Totinput.h"
#include "match/devsel_internal.h"
#include "match/lineup.h"
#include "match/match.h"
#include "platform/platfile.h"
#include "present/devsel.h"
#include "present/devsel_screens_internal.h"
#include "present/frames_model.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "present/present_internal.h"
#include "present/press3d.h"
#include "present/viewer.h"
#include "present/write_3d_util_internal.h"
#include "support/testutil.h"

namespace {

// Channels of the fixture's devices: 0 the game keyboard, 1 the keyboard,
// 2 the mouse.
constexpr int32_t kKeyboard = 1, kMouse = 2;

ScreenRecord gViewer = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
ScreenRecord gDevSelPause = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

class DevSelScreenTest : public Screen3dTest {
protected:
    void SetUp() override {
        Screen3dTest::SetUp();
        Reset();
        InputReadAllForViewer();
        ASSERT_GE(MenuOwnerChannel, 0);
        FrameMs = 100.0f;
    }
    void TearDown() override {
        Reset();
        Screen3dTest::TearDown();
    }
    static void Reset() {
        DevSelScreensReset();
        DevSelResetState();
        PresentationScreenReset();
        MatchViewerReset();
        DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
        MatchStarted.gameMode = 1;
        PlaySuspended = 0;
        CompetitionStage = {};
        LineupTeams.MatchTeamIndex[0] = 17;
        LineupTeams.MatchTeamIndex[1] = 11;
    }
    // The match (or the pause menu) below, then the screen.
    static void Open(ScreenRecord* below, ScreenRecord* screen, int32_t entryKind) {
        ScreenStackReset();
        ScreenSetFirst(below);
        ScreenRunFrame();
        ViewerEntryKind = entryKind;
        PlaySuspended = 1;
        ScreenPush(screen);
        ScreenRunFrame();
    }
    static void Set(int32_t ch, int32_t x, uint8_t function) {
        TotInputData d = TotInputCurrent[ch];
        d.X = x;
        d.Function = function;
        TotInputSetData(ch, &d);
    }
    // One frame with a device pushed sideways.
    static void Push(int32_t ch, int32_t x) {
        Set(ch, x, 0);
        ScreenRunFrame();
        Set(ch, 0, 0);
    }
    // One frame with Space (4) or Escape (2) on the menu owner's keyboard.
    static void Key(uint8_t function) {
        Set(MenuOwnerChannel, 0, function);
        ScreenRunFrame();
        Set(MenuOwnerChannel, 0, 0);
    }
    // Frames until the screen showing is this one, at most n.
    static bool RunUntil(const ScreenRecord* s, int32_t n = 20) {
        for (int32_t i = 0; i < n && CurScreen != s; ++i) ScreenRunFrame();
        return CurScreen == s;
    }
    static int32_t Column(int32_t entry) {
        const float x = DevSelDeviceFrames[entry]->Local[3][0];
        for (int32_t c = 0; c < 3; ++c)
            if (x == DevSelColumnX[c]) return c;
        return -1;
    }
};

TEST_F(DevSelScreenTest, TheSetUpScreenIsLeftOnlyWithAValidAssignment) {
    MatchStarted.gameMode = 3;  // a league match: both human sides need a device
    Open(&gViewer, &ScreenDevSelSetup, 1);
    ASSERT_EQ(DevSelSceneLoaded, 1);
    EXPECT_STREQ(DevSelText.Text[0], "Controls");
    EXPECT_EQ(BoxLayouts3D[0].Present, 1);
    EXPECT_LT(DevSelColumnX[0], DevSelColumnX[1]);
    EXPECT_LT(DevSelColumnX[1], DevSelColumnX[2]);
    // The keyboard and the mouse wait in the centre's first rows.
    EXPECT_EQ(Column(0), 1);
    EXPECT_EQ(DevSelIconInst[0]->CurFrame, 2);
    EXPECT_EQ(DevSelIconInst[1]->CurFrame, 3);
    EXPECT_EQ(DevSelIconInst[2]->CurFrame, 0);
    EXPECT_EQ(DevSelSignInst[0]->CurFrame, 4);

    Key(4);
    for (int32_t i = 0; i < 5; ++i) ScreenRunFrame();
    EXPECT_EQ(CurScreen, &ScreenDevSelSetup) << "no device on either side";
    // Nor does it go while the pause menu owns the match.
    ViewerEntryKind = 0;
    Push(kKeyboard, -1);
    EXPECT_EQ(DevSelFindChannel(kKeyboard), -1);
    ViewerEntryKind = 1;

    Push(kKeyboard, -1);
    Push(kMouse, 7);
    EXPECT_EQ(Column(0), 0);
    EXPECT_EQ(DevSelIconInst[0]->CurFrame, 2);
    EXPECT_EQ(DevSelSignInst[0]->CurFrame, 0);
    EXPECT_EQ(Column(4), 2);
    EXPECT_EQ(DevSelIconInst[4]->CurFrame, 3);
    Key(4);
    ASSERT_TRUE(RunUntil(&gViewer));
    EXPECT_EQ(DevicesAssigned, 1);
    EXPECT_EQ(PlaySuspended, 0);
    EXPECT_EQ(SlotDeviceChannel(0), kKeyboard);
    EXPECT_EQ(SlotDeviceChannel(4), kMouse);
    EXPECT_EQ(DeviceChoice.KeeperHuman[0] + DeviceChoice.KeeperHuman[1], 0u);
    EXPECT_EQ(DevSelInputActive, 1);
}

TEST_F(DevSelScreenTest, EscapeOnThePauseScreenPutsTheAssignmentBack) {
    // The match's set-up screen loaded the scene and gave the keyboard the
    // left side.
    DevSelLoad();
    ASSERT_TRUE(DevSelPlaceDevice(0, kKeyboard));
    DeviceEntry before[DEVSEL_ENTRIES];
    std::memcpy(before, DevSel.DevSelEntries, sizeof before);
    Open(&gDevSelPause, &ScreenDevSelPause, 0);
    Push(kKeyboard, 1);  // back to the centre
    Push(kMouse, -1);
    EXPECT_EQ(DevSelFindChannel(kKeyboard), -1);
    Key(2);
    EXPECT_EQ(CurScreen, &gDevSelPause);
    EXPECT_EQ(std::memcmp(before, DevSel.DevSelEntries, sizeof before), 0);
    EXPECT_EQ(SlotDeviceChannel(0), kKeyboard);
    EXPECT_EQ(SlotDeviceChannel(1), -1);
}

TEST_F(DevSelScreenTest, TheOrderScreenIsLeftByEscapeOrConfirmed) {
    PlayerDbLoad();
    TeamDbLoad();
    Open(&gDevSelPause, &ScreenDevSelPause, 0);
    Push(kKeyboard, -1);
    Push(kMouse, -1);
    Key(4);
    ASSERT_EQ(CurScreen, &ScreenDevOrderPause);
    ScreenRunFrame();
    ASSERT_EQ(DevSelScene2Loaded, 1);
    EXPECT_EQ(DevSel2Text.Count, 13);
    EXPECT_EQ(DevSel2Text.Align[1], 0);
    EXPECT_EQ(DevSel2Text.Align[7], 2);
    // The keeper's name heads each side.
    const PlayerRecord* keeper = TeamPlayerRecord(17, 3);
    EXPECT_EQ(std::string(DevSel2Text.Text[1]), std::string(keeper->name).substr(0, 30));
    EXPECT_LT(DevSelOrderPos[0][0][0], DevSelOrderPos[0][1][0]);
    EXPECT_GT(DevSelOrderPos[4][0][0], DevSelOrderPos[4][1][0]);

    // Escape: the first screen again, both devices still on the left.
    Key(2);
    ASSERT_EQ(CurScreen, &ScreenDevSelPause);
    EXPECT_EQ(DevSelCountAssigned(0), 2);

    // Confirmed as they stand: both device screens are left.
    Key(4);
    ASSERT_EQ(CurScreen, &ScreenDevOrderPause);
    ScreenRunFrame();
    Key(4);
    EXPECT_EQ(CurScreen, &gDevSelPause);
    EXPECT_EQ(SlotDeviceChannel(0), kKeyboard);
    EXPECT_EQ(SlotDeviceChannel(2), kMouse);
    EXPECT_EQ(DeviceChoice.KeeperHuman[0], 0u);
    DbTablesReset();
}

TEST_F(DevSelScreenTest, AModelWithoutItsFramesIsFatal) {
    // The program's shared data tree: the model is put back whole for the
    // tests after this one (the game's path is a DOS path; the host's file
    // is found through it).
    const std::string path = std::string(ModelsDir) + "SelectD1.AGT";
    const std::string host = PlatHostPath(path.c_str());
    const std::string saved = ReadFile(host);
    ASSERT_FALSE(saved.empty()) << host;
    ASSERT_TRUE(WriteFramesModel(path, {{"Title_SD1", 0, 90}, {"flag_01", -100, 72}, {"flag_02", 100, 72}}));
    const std::string log = Fatal([] { DevSelLoad(); });
    WriteFile(host, saved);
    ASSERT_EQ(ReadFile(host), saved);
    EXPECT_NE(log.find("Device_01 not found"), std::string::npos) << log;
}

TEST_F(DevSelScreenTest, ThePresentationCaptionsByMode) {
    std::snprintf(TeamTables.TeamTable[17].name, sizeof TeamTables.TeamTable[17].name, "TEAM 17");
    std::snprintf(TeamTables.TeamTable[11].name, sizeof TeamTables.TeamTable[11].name, "TEAM 11");
    const struct {
        int32_t mode, stage, phase, number, teamA;
        const char* box[4];
    } kCases[] = {
        {1, 0, 0, 0, 17, {"_", "Exhibition", "_", "TEAM 17  TEAM 11"}},
        {2, 1, 0, 3, 17, {"_", "World Cup", "Second Group Round   3", "TEAM 17  TEAM 11"}},
        {2, 3, 1, 0, 17, {"_", "World Cup", "LAST 16", "TEAM 17  TEAM 11"}},
        {3, 0, 0, 9, 17, {"_", "League", "MATCHDAY   9", "TEAM 17  TEAM 11"}},
        {4, 0, 0, 0, 17, {"_", "Cup Tour", "FINAL", "TEAM 17  TEAM 11"}},
        {4, 5, 0, 0, 17, {"_", "Cup Tour", "", "TEAM 17  TEAM 11"}},    // a stage past the table
        {6, 0, 0, 0, 40, {"", "Penalty Shoot-Out", "_", "  TEAM 11"}},  // a team past the table
        {0, 0, 0, 0, 17, {"", "", "", ""}},
        {5, 0, 0, 0, 17, {"", "", "", ""}},
    };
    for (const auto& c : kCases) {
        MatchStarted.gameMode = c.mode;
        CompetitionStage = {c.stage, c.phase, c.number};
        LineupTeams.MatchTeamIndex[0] = c.teamA;
        PresentCaptions();
        for (int32_t b = 0; b < 4; ++b) EXPECT_STREQ(PresentText.Text[b], c.box[b]) << c.mode << " box " << b;
        EXPECT_EQ(PresentText.Count, c.mode == 0 || c.mode == 5 ? 0 : 4) << c.mode;
    }
}

TEST_F(DevSelScreenTest, ThePresentationWaitsForFireThenReturnsToTheMatch) {
    Open(&gViewer, &ScreenPresentation, 0);
    ASSERT_EQ(PresentLoaded, 1);
    // Another screen's turn: no press is taken.
    Key(4);
    EXPECT_EQ(PresentationDone, 0);
    ViewerEntryKind = 1;
    for (int32_t i = 0; i < 3; ++i) ScreenRunFrame();
    EXPECT_EQ(CurScreen, &ScreenPresentation);
    Key(4);
    EXPECT_EQ(PresentationDone, 1);
    ASSERT_TRUE(RunUntil(&gViewer));
    EXPECT_EQ(PlaySuspended, 0);
}

}  // namespace
