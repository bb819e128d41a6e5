// The match statistics screen: labels from the menu texts on the scene's
// rows, and the two sides' values formatted each frame into boxes of their
// own, side A under its flag and side B under the other.
#include "present/matchstats.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "input/Totinput.h"
#include "matchstate/match_state.h"
#include "present/devsel.h"
#include "present/matchstats_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/myviewer.h"
#include "present/overlay_util.h"
#include "present/viewer.h"
#include "present/write_3d_util_internal.h"
#include "rules/stats.h"
#include "ui2d/menu_util.h"

// Runs a button-less full screen: entering or resuming loads the scene, and each frame draws the
// labels, then reformats and draws the values. Label text and value positions are set up on load,
// while value text is refilled from TeamStats every frame, so the load must come before the first
// frame. Values and positions meet by box number: StatsValueBlock holds the text and StatsBoxTable
// the matrix for the same index. A back or confirm press closes the screen, if the way it was
// entered allows it.
TextBox3D StatsValueBlock;
BoxLayout3D StatsBoxTable[MAX_NUM_BOX_STRING];
TextBox3D StatsLabelBlock;
static SceneFrame* MatchStatsScene = nullptr;
int32_t MatchStatsLoaded = 0;

namespace {

// The same scale and depth that menu3d.cpp gives its own screens.
constexpr float kMatchstatsScale = 0.00625f;
constexpr float kScreenDepth = 0.8181818f;
constexpr int32_t kStatsLayout = 6;
// Seven counts, the pass accuracy and the offensive time. Two score boxes plus two sides of nine
// rows make the 20 of STATS_VALUE_BOXES, so a new row has to change both.
constexpr int32_t kRows = 9;
constexpr int32_t kScoreChars = 20, kValueChars = 30;

// Being noreturn, it lets callers use a frame pointer straight after their null check.
[[noreturn]] void MatchstatsFatal(const char* expression, const char* message) {
    FatalError(expression, "matchstats", __LINE__, message, nullptr);
}

void SetText(TextBox3D& block, int32_t box, const char* text, int32_t align) {
    Box3DSetText(&block, box, text);
    block.Align[box] = align;
}

// Ten boxes, 0 to 9, take menu texts 72 to 81. The layout kind is a global defined outside this
// file, so it is set again right before each build.
void MatchStatsLabels() {
    std::memset(&StatsLabelBlock, 0, sizeof StatsLabelBlock);
    for (int32_t box = 0; box <= kRows; ++box) {
        char text[MENU_TEXT_BYTES];
        MenuText(72 + box, 1000, text);
        SetText(StatsLabelBlock, box, text, 1);
    }
    StatsLabelBlock.Count = kRows + 1;
    Box3DScreenKind = kStatsLayout;
    BuildBoxString3D(MatchStatsScene, kRows);
}

// A frame's x, y and z at the screen's scale (z as it stands).
void MatchstatsPlace(int32_t box, float x, float y, float z, int32_t size) {
    BoxLayout3D& b = StatsBoxTable[box];
    std::memset(b.Matrix, 0, sizeof b.Matrix);
    b.Matrix[0] = b.Matrix[5] = b.Matrix[10] = kMatchstatsScale;
    b.Matrix[12] = x * kMatchstatsScale;
    b.Matrix[13] = y * kMatchstatsScale;
    b.Matrix[14] = z;
    b.Matrix[15] = 1.0f;
    b.Font = size;
    b.Present = 1;
}

SceneFrame* NamedFrame(SceneFrame* scene, const char* prefix, int32_t n) {
    char name[40];
    // Numbers are padded to two digits, so row 3 looks for "RowMatch_03".
    std::snprintf(name, sizeof name, "%s%02d", prefix, int(n));
    SceneFrame* f = Menu3dFindFrame(scene, name);
    if (!f) MatchstatsFatal("ObjFrameInt!=NULL", "Name Box Result not present");
    return f;
}

// Two digits below 10, as a clock shows them.
void TwoDigits(char* out, size_t size, int32_t v) { std::snprintf(out, size, v < 10 ? "0%d" : "%d", int(v)); }

// Fills nine consecutive boxes starting at first: the counts in the order of the array, then
// accuracy, then time. The array order must match the order of the label texts.
void FormatSide(int32_t side, int32_t first) {
    const TeamStatsRecord& t = TeamStats[side];
    const int32_t counts[7] = {t.shotsOnGoal, t.superShots,   t.saves,      t.cornerKicks,
                               t.freeKicks,   t.penaltyKicks, t.stolenBalls};
    char text[BOX3D_TEXT_BYTES];
    for (int32_t r = 0; r < 7; ++r) {
        std::snprintf(text, sizeof text, "%d", int(counts[r]));
        SetText(StatsValueBlock, first + r, text, 1);
    }
    // 64 bits: a long match's pass count times 100 must not wrap.
    const int64_t accuracy = t.passes ? int64_t(t.passesOK) * 100 / int64_t(t.passes) : 0;
    // The division drops the fraction: 7 good passes of 9 give 700 / 9 = 77, shown as 77%. With no
    // passes it shows 0%.
    std::snprintf(text, sizeof text, "%ld%%", long(accuracy));
    SetText(StatsValueBlock, first + 7, text, 1);
    char mm[8], ss[8];
    TwoDigits(mm, sizeof mm, t.offensiveTime.minutes);
    TwoDigits(ss, sizeof ss, t.offensiveTime.seconds);
    // 4 minutes and 7 seconds read 04'07".
    std::snprintf(text, sizeof text, "%s'%s\"", mm, ss);
    SetText(StatsValueBlock, first + 8, text, 1);
}

// Entry kind 0 can always be closed. Kind 2 closes only at half time or at the end of the match,
// and then also passes the viewer's request on; in other cases the press is ignored and the screen
// stays.
void Close() {
    if (ViewerEntryKind == 0) {
        ScreenPop(nullptr);
    } else if (ViewerEntryKind == 2 &&
               (ViewerRequests.StatsMatchState == MATCH_END_HALF_TIME || ViewerRequests.StatsMatchState == MATCH_END)) {
        ScreenPop(nullptr);
        ViewerSetRequest();
    }
}

void MatchStatsFrame() {
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    // Must precede PointerDraw, which adds the pointer model at the position set here.
    PointerPlace();
    if (MatchStatsScene) RenderExtraAdd(MatchStatsScene);
    Text3DDrawBoxes(&StatsLabelBlock, &Menu3dText);
    SceneMenuFrameEnd();
    MatchStatsFormat();
    MatchStatsDrawValues(&StatsValueBlock, &Menu3dText);
    PointerDraw();
    SceneMenuFrameEnd();
    SceneMenuRender();
    // Both are read every frame, so that neither press waits for the next.
    const bool back = InputMenuBackPressed() != 0;
    const bool click = DevSelConfirmPressed();
    if (back || click) Close();
}

void MatchStatsEnter() {
    FadeInStart(500.0f);
    MatchStatsLoad();
}

void MatchStatsResume() { MatchStatsLoad(); }

void MatchStatsLeave() {
    FadeInStart(500.0f);
    // Entry kind 2 lifts the suspension of play on the way out.
    if (ViewerEntryKind == 2) PlaySuspended = 0;
}

}  // namespace

ScreenRecord ScreenMatchStats = {-1, MatchStatsFrame, MatchStatsEnter, nullptr, MatchStatsResume, MatchStatsLeave};

void MatchStatsLoad() {
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    // Menu3dResetAll clears only this flag, not the scene pointer, so the next load fetches the
    // model again and replaces the pointer.
    if (!MatchStatsLoaded) {
        MatchStatsScene = ModelLoad("Match3d.AGT");
        if (!MatchStatsScene) MatchstatsFatal("MatchStatistics3DFrame!=NULL", "MatchStatistics3DFrame not loaded");
        MatchStatsLoaded = 1;
        MatchStatsLabels();
        MatchStatsBind(MatchStatsScene, STATS_VALUE_BOXES);
        FrameSetOnScreen(MatchStatsScene, 0);
    }
    // Outside the first-load branch, so labels and positions are rebuilt on every entry and
    // resume.
    MatchStatsLabels();
    MatchStatsBind(MatchStatsScene, STATS_VALUE_BOXES);
    std::memset(MatchStatsScene->Local, 0, sizeof MatchStatsScene->Local);
    MatchStatsScene->Local[0][0] = MatchStatsScene->Local[1][1] = MatchStatsScene->Local[2][2] = kMatchstatsScale;
    MatchStatsScene->Local[3][2] = kScreenDepth;
    MatchStatsScene->Local[3][3] = 1.0f;
    // This screen has no buttons; dropping the previous set keeps a press here from matching one
    // of its visuals.
    Menu3dClearButtons();
}

void MatchStatsBind(SceneFrame* scene, int32_t count) {
    if (!scene || count == 0) return;
    // A count equal to the maximum is refused too.
    if (count >= MAX_NUM_BOX_STRING)
        MatchstatsFatal("Number_Box_String<MAX_NUM_BOX_STRING", "Number max of box string");
    SceneFrame* flagA = Menu3dFindFrame(scene, "flagmatch_01");
    if (!flagA) MatchstatsFatal("ObjFrameInt!=NULL", "flag_01 not found");
    SceneFrame* flagB = Menu3dFindFrame(scene, "flagmatch_02");
    if (!flagB) MatchstatsFatal("ObjFrameInt!=NULL", "flag_02 not found");
    // Each side's values stand under its own flag.
    const float xA = flagA->Local[3][0], xB = flagB->Local[3][0];
    // Boxes not placed below stay marked as not present.
    std::memset(StatsBoxTable, 0, sizeof StatsBoxTable);
    for (int32_t box = 0; box < count && box < STATS_VALUE_BOXES; ++box) {
        if (box < 2) {
            const SceneFrame* f = NamedFrame(scene, "Result_", box + 1);
            MatchstatsPlace(box, f->Local[3][0], f->Local[3][1], f->Local[3][2], 1);
        } else {
            // Both sides share the same row frames for height and depth, and only x differs. Box 4
            // gives (4 - 2) % 9 = 2, so RowMatch_03 at xA; box 13 gives 11 % 9 = 2, the same row
            // at xB.
            const int32_t row = (box - 2) % kRows;
            const SceneFrame* f = NamedFrame(scene, "RowMatch_", row + 1);
            MatchstatsPlace(box, box < 2 + kRows ? xA : xB, f->Local[3][1], f->Local[3][2], 2);
        }
    }
}

void MatchStatsFormat() {
    char text[BOX3D_TEXT_BYTES];
    std::snprintf(text, sizeof text, "%d", int(TeamStats[0].goals));
    SetText(StatsValueBlock, 0, text, 1);
    std::snprintf(text, sizeof text, "%d", int(TeamStats[1].goals));
    SetText(StatsValueBlock, 1, text, 1);
    FormatSide(0, 2);
    // Side B starts at box 11, right after side A's boxes 2 to 10.
    FormatSide(1, 2 + kRows);
    StatsValueBlock.Count = STATS_VALUE_BOXES;
}

void MatchStatsDrawValues(const TextBox3D* block, const Text3DInstances* instances) {
    SceneMenuClear();
    if (!block || !instances) return;
    for (int32_t box = 0; box < block->Count && box < MAX_NUM_BOX_STRING; ++box) {
        char s[kValueChars + 1];
        // The cut text must fit s, so neither limit may exceed kValueChars.
        const int32_t n = Text3DCutUpper(block->Text[box], box == 0 ? kScoreChars : kValueChars, s);
        // Empty text, or text starting with a space, draws nothing.
        if (n == 0 || s[0] == ' ') continue;
        Text3DDrawLetters(StatsBoxTable[box], s, n, block->Align[box], instances);
    }
}

// Forgets the scene without releasing it; the next MatchStatsLoad loads the model anew.
void MatchStatsReset() {
    std::memset(&StatsValueBlock, 0, sizeof StatsValueBlock);
    std::memset(StatsBoxTable, 0, sizeof StatsBoxTable);
    std::memset(&StatsLabelBlock, 0, sizeof StatsLabelBlock);
    MatchStatsScene = nullptr;
    MatchStatsLoaded = 0;
}
