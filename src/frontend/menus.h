// The 2D menu pages from the start screen to the options pages, and what
// they share: where the pointer was, the last action, the confirmation's
// question and the values the match viewer reads.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/options.h"
#include "ui2d/ui2d.h"

extern ScreenRecord MainMenuScreen;
extern ScreenRecord ConfirmScreen;
extern ScreenRecord SoundOptionsScreen;
extern ScreenRecord GameOptionsScreen;

struct PointerPos {
    int32_t x, y;
};
// Where the pointer was when a page was left by a click; pages put it back.
extern PointerPos SavedPointerPos;
// The code of the last control clicked; 0 after a page load.
extern int32_t LastMenuAction;

// The confirmation's question, and what "yes" does.
constexpr int32_t PENDING_DISCARD = 0;
constexpr int32_t PENDING_SAVE = 1;
constexpr int32_t PENDING_QUIT = 2;
constexpr int32_t PENDING_RESET = 3;
constexpr int32_t PENDING_NONE = 4;
extern int32_t PendingAction;
// The page that opened an options page (set right after its push); discard
// and save go back to it.
extern ScreenRecord* ReturnScreen;

// ---- start screen
constexpr int32_t NUM_CHEAT_CODES = 6;
constexpr int32_t CODE_ENTRY_MAX = 15;
extern ScreenRecord StartScreen;
void StartScreenLoad();
void StartScreenFrame();
void StartScreenLeave();
// One step of code entry on the keyboard channel in text mode.
void CheatCodeRead(int32_t channel);
void IdleTimerReset();
// 1 (and the time restarted) once 20 000 ms passed since the last input.
int32_t IdleTimerExpired();
// The code typed so far and whether entry is open (tests).
const char* CodeEntryText();
int32_t CodeEntryIsOpen();

// ---- main menu
void MainMenuLoad();
void MainMenuFrame();
// The action of a main-menu code (its code table).
void MainMenuAction(int32_t code);

// ---- confirmation
void ConfirmMenuLoad();
void ConfirmMenuFrame();
void ConfirmMenuResume();
void ConfirmMenuLeave();
// "yes" (1006) or "no" (1005) to the pending question, as a click does.
void ConfirmMenuAnswer(int32_t answer);

// ---- sound options
void SoundOptionsLoad();
void SoundOptionsFrame();
void SoundOptionsAction(int32_t code);
void SoundSwitchesDraw(const SoundChannelRecord* records, SurfaceInt* surface);
void SoundOptionsDraw();
void SoundVolumeFloor(const SoundChannelRecord* records);
// The music label shown (tests).
const char* SoundMusicLabel();

// ---- game options
void GameOptionsLoad();
void GameOptionsFrame();
void GameOptionsAction(int32_t code);
void GameOptionsDraw();
// The text shown for setting i (0 skill ... 6 referee) (tests).
const char* GameOptionsShown(int32_t i);

// ---- exhibition set-up
void ExhibitionAction(int32_t code);

// ---- team select
struct SmackHandle;
void TeamSelectAction(int32_t code);
// The frames the two panels show for a pair of teams: on equal kits the
// right team, which will wear its second kit, shows it.
void TeamPanelFrames(int32_t left, int32_t right, int32_t* leftFrame, int32_t* rightFrame);

// Every page's state back to program start (tests).
void MenusReset();
