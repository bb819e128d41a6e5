// One whole frame of the match viewer in a computer match on the default
// data, drawn by the software rasterizer: the match frame, the camera, the
// overlays, the venue and eight players. At 640 x 480 and 1024 x 768.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/anim.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/numsettings.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "match/humanctl.h"
#include "match/lineup.h"
#include "match/profile.h"
#include "mkdata/run_mkdata.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/devsel.h"
#include "present/myviewer.h"
#include "present/viewer.h"
#include "ui2d/menu_util.h"

namespace {

ScreenRecord Below = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};

// One pass of the main loop over the viewer.
void Pass() {
    FrameMs = float(FrameTimeDelta());
    FrameSeconds = FrameMs * 0.001f;
    TotInputUpdate();
    ScreenRunFrame();
}

// The timed frame, a function of its own so that callgrind counts it apart
// from the set-up's frames.
[[gnu::noinline]] void ViewerFrame() { Pass(); }

// The default data, the game's start-up and a practice match on screen, the
// computer on both sides, played up to its first moments of open play.
bool StartMatch(int32_t width, int32_t height, std::string& root, std::string& error) {
    char tmpl[] = "/tmp/quenor_bench_viewer_XXXXXX";
    if (!::mkdtemp(tmpl) || !RunMkdata(tmpl)) {
        error = "no default data";
        return false;
    }
    root = tmpl;
    std::snprintf(DataRoot, sizeof DataRoot, "%s", tmpl);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/data/models/", tmpl);
    std::snprintf(AnimDatPath, sizeof AnimDatPath, "%s/data/models/anim.dat", tmpl);
    std::snprintf(TextureDir, sizeof TextureDir, "%s/data/texture_3d/", tmpl);
    std::snprintf(PathAGTTexture, sizeof PathAGTTexture, "%s", TextureDir);
    std::snprintf(FileAnimDat, sizeof FileAnimDat, "%s", AnimDatPath);
    std::snprintf(FileAnim, sizeof FileAnim, "Player_Reference.agt");
    std::snprintf(FileAGT, sizeof FileAGT, "park\\park.agt");
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "park");
    Footballers.Ready = 1;
    ViewDepth = 160000;
    LiveSetup.gameMode = 0;
    ScreenWidth = width;
    ScreenHeight = height;
    PlatClockUseDriven(1000, 40);
    SceneInit();
    AnimResetPlayers();
    AnimLoadList(AnimDatPath);
    SceneMarkBase();
    LanguageIndex = 1;
    LoadMenuTable(LanguageIndex, 1000);
    NumSettingsLoad(FileAGT);
    GameOptionsReset();
    LineupReset();
    HumanCtlReset();
    FootballerProfilesReset();
    if (!PlatInputScriptParse("0 devices keyboard\n", error)) return false;
    InputInitParams params = {nullptr, nullptr, width, height};
    TotInputInit(1, &params);
    MainWnd = PlatMainWindow();
    ScreenSetFirst(&Below);
    ScreenRunFrame();
    ScreenPush(&MatchViewerScreen);
    // Space, pressed and let go with nothing moved, leaves both sides to the
    // computer on the device screen.
    for (int i = 0; i < 400 && !(DevicesAssigned && PresentationDone && ViewerRequests.FadeInFinished); ++i) {
        PlatInputKey(0x39, CurScreen == &ScreenDevSelSetup && i % 4 == 2);
        Pass();
    }
    PlatInputKey(0x39, false);
    for (int i = 0; i < 200; ++i) Pass();
    if (CurScreen != &MatchViewerScreen) {
        error = "the match is not on screen";
        return false;
    }
    return true;
}

void BM_ViewerFrame(benchmark::State& state) {
    std::string root, error;
    const bool started = StartMatch(int32_t(state.range(0)), int32_t(state.range(1)), root, error);
    if (!started) state.SkipWithError(error.c_str());
    if (started)
        for (auto _ : state) ViewerFrame();
    state.SetLabel(std::to_string(state.range(0)) + " x " + std::to_string(state.range(1)));
    ScreenReturnTo(&Below);
    TotInputShutdown();
    PlatInputScriptClear();
    SceneExit();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_ViewerFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
