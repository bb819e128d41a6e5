// The match statistics screen: the values it writes from the two sides'
// counts, where they stand, and who it returns to.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/screen.h"
#include "input/Totinput.h"
#include "platform/inputscript.h"
#include "present/frames_model.h"
#include "present/matchstats.h"
#include "present/matchstats_internal.h"
#include "present/menu3d.h"
#include "present/myviewer.h"
#include "present/myviewer_internal.h"
#include "present/viewer.h"
#include "present/write_3d_util_internal.h"
#include "rules/stats.h"
#include "support/gint_fixture.h"
#include "ui2d/menu_util.h"

namespace {

// Checks the statistics screen in three stages: the texts built from TeamStats, the 3D boxes
// placed from a scene's named nodes, and the screen run on the stack until an escape. The screen
// keeps its state in globals, so the fixture clears them before and after each test. The first two
// tests call MatchStatsFormat and MatchStatsBind directly; the last pushes ScreenMatchStats and
// lets ScreenRunFrame do the loading and filling. Scenes for the placement test are written to
// disk first, then loaded.
class MatchStatsTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        Reset();
        LoadMenuTable(0, 1000);
        SceneStart();
    }
    void TearDown() override {
        Reset();
        GintTest::TearDown();
    }
    // Runs from both SetUp and TearDown, inside the base fixture's own set-up and tear-down, so
    // screens, counts or a suspended play left by one test don't reach the next.
    static void Reset() {
        ScreenStackReset();
        MatchStatsReset();
        MatchViewerReset();
        Menu3dReset();
        PlaySuspended = 0;
        std::memset(TeamStats, 0, sizeof TeamStats);
    }
    // The statistics scene: results, rows and the two flags.
    static void WriteScene(const char* file, bool withFlagB = true) {
        // Both lists are named locals because an initializer_list only points at its array: each
        // array lives as long as its list, so the one chosen below is still valid during the
        // write.
        std::initializer_list<FramesModelNode> full = {
            {"Title_Match", 0, 90},   {"Result_01", -40, 70}, {"Result_02", 40, 70},  {"flagmatch_01", -60, 80},
            {"flagmatch_02", 60, 80}, {"RowMatch_01", 0, 50}, {"RowMatch_02", 0, 40}, {"RowMatch_03", 0, 30},
            {"RowMatch_04", 0, 20},   {"RowMatch_05", 0, 10}, {"RowMatch_06", 0, 0},  {"RowMatch_07", 0, -10},
            {"RowMatch_08", 0, -20},  {"RowMatch_09", 0, -30}};
        std::initializer_list<FramesModelNode> noFlagB = {{"flagmatch_01", -60, 80}, {"RowMatch_01", 0, 50}};
        ASSERT_TRUE(WriteFramesModel(std::string(ModelsDir) + file, withFlagB ? full : noFlagB));
    }
    static SceneFrame* Load(const char* file) {
        // The library is open only around the load; callers go on using the returned frame after
        // it is closed.
        ModelLibOpen();
        SceneFrame* root = ModelLoad(file);
        ModelLibClose();
        return root;
    }
};

TEST_F(MatchStatsTest, ValuesAreFormattedFromBothSides) {
    // Passes, accuracy and time go to side B only. Accuracy is cut, not rounded: 2 of 3 passes
    // gives 200 / 3 = 66, and 29999999 of 30000000 stays at 99.
    const struct {
        int32_t passes, ok;
        uint8_t minutes, seconds;
        const char* accuracy;
        const char* time;
    } kCases[] = {
        {0, 0, 5, 7, "0%", "05'07\""},
        {3, 2, 12, 30, "66%", "12'30\""},
        {4, 4, 0, 0, "100%", "00'00\""},
        // The product is taken in 64 bits: 30 million passes times 100 wraps 32.
        {30000000, 29999999, 9, 10, "99%", "09'10\""},
    };
    for (const auto& c : kCases) {
        std::memset(TeamStats, 0, sizeof TeamStats);
        TeamStats[0] = TeamStatsRecord{};
        TeamStats[0].goals = 3;
        TeamStats[1].goals = 11;
        TeamStats[1].passes = c.passes;
        TeamStats[1].passesOK = c.ok;
        TeamStats[1].offensiveTime.minutes = c.minutes;
        TeamStats[1].offensiveTime.seconds = c.seconds;
        // Seven different values, so two rows swapped in the formatting would show up as a wrong
        // number.
        const int32_t counts[7] = {1, 2, 3, 4, 5, 6, 7};
        TeamStats[0].shotsOnGoal = counts[0], TeamStats[0].superShots = counts[1], TeamStats[0].saves = counts[2];
        TeamStats[0].cornerKicks = counts[3], TeamStats[0].freeKicks = counts[4];
        TeamStats[0].penaltyKicks = counts[5], TeamStats[0].stolenBalls = counts[6];
        MatchStatsFormat();
        EXPECT_EQ(StatsValueBlock.Count, 20);
        EXPECT_STREQ(StatsValueBlock.Text[0], "3");
        EXPECT_STREQ(StatsValueBlock.Text[1], "11");
        // Texts 0 and 1 are the scores, 2 to 10 side A's nine rows and 11 to 19 side B's. Within a
        // side, seven counts come first, then accuracy and time, hence 9 and 18 for the two
        // accuracies.
        for (int32_t r = 0; r < 7; ++r) EXPECT_EQ(std::string(StatsValueBlock.Text[2 + r]), std::to_string(r + 1));
        EXPECT_STREQ(StatsValueBlock.Text[9], "0%") << "side A has no passes";
        EXPECT_STREQ(StatsValueBlock.Text[18], c.accuracy) << c.passes;
        EXPECT_STREQ(StatsValueBlock.Text[19], c.time) << c.passes;
        for (int32_t b = 0; b < 20; ++b) EXPECT_EQ(StatsValueBlock.Align[b], 1);
    }
}

TEST_F(MatchStatsTest, EachSideStandsUnderItsFlag) {
    // First alone, so that no other scene lends it the frame.
    WriteScene("stats_bad.agt", false);
    SceneFrame* bad = Load("stats_bad.agt");
    std::string log = Fatal([&] { MatchStatsBind(bad, 20); });
    EXPECT_NE(log.find("flag_02 not found"), std::string::npos) << log;

    WriteScene("stats_test.agt");
    SceneFrame* scene = Load("stats_test.agt");
    ASSERT_NE(scene, nullptr);
    MatchStatsBind(scene, 20);
    // A row box takes its x from its side's flag and its y from the row node: box 10 is side A's
    // ninth row, at flag x -60 and row y -30. The scores stand on their own result nodes, in font
    // 1.
    const struct {
        int32_t box;
        float x, y;
        int32_t size;
    } kBoxes[] = {{0, -40, 70, 1},   {1, 40, 70, 1},  {2, -60, 50, 2},
                  {10, -60, -30, 2}, {11, 60, 50, 2}, {19, 60, -30, 2}};
    for (const auto& b : kBoxes) {
        const BoxLayout3D& l = StatsBoxTable[b.box];
        EXPECT_EQ(l.Present, 1) << b.box;
        EXPECT_EQ(l.Font, b.size) << b.box;
        // Elements 12 and 13 hold the position, scaled like the diagonal: x -60 becomes -0.375 and
        // y 50 becomes 0.3125.
        EXPECT_NEAR(l.Matrix[12], b.x * 0.00625f, 1e-6f) << b.box;
        EXPECT_NEAR(l.Matrix[13], b.y * 0.00625f, 1e-6f) << b.box;
        EXPECT_FLOAT_EQ(l.Matrix[0], 0.00625f);
        EXPECT_FLOAT_EQ(l.Matrix[15], 1.0f);
    }
    EXPECT_EQ(StatsBoxTable[20].Present, 0);
    // Nothing for no scene or no boxes: the table stays as it was.
    MatchStatsBind(nullptr, 20);
    MatchStatsBind(scene, 0);
    EXPECT_EQ(StatsBoxTable[19].Present, 1);

    log = Fatal([&] { MatchStatsBind(scene, 40); });
    EXPECT_NE(log.find("Number max of box string"), std::string::npos) << log;
}

TEST_F(MatchStatsTest, EscapeReturnsToWhoeverOpenedIt) {
    std::string error;
    ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard\n", error)) << error;
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_GT(TotInputInit(1, &params), 0);
    InputReadAllForViewer();
    ASSERT_GE(MenuOwnerChannel, 0);
    // Static because the screen stack holds its address, and TearDown resets that stack after the
    // test body has ended.
    static ScreenRecord below = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
    auto escape = [] {
        // Starts from the channel's current data and changes Function alone, then runs one frame
        // so the screen sees it. The channel is used as an index, which is why it is checked to be
        // 0 or more beforehand.
        TotInputData d = TotInputCurrent[MenuOwnerChannel];
        d.Function = 2;
        TotInputSetData(MenuOwnerChannel, &d);
        ScreenRunFrame();
    };
    // With kind 0 the screen closes whatever is below it and leaves play suspended. With kind 2
    // the match state decides: 21 and 24 close it, set EscapeLatch and resume play, while 20 keeps
    // it open with nothing changed.
    const struct {
        int32_t kind;
        uint32_t state;
        bool closes, asksViewer;
    } kCases[] = {{0, 0, true, false}, {2, 21, true, true}, {2, 24, true, true}, {2, 20, false, false}};
    for (const auto& c : kCases) {
        ScreenStackReset();
        MatchViewerReset();
        ScreenSetFirst(&below);
        ViewerEntryKind = c.kind;
        ViewerRequests.StatsMatchState = c.state;
        PlaySuspended = 1;
        ScreenPush(&ScreenMatchStats);
        ScreenRunFrame();
        // The default scene: every label and value box has its frame.
        ASSERT_EQ(MatchStatsLoaded, 1);
        EXPECT_STREQ(StatsLabelBlock.Text[0], "Match Statistics");
        EXPECT_STREQ(StatsLabelBlock.Text[9], "Attack Time");
        for (int32_t b = 0; b < 10; ++b) EXPECT_EQ(BoxLayouts3D[b].Present, 1) << b;
        for (int32_t b = 0; b < 20; ++b) EXPECT_EQ(StatsBoxTable[b].Present, 1) << b;
        // Boxes 2 and 11 are the first rows of sides A and B, so they must lie left and right of
        // the centre.
        EXPECT_LT(StatsBoxTable[2].Matrix[12], 0.0f);
        EXPECT_GT(StatsBoxTable[11].Matrix[12], 0.0f);
        escape();
        EXPECT_EQ(CurScreen == &below, c.closes) << c.kind << " " << c.state;
        EXPECT_EQ(EscapeLatch, c.asksViewer ? 1 : 0) << c.kind << " " << c.state;
        EXPECT_EQ(PlaySuspended, c.closes && c.kind == 2 ? 0 : 1) << c.kind << " " << c.state;
    }
    // A new 3D device loads the scene again.
    Menu3dResetAll();
    EXPECT_EQ(MatchStatsLoaded, 0);
    TotInputShutdown();
    PlatInputScriptClear();
}

}  // namespace
