// The menu pages (main menu to options): the 2D page skeleton of
// frontend/page_util.h with a white title, hub toolbar and hot buttons drawn
// into the picture, rows read once a frame after the fade, the toolbar's help
// strip under the page, and the pointer put back where it was.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/screen.h"
#include "frontend/options.h"
#include "frontend/page_util.h"

// A menu page is a 2D page (its picture, with the labels drawn in, is the
// background; a button's record is buttons[its row]) with its title and
// what the last read found.
struct MenuPage : Page2D {
    TextBox title;
    int32_t buttonsHeld = 0;
    int32_t clicked = 0;
};
// Back to a page never opened: nothing loaded, nothing held.
void MenuPageClear(MenuPage& page);

// A toolbar or arrow button: row, code, button set, enabled, opacity map,
// centre and caption item (0: none).
struct MenuButton {
    int32_t row, code, set, enabled, map, cx, cy, caption;
};

// A hot button of a page's column at x 388: row, code, centre y, caption and
// whether it can be chosen (one that cannot is drawn dimmed, without its
// glow, and never lights, sounds or answers).
struct PageHotSpec {
    int32_t row, code, cy, caption, enabled;
};

// What a code of a page does once options and quit are handled: push a
// screen (null: back to the one underneath), first setting LiveSetup.gameMode unless
// mode is PAGE_KEEP_MODE.
constexpr int32_t PAGE_KEEP_MODE = -2;
struct PageCodeTarget {
    int32_t code;
    ScreenRecord* push;
    int32_t mode;
};

// Opens the 2D mode when needed, clears the page, loads cursor, picture,
// banks and fonts, and starts the picture's fade (kind 0, 1 or 2).
void MenuPageOpen(MenuPage& page, int32_t rowCount, const char* picture, int32_t fadeKind);
// The title: menu item drawn into the picture in the size-15 letters.
void MenuPageTitle(MenuPage& page, int32_t item);
// A push button in a row of the given kind (0, or 1 auto-repeat), built with
// mode.
void MenuPageButton(MenuPage& page, const MenuButton& b, int32_t kind = 0, int32_t mode = 0);
// A hot button with its caption drawn into the picture in the size-10 set;
// a disabled one only its caption, dimmed.
void MenuPageHot(MenuPage& page, int32_t row, int32_t code, int32_t cx, int32_t cy, int32_t caption,
                 int32_t enabled = 1);
// The hub toolbar, then more buttons; then each hot button of the column.
void MenuPageHubControls(MenuPage& page, const MenuButton* more, size_t moreCount, const PageHotSpec* hots,
                         size_t hotCount);
// Places the pointer.
void MenuPagePointer(int32_t x, int32_t y);
// The end of every load: press machine and hover reset, the page-open
// sound, the fade-in, no question pending.
void MenuPageReset(MenuPage& page, float fadeMs);
// Reads the pointer and the rows: the code clicked, 0 while a fade runs.
int32_t MenuPageInput(MenuPage& page);
// Every handled code is remembered with the pointer's place.
void MenuPageStore(const MenuPage& page, int32_t code);
// Before another page is pushed or popped to.
void MenuPageRelease(MenuPage& page);
// The toolbar actions every page of the road shares: 1000 game options and
// 1001 sound options (which go back to self; clearMode also sets LiveSetup.gameMode
// -1) and 1004 the quit question. Answers whether the code was one of them.
bool MenuPageOptionsOrQuit(MenuPage& page, int32_t code, ScreenRecord* self, bool clearMode);
// A clicked code (1000 on): remembered, options and quit handled as above,
// then looked up in the table. Answers whether the code was handled; codes
// the table lacks only stay remembered.
bool MenuPageDispatch(MenuPage& page, int32_t code, ScreenRecord* self, bool clearMode, const PageCodeTarget* table,
                      size_t count);
// The caption of a toolbar button under the pointer, in white, on the strip
// under the page; codes from 1000 to last.
void MenuPageHelpStrip(MenuPage& page, int32_t last);
// Unless quitting: the cursor when no fade runs, then the flip.
void MenuPageEnd(MenuPage& page);
// The text of menu item n.
const char* MenuItem(int32_t item);

// Each page file's state back to program start (MenusReset calls them).
void StartScreenReset();
void MainMenuReset();
void ConfirmReset();
void SoundOptionsReset();
void GameOptionsPageReset();
void ExhibitionReset();
void TeamSelectPageReset();
void VenueReset();

// ---- the options pages (sound and game options)
// Draws a shown value centred on (cx, cy) on the screen, over the page
// picture put back under it.
void MenuPageValue(MenuPage& page, int32_t cx, int32_t cy, const char* text);
// Back (1005) or OK (1006): unchanged options pop straight back; changed
// ones ask first (discard for back, with the snapshot as what a discard
// restores; save for OK, applying the sound first when applySound).
void OptionsPageLeave(MenuPage& page, const GameOptionBlock& snapshot, int32_t code, bool applySound);
// The toolbar entries' common actions on an options page: 1000-1003 are
// remembered, 1004 asks to quit. Answers whether the code was one of them.
bool OptionsPageToolbar(MenuPage& page, int32_t code);
// The frame's tail: cursor and flip unless quitting; after a question was
// pushed the cursor is taken off the page.
void OptionsPageEnd(MenuPage& page);
// One frame of an options page: once the fade is over, a marked page is put
// back on the screen with its values (draw), then the input is read and
// acted on (act), then the tail.
void OptionsPageFrame(MenuPage& page, int32_t* reload, void (*draw)(), void (*act)(int32_t));
// The toolbar of the options pages, rows 0-7: the five entries, back, OK
// and defaults.
void OptionsPageToolbarBuild(MenuPage& page);
