// The world cup's group-table page: one group's standings at a time.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "competitions/comp_end.h"
#include "competitions/comp_page.h"
#include "competitions/comp_page_draw.h"
#include "competitions/comp_records.h"
#include "competitions/worldcup_pages.h"
#include "competitions/worldcup_tables.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/shared_pages.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

// Draws the standings of one world-cup group, steps through the eight groups and leads on to the
// sound, save and confirm screens. WorldCupGroupPageSetGroup stores the wanted group before the
// page is pushed; the load copies it into gGroup, builds the title, controls and headings and
// draws the rows. Each frame goes through CompMainFrame, which is given WorldcupGroupPageAct for
// the action codes. Rows are looked up by rank, so WorldCupSortStandings must have run first: the
// main page calls it before the push, the arrows before a redraw.
ScreenRecord WorldCupGroupScreen = {-1, WorldCupPage18Run, WorldCupPage18Load, nullptr, WorldCupPage18Resume, nullptr};

namespace {

constexpr int32_t WORLDCUPGROUPPAGE_BOX_SLOTS = 1;

CompMainPage gWorldcupGroupPagePage = {&WorldCupGroupScreen, "back18.ppm", 1011, {}, {}, {}, {}, {}, {}, 1, 0};
TextBox gCell;
ScreenRect gWorldcupGroupPageSlots[WORLDCUPGROUPPAGE_BOX_SLOTS];
// The group the main page asked for, and the one this visit shows.
int32_t gNextGroup;
int32_t gGroup;
// Set by the arrows and cleared at the end of the same WorldcupGroupPageAct call, so other actions
// leave the rows alone.
int32_t gRedraw;

// Indexed by rank, not by the row's place in Standings.
const int32_t kWorldcupGroupPageRowY[4] = {232, 269, 306, 346};
// In the order of values[] in WorldCupPage18Draw and at the same x as the headings PTS to GC; the
// goal difference has its own x, 602.
const int32_t kValueX[7] = {376, 420, 464, 492, 520, 542, 572};

constexpr BlendTint kWorldcupGroupPageBlack{0, 0, 0, 100};

void Cell(const char* text, int32_t x, int32_t y, bool centred, SurfaceInt* target,
          BlendTint colour = kWorldcupGroupPageBlack) {
    WriteTextBoxIn(colour, &gCell, x, y, centred ? 1 : 0, text, nullptr, target);
}

void GroupLabel(int32_t rewrite) {
    char item[MENU_TEXT_BYTES] = {}, text[MENU_TEXT_BYTES + 8];
    MenuText(107, 1000, item);
    std::snprintf(text, sizeof text, "%s %d", item, gGroup + 1);
    CompLabelBox(&gWorldcupGroupPagePage.back, CompBoxSlots{gWorldcupGroupPageSlots, WORLDCUPGROUPPAGE_BOX_SLOTS}, 0,
                 388, 113, text, rewrite, 0);
}

void Back() {
    CompMainLeave(gWorldcupGroupPagePage);
    ScreenPop(nullptr);
}

}  // namespace

// A group outside 0-7 becomes 0 instead of wrapping. The value takes effect at the next load, not
// on a page already open.
void WorldCupGroupPageSetGroup(int32_t group) { gNextGroup = group < 0 || group > 7 ? 0 : group; }

// Standings rows stay at their home places, so each line searches for the row holding its rank; a
// rank that no row holds leaves its line blank. A first above 0 skips the top ranks.
void WorldCupPage18Draw(int32_t first, int32_t group, SurfaceInt* surface) {
    const WorldCupBlock& r = WorldCupRecord;
    if (group < 0 || group >= WC_GROUPS) return;
    for (int32_t rank = first; rank < 4; ++rank) {
        const int32_t i = StandingsFindRank(rank, group);
        if (i < 0) continue;
        const StandingRow& s = r.Standings[group][i];
        const int32_t y = kWorldcupGroupPageRowY[rank];
        char text[24];
        // The slot is the team's place in its group, which makes 4 * group + slot its GroupTeams
        // index: group 2, slot 3 is entry 11. A slot outside 0-3 falls back to the row's own
        // place, keeping the index inside the group.
        const int32_t slot = s.slot >= 0 && s.slot < 4 ? s.slot : i;
        const bool human = r.GroupTeams[4 * group + slot].kind == KIND_HUMAN;
        std::snprintf(text, sizeof text, "%d", rank + 1);
        Cell(text, 175, y, true, surface, human ? BlendTint{255, 255, 0, 100} : kWorldcupGroupPageBlack);
        // Capitals in a copy: the record keeps the names a save carries.
        char name[24] = "";
        // With a team number outside the table the name stays empty, but the figures are still
        // drawn.
        if (s.team >= 0 && s.team < NUM_TOTAL_TEAM) CompUpper(r.Teams[s.team].name, name, sizeof name);
        Cell(name, 196, y, false, surface, s.shade ? BlendTint{255, 255, 255, 100} : kWorldcupGroupPageBlack);
        const int32_t values[7] = {s.points, s.played, s.won, s.drawn, s.lost, s.goalsFor, s.goalsAgainst};
        for (int32_t k = 0; k < 7; ++k) {
            std::snprintf(text, sizeof text, "%d", values[k]);
            Cell(text, kValueX[k], y, true, surface);
        }
        // The difference with its sign, in red when it is below 0.
        std::snprintf(text, sizeof text, "%d", int(s.goalDiff));
        Cell(text, 602, y, true, surface, s.goalDiff < 0 ? BlendTint{255, 0, 0, 100} : kWorldcupGroupPageBlack);
    }
}

void WorldCupPage18Load() {
    std::memset(gWorldcupGroupPageSlots, 0, sizeof gWorldcupGroupPageSlots);
    gRedraw = 0;
    // The arrows change gGroup alone, so a fresh load starts again from the group asked for.
    gGroup = gNextGroup;
    CompMainBegin(gWorldcupGroupPagePage);
    char text[MENU_TEXT_BYTES] = {};
    MenuText(108, 1000, text);
    CompLargeTitle(text, &gWorldcupGroupPagePage.back);
    // With a TeamCount of 4 or less both arrow entries below carry 0 in their third field; from 5
    // on they carry 1.
    const int32_t arrows = WorldCupRecord.TeamCount > 4 ? 1 : 0;
    const CompControlDef controls[] = {
        {0, 16, 0, 0, 67, 119, 211, 0}, {1, 17, 0, 0, 67, 182, 192, 0},       {2, 2, 1, 0, 67, 246, 55, 0},
        {3, 9, 1, 0, 67, 310, 187, 0},  {4, 5, 1, 0, 67, 375, 58, 0},         {5, 6, 1, 2, 36, 439, 188, 0},
        {6, 7, 1, 2, 100, 439, 189, 0}, {8, 13, arrows, 2, 277, 113, 200, 0}, {9, 12, arrows, 2, 494, 113, 199, 0}};
    for (const CompControlDef& c : controls) CompMainControl(gWorldcupGroupPagePage, c);
    GroupLabel(0);
    const struct {
        const char* text;
        int32_t item, x;
    } heads[] = {{"POS", 0, 175}, {nullptr, 27, 276}, {"PTS", 0, 376}, {"PLY", 0, 420}, {"W", 0, 464},
                 {"D", 0, 492},   {"L", 0, 520},      {"GS", 0, 542},  {"GC", 0, 572},  {"GD", 0, 602}};
    // A heading without a text of its own takes it from the menu texts by item number; the buffer
    // is free again because the title has already been drawn.
    for (const auto& h : heads) {
        if (h.text) {
            Cell(h.text, h.x, 189, true, &gWorldcupGroupPagePage.back);
        } else {
            MenuText(h.item, 1000, text);
            Cell(text, h.x, 189, true, &gWorldcupGroupPagePage.back);
        }
    }
    WorldCupPage18Draw(0, gGroup, &gWorldcupGroupPagePage.back);
    CompMainOpened(gWorldcupGroupPagePage);
}

namespace {
void WorldcupGroupPageAct(int32_t code) {
    const WorldCupBlock& r = WorldCupRecord;
    switch (code) {
    case 1002:
        CompPageLeaveRows(gWorldcupGroupPagePage.rows, 12);
        ScreenPush(&SoundOptionsScreen);
        ReturnScreen = &WorldCupGroupScreen;
        break;
    case 1003:
        CompPageLeaveRows(gWorldcupGroupPagePage.rows, 12);
        // Set before the push, so the save screen finds the kind already in place.
        RequestedSaveKind = 1;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        CompPageLeaveRows(gWorldcupGroupPagePage.rows, 12);
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1005: Back(); break;
    case 1006:
        // Before the final has been played this action does the same as 1005 and goes back one
        // screen.
        if (r.Phase == 1 && r.FinalPlayed) {
            const FixtureRow& final = r.Knockout0[0];
            // The away side wins only with more goals: 1-2 gives away, while 2-1 or an equal score
            // gives home. The value is an index into KnockoutTeams, hence the bound check before
            // it is used.
            const uint16_t winner = final.homeGoals < final.awayGoals ? final.away : final.home;
            CompMainLeave(gWorldcupGroupPagePage);
            if (winner < WC_KNOCKOUT_TEAMS && r.KnockoutTeams[winner].kind == KIND_HUMAN)
                ScreenPush(&WorldCupEndScreen);
            else CompReturnToMainMenu();
        } else {
            Back();
        }
        break;
    case 1008:
    case 1009:
        // Adding 7 modulo 8 steps back without going negative: group 0 gives 7, group 3 gives 2.
        // Forward, 7 gives 0.
        gGroup = (gGroup + (code == 1008 ? 7 : 1)) % 8;
        GroupLabel(1);
        WorldCupSortStandings();
        gRedraw = 1;
        break;
    default: break;
    }
    if (gRedraw) {
        CompRestore(142, 210, 636, 366, gWorldcupGroupPagePage.back);
        SurfaceInt render = CompRender();
        WorldCupPage18Draw(0, gGroup, &render);
        gRedraw = 0;
    }
}
}  // namespace

void WorldCupPage18Run() { CompMainFrame(gWorldcupGroupPagePage, WorldcupGroupPageAct); }

void WorldCupPage18Resume() { CompPageResume(&gWorldcupGroupPagePage.reload, WorldCupPage18Load); }

// Restores the starting values; the label slot is left out because the load zeroes it anyway.
void WorldCupGroupPageReset() {
    gWorldcupGroupPagePage.reload = 1;
    gWorldcupGroupPagePage.helpShown = 0;
    gRedraw = 0;
    gNextGroup = gGroup = 0;
    gWorldcupGroupPagePage.back = SurfaceInt{};
    WorldCupGroupScreen.StackIndex = -1;
}
