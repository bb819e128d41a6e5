// What the toolkit does when a page opens and when the 2D mode closes.
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/blink.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"
#include "ui2d/push_button.h"
#include "ui2d/selectable_area.h"
#include "ui2d/smack_func.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d.h"
#include "ui2d/ui2d_internal.h"

void Toolkit2DRegister() { Graph2DToolkit = {Toolkit2DRelease, Fade2DStep}; }

void Toolkit2DRelease() {
    // Banks, fonts and the cursor live outside the page table but are counted in
    // Surf2DTotal: free them before the mode forgets its count.
    FreeMouseCursor();
    FreeBlearSurfaces();
    FreeOpacityMaps();
    AreaFreeBank();
    PushButtonReleaseAll();
    FreeFonts();
    // Stacked pages keep their records and reload them on resume: with their
    // surfaces gone they must load afresh.
    Bitmap2DForgetAll();
    Fade2DSource = nullptr;
}

void Ui2dReset() {
    TransparencyReset();
    FontsReset();
    MenuTableReset();
    MouseCursorReset();
    ControlRowsReset();
    for (SurfaceInt& slot : PushControlSurfaces) slot = SurfaceInt{};
    for (SurfaceInt& slot : Area_SelectedSurfaces) slot = SurfaceInt{};
    Bitmap2DReset();
    Fade2DReset();
    MenuUtilReset();
    BlinkStop();
    VideoMode = 0;
    AnimPageVideo = 0;
    VideoEnded = 0;
    TextPenX = 0;
}

void Page2DOpen(const char* picture, SurfaceInt* back, int32_t fadeKind) {
    if (!DDraw2D) Graph2DInit(MainWnd);
    SetMenuInputMode(MenuMouseChannel);
    LoadMouseCursor("mouse.ppm", 0);
    LoadBitmap2D(picture, back, -1);
    Fade2DStart(back, fadeKind);
    ReadPixelFormat(back);
    LoadOpacityMaps();
    LoadBlearSurfaces();
    PushControlsLoadAll();
    LoadFonts();
}
