// The main menu: the hub of the front end, with the options and quit on its
// toolbar and the exhibition as its first hot button. It also fixes the
// values the match viewer reads.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "matchstate/host.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/load_bitmap2d.h"

PointerPos SavedPointerPos{192, 190};
int32_t LastMenuAction = 0;
char FileAnim[260] = "";
char PathAGTTexture[260] = "";
char FileAnimDat[260] = "";
int32_t ViewDepth = 160000;

namespace {
MenuPage MainMenuPage;
// Stays 1 until the first load has finished; that load attaches the menu sounds, starts the music
// and uses the fixed pointer place.
int32_t MainFirstEntry = 1;

// Only the exhibition can be chosen (a demo); 1051-1054 are drawn disabled
// and their codes, kept in the code table, only remember themselves.
constexpr PageHotSpec kMainMenuHot[] = {
    {5, 1050, 149, 1, 1}, {6, 1051, 213, 3, 0}, {7, 1052, 277, 4, 0}, {8, 1053, 341, 5, 0}, {9, 1054, 406, 18, 0}};
// Codes 1000, 1001 and 1004 need no entry, because MenuPageDispatch handles them before it looks
// here.
const PageCodeTarget kMainMenuCodes[] = {{1002, &Back21Screen, GAME_MODE_NONE},
                                         {1003, &LoadScreen, PAGE_KEEP_MODE},
                                         {1050, &ExhibitionScreen, PAGE_KEEP_MODE}};

// The whole page is loaded again, since MenuPageRelease freed its controls before the other screen
// was pushed. The 2D mode must exist first, so it is started when DDraw2D is null.
void MainMenuResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    MainMenuLoad();
}

void MainMenuLeave() {
    SndStopAll();
    SndMasterFadeCancel();
    SurfaceInt render = PageRender();
    for (int i = 0; i < 2; ++i) {
        FillSurface2D(render, 0);
        Graph2DFlip();
    }
}
}  // namespace

// The cap of 200 characters on DataRoot leaves room for the longest tail here: 200 + 21 + the end
// mark is 222, within the 260 bytes of FileAnimDat. TextureDir copies PathAGTTexture, so that path
// has to be built before it.
void ViewerValuesSet() {
    std::snprintf(FileAnim, sizeof FileAnim, "%s", "Player_Reference.agt");
    std::snprintf(PathAGTTexture, sizeof PathAGTTexture, "%.200s\\data\\texture_3d\\", DataRoot);
    std::snprintf(TextureDir, sizeof TextureDir, "%s", PathAGTTexture);
    std::snprintf(FileAnimDat, sizeof FileAnimDat, "%.200s\\data\\models\\anim.dat", DataRoot);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%.200s\\data\\models\\", DataRoot);
    ViewDepth = 160000;
    Footballers.Ready = 1;
}

void MainMenuLoad() {
    const uint32_t started = timeGetTime();
    // Back from a loaded competition: the player's own settings again.
    PlayerSettingsRelease();
    // Runs after the release above, so the sound levels applied are the player's own.
    if (MainFirstEntry) {
        SndAttach("menu");
        SoundOptionApply(LiveSetup.options.sound);
    }
    // Rows 0-4 go to the toolbar and 5-9 to the hot buttons; nothing here fills row 10.
    MenuPageOpen(MainMenuPage, 11, "back.ppm", MainFirstEntry ? 0 : 2);
    TeamCountUpdate();
    MenuPageTitle(MainMenuPage, 87);
    MenuPageHubControls(MainMenuPage, nullptr, 0, kMainMenuHot, std::size(kMainMenuHot));
    if (MainFirstEntry) MenuPagePointer(192, 190);
    else MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(MainMenuPage, 500.0f);
    if (MainFirstEntry) {
        SndMasterFadeIn(500);
        CdPlayQueue(CD_MODE_TRACK, 1, 1, nullptr, 1);
    }
    ViewerValuesSet();
    // Cleared only after the last test of it above; any earlier and the fade or the music of the
    // first entry would be skipped.
    MainFirstEntry = 0;
    char trace[64];
    // The difference is taken unsigned, so it stays right when the millisecond clock wraps round
    // to 0.
    std::snprintf(trace, sizeof trace, "time necessario per il menu %d\n", int(timeGetTime() - started));
    OutputDebugString(trace);
}

void MainMenuAction(int32_t code) {
    // A click on 1050 passes the options and quit test, matches the third entry, leaves the game
    // mode alone, releases the page and pushes ExhibitionScreen.
    MenuPageDispatch(MainMenuPage, code, &MainMenuScreen, true, kMainMenuCodes, std::size(kMainMenuCodes));
}

void MainMenuFrame() {
    // Read before the help strip, which works from the hit this call records.
    const int32_t code = MenuPageInput(MainMenuPage);
    if (code) MainMenuAction(code);
    MenuPageHelpStrip(MainMenuPage, 1007);
    MenuPageEnd(MainMenuPage);
}

ScreenRecord MainMenuScreen = {-1, MainMenuFrame, MainMenuLoad, nullptr, MainMenuResume, MainMenuLeave};

void MainMenuReset() {
    MenuPageClear(MainMenuPage);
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
