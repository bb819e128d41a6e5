// The game program: its entry point, start-up, main loop and shut-down, above
// every subsystem it starts.
#include "game/gamemain.h"

#include <cstdio>

#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "game/game_internal.h"
#include "input/Totinput.h"
#include "platform/smack.h"
#include "present/fpscnt.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/smack_func.h"
#include "ui2d/ui2d.h"

// Brings the game up, runs it and takes it down. WinMain calls InitApplication for the window, the
// 2D mode and the first screen, then starts sound, scene and animations, and enters MainLoop. The
// loop empties the message queue before each frame and calls ShutDown when the quit message
// arrives.
void (*ShutDownWatch)(const char* step) = nullptr;

// Returns 1 when the game can run. On 0 WinMain ends at once without MainLoop or ShutDown, so a
// failure here must undo its own changes.
int InitApplication(HINSTANCE instance, int showCmd) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, IDI_APPLICATION);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = "Brasswick";
    wc.lpszClassName = "Brasswick";
    RegisterClass(&wc);
    hInst = instance;

    DesktopWidth = GetSystemMetrics(SM_CXSCREEN);
    DesktopHeight = GetSystemMetrics(SM_CYSCREEN);
    HWND wnd = CreateWindowEx(WS_EX_APPWINDOW, "Brasswick", "Quenor Demo 1.0", WS_POPUP, 0, 0, DesktopWidth,
                              DesktopHeight, nullptr, nullptr, instance, nullptr);
    // The drive policy is still untouched at this point, so there is nothing to put back.
    if (!wnd) return 0;
    MainWnd = wnd;

    ExplorerDrivePolicyOff();
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
    SettingsLoad();
    LanguageIndex = 1;
    // The films lie in the game's own tree: there is no install drive apart
    // from the game path.
    std::snprintf(VideoRoot, sizeof VideoRoot, "%s", DataRoot);

    ShowCursor(FALSE);
    ShowWindow(MainWnd, showCmd);
    UpdateWindow(MainWnd);

    MenuMouseChannel = SetDeviceInput(640, 480, 0);
    if (Graph2DInit(MainWnd) != 1) {
        // Nothing has started, but the drive-type policy was turned off: put
        // it back, as nothing else will on this way out.
        ExplorerDrivePolicyReset();
        return 0;
    }
    // One pass would clear only the surface being drawn to at that moment; the flip brings up the
    // other for the second pass.
    for (int i = 0; i < 2; ++i) {
        FillSurface2D(SurfaceInt{Surf2DRender}, 0);
        Graph2DFlip();
    }
    HoverTimerStart();
    AnimPageVideo = 0;
    ScreenSetFirst(&StartScreen);
    return 1;
}

static void ShutDown() {
    // The steps run from top to bottom, and the watcher hears each name after its step is done.
    // The order of the rows is the order of the shut-down.
    static constexpr struct {
        const char* Name;
        void (*Run)();
    } kSteps[] = {
        {"SceneExit", SceneExit},
        {"DebugSurfaceCount", DebugSurfaceCount},
        {"Graph2DRelease", Graph2DRelease},
        {"SndShutdown", SndShutdown},
        {"CdClose", CdClose},
        {"ExplorerDrivePolicyReset", ExplorerDrivePolicyReset},
        {"TotInputShutdown", TotInputShutdown},
    };
    for (const auto& step : kSteps) {
        step.Run();
        if (ShutDownWatch) ShutDownWatch(step.Name);
    }
}

int MainLoop() {
    for (;;) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // PM_REMOVE has taken the quit message off the queue, so it is posted again with
                // its exit code. MainLoop itself returns 1, not that code.
                PostQuitMessage(static_cast<int>(msg.wParam));
                ShutDown();
                return 1;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // While a film plays, frame timing, the sound tick and the screenshot key are skipped. If
        // the film's handle is gone, the mode is cleared and the next pass takes the normal
        // branch.
        if (VideoMode) {
            if (!VideoHandle) {
                VideoMode = 0;
            } else if (SmackWait(VideoHandle->Smack) == 0) {
                SmackPlayerStep(VideoHandle);
            }
            TotInputUpdate();
            ScreenRunFrame();
        } else {
            // A delta of 20 ms gives FrameSeconds 0.02.
            FrameMs = static_cast<float>(FrameTimeDelta());
            FrameSeconds = FrameMs * 0.001f;
            SndTick();
            // Runs before the input update, so it looks at the keys read in an earlier pass.
            InputScreenshotKey();
            TotInputUpdate();
            ScreenRunFrame();
        }
    }
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    if (!InitApplication(instance, showCmd)) return 0;
    InputScreenshotDisable();
    InputResetScreenshotCounter();
    FpsLogCreate();
    SndStartup(MainWnd);
    SceneInit();
    AnimResetPlayers();
    AnimLoadList(AnimDatPath);
    SceneMarkBase();
    return MainLoop();
}
