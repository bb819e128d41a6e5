// The main menu: the hub of the front end, with the options and quit on its
// toolbar and the exhibition as its first hot button. It also fixes the
// values the match viewer reads.
#include <cstdio>
#include <cstring>

#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/pages_standin.h"
#include "frontend/team_select_util.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/load_bitmap2d.h"

PointerPos SavedPointerPos{192, 190};
int32_t LastMenuAction = 0;
char TextureDir[260] = "";
char FileAnim[260] = "";
char PathAGTTexture[260] = "";
char FileAnimDat[260] = "";
int32_t ViewDepth = 160000;
int32_t PlayersReady = 0;

namespace {
MenuPage Page;
int32_t MainFirstEntry = 1;

// The toolbar of every page: options, sound, team browser, load, quit.
constexpr PageButton kToolbar[] = {
    {0, 1000, 1, 0, 0, 67, 118, 90},  {1, 1001, 2, 1, 0, 67, 182, 55}, {2, 1002, 3, 0, 0, 67, 246, 184},
    {3, 1003, 4, 0, 0, 67, 310, 186}, {4, 1004, 5, 1, 0, 67, 375, 58},
};
constexpr struct {
    int32_t code, cy, caption;
} kHot[] = {{1050, 149, 1}, {1051, 213, 3}, {1052, 277, 4}, {1053, 341, 5}, {1054, 406, 18}};

void Push(ScreenRecord* screen) {
    MenuPageRelease(Page);
    ScreenPush(screen);
}

void MainMenuResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    MainMenuLoad();
}

void MainMenuLeave() {
    SndStopAll();
    SndMasterFadeCancel();
    SurfaceInt render = MenuRender();
    for (int i = 0; i < 2; ++i) {
        FillSurface2D(render, 0);
        Graph2DFlip();
    }
}
}  // namespace

void ViewerValuesSet() {
    std::snprintf(FileAnim, sizeof FileAnim, "%s", "Player_Reference.agt");
    std::snprintf(PathAGTTexture, sizeof PathAGTTexture, "%.200s\\data\\texture_3d\\", DataRoot);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", PathAGTTexture);
    std::snprintf(FileAnimDat, sizeof FileAnimDat, "%.200s\\data\\models\\anim.dat", DataRoot);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%.200s\\data\\models\\", DataRoot);
    ViewDepth = 160000;
    PlayersReady = 1;
}

void MainMenuLoad() {
    const uint32_t started = timeGetTime();
    if (MainFirstEntry) {
        SndAttach("menu");
        SoundOptionApply(GameOptions.sound);
    }
    MenuPageOpen(Page, 11, "back.ppm", MainFirstEntry ? 0 : 2);
    TeamCountUpdate();
    MenuPageTitle(Page, 87);
    for (const PageButton& b : kToolbar) MenuPageButton(Page, b);
    for (int32_t i = 0; i < 5; ++i) MenuPageHot(Page, 5 + i, kHot[i].code, 388, kHot[i].cy, kHot[i].caption);
    if (MainFirstEntry)
        MenuPagePointer(192, 190);
    else
        MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(Page, 500.0f);
    if (MainFirstEntry) {
        SndMasterFadeIn(500);
        CdPlayQueue(CD_MODE_TRACK, 1, 1, nullptr, 1);
    }
    ViewerValuesSet();
    MainFirstEntry = 0;
    char trace[64];
    std::snprintf(trace, sizeof trace, "time necessario per il menu %d\n", int(timeGetTime() - started));
    OutputDebugString(trace);
}

void MainMenuAction(int32_t code) {
    if (code < 1000) return;
    MenuPageStore(Page, code);
    if (MenuPageOptionsOrQuit(Page, code, &MainMenuScreen, true)) return;
    switch (code) {
        case 1002:
            GameMode = -1;
            Push(&Back21Screen);
            break;
        case 1003:
            Push(&LoadScreen);
            break;
        case 1050:
            Push(&ExhibitionScreen);
            break;
        default:
            break;  // 1051-1054 only remember their code
    }
}

void MainMenuFrame() {
    const int32_t code = MenuPageInput(Page);
    if (code) MainMenuAction(code);
    MenuPageHelpStrip(Page, 1007);
    MenuPageEnd(Page);
}

ScreenRecord MainMenuScreen = {-1, MainMenuFrame, MainMenuLoad, nullptr, MainMenuResume, MainMenuLeave};

void MainMenuReset() {
    Page = MenuPage{};
    MainFirstEntry = 1;
    SavedPointerPos = PointerPos{192, 190};
    LastMenuAction = 0;
}

void MenusReset() {
    StartScreenReset();
    MainMenuReset();
    ConfirmReset();
    SoundOptionsReset();
    GameOptionsPageReset();
    ExhibitionReset();
    TeamSelectPageReset();
    VenueReset();
    PendingAction = PENDING_NONE;
    ReturnScreen = nullptr;
}
