// What the knock-out pages draw alike.
#include "competitions/comp_page_draw.h"

#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/shared_pages.h"
#include "sound/Cdplay.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

namespace {

// Draws the boxes, match lines and scorer rankings of the competition pages and runs the frames of
// their scorer and main pages. Opening a page clears its rows, fills its background surface and
// sets its controls; the frame function then reads the pointer once the fade is over, acts on the
// code and ends in CompPageEndFrame. What is drawn into the background stays as the source for
// later restores, while changing parts go onto the render surface. A control's code is 1000 plus
// its row, so row numbers and the codes tested in a frame must agree.
constexpr BlendTint kBlack{0, 0, 0, 100};
constexpr BlendTint kWhite{255, 255, 255, 100};
constexpr BlendTint kYellow{255, 255, 0, 100};
TextBox gBox;

// The gaps between lines vary from 36 to 39 pixels, so the heights are looked up and not computed
// from one step.
const int32_t kLineY[8] = {156, 194, 233, 269, 307, 345, 382, 420};

void Write(const char* text, int32_t x, int32_t y, bool centred, SurfaceInt* target, BlendTint colour = kBlack) {
    WriteTextBoxIn(colour, &gBox, x, y, centred ? 1 : 0, text, nullptr, target);
}

// Gives null for an index outside the list and for an entry whose team is outside the team table,
// so callers need only a null test before they index by team.
const CompTeamEntry* EntryAt(const CompTeamEntry* list, int32_t listSize, int32_t index) {
    if (index < 0 || index >= listSize) return nullptr;
    const CompTeamEntry* e = &list[index];
    return e->team >= 0 && e->team < NUM_TOTAL_TEAM ? e : nullptr;
}

}  // namespace

void CompLabelBox(SurfaceInt* background, CompBoxSlots slots, int32_t slot, int32_t x, int32_t y, const char* text,
                  int32_t redraw, int32_t highlight) {
    if (slot < 0 || slot >= slots.count) return;
    SurfaceInt target = redraw ? CompRender() : *background;
    if (redraw) {
        // The old box is wiped before the new one is drawn, or the texts would overlap. The
        // rectangle comes from an earlier call with redraw 0 on the same slot.
        const ScreenRect& s = slots.rects[slot];
        CompRestore(s.left, s.top, s.right, s.bottom, *background);
    }
    PushHot hot{};
    ScreenRect rect{x, y, 0, 0, 0, 0, 0, 0};
    // The choice reads as (slot == 0 || slot % 2) ? 6 : 7, so a match line that starts at slot 1
    // gets images 6, 7, 6, 7.
    PushHotCreate(slot == 0 || slot % 2 ? 6 : 7, 1, &hot, &rect, &target);
    PushHotDraw(&hot, &target, 0, 0);
    if (!redraw) slots.rects[slot] = rect;
    Write(text, x, y, true, &target, highlight ? kYellow : kBlack);
    PushHotFree(&hot);
}

void CompMatchLine(SurfaceInt* background, CompBoxSlots slots, int32_t slot, int32_t y, const FixtureRow& row,
                   const CompTeamEntry* list, int32_t listSize, const TeamRecord* teams, int32_t redraw) {
    const CompTeamEntry* home = EntryAt(list, listSize, row.home);
    const CompTeamEntry* away = EntryAt(list, listSize, row.away);
    // A side without a valid entry keeps its empty name and counts as not human; its box is still
    // drawn.
    char homeName[24] = "", awayName[24] = "";
    // Capitals in a copy: the record keeps the names a save carries.
    if (home) CompUpper(teams[home->team].name, homeName, sizeof homeName);
    if (away) CompUpper(teams[away->team].name, awayName, sizeof awayName);
    const bool homeHuman = home && home->kind == KIND_HUMAN;
    const bool awayHuman = away && away->kind == KIND_HUMAN;
    // The line takes four slots in a row. CompLabelBox skips a slot at or past slots.count, so a
    // line too near the end loses its last boxes.
    CompLabelBox(background, slots, slot, 232, y, homeName, redraw, homeHuman);
    CompLabelBox(background, slots, slot + 1, 351, y, CompFormatScore(row.homeGoals, row.awayGoals, row.played), redraw,
                 0);
    CompLabelBox(background, slots, slot + 2, 468, y, awayName, redraw, awayHuman);
    CompLabelBox(background, slots, slot + 3, 587, y, homeHuman || awayHuman ? "HUM" : "", redraw, 0);
}

// Each call overwrites the same buffer, so the text must be drawn or copied before the next call.
const char* CompFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played) {
    static char text[24];
    // Two numbers of at most 11 characters, the dash and the terminator come to 24 bytes, which is
    // just the buffer's size.
    if (played) std::snprintf(text, sizeof text, "%d-%d", homeGoals, awayGoals);
    else std::snprintf(text, sizeof text, "V");
    return text;
}

void CompHelpLine(const CompPointer* pointer, int32_t first, int32_t last, const int32_t* helpItems, int32_t* shown,
                  SurfaceInt background) {
    const int32_t code = pointer->hit.code;
    const bool over = code >= first && code <= last;
    // The flag lets the text be drawn only on the change from hidden to shown, not in each frame
    // of hovering.
    if (over && !*shown) {
        CompRestore(140, 464, 570, 476, background);
        char text[MENU_TEXT_BYTES] = {};
        // Code 1004 reads helpItems[4], so first must not be below 1000 and the array must reach
        // last - 1000.
        MenuText(helpItems[code - 1000], 1000, text);
        SurfaceInt render = CompRender();
        CompText(text, 388, 471, true, &render, 255, 255, 255);
        *shown = 1;
    } else if (!over && *shown) {
        CompRestore(140, 464, 570, 476, background);
        *shown = 0;
    }
}

void CompScorerLines(int32_t first, SurfaceInt* target, const ScorerRow* scorers, int32_t (*findRank)(int32_t),
                     const CompTeamEntry* list, int32_t listSize) {
    int32_t rank = first;
    for (int32_t line = 0; line < 8; ++line) {
        const int32_t i = findRank(rank);
        if (i < 0) continue;
        // findRank counts from 0 and the page from 1. Raised before it is printed, a first of 3
        // looks up rank 3 and shows 4.
        ++rank;
        const ScorerRow& s = scorers[i];
        // Only players who scored: the table is ordered by goals.
        if (s.goals <= 0) break;
        const CompTeamEntry* entry = EntryAt(list, listSize, s.team);
        const int32_t y = kLineY[line];
        char text[MENU_TEXT_BYTES];
        std::snprintf(text, sizeof text, "%d", rank);
        Write(text, 175, y, true, target, entry && entry->kind == KIND_HUMAN ? kYellow : kBlack);
        const BlendTint colour = s.shade ? kWhite : kBlack;
        char name[sizeof s.name + 1] = {};
        CompUpper(s.name, name, sizeof name);
        Write(name, 230, y, false, target, colour);
        // The buffer still holds the rank number; emptied here, it leaves the team column blank
        // when the row has no valid entry.
        text[0] = 0;
        if (entry) MenuText(124 + entry->team, 1000, text);
        Write(text, 390, y, false, target, colour);
        std::snprintf(text, sizeof text, "%d", s.goals);
        Write(text, 572, y, true, target, colour);
    }
}

void CompPageEndFrame(const CompPointer* pointer) {
    CompPagePresent(pointer);
    // The cursor stays for 2, which the quit button sets, and for 4, which opening a page sets.
    if (PendingAction < 2 || PendingAction == 3) {
        EraseMouseCursor();
        ClearMouseBackground(1);
    }
}

void CompPageResume(int32_t* reload, void (*enter)()) {
    *reload = 1;
    // The 2D mode has to be there before enter, which draws the page anew.
    if (!DDraw2D) Graph2DInit(MainWnd);
    enter();
}

void CompMusicRestart(int32_t* flag) {
    // The flag is cleared at the end, so calls in later frames do not start the track again.
    if (!*flag) return;
    SndAttach("menu");
    CdPlayRequest = CdPlayRequestRec{0, 1, 1, nullptr, 1};
    CdPlayQueue(CdPlayRequest.mode, CdPlayRequest.repeat, CdPlayRequest.track, CdPlayRequest.queue,
                CdPlayRequest.count);
    *flag = 0;
}

void CompScorerPageOpen(CompScorerPage& p, int32_t arrowsEnabled) {
    std::memset(p.rows, 0, sizeof p.rows);
    std::memset(p.boxes, 0, sizeof p.boxes);
    CompPageOpen("back12.ppm", &p.back);
    char text[MENU_TEXT_BYTES] = {};
    MenuText(213, 1000, text);
    CompLargeTitle(text, &p.back);
    // Row 7 has no control and stays zeroed by the memset, though ten rows are read. Rows 8 and 9
    // become codes 1008 and 1009, the scroll arrows.
    const struct {
        int32_t row, set, enabled, k, x, y, kind;
    } controls[] = {{0, 16, 0, 0, 67, 119, 0},
                    {1, 17, 0, 0, 67, 182, 0},
                    {2, 2, 1, 0, 67, 246, 0},
                    {3, 9, 1, 0, 67, 310, 0},
                    {4, 5, 1, 0, 67, 375, 0},
                    {5, 6, 1, 2, 36, 439, 0},
                    {6, 7, 1, 2, 100, 439, 0},
                    {8, 13, arrowsEnabled, 2, 364, 456, 1},
                    {9, 12, arrowsEnabled, 2, 418, 456, 1}};
    for (const auto& c : controls) {
        ScreenRect rect{c.x, c.y, 0, 0, 0, 0, 0, 0};
        PushControlSet(c.set, c.enabled, &p.buttons[c.row], &rect, &p.back, c.k, 0);
        // Filled after PushControlSet, so the row keeps the rectangle as that call left it.
        p.rows[c.row] = ControlRow{&p.buttons[c.row], CompPageSounds, c.kind, 1000 + c.row, rect, {}};
    }
    Write("POS", 175, 114, true, &p.back);
    MenuText(212, 1000, text);
    Write(text, 230, 114, false, &p.back);
    MenuText(59, 1000, text);
    Write(text, 390, 114, false, &p.back);
    Write("GOALS", 572, 114, true, &p.back);
    CompPagePointerReset(&p.pointer);
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    *p.firstRank = 0;
    p.redraw = 0;
    FadeInStart(500.0f);
    PendingAction = 4;
}

void CompScorerPageArrows(CompScorerPage& p) {
    // Only a limit of -1 picks look 0; a limit of 0 still gets look 1.
    const int32_t look = *p.scrollLimit == -1 ? 0 : 1;
    PushControlBlt(&p.buttons[8], &p.back, look);
    PushControlBlt(&p.buttons[9], &p.back, look);
}

void CompScorerPageRun(CompScorerPage& p) {
    int32_t code = 0;
    SurfaceInt render = CompRender();
    // During a fade no input is read and code stays 0, so the switch below does nothing, but the
    // frame is still presented.
    if (FadeState == 0) {
        if (p.reload) {
            LoadBitmap2D("back12.ppm", &p.back, -1);
            p.reload = 0;
            p.draw(0, &render);
        }
        code = CompPageRead(&p.pointer, p.rows, 10, p.boxes);
    }
    if (code >= 1000 && code <= 1006) CompPageNote(&p.pointer, code, true);
    else if (code == 1008 || code == 1009) LastMenuAction = code;
    // These codes push or pop a screen. The arrows stay on the page and must keep their rows.
    const bool leaves = code == 1002 || code == 1003 || code == 1004 || code == 1005 || code == 1006;
    if (leaves) CompPageLeaveRows(p.rows, 10);
    switch (code) {
    case 1002:
        ScreenPush(&SoundOptionsScreen);
        ReturnScreen = p.screen;
        break;
    case 1003:
        // The member's own save kind (the page offered the league's).
        RequestedSaveKind = p.saveKind;
        ScreenPush(&SaveScreen);
        break;
    case 1004:
        PendingAction = 2;
        ScreenPush(&ConfirmScreen);
        break;
    case 1005:
    case 1006:
        p.reload = 1;
        ScreenPop(nullptr);
        break;
    case 1008:
    case 1009:
        *p.firstRank += code == 1008 ? 1 : -1;
        // The upper bound comes first so that a limit of -1 still ends at 0: 0 + 1 is cut to -1,
        // then raised to 0.
        if (*p.firstRank > *p.scrollLimit) *p.firstRank = *p.scrollLimit;
        if (*p.firstRank < 0) *p.firstRank = 0;
        p.redraw = 1;
        break;
    default: break;
    }
    if (p.redraw) {
        // The area covers the eight lines, at heights 156 to 420, and leaves the column headings
        // at 114 untouched.
        CompRestore(142, 140, 636, 436, p.back);
        p.draw(*p.firstRank, &render);
        p.redraw = 0;
    }
    CompPageEndFrame(&p.pointer);
}

// Comes before any CompMainControl call, since it clears the rows those calls fill.
void CompMainBegin(CompMainPage& p) {
    std::memset(p.rows, 0, sizeof p.rows);
    std::memset(p.boxes, 0, sizeof p.boxes);
    p.helpShown = 0;
    CompPageOpen(p.background, &p.back);
}

// The row indexes three arrays unchecked and must be 0 to 11. Row 5 answers with code 1005 and
// finds its help in helpItem[5].
void CompMainControl(CompMainPage& p, const CompControlDef& c) {
    ScreenRect r{c.x, c.y, 0, 0, 0, 0, 0, 0};
    PushControlSet(c.set, c.enabled, &p.buttons[c.row], &r, &p.back, c.k, 0);
    p.rows[c.row] = ControlRow{&p.buttons[c.row], CompPageSounds, c.kind, 1000 + c.row, r, {}};
    p.helpItem[c.row] = c.help;
}

void CompMainOpened(CompMainPage& p) {
    CompPagePointerReset(&p.pointer);
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    FadeInStart(500.0f);
    PendingAction = 4;
}

void CompMainLeave(CompMainPage& p) {
    CompPageLeaveRows(p.rows, 12);
    p.reload = 1;
}

void CompMainFrame(CompMainPage& p, void (*act)(int32_t code)) {
    int32_t code = 0;
    if (FadeState == 0) {
        if (p.reload) {
            LoadBitmap2D(p.background, &p.back, -1);
            p.reload = 0;
        }
        code = CompPageRead(&p.pointer, p.rows, 12, p.boxes);
    }
    if (code >= 1000 && code <= 1006) CompPageNote(&p.pointer, code, true);
    // Called in each frame, with code 0 during a fade, so act must put up with codes it has no
    // action for.
    act(code);
    // act may have moved to another screen, and this page's help text must not be drawn there.
    if (CurScreen == p.screen) CompHelpLine(&p.pointer, 1000, p.lastHelpCode, p.helpItem, &p.helpShown, p.back);
    CompPageEndFrame(&p.pointer);
}
