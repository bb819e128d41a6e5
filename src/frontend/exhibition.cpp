// The exhibition set-up: the play modes as hot buttons; the exhibition sets
// the game mode and opens the team select page.
#include <cstdio>

#include "competitions/handover.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/pages_standin.h"
#include "platform/win32.h"

// The kind of game every later page and the match read (-1 none, 0-6 the
// names below); the exhibition sets 1.
int32_t GameMode = 0;
const char* const GameModeNames[7] = {"PRACTICE", "EXHIBITION", "QUENOR QNWC", "LEAGUE",
                                      "CUP TOUR", "ARCADE TOUR", "PENALTY"};

namespace {
MenuPage Page;

constexpr PageButton kToolbar[] = {
    {0, 1000, 1, 0, 0, 67, 118, 90},   {1, 1001, 2, 1, 0, 67, 182, 55},  {2, 1002, 3, 0, 0, 67, 246, 184},
    {3, 1003, 4, 0, 0, 67, 310, 186},  {4, 1004, 5, 1, 0, 67, 375, 58},  {5, 1005, 6, 1, 2, 36, 439, 188},
    {6, 1006, 7, 0, 2, 100, 439, 189},
};
constexpr struct {
    int32_t row, code, cy, caption;
} kHot[] = {{8, 1050, 149, 6}, {9, 1051, 213, 7}, {10, 1052, 277, 8}, {11, 1053, 341, 9}, {13, 1055, 406, 11}};

void Push(ScreenRecord* screen) {
    MenuPageRelease(Page);
    ScreenPush(screen);
}

void ExhibitionLoad() {
    MenuPageOpen(Page, 14, "back2.ppm", 2);
    MenuPageTitle(Page, 88);
    for (const PageButton& b : kToolbar) MenuPageButton(Page, b);
    for (const auto& h : kHot) MenuPageHot(Page, h.row, h.code, 388, h.cy, h.caption);
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(Page, 500.0f);
    SideComputer[0] = SideComputer[1] = 0;
}

void ExhibitionResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    ExhibitionLoad();
}

void ExhibitionFrame() {
    const int32_t code = MenuPageInput(Page);
    if (code) ExhibitionAction(code);
    MenuPageHelpStrip(Page, 1007);
    MenuPageEnd(Page);
}
}  // namespace

void ExhibitionAction(int32_t code) {
    if (code < 1000) return;
    MenuPageStore(Page, code);
    if (MenuPageOptionsOrQuit(Page, code, &ExhibitionScreen, true)) return;
    switch (code) {
        case 1002:
            GameMode = -1;
            Push(&Back21Screen);
            break;
        case 1003:
            Push(&LoadScreen);
            break;
        case 1005:
            MenuPageRelease(Page);
            ScreenPop(nullptr);
            break;
        case 1050: {
            GameMode = 1;
            char trace[48];
            std::snprintf(trace, sizeof trace, "Scelta : %s\n", GameModeNames[GameMode]);
            OutputDebugString(trace);
            Push(&TeamSelectScreen);
            break;
        }
        default:
            break;  // 1051-1055 and 1006 only remember their code
    }
}

ScreenRecord ExhibitionScreen = {-1, ExhibitionFrame, ExhibitionLoad, nullptr, ExhibitionResume, nullptr};

void ExhibitionReset() { Page = MenuPage{}; }
