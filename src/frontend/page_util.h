// What the 2D pages of the front end share: a page's controls, texts and
// background, its tool-bar push buttons and hot-button rows, and the steps
// every page frame runs (pointer, hit test, hover, press machine, help line,
// cursor and flip).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/menu_shared.h"
#include "ui2d/control_rows.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/write_string2.h"

constexpr int32_t PAGE_MAX_ROWS = 25;

// One push button of a tool bar or an arrow: its code (1000 + n; the button
// record is buttons[n]), image set, enabled flag, opacity-map index, mode
// (1: repeats while held), centre and help text item.
struct PageButtonSpec {
    int32_t code, set, enabled, map, mode, x, y, text;
};

struct Page2D {
    ControlRow rows[PAGE_MAX_ROWS];
    int32_t count = PAGE_MAX_ROWS;
    TextBox ownBoxes[PAGE_MAX_ROWS];
    TextBox* boxes = ownBoxes;  // a page may keep its texts elsewhere
    PushControl buttons[PAGE_MAX_ROWS];
    PushHot hots[PAGE_MAX_ROWS];
    PushHot spare;  // a hot button that is no row (freed with the rows)
    TextBox helpBox;
    SurfaceInt background;
    MenuPointer pointer;
    HitRecord hit;
    int32_t helpShown = 0;
};

// The rows' sounds, {scene, sound} by event: 1 the pointer enters a
// control, 2 released.
extern int32_t PageSounds[3][2];

// The surface a running page draws on.
SurfaceInt PageRender();
// Plays {scene 1, sound} at volume 100.
void MenuSound(int32_t sound);
// The page-open and click sound (scene 1, sound 2).
void PageClickSound();

// Opens the 2D mode when needed, clears the page for count rows, binds the
// menu input and loads the cursor, the background (armed for the fade of
// that kind), the masks, button images and fonts.
void PageOpen(Page2D& p, const char* picture, int32_t fadeKind, int32_t count);
// A menu text centred in a box of the background, in the font set.
void PageText(Page2D& p, int32_t item, FontSet* font, int32_t cx, int32_t cy, int32_t w, int32_t h);
// The title strip's text.
void PageTitle(Page2D& p, int32_t item);
// A push button as row; its caption is the help text.
void PageButton(Page2D& p, int32_t row, const PageButtonSpec& b);
// Draws a button in its enabled or disabled look on the render surface.
void PageButtonLook(Page2D& p, int32_t code, int32_t enabled);
// A hot-button row at a centre with a label, drawn on the background.
void PageHotRow(Page2D& p, int32_t row, int32_t code, int32_t x, int32_t y, const char* label);
// Draws a hot-button row, lit or not, with its label (the row's text box)
// on the target.
void PageHotDraw(Page2D& p, int32_t row, int32_t lit, SurfaceInt* target);
// Restores a rectangle of the render surface from the background.
void PageRestore(Page2D& p, int32_t left, int32_t top, int32_t right, int32_t bottom);

// The pointer put at a place (null: left where it is); hit record,
// LastMenuAction, hover and press state cleared.
void PageReset(Page2D& p, const PointerPos* at);
// Erases the cursor and reads the pointer; with testRows, runs hit test,
// hover and press machine and answers the code clicked this frame (0 none).
int32_t PageInput(Page2D& p, bool testRows = true);
// The hovered control's help text on the help line, in white, while its code
// lies in lo..hi; the line restored when the pointer leaves them.
void PageHelp(Page2D& p, int32_t lo, int32_t hi);
// Unless a quit is pending: the cursor at the pointer (no fade running) and
// the flip; PageFinish for a page's own pointer.
void PagePresent(const MenuPointer& pointer);
void PageFinish(Page2D& p);
// Words the player must read, in white lines of at most `chars` characters
// (the font takes at most 6 pixels each), centred on `centre` in `width`
// pixels, from `top` down, at most `lines` of them.
void PageNoticeDraw(const std::string& text, SurfaceInt* target, int32_t top, int32_t lines, int32_t centre = 320,
                    int32_t width = 636, size_t chars = 70);
// The lines PageNoticeDraw writes (15 pixels apart): broken at blanks, the
// last ending in "..." when the words need more than `lines`.
std::vector<std::string> PageNoticeLines(const std::string& text, int32_t lines, size_t chars = 70);
void PageFreeRows(Page2D& p);
// Leaving for another screen by a click: LastMenuAction and the pointer kept
// for the next page, the cursor's patch cleared, the rows freed.
void PageLeaveByClick(Page2D& p, int32_t code);
// The quit question: PendingAction 2, the confirmation pushed, self its
// return screen.
void PageQuit(Page2D& p, int32_t code, ScreenRecord* self);
// Back to the screen underneath.
void PageBack(Page2D& p, int32_t code);
