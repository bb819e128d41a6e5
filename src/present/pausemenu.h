// The pause menu over the stopped match: nine rows, each a momentary button,
// whose items the match viewer enables one by one.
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

// Back to nothing loaded (tests).
void PauseMenuReset();
