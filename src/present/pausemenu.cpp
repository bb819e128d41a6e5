// The pause menu: its scene, captions from the menu texts, item flags and
// drawing; what each item does is the match viewer's.
#include "present/pausemenu.h"

#include <cstring>

#include "frontend/options.h"
#include "present/overlay_util.h"
#include "present/pausemenu_internal.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/menu_util.h"

// Runs a nine-row menu over a stopped match: which rows count as enabled, how they are captioned
// and drawn, and which one was pressed. PauseMenuBuild loads the scene, and the load runs
// PausemenuCaptions, which fills the caption block and sets the starting items. The owner then
// switches items with PauseMenuSetItem, calls PauseMenuDraw and reads the pressed row from
// PauseMenuResults. PauseMenuScreen holds pointers to the captions, the results and the usable
// flags, so what is written there reaches the shared menu code.
int32_t PauseMenuItems[PAUSE_MENU_ITEMS];
int32_t PauseMenuResults[1] = {-1};
ButtonState PauseMenuStates[PAUSE_MENU_ITEMS];
int32_t PauseMenuUsable[PAUSE_MENU_ITEMS];
TextBox3D PauseMenuText;

namespace {
const char* const kPausemenuRows[PAUSE_MENU_ITEMS] = {"Row_01", "Row_02", "Row_03", "Row_04", "Row_05",
                                                      "Row_06", "Row_07", "Row_08", "Row_09"};
constexpr ButtonPicture kPausemenuSlot = {"_oslot", 2};
constexpr ButtonPicture kPausemenuPictures[PAUSE_MENU_ITEMS] = {kPausemenuSlot, kPausemenuSlot, kPausemenuSlot,
                                                                kPausemenuSlot, kPausemenuSlot, kPausemenuSlot,
                                                                kPausemenuSlot, kPausemenuSlot, kPausemenuSlot};
constexpr ButtonKind kPausemenuMomentary = {1, 0};
constexpr ButtonKind kPausemenuKinds[PAUSE_MENU_ITEMS] = {
    kPausemenuMomentary, kPausemenuMomentary, kPausemenuMomentary, kPausemenuMomentary, kPausemenuMomentary,
    kPausemenuMomentary, kPausemenuMomentary, kPausemenuMomentary, kPausemenuMomentary};
constexpr int32_t kPauseLayout = 0;

void PausemenuCaption(int32_t box, int32_t item, int32_t align) {
    Box3DSetMenuText(&PauseMenuText, box, item);
    PauseMenuText.Align[box] = align;
}

// Row i has its caption in box i + 1, because box 0 holds the one caption that belongs to no row:
// the quit row has index 7 and box 8. Clearing the block first leaves no text or alignment from an
// earlier load.
void PausemenuCaptions(SceneFrame* root) {
    std::memset(&PauseMenuText, 0, sizeof PauseMenuText);
    PausemenuCaption(0, 48, 1);
    // Boxes 1 to 7 take items 49 to 56 without 52, so i = 3 puts item 53 in box 4.
    const int32_t rows[7] = {49, 50, 51, 53, 54, 55, 56};
    for (int32_t i = 0; i < 7; ++i) PausemenuCaption(i + 1, rows[i], 0);
    // The quit row names the competition being played.
    const int32_t quit = MatchStarted.gameMode == GAME_MODE_WORLD_CUP  ? 105
                         : MatchStarted.gameMode == GAME_MODE_LEAGUE   ? 104
                         : MatchStarted.gameMode == GAME_MODE_CUP_TOUR ? 106
                                                                       : 57;
    PausemenuCaption(8, quit, 0);
    PausemenuCaption(9, 58, 0);
    // Nine row captions and box 0 make ten boxes; the build call below takes 9, the index of the
    // last one.
    PauseMenuText.Count = PAUSE_MENU_ITEMS + 1;
    // The layout kind is shared with the other 3D screens, so it is set before the boxes are
    // built.
    Box3DScreenKind = kPauseLayout;
    BuildBoxString3D(root, PAUSE_MENU_ITEMS);
    // Resuming (item 0) waits until the viewer allows it.
    PauseMenuItems[0] = 0;
    for (int32_t i = 1; i < PAUSE_MENU_ITEMS; ++i) PauseMenuItems[i] = 1;
}
}  // namespace

Menu3dScreen PauseMenuScreen = {"Menu_Pause.AGT",
                                PAUSE_MENU_ITEMS,
                                kPausemenuRows,
                                kPausemenuPictures,
                                1,
                                PausemenuCaptions,
                                &PauseMenuText,
                                0,
                                nullptr,
                                {},
                                {},
                                PauseMenuResults,
                                PauseMenuUsable};

// Loading puts the items back to their starting values, so PauseMenuSetItem calls belong after
// this one.
void PauseMenuBuild() {
    Menu3dScreenLoad(&PauseMenuScreen);
    std::memset(PauseMenuStates, 0, sizeof PauseMenuStates);
}

void PauseMenuSetItem(int32_t index, int32_t value) {
    if (index < 0 || index >= PAUSE_MENU_ITEMS) return;
    PauseMenuItems[index] = value;
}

// A press on row 0 gives 0 here while its item is 0, although PauseMenuDraw lets that row be
// picked; a caller has to test for row 0 itself.
int32_t PauseMenuItemEnabled() {
    const int32_t row = PauseMenuResults[0];
    return row >= 0 && row < PAUSE_MENU_ITEMS && PauseMenuItems[row] ? 1 : 0;
}

int32_t PauseMenuDraw() {
    // The first row resumes play, or leaves a match that is over, whatever
    // its item says: the viewer reads it apart from the others.
    for (int32_t i = 0; i < PAUSE_MENU_ITEMS; ++i) PauseMenuUsable[i] = i == 0 || PauseMenuItems[i] ? 1 : 0;
    Menu3dScreenDraw(&PauseMenuScreen);
    return Menu3dProcessButtons(PauseMenuResults, PauseMenuStates, kPausemenuKinds);
}

void PauseMenuReset() {
    std::memset(PauseMenuItems, 0, sizeof PauseMenuItems);
    std::memset(PauseMenuStates, 0, sizeof PauseMenuStates);
    std::memset(PauseMenuUsable, 0, sizeof PauseMenuUsable);
    std::memset(&PauseMenuText, 0, sizeof PauseMenuText);
    // Zero would read as a press on the first row.
    PauseMenuResults[0] = -1;
    PauseMenuScreen.Loaded = 0;
    PauseMenuScreen.Root = nullptr;
}
