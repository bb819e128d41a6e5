// The yes/no question of the 2D pages: throw changed options away, save
// them, quit the game or leave a competition. The asking page sets the
// pending action and pushes this page; "yes" carries the action out here.
#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/team_select_util.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "sound/sndsuppl.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/trasparency.h"

int32_t PendingAction = PENDING_NONE;
ScreenRecord* ReturnScreen = nullptr;
GameOptionBlock OptionsBackup;

namespace {
constexpr int32_t kConfirmRows = 8;
MenuPage Page;
SurfaceInt Panel{};
SurfaceInt Black{};
ScreenRect PanelRect{};
int32_t Answer = 0;
int32_t QuitArmed = 0;  // the quit's fade and sound fade start once a visit
int32_t QuitFreed = 0;  // the quit freed the page's resources

// Back to the page that opened the options page; without one (it left the
// stack) to the page that asked.
void BackToReturnScreen() {
    if (ScreenIsStacked(ReturnScreen)) ScreenReturnTo(ReturnScreen);
    else ScreenPop(nullptr);
}

void FreeControls() {
    ClearMouseBackground(1);
    MenuFreeControls(Page.rows, kConfirmRows);
}

void QuitFrame() {
    if (QuitArmed) {
        QuitArmed = 0;
        ClearMouseBackground(1);
        Black = CreateSurfaceLike(PageRender(), 640, 480);
        FillSurface2D(Black, 0);
        Fade2DRestart(&Black, 0);
        FadeOutStart(500.0f);
        SndMasterFadeOut(500);
        MenuSound(2);
    }
    // Once the fade has ended everything goes, once, whatever frames follow.
    if (FadeState != 3 || QuitFreed) return;
    QuitFreed = 1;
    FreeControls();
    FreeBlearSurfaces();
    FreeOpacityMaps();
    PushButtonReleaseAll();
    FreeFonts();
    Fade2DStart(nullptr, 0);
    ReleaseSurface2D(&Panel);
    ReleaseSurface2D(&Black);
    DbTablesReset();
    FreeMouseCursor();
    SndDetach("menu");
    ScreenSwitch(nullptr);
}

void Act() {
    if (Answer == 1005) {
        LastMenuAction = 1005;
        FreeControls();
        if (PendingAction == PENDING_SAVE) BackToReturnScreen();
        else ScreenPop(nullptr);
        return;
    }
    if (Answer != 1006) return;
    switch (PendingAction) {
    case PENDING_DISCARD:
        FreeControls();
        LiveSetup.options = OptionsBackup;
        // The sound groups go back to the restored settings too.
        SoundOptionApply(LiveSetup.options.sound);
        BackToReturnScreen();
        break;
    case PENDING_SAVE:
        FreeControls();
        GameOptionWrite(&LiveSetup.options);
        BackToReturnScreen();
        break;
    case PENDING_QUIT: QuitFrame(); break;
    case PENDING_RESET:
        FreeControls();
        GameOptionDefaults();
        SoundOptionApply(LiveSetup.options.sound);
        GameOptionRead(&LiveSetup.options);
        if (ScreenIsStacked(&MainMenuScreen)) ScreenReturnTo(&MainMenuScreen);
        else ScreenSwitch(&MainMenuScreen);
        break;
    default: break;
    }
}
}  // namespace

void ConfirmMenuLoad() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    const SurfaceInt panel = Panel;
    MenuPageClear(Page);
    Page.count = kConfirmRows;
    Page.hit.row = -1;
    MenuResetHover();
    SetMenuInputMode(MenuMouseChannel);
    LoadMouseCursor("mouse.ppm", 0);
    Panel = panel;
    ReleaseSurface2D(&Panel);
    LoadBitmap2D("back8.ppm", &Panel, -1);
    PanelRect = ScreenRect{320, 240, Panel.width, Panel.height, 0, 0, 0, 0};
    RectCentreClamp(&PanelRect);

    // The page underneath, dimmed, with the panel over it.
    SurfaceInt render = PageRender();
    const uint32_t started = timeGetTime();
    SurfaceInt scratch = CreateSurfaceLike(render, 640, 480);
    FillSurface2D(scratch, 0);
    BlendOpacityMap(0, 0, 640, 480, &render, 0, 0, 640, 480, &scratch, BlendTint{100, 100, 100, 30});
    char trace[32];
    std::snprintf(trace, sizeof trace, " tempo %d : \n", int(timeGetTime() - started));
    OutputDebugString(trace);
    ReleaseSurface2D(&scratch);
    PushHotBlit(PanelRect.left, PanelRect.top, PanelRect.right, PanelRect.bottom, Panel, &render, 0, 0);

    ReadPixelFormat(&render);
    LoadOpacityMaps();
    LoadBlearSurfaces();
    PushControlsLoadAll();
    LoadFonts();
    // The buttons are built straight onto the screen, over the panel.
    Page.background = render;
    const int32_t y = PanelRect.top + 175;
    MenuPageButton(Page, MenuButton{5, 1005, 8, 1, 2, PanelRect.left + 330, y, 0});
    MenuPageButton(Page, MenuButton{6, 1006, 7, 1, 2, PanelRect.left + 270, y, 0});

    if (PendingAction >= PENDING_DISCARD && PendingAction <= PENDING_RESET) {
        static const int32_t items[4] = {45, 46, 47, 47};
        const bool options = PendingAction <= PENDING_SAVE;
        FillTextSurfaces(&FontSet5, BlendTint{255, 255, 255, 85});
        WriteTextBox(&Page.boxes[0], options ? PanelRect.left + 25 : 2 * PanelRect.left + 25, PanelRect.top + 70,
                     options ? 0 : 1, MenuItem(items[PendingAction]), nullptr, &render);
        FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 0});
    }
    MenuPagePointer(192, 190);
    Answer = 0;
    LastMenuAction = 0;
    MenuResetHover();
    MenuSound(2);
    QuitArmed = 1;
}

void ConfirmMenuFrame() {
    if (FadeState == 0) Answer = MenuPageInput(Page);
    Act();
    if (FadeState == 0) DrawMouseCursor(Page.pointer.x, Page.pointer.y, PageRender());
    Graph2DFlip();
}

void ConfirmMenuAnswer(int32_t answer) {
    Answer = answer;
    Act();
}

void ConfirmMenuResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    ConfirmMenuLoad();
}

void ConfirmMenuLeave() { ReleaseSurface2D(&Panel); }

ScreenRecord ConfirmScreen = {-1, ConfirmMenuFrame, ConfirmMenuLoad, nullptr, ConfirmMenuResume, ConfirmMenuLeave};

void ConfirmReset() {
    MenuPageClear(Page);
    Panel = Black = SurfaceInt{};
    Answer = 0;
    QuitArmed = QuitFreed = 0;
    std::memset(&OptionsBackup, 0, sizeof OptionsBackup);
}
