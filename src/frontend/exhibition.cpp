// The exhibition set-up: the play modes as hot buttons; the exhibition sets
// the game mode and opens the team select page.
#include <cstdio>
#include <iterator>

#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/shared_pages.h"
#include "match/devsel.h"
#include "platform/win32.h"

// The game mode's names, for the debug trace, by LiveSetup.gameMode 0-6.
static const char* const GameModeNames[7] = {"PRACTICE", "EXHIBITION",  "QUENOR QNWC", "LEAGUE",
                                             "CUP TOUR", "ARCADE TOUR", "PENALTY"};

namespace {
MenuPage ExhibitionPage;

// The hub toolbar with back and OK.
constexpr MenuButton kBackOk[] = {{5, 1005, 6, 1, 2, 36, 439, 188}, {6, 1006, 7, 0, 2, 100, 439, 189}};
// Only the exhibition can be chosen; 1051-1055 are drawn disabled, and they
// and 1006 only remember their code.
constexpr PageHotSpec kHot[] = {
    {8, 1050, 149, 6, 1}, {9, 1051, 213, 7, 0}, {10, 1052, 277, 8, 0}, {11, 1053, 341, 9, 0}, {13, 1055, 406, 11, 0}};
const PageCodeTarget kCodes[] = {{1002, &Back21Screen, GAME_MODE_NONE},
                                 {1003, &LoadScreen, PAGE_KEEP_MODE},
                                 {1005, nullptr, PAGE_KEEP_MODE},
                                 {1050, &TeamSelectScreen, GAME_MODE_EXHIBITION}};

void ExhibitionLoad() {
    MenuPageOpen(ExhibitionPage, 14, "back2.ppm", 2);
    MenuPageTitle(ExhibitionPage, 88);
    MenuPageHubControls(ExhibitionPage, kBackOk, std::size(kBackOk), kHot, std::size(kHot));
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(ExhibitionPage, 500.0f);
    DevSel.SideComputer[0] = DevSel.SideComputer[1] = 0;
}

void ExhibitionResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    ExhibitionLoad();
}

void ExhibitionFrame() {
    const int32_t code = MenuPageInput(ExhibitionPage);
    if (code) ExhibitionAction(code);
    MenuPageHelpStrip(ExhibitionPage, 1007);
    MenuPageEnd(ExhibitionPage);
}
}  // namespace

void ExhibitionAction(int32_t code) {
    if (code == 1050) {
        char trace[48];
        std::snprintf(trace, sizeof trace, "Scelta : %s\n", GameModeNames[1]);
        OutputDebugString(trace);
    }
    MenuPageDispatch(ExhibitionPage, code, &ExhibitionScreen, true, kCodes, std::size(kCodes));
}

ScreenRecord ExhibitionScreen = {-1, ExhibitionFrame, ExhibitionLoad, nullptr, ExhibitionResume, nullptr};

void ExhibitionReset() { MenuPageClear(ExhibitionPage); }
