// The first screen: the logo, the one-time loads of the front end, typed
// codes that unlock content, and the way on to the main menu after a click
// or twenty seconds without typing. Also the blank screen, a bare 2D page.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/options.h"
#include "frontend/page_util.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/trasparency.h"
#include "ui2d/write_string2.h"

static const char* const CheatCodeTable[NUM_CHEAT_CODES] = {"MOLTUPEX", "VARNOQUI", "DELFIRTA",
                                                            "KOBRANT",  "TUVELSO",  "WINCADOR"};
int32_t CheatCodeFlags[NUM_CHEAT_CODES];

namespace {
constexpr uint32_t kIdleMs = 20000;

uint32_t LastInputTime = 0;
int32_t KeyboardChannel = -1;
int32_t CodeEntryArmed = 0;
int32_t CodeEntryOpened = 0;
char CodeEntry[CODE_ENTRY_MAX + 1];
int32_t CodeEntryLength = 0;
int32_t StartFirstEntry = 1;
SurfaceInt Logo{};
MenuPointer Pointer{};

void CodeEntryClose() {
    CodeEntryArmed = 0;
    CodeEntry[0] = 0;
    CodeEntryOpened = 0;
    CodeEntryLength = 0;
}

// Why a reward left half-way was kept rather than finished, for the logo
// page's foot ("" when nothing was kept).
std::string RewardKept;

// The kept reward's words over the logo, in lines of what the page's width
// takes: the player sees why his files were left as they are (standard
// error has them too). Six lines fit above the ball; the page's foot, under
// the logo's name, has room for hardly four.
constexpr int32_t kRewardKeptTop = 8, kRewardKeptLines = 6;
void RewardKeptDraw() {
    if (RewardKept.empty()) return;
    PageNoticeDraw(RewardKept, &Logo, kRewardKeptTop, kRewardKeptLines);
}

void StartScreenResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    StartScreenLoad();
}

}  // namespace

const char* CodeEntryText() { return CodeEntry; }
int32_t CodeEntryIsOpen() { return CodeEntryArmed; }

void IdleTimerReset() { LastInputTime = timeGetTime(); }

int32_t IdleTimerExpired() {
    const uint32_t now = timeGetTime();
    if (now - LastInputTime >= kIdleMs) {
        LastInputTime = now;
        return 1;
    }
    return 0;
}

void StartScreenLoad() {
    const uint32_t started = timeGetTime();
    OutputDebugString("StartScreen Enter\n");
    InputScreenshotEnable();
    if (!DDraw2D) Graph2DInit(MainWnd);
    MenuPressState = 0;
    LoadMenuTable(LanguageIndex, 1000);
    SndAttach("menu");
    // A reward a stopped run left half-written is finished before either
    // of its files is read.
    RewardKept = RewardFinish();
    if (!RewardKept.empty()) std::fprintf(stderr, "%s\n", RewardKept.c_str());
    // The defaults reach the sound system, then the file's settings replace
    // them; the first run creates the file, and a file that holds them
    // already is not written again (a rewrite is a chance to lose it).
    GameOptionDefaults();
    SoundOptionApply(LiveSetup.options.sound);
    GameOptionRead(&LiveSetup.options);
    UnlockListClear();
    GameOptionWriteChanged(&LiveSetup.options);
    TeamCountUpdate();
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    Page2DOpen("logoquenor.ppm", &Logo, StartFirstEntry ? 0 : 2);
    RewardKeptDraw();
    if (StartFirstEntry) {
        Pointer.x = 192;
        Pointer.y = 190;
        SetMousePosition(&Pointer.x, &Pointer.y, MenuMouseChannel);
    }
    MenuPressState = 0;
    if (StartFirstEntry) {
        CdPlayQueue(CD_MODE_TRACK, 1, 0, nullptr, 1);
        SndMasterFadeIn(500);
    }
    HoverTimerStart();
    FadeInStart(500.0f);
    StartFirstEntry = 0;
    char trace[64];
    std::snprintf(trace, sizeof trace, "time necessario per il menu %d\n", int(timeGetTime() - started));
    OutputDebugString(trace);
    DebugSurfaceCount();
    InputScreenshotEnable();
    InputResetScreenshotCounter();
    IdleTimerReset();
    KeyboardChannel = SetKeyboardTextMode(0);
    CodeEntryOpened = 0;
}

void StartScreenFrame() {
    uint8_t buttons = 0;
    if (FadeState == 0) {
        if (!CodeEntryArmed) {
            CodeEntryOpened = InputMenuOwnerAction();
            CodeEntry[0] = 0;
        }
        if (CodeEntryOpened) {
            CodeEntryArmed = 1;
            CheatCodeRead(KeyboardChannel);
        }
        buttons = GetMousePosition(&Pointer.x, &Pointer.y, MenuMouseChannel);
    }
    Graph2DFlip();
    if (IdleTimerExpired() || buttons) ScreenSwitch(&MainMenuScreen);
}

void CheatCodeRead(int32_t channel) {
    if (channel < 0 || channel >= TotInputChannelCount() || !TotInputCurrent) return;
    TotInputData& in = TotInputCurrent[channel];
    uint8_t c = in.Char;
    if (c >= 'a' && c <= 'z') {
        c = uint8_t(c - 'a' + 'A');
        in.Char = c;
    }
    const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    if (letter || digit) {
        if (CodeEntryLength < CODE_ENTRY_MAX) {
            CodeEntry[CodeEntryLength++] = char(c);
            CodeEntry[CodeEntryLength] = 0;
        }
        if (letter) in.Char = 0;
        IdleTimerReset();
    }
    if (InputMenuOwnerAction()) {
        CodeEntryClose();
        LocalInputLatchChannel(channel, 1);
        TotInputUpdate();
    }
    if (CodeEntryLength > 0) {
        for (int32_t i = 0; i < NUM_CHEAT_CODES; ++i) {
            if (std::strcmp(CodeEntry, CheatCodeTable[i]) != 0) continue;
            CheatCodeFlags[i] = 1;
            CodeEntryClose();
            MenuSound(3);
            break;
        }
    }
    LocalInputLatchChannel(channel, 1);
}

void StartScreenLeave() {
    OutputDebugString("StartScreen Leave\n");
    if (CheatCodeFlags[1]) {
        UnlockSet(20);
        UnlockSet(17);
        UnlockSet(16);
    }
    if (CheatCodeFlags[2]) {
        UnlockListClear();
        for (int32_t i = 0; i <= 15; ++i) UnlockSet(i);
        UnlockCodePlayerUseWrite();
        TeamCountUpdate();
    }
}

ScreenRecord StartScreen = {-1, StartScreenFrame, StartScreenLoad, nullptr, StartScreenResume, StartScreenLeave};

void StartScreenReset() {
    LastInputTime = 0;
    KeyboardChannel = -1;
    CodeEntryClose();
    StartFirstEntry = 1;
    RewardKept.clear();
    Logo = SurfaceInt{};
    Pointer = MenuPointer{};
    std::memset(CheatCodeFlags, 0, sizeof CheatCodeFlags);
}
