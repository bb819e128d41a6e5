// Provisional: what the competition pages use of the front end's pages that
// are not built yet (main menu, confirmation, options, save, load and bonus
// screens). Each record and value is defined in its own *_standin.cpp; the
// issue that builds a page replaces its file and its lines here.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"

// The pointer position carried from one 2D page to the next.
struct PointerPos {
    int32_t x, y;
};
extern PointerPos SavedPointerPos;
// The code of the last toolbar control clicked; 0 after a page load.
extern int32_t LastMenuAction;

// The confirmation: the action a "yes" performs (0 discard options, 1 save
// options, 2 quit, 3 leave the competition, 4 none) and the page the
// options screens return to.
extern int32_t PendingAction;
extern ScreenRecord* ReturnScreen;
extern ScreenRecord ConfirmScreen;

extern ScreenRecord MainMenuScreen;
extern ScreenRecord GameOptionsScreen;
extern ScreenRecord SoundOptionsScreen;
#include "frontend/SuperStar.h"
