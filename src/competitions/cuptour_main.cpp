// The cup-tour main page: the current stage's draw and results, eight
// matches at a time, and the tour's commands.
#include <cstdio>
#include <cstring>

#include "competitions/comp_end.h"
#include "competitions/comp_page.h"
#include "competitions/comp_page_draw.h"
#include "competitions/comp_records.h"
#include "competitions/competitions_internal.h"
#include "competitions/cuptour_pages.h"
#include "competitions/cuptour_scorers.h"
#include "competitions/handover.h"
#include "competitions/knockout_dispatch.h"
#include "competitions/team_select_comp.h"
#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/venue.h"
#include "match/lineup.h"
#include "sound/Cdplay.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

// Shows the current stage of the cup tour and carries out the page's commands. Loading builds the
// background, controls and heading, then lays out the stage's matches; each frame passes control
// codes to Act, which scrolls, opens another screen or moves the tour on. The matches are read
// from CupTourRecord through a working copy, and ShownTeams and FirstShown hold what is on
// display. Layout must come before the scroll controls are decided, because it sets ShownTeams.
// Commands that open another screen release this page's controls first, and resuming goes back
// through the load.
ScreenRecord CupTourMainScreen = {-1, CupTourRun, CupTourLoad, nullptr, CupTourResume, nullptr};

int32_t CupTourMatchPlayed;
int32_t ShownTeams;
int32_t FirstShown;

namespace {

// One heading slot and four for each of the eight display lines: 1 + 4 * 8 = 33.
constexpr int32_t BOX_SLOTS = 33;

CompMainPage gPage = {&CupTourMainScreen, "back13.ppm", 1009, {}, {}, {}, {}, {}, {}, 1, 0};
// The shown stage's block and the box slots' rectangles (slot 0 the
// heading, 4i + 1 ... 4i + 4 match i of the display).
FixtureRow gStageRows[33];
ScreenRect gSlots[BOX_SLOTS];

const int32_t kRowY[8] = {150, 182, 214, 246, 278, 310, 343, 375};
// The stage headings by stage 0-4.
const int32_t kStageItem[5] = {110, 99, 109, 97, 96};

const CompControlDef kControls[] = {{0, 16, 0, 0, 67, 119, 191, 0}, {1, 17, 1, 0, 67, 182, 192, 0},
                                    {2, 3, 0, 0, 67, 246, 184, 0},  {3, 9, 1, 0, 67, 310, 187, 0},
                                    {4, 5, 1, 0, 67, 375, 58, 0},   {5, 6, 1, 2, 36, 439, 188, 0},
                                    {6, 7, 1, 2, 100, 439, 189, 0}};
// Built only when a stage has more than 16 teams; 16 teams make 8 matches, which fill the display
// without scrolling.
const CompControlDef kScroll[] = {{8, 13, 1, 2, 277, 439, 197, 1}, {9, 12, 1, 2, 494, 439, 198, 1}};

void FreeControls() { CompPageLeaveRows(gPage.rows, 12); }
void Leave() { CompMainLeave(gPage); }

// Any result the tour holds, simulated or played by humans, in any stage:
// leaving without a question would lose it.
bool AnyResult(CupTourBlock& r) {
    // The flag settles it at once; otherwise all five stages are searched, since results may lie
    // in a stage before the current one.
    if (r.ResultRecorded) return true;
    for (int32_t stage = 0; stage <= 4; ++stage) {
        int32_t count = 0;
        const FixtureRow* rows = CupStageBlock(r, stage, &count);
        // A stage without a block gives a null pointer and is passed over. A ROUND_END row marks
        // the end of the matches, so its played field is not counted.
        for (int32_t k = 0; rows && k < count; ++k)
            if (rows[k].round != ROUND_END && rows[k].played) return true;
    }
    return false;
}

void Act(int32_t code) {
    CupTourBlock& r = CupTourRecord;
    switch (code) {
    case 1000: ClearMouseBackground(1); break;
    case 1001:
        // The controls go before the push: the scorers page builds its
        // own.
        ClearMouseBackground(1);
        FreeControls();
        TourSortScorers();
        ScreenPush(&CupTourScorersScreen);
        break;
    case 1003:
        ClearMouseBackground(1);
        FreeControls();
        RequestedSaveKind = 2;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        ClearMouseBackground(1);
        FreeControls();
        // Code 1005 pushes the same confirmation screen with 3; this value is what tells the two
        // questions apart, so it is set before the push.
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1005:
        Leave();
        // Both conditions are needed to skip the question: no result in any stage, and the entry
        // state at -2.
        if (!AnyResult(r) && CupEntryState == -2) {
            // Nothing decided yet: back to the choice without a question.
            if (ScreenIsStacked(&CupTourTeamSelectScreen)) ScreenReturnTo(&CupTourTeamSelectScreen);
            else CompReturnToMainMenu();
        } else {
            PendingAction = 3;
            ScreenPush(&ConfirmScreen);
        }
        break;
    case 1006:
        // Going on has three outcomes: a pending human match goes to the venue, an undecided tour
        // without one pops back to the screen below, and a finished tour goes to its end screen or
        // the main menu.
        if (!r.FinalPlayed) {
            if (cup::KnockoutPendingGet()) {
                TeamLineupBuild(LineupTeams.MatchTeams[0], LineupTeams.MatchTeams[1], LiveSetup);
                Leave();
                CompetitionStage.stage = r.Stage;
                ScreenPush(&VenueScreen);
            } else {
                Leave();
                ScreenPop(nullptr);
            }
        } else {
            const FixtureRow& final = r.Stage0[0];
            // The away side wins only with more goals, so 1-2 gives away and any other order of
            // the scores gives home.
            const uint16_t winner = final.homeGoals < final.awayGoals ? final.away : final.home;
            Leave();
            // winner is a slot in TourTeams, so the range test must come first to guard the index.
            if (winner < CUP_MAX_TEAMS && r.TourTeams[winner].kind == KIND_HUMAN) ScreenPush(&CupTourEndScreen);
            else CompReturnToMainMenu();
        }
        break;
    case 1008:
    case 1009:
        // Scrolling jumps by half a stage: with 32 teams there are 16 matches, and 32 / 4 = 8
        // shows rows 8 to 15, while code 1009 returns to rows 0 to 7.
        FirstShown = code == 1008 ? ShownTeams / 4 : 0;
        if (FirstShown > ShownTeams / 4) FirstShown = ShownTeams / 4;
        if (FirstShown < 0) FirstShown = 0;
        CupTourDrawRounds(FirstShown, 1);
        break;
    default: break;
    }
}

}  // namespace

const char* CupTourFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played) {
    return CompFormatScore(homeGoals, awayGoals, played);
}

void CupTourDrawLabelBox(int32_t slot, int32_t x, int32_t y, const char* text, int32_t redraw, int32_t highlight) {
    CompLabelBox(&gPage.back, CompBoxSlots{gSlots, BOX_SLOTS}, slot, x, y, text, redraw, highlight);
}

void CupTourDrawRounds(int32_t first, int32_t redraw) {
    const CupTourBlock& r = CupTourRecord;
    int32_t count = 0;
    const FixtureRow* block = CupStageBlock(CupTourRecord, r.Stage, &count);
    // Cleared before the block test, so no rows of an earlier stage stay behind when the stage has
    // no block.
    std::memset(gStageRows, 0, sizeof gStageRows);
    if (!block) return;
    std::memcpy(gStageRows, block, sizeof(FixtureRow) * count);
    // Stage 0 is the final with 2 teams, and each stage above doubles that, up to 32 at stage 4.
    ShownTeams = 2 << r.Stage;
    if (first < 0) first = 0;
    auto line = [&](int32_t display, const FixtureRow& row) {
        CompMatchLine(&gPage.back, CompBoxSlots{gSlots, BOX_SLOTS}, 4 * display + 1, kRowY[display], row, r.TourTeams,
                      CUP_MAX_TEAMS, r.Teams, redraw);
    };
    // The final's single match goes on the third line, at y 214, instead of the top; a first row
    // beyond the block falls back to row 0.
    if (ShownTeams == 2) {
        line(2, gStageRows[first < count ? first : 0]);
        return;
    }
    // Three limits apply: the eight lines, the stage's matches and the rows left in the block. A
    // stage of 8 teams fills only four lines.
    for (int32_t i = 0; i < 8 && i < ShownTeams / 2 && first + i < count; ++i) line(i, gStageRows[first + i]);
}

void CupTourLoad() {
    CompMusicRestart(&CupTourMatchPlayed);
    std::memset(gSlots, 0, sizeof gSlots);
    CompMainBegin(gPage);
    // The title in the large font, centred in its box.
    CompLargeTitle("CUP TOUR", &gPage.back);
    for (const CompControlDef& c : kControls) CompMainControl(gPage, c);
    const int32_t stage = CupTourRecord.Stage;
    char heading[MENU_TEXT_BYTES] = {};
    // The stage comes from the record and indexes kStageItem, so one outside 0 to 4 leaves the
    // heading empty.
    if (stage >= 0 && stage <= 4) MenuText(kStageItem[stage], 1000, heading);
    CupTourDrawLabelBox(0, 388, 108, heading, 0, 0);
    FirstShown = 0;
    // Besides drawing into the background, this sets ShownTeams, which the scroll test below
    // reads.
    CupTourDrawRounds(0, 0);
    if (ShownTeams > 16)
        for (const CompControlDef& c : kScroll) CompMainControl(gPage, c);
    CompMainOpened(gPage);
}

void CupTourRun() { CompMainFrame(gPage, Act); }

void CupTourResume() { CompPageResume(&gPage.reload, CupTourLoad); }

// The flag stays set until the page next loads, where CompMusicRestart is handed its address.
void CupTourMatchPlayedMark() { CupTourMatchPlayed = 1; }

// The scorers page's part (cuptour_scorers_page.cpp).
void CupTourScorersReset();

// Sets reload again and marks the screen as not stacked, then resets the scorers page, whose state
// is kept in its own file.
void CupTourPagesReset() {
    gPage.reload = 1;
    gPage.helpShown = 0;
    CupTourMatchPlayed = 0;
    ShownTeams = FirstShown = 0;
    gPage.back = SurfaceInt{};
    CupTourMainScreen.StackIndex = -1;
    CupTourScorersReset();
}
