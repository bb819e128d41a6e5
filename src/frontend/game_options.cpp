// The game options page: skill, match length, radar, whether a level score
// ends the match, golden goal, replay on goal and the referee. Changes are
// live at once; leaving asks whether they stay.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "ui2d/load_bitmap2d.h"

namespace {
MenuPage GameOptionsPage;
GameOptionBlock Snapshot;
int32_t Reload = 0;
constexpr int32_t kSettings = 7;
char Shown[kSettings][MENU_TEXT_BYTES];

// Each setting: its field, the range its arrows wrap in, and the menu item
// of each value (none for the match length, shown in minutes).
struct Setting {
    int32_t GameOptionBlock::*field;
    int32_t hi;
    int32_t items[4];
};
const Setting kSettingTable[kSettings] = {
    {&GameOptionBlock::skillLevel, 2, {82, 37, 35, 0}}, {&GameOptionBlock::matchLength, 3, {0, 0, 0, 0}},
    {&GameOptionBlock::radar, 1, {42, 41, 0, 0}},       {&GameOptionBlock::levelScoreEnds, 1, {42, 41, 0, 0}},
    {&GameOptionBlock::goldenGoal, 1, {42, 41, 0, 0}},  {&GameOptionBlock::replayOnGoal, 1, {44, 43, 0, 0}},
    {&GameOptionBlock::referee, 3, {42, 35, 82, 83}},
};
constexpr int32_t kMinusX = 360, kValueX = 440, kPlusX = 520;
int32_t RowY(int32_t i) { return 110 + 52 * i; }

void DrawSetting(int32_t i) {
    const int32_t v = LiveSetup.options.*kSettingTable[i].field;
    if (i == 1) {
        // Lengths 4 and 5 (15 and 20 minutes) can come from the file.
        std::snprintf(Shown[i], sizeof Shown[i], "%d MIN", MatchLengthMinutes[std::clamp(v, 0, 5)]);
    } else {
        std::snprintf(Shown[i], sizeof Shown[i], "%s",
                      MenuItem(kSettingTable[i].items[std::clamp(v, 0, kSettingTable[i].hi)]));
    }
    MenuPageValue(GameOptionsPage, kValueX, RowY(i), Shown[i]);
}

void GameOptionsResume() {
    Reload = 1;
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    GameOptionsLoad();
}
}  // namespace

const char* GameOptionsShown(int32_t i) { return i >= 0 && i < kSettings ? Shown[i] : ""; }

void GameOptionsDraw() {
    for (int32_t i = 0; i < kSettings; ++i) DrawSetting(i);
}

void GameOptionsLoad() {
    MenuPageOpen(GameOptionsPage, 22, "back7.ppm", 2);
    std::memset(&Snapshot, 0, sizeof Snapshot);
    Snapshot = LiveSetup.options;
    OptionsPageToolbarBuild(GameOptionsPage);
    for (int32_t i = 0; i < kSettings; ++i) {
        MenuPageButton(GameOptionsPage, MenuButton{8 + 2 * i, 1008 + 2 * i, 13, 1, 2, kMinusX, RowY(i), 0});
        MenuPageButton(GameOptionsPage, MenuButton{9 + 2 * i, 1009 + 2 * i, 12, 1, 2, kPlusX, RowY(i), 0});
    }
    // The values go on the screen once the fade has shown the page.
    Reload = 1;
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(GameOptionsPage, 500.0f);
}

void GameOptionsAction(int32_t code) {
    if (OptionsPageToolbar(GameOptionsPage, code)) return;
    if (code == 1005 || code == 1006) {
        Reload = 1;
        OptionsPageLeave(GameOptionsPage, Snapshot, code, false);
        return;
    }
    if (code == 1007) {
        GameOptionDefaults();
        GameOptionsDraw();
        return;
    }
    const int32_t i = (code - 1008) / 2;
    if (code < 1008 || i >= kSettings) return;
    int32_t& v = LiveSetup.options.*kSettingTable[i].field;
    v += (code - 1008) % 2 ? 1 : -1;
    ValueWrap(&v, 0, kSettingTable[i].hi);
    DrawSetting(i);
}

void GameOptionsFrame() { OptionsPageFrame(GameOptionsPage, &Reload, GameOptionsDraw, GameOptionsAction); }

ScreenRecord GameOptionsScreen = {-1, GameOptionsFrame, GameOptionsLoad, nullptr, GameOptionsResume, nullptr};

void GameOptionsPageReset() {
    MenuPageClear(GameOptionsPage);
    std::memset(&Snapshot, 0, sizeof Snapshot);
    Reload = 0;
    std::memset(Shown, 0, sizeof Shown);
}
