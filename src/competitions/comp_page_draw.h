// What the cup tour's and the world cup's pages draw alike: labelled boxes
// on hot-button bars, the match lines of a draw, the score text, the help
// line of the toolbar and the eight lines of a scorer ranking.
#pragma once
#include <cstdint>

#include "competitions/comp_page.h"
#include "competitions/comp_records.h"
#include "engine/screen.h"

// A page's box slots: the rectangle each box took when first drawn.
struct CompBoxSlots {
    ScreenRect* rects;
    int32_t count;
};

// One box of slot centred on (x, y): a hot bar of image 6 (slot 0 and odd
// slots) or 7 (even slots) and the text over it, in yellow when highlight is
// set. Redraw 0 draws into the background and keeps the slot's rectangle;
// 1 restores that rectangle from the background and draws on the render
// surface.
void CompLabelBox(SurfaceInt* background, CompBoxSlots slots, int32_t slot, int32_t x, int32_t y, const char* text,
                  int32_t redraw, int32_t highlight);
// A match of a draw in slots slot ... slot + 3 at height y: the home name,
// the score, the away name (in capitals, yellow for a human side) and "HUM"
// when either side is human. list: the team list the row's sides index.
void CompMatchLine(SurfaceInt* background, CompBoxSlots slots, int32_t slot, int32_t y, const FixtureRow& row,
                   const CompTeamEntry* list, int32_t listSize, const TeamRecord* teams, int32_t redraw);
// "%d-%d" when played, else "V", in a static buffer.
const char* CompFormatScore(int32_t homeGoals, int32_t awayGoals, int32_t played);

// The toolbar's help line: while a control of codes first ... last is
// hovered its help text (menu item helpItems[code - 1000]) stands at
// (388, 471) once; leaving them restores the line from the background.
void CompHelpLine(const CompPointer* pointer, int32_t first, int32_t last, const int32_t* helpItems, int32_t* shown,
                  SurfaceInt background);

// Eight lines of a scorer ranking from rank first: place (yellow for a
// human team), name in capitals and goals (white on shade 1), and the team's
// display name. findRank gives the row of a rank or -1; list: the team list
// the rows' teams index.
void CompScorerLines(int32_t first, SurfaceInt* target, const ScorerRow* scorers, int32_t (*findRank)(int32_t),
                     const CompTeamEntry* list, int32_t listSize);

// The end of a page's frame: the cursor and the flip (unless a quit is being
// confirmed), and the cursor erased while a leave or nothing is pending.
void CompPageEndFrame(const CompPointer* pointer);
// A page's resume: reloaded on its next frame, the 2D mode opened when it is
// not, and its enter again.
void CompPageResume(int32_t* reload, void (*enter)());
// A played match came back: the menu's sounds again and CD track 1, once.
void CompMusicRestart(int32_t* flag);

// The scorer pages of the cup tour and the world cup: one body, a member
// each (the record, its rank search and scroll rule are the caller's).
struct CompScorerPage {
    ScreenRecord* screen;
    int32_t saveKind;                                 // RequestedSaveKind of its save button
    void (*draw)(int32_t first, SurfaceInt* target);  // eight lines from a rank
    int32_t* firstRank;
    int32_t* scrollLimit;
    SurfaceInt back;
    ControlRow rows[10];
    PushControl buttons[10];
    TextBox boxes[10];
    CompPointer pointer;
    int32_t reload;
    int32_t redraw;
};
// The page's enter up to the scroll limit: the background "back12.ppm", the
// title, the toolbar and the scroll arrows (enabled as given), the column
// headings, the pointer, the open sound and the fade.
void CompScorerPageOpen(CompScorerPage& page, int32_t arrowsEnabled);
// The arrows in their off look when nothing scrolls.
void CompScorerPageArrows(CompScorerPage& page);
void CompScorerPageRun(CompScorerPage& page);

// The main pages' (and the group table's) frame: push controls with help
// texts, leaving, the end of the enter and the frame around the page's own
// actions.
struct CompControlDef {
    int32_t row, set, enabled, k, x, y, help, kind;
};
struct CompMainPage {
    ScreenRecord* screen;
    const char* background;
    int32_t lastHelpCode;  // codes 1000 ... this have help texts
    SurfaceInt back;
    ControlRow rows[12];
    PushControl buttons[12];
    TextBox boxes[12];
    CompPointer pointer;
    int32_t helpItem[12];
    int32_t reload;
    int32_t helpShown;
};
// Cleared rows and boxes, the page opened over its background, no help.
void CompMainBegin(CompMainPage& page);
void CompMainControl(CompMainPage& page, const CompControlDef& def);
// The pointer, the open sound, the fade-in and nothing pending.
void CompMainOpened(CompMainPage& page);
// The page is left: the cursor's patch cleared, its rows freed, and it
// reloads its background on its next visit.
void CompMainLeave(CompMainPage& page);
// One frame: the background reloaded once the fade is over, the pointer
// read, act(code), the help line while the page is still current, the flip.
void CompMainFrame(CompMainPage& page, void (*act)(int32_t code));
