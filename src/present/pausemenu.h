// The pause menu over the stopped match: nine rows, each a momentary button,
// whose items the match viewer enables one by one; and the blink timer the
// replay and save screens share.
#pragma once
#include <cstdint>

#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t PAUSE_MENU_ITEMS = 9;

// Result entry 0: the row pressed (0-8), -1 none.
extern int32_t PauseMenuResults[1];

// Loads the menu as every 3D screen does; after it item 0 is disabled and
// items 1-8 enabled.
void PauseMenuBuild();
// Indices outside 0-8 change nothing.
void PauseMenuSetItem(int32_t index, int32_t value);
// 1 when a row is pressed and its item is enabled.
int32_t PauseMenuItemEnabled();
// Draws the menu and processes its buttons; 1 when no row was picked. A row
// whose item is disabled (but the first) is drawn dimmed and never picked.
int32_t PauseMenuDraw();

// Shows on + 1 steps, hides off steps, then shows on + 2 steps (the step
// that ends the hidden phase shows) and repeats.
struct BlinkTimerState {
    int32_t On, Off, Phase, Counter;
};
void BlinkStart(int32_t on, int32_t off);
// 1 visible, 0 hidden.
int32_t BlinkStep();
void BlinkStop();

// Back to nothing loaded (tests).
void PauseMenuReset();
