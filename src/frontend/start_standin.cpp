// Provisional: the real start screen replaces this. It fades the logo in,
// shows it for a while and then leaves, so a run of the game ends cleanly.
// It attaches the menus' sounds and plays the page-opened sound, as the menu
// screens do, and runs the start-up of the options file, the unlocks and the
// databases as the real one will.
#include <cstdint>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "input/Totinput.h"
#include "platform/win32.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"

namespace {
constexpr int32_t kStartFrames = 60;
int32_t gFrames = 0;
int32_t gFirstEntry = 1;
SurfaceInt gLogo{};

void StartEnter() {
    gFrames = 0;
    InputScreenshotEnable();
    InputResetScreenshotCounter();
    OutputDebugString("StartScreen Enter\n");
    if (!DDraw2D) Graph2DInit(MainWnd);
    LoadMenuTable(LanguageIndex, 1000);
    SndAttach("menu");
    // The options: the defaults reach the sound system, then the file's
    // settings replace them; the first run creates the file.
    GameOptionDefaults();
    SoundOptionApply(GameOptions.sound);
    GameOptionRead(&GameOptions);
    GameOptionWrite(&GameOptions);
    UnlockListClear();
    GameOptionWriteBlock(&GameOptions);
    GameOptionWrite(&GameOptions);
    TeamCountUpdate();
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    LoadBitmap2D("logoquenor.ppm", &gLogo, -1);
    Fade2DStart(&gLogo, gFirstEntry ? 0 : 2);
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    FadeInStart(500.0f);
    gFirstEntry = 0;
}
void StartRun() {
    Graph2DFlip();
    if (++gFrames >= kStartFrames) ScreenSwitch(nullptr);
}
void StartLeave() {
    OutputDebugString("StartScreen Leave\n");
    SndStopAll();
    SndDetach("menu");
}
}  // namespace

ScreenRecord StartScreen = {-1, StartRun, StartEnter, nullptr, nullptr, StartLeave};
