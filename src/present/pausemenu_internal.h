// pausemenu.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (pausemenu.h says that).
#pragma once
#include "present/pausemenu.h"

// 1 enabled, per row.
extern int32_t PauseMenuItems[PAUSE_MENU_ITEMS];
extern ButtonState PauseMenuStates[PAUSE_MENU_ITEMS];
// The rows drawn as usable and picked, set at each draw: every enabled item,
// and the first row always.
extern int32_t PauseMenuUsable[PAUSE_MENU_ITEMS];
extern TextBox3D PauseMenuText;
extern Menu3dScreen PauseMenuScreen;
