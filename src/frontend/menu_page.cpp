// The skeleton the menu pages share.
#include "frontend/menu_page.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menus.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/trasparency.h"

namespace {
constexpr BlendTint kWhite{255, 255, 255, 85};
constexpr BlendTint kBlack{0, 0, 0, 0};
// The caption of a hot button that cannot be chosen.
constexpr BlendTint kDimmed{112, 112, 124, 85};
// The help strip under the page.
constexpr ScreenRect kStrip{358, 471, 424, 11, 140, 464, 570, 476};
}  // namespace

// The toolbar the hub pages open with: game options, sound options, the
// team browser, load and quit (rows 0-4).
static const MenuButton MenuHubToolbar[5] = {
    {0, 1000, 1, 0, 0, 67, 118, 90},  {1, 1001, 2, 1, 0, 67, 182, 55}, {2, 1002, 3, 0, 0, 67, 246, 184},
    {3, 1003, 4, 0, 0, 67, 310, 186}, {4, 1004, 5, 1, 0, 67, 375, 58},
};

// The text sits in one static buffer that the next call overwrites, so callers copy it at once.
// Two results held together would both show the later item.
const char* MenuItem(int32_t item) {
    static char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    return text;
}

void MenuPageClear(MenuPage& page) {
    // Made anew in place: the page's own text boxes stay its own.
    std::destroy_at(&page);
    std::construct_at(&page);
}

void MenuPageOpen(MenuPage& page, int32_t rowCount, const char* picture, int32_t fadeKind) {
    // The background is carried across the clear so that Page2DOpen is handed the surface of the
    // last visit; the clear alone would lose it.
    const SurfaceInt back = page.background;
    MenuPageClear(page);
    page.background = back;
    page.count = rowCount;
    // -1 means no row is under the pointer; 0 would name the first row.
    page.hit.row = -1;
    Page2DOpen(picture, &page.background, fadeKind);
}

// The title goes into the background picture, not the screen, so putting back a part of the
// picture brings it back too.
void MenuPageTitle(MenuPage& page, int32_t item) {
    const ScreenRect box{388, 38, 349, 40, 214, 18, 563, 58};
    std::snprintf(page.title.text, sizeof page.title.text, "%s", MenuItem(item));
    page.title.font = &FontSet15;
    page.title.rect = page.title.area = box;
    page.title.colour = kWhite;
    WriteString2(page.title.text, &FontSet15, &page.background, box, &kWhite);
}

void MenuPageButton(MenuPage& page, const MenuButton& b, int32_t kind, int32_t mode) {
    // Only the centre is set here. PushControlSet takes the rectangle by address, and the row
    // stores it as it comes back, so the row must be filled after that call.
    ScreenRect r{b.cx, b.cy, 0, 0, 0, 0, 0, 0};
    PushControlSet(b.set, b.enabled, &page.buttons[b.row], &r, &page.background, b.map, mode);
    ControlRow& row = page.rows[b.row];
    row = ControlRow{&page.buttons[b.row], PageSounds, kind, b.code, r, {}};
    if (b.caption) std::snprintf(row.caption, sizeof row.caption, "%s", MenuItem(b.caption));
}

// Row, hot button and text box share one index. For {7, 1052, 277, 4, 0} the button is created
// inactive in row 7 and menu item 4 is written at (388, 277) in the dimmed tint.
void MenuPageHot(MenuPage& page, int32_t row, int32_t code, int32_t cx, int32_t cy, int32_t caption, int32_t enabled) {
    ScreenRect r{cx, cy, 0, 0, 0, 0, 0, 0};
    PushHot& hot = page.hots[row];
    // An inactive hot button draws no glow and is never hit.
    PushHotCreate(0, enabled ? 1 : 0, &hot, &r, &page.background);
    PushHotDraw(&hot, &page.background, 0, 0);
    TextBox& box = page.boxes[row];
    std::snprintf(box.text, sizeof box.text, "%s", MenuItem(caption));
    box.font = &FontSet10;
    box.rect = box.area = r;
    box.colour = enabled ? kWhite : kDimmed;
    WriteString2(box.text, &FontSet10, &page.background, r, &box.colour);
    page.rows[row] = ControlRow{&hot, PageSounds, 6, code, r, {}};
    // Copies the whole text array, so a row's caption must be at least as large as a box's text.
    std::memcpy(page.rows[row].caption, box.text, sizeof box.text);
}

void MenuPageHubControls(MenuPage& page, const MenuButton* more, size_t moreCount, const PageHotSpec* hots,
                         size_t hotCount) {
    // The toolbar takes rows 0-4, so the further buttons and hot buttons must use rows from 5 on;
    // a lower row would replace a toolbar entry.
    for (const MenuButton& b : MenuHubToolbar) MenuPageButton(page, b);
    for (size_t i = 0; i < moreCount; ++i) MenuPageButton(page, more[i]);
    for (size_t i = 0; i < hotCount; ++i)
        MenuPageHot(page, hots[i].row, hots[i].code, 388, hots[i].cy, hots[i].caption, hots[i].enabled);
}

void MenuPagePointer(int32_t x, int32_t y) { SetMousePosition(&x, &y, MenuMouseChannel); }

// Called at the end of a load. It wipes the last action and any pending question, so whatever
// needs the old values must read them earlier.
void MenuPageReset(MenuPage& page, float fadeMs) {
    page.hit = HitRecord{0, ScreenRect{}, -1};
    page.clicked = 0;
    page.helpShown = 0;
    LastMenuAction = 0;
    MenuResetHover();
    MenuPressState = 0;
    HoverTimerStart();
    PageClickSound();
    FadeInStart(fadeMs);
    PendingAction = PENDING_NONE;
    DebugSurfaceCount();
}

int32_t MenuPageInput(MenuPage& page) {
    // Zeroed before the fade test, so a frame during a fade cannot report the click of an earlier
    // frame again.
    page.clicked = 0;
    if (FadeState != 0) return 0;
    uint8_t held = 0;
    page.clicked = MenuRowsRead(&page.pointer, &page.hit, page.rows, page.count, page.boxes, 0xFF, &held);
    page.buttonsHeld = held;
    return page.clicked;
}

void MenuPageStore(const MenuPage& page, int32_t code) {
    LastMenuAction = code;
    SavedPointerPos = PointerPos{page.pointer.x, page.pointer.y};
}

// Frees the controls of the rows but leaves page.background alone; MenuPageOpen hands that surface
// on at the next visit.
void MenuPageRelease(MenuPage& page) {
    ClearMouseBackground(1);
    MenuFreeControls(page.rows, page.count);
}

bool MenuPageOptionsOrQuit(MenuPage& page, int32_t code, ScreenRecord* self, bool clearMode) {
    ScreenRecord* to = code == 1000   ? &GameOptionsScreen
                       : code == 1001 ? &SoundOptionsScreen
                       : code == 1004 ? &ConfirmScreen
                                      : nullptr;
    if (!to) return false;
    // Set before the push because it is the question ConfirmScreen asks. Quitting leaves the game
    // mode as it is, even with clearMode.
    if (code == 1004) PendingAction = PENDING_QUIT;
    else if (clearMode) LiveSetup.gameMode = GAME_MODE_NONE;
    MenuPageRelease(page);
    ScreenPush(to);
    // Set after the push, so the options page or the question knows which page to go back to.
    ReturnScreen = self;
    return true;
}

bool MenuPageDispatch(MenuPage& page, int32_t code, ScreenRecord* self, bool clearMode, const PageCodeTarget* table,
                      size_t count) {
    // Codes below 1000 are turned away before the store, so they never become the last action. A
    // code such as 1051 on the main menu is stored, finds no entry and returns false with the page
    // still whole.
    if (code < 1000) return false;
    MenuPageStore(page, code);
    if (MenuPageOptionsOrQuit(page, code, self, clearMode)) return true;
    for (size_t i = 0; i < count; ++i) {
        const PageCodeTarget& t = table[i];
        if (t.code != code) continue;
        // PAGE_KEEP_MODE is -2 so that GAME_MODE_NONE, -1, remains a mode an entry can set. The
        // main menu's 1002 does so before its screen is pushed.
        if (t.mode != PAGE_KEEP_MODE) LiveSetup.gameMode = t.mode;
        MenuPageRelease(page);
        if (t.push) ScreenPush(t.push);
        else ScreenPop(nullptr);
        return true;
    }
    return false;
}

void MenuPageHelpStrip(MenuPage& page, int32_t last) {
    if (!page.background.p || !Surf2DRender) return;
    SurfaceInt render = PageRender();
    // The row test guards the index into rows below. The upper limit keeps hot buttons out: with
    // last at 1007, code 1050 shows no help.
    const bool over = page.hit.code >= 1000 && page.hit.code <= last && page.hit.row >= 0;
    // The strip is drawn only when the pointer's state and helpShown disagree, not on each frame.
    if (over && !page.helpShown) {
        BlitRect(kStrip.left, kStrip.top, kStrip.right, kStrip.bottom, page.background, &render);
        FillTextSurfaces(&FontSet5, kWhite);
        WriteTextBox(&page.helpBox, kStrip.cx + 30, kStrip.cy, 1, page.rows[page.hit.row].caption, nullptr, &render);
        // The letters of FontSet5 are shared, so they go back to black for the next text drawn
        // with them.
        FillTextSurfaces(&FontSet5, kBlack);
        page.helpShown = 1;
    } else if (!over && page.helpShown) {
        BlitRect(kStrip.left, kStrip.top, kStrip.right, kStrip.bottom, page.background, &render);
        page.helpShown = 0;
    }
}

void MenuPageEnd(MenuPage& page) { PagePresent(page.pointer); }

// Draws on the screen and not into the picture, so an old value can be wiped by copying the
// picture back. For a centre of (388, 200) the box put back runs from (318, 186) to (458, 214).
void MenuPageValue(MenuPage& page, int32_t cx, int32_t cy, const char* text) {
    SurfaceInt render = PageRender();
    if (!render.p) return;
    BlitRect(cx - 70, cy - 14, cx + 70, cy + 14, page.background, &render);
    WriteString2(text, &FontSet5, &render, ScreenRect{cx, cy, 140, 28, cx - 70, cy - 14, cx + 70, cy + 14}, &kWhite);
}

void OptionsPageLeave(MenuPage& page, const GameOptionBlock& snapshot, int32_t code, bool applySound) {
    MenuPageRelease(page);
    // Compares bytes, so an option changed and then set back counts as unchanged and no question
    // is asked. The snapshot must be a copy of the whole block.
    if (std::memcmp(&LiveSetup.options, &snapshot, sizeof snapshot) == 0) {
        ScreenPop(nullptr);
        return;
    }
    if (code == 1005) {
        // Kept before the question is pushed, since a discard restores the options from here.
        OptionsBackup = snapshot;
        PendingAction = PENDING_DISCARD;
    } else {
        PendingAction = PENDING_SAVE;
        if (applySound) SoundOptionApply(LiveSetup.options.sound);
    }
    ScreenPush(&ConfirmScreen);
}

bool OptionsPageToolbar(MenuPage& page, int32_t code) {
    if (code >= 1000 && code <= 1003) {
        MenuPageStore(page, code);
        return true;
    }
    // For 1000-1003 the page stays open with its controls. Only 1004 releases it, and ReturnScreen
    // keeps the page that opened the options.
    if (code != 1004) return false;
    MenuPageRelease(page);
    PendingAction = PENDING_QUIT;
    ScreenPush(&ConfirmScreen);
    return true;
}

void OptionsPageEnd(MenuPage& page) {
    MenuPageEnd(page);
    // MenuPageEnd may just have drawn the cursor, so it is taken off afterwards. With a quit
    // pending, PagePresent drew none and there is nothing to remove.
    if (PendingAction == PENDING_DISCARD || PendingAction == PENDING_SAVE) {
        EraseMouseCursor();
        ClearMouseBackground(1);
    }
}

void OptionsPageToolbarBuild(MenuPage& page) {
    static constexpr MenuButton kButtons[] = {
        {0, 1000, 1, 0, 0, 67, 118, 90},   {1, 1001, 2, 0, 0, 67, 182, 55},  {2, 1002, 3, 0, 0, 67, 246, 184},
        {3, 1003, 4, 0, 0, 67, 310, 186},  {4, 1004, 5, 1, 0, 67, 375, 58},  {5, 1005, 6, 1, 2, 36, 439, 188},
        {6, 1006, 7, 1, 2, 100, 439, 189}, {7, 1007, 14, 1, 2, 164, 439, 0},
    };
    for (const MenuButton& b : kButtons) MenuPageButton(page, b);
}

void OptionsPageFrame(MenuPage& page, int32_t* reload, void (*draw)(), void (*act)(int32_t)) {
    // A mark set during a fade is kept until the fade ends. It is cleared before the input is
    // read, so a mark that act sets lasts until the next frame.
    if (*reload && FadeState == 0) {
        SurfaceInt render = PageRender();
        BlitRect(0, 0, page.background.width, page.background.height, page.background, &render);
        draw();
        *reload = 0;
    }
    const int32_t code = MenuPageInput(page);
    if (code) act(code);
    OptionsPageEnd(page);
}
