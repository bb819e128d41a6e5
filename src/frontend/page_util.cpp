/*
 * Builds, runs and leaves a 2D page held in a Page2D record. PageOpen empties the record and loads
 * the picture, the button, hot button and text helpers then draw into that picture, and PageReset
 * readies the pointer and press state. Each frame reads input, updates the help strip and ends in
 * PageFinish. Lasting drawings go into the background and passing ones onto the render surface, so
 * PageRestore can wipe the latter. A page is left through PageQuit or PageBack, which record the
 * click in globals shared with other pages and free the rows before the screen changes.
 */
#include "frontend/page_util.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"
#include "ui2d/trasparency.h"

// Rows keep a pointer to this table, not a copy, so a change here reaches the rows built by either
// set of page helpers.
int32_t PageSounds[3][2] = {{1, 4}, {1, 3}, {1, 1}};

// Wraps the current Surf2DRender at each call; p is null while that pointer is, which
// MenuPageValue tests.
SurfaceInt PageRender() { return SurfaceInt{Surf2DRender, 640, 480}; }

void MenuSound(int32_t sound) { SndPlay(SndScnGetSound(1, uint32_t(sound)), 0, nullptr, 100, 0); }

void PageClickSound() { MenuSound(2); }

void PageOpen(Page2D& p, const char* picture, int32_t fadeKind, int32_t count) {
    // A count above PAGE_MAX_ROWS is cut, so the loops over the rows stay within that limit.
    p.count = count < PAGE_MAX_ROWS ? count : PAGE_MAX_ROWS;
    std::memset(p.rows, 0, sizeof p.rows);
    for (int32_t i = 0; i < p.count; ++i) p.boxes[i] = {};
    for (PushHot& h : p.hots) h = {};
    for (PushControl& b : p.buttons) b = {};
    p.spare = {};
    p.helpBox = {};
    p.hit = {0, {}, -1};
    p.helpShown = 0;
    Page2DOpen(picture, &p.background, fadeKind);
}

// No tint is passed, so the letters keep the colour they were last filled with; PageTitle fills
// its font just before calling this.
void PageText(Page2D& p, int32_t item, FontSet* font, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    ScreenRect r{cx, cy, w, h, 0, 0, 0, 0};
    RectCentreClamp(&r);
    WriteString2(text, font, &p.background, r, nullptr);
}

void PageTitle(Page2D& p, int32_t item) {
    FillTextSurfaces(&FontSet15, BlendTint{0, 0, 0, 85});
    PageText(p, item, &FontSet15, 388, 38, 563 - 214, 58 - 18);
}

void PageButton(Page2D& p, int32_t row, const PageButtonSpec& b) {
    ControlRow& r = p.rows[row];
    // Buttons are found by code, not by row: code 1005 uses buttons[5] whatever its row.
    // PageButtonLook relies on this, while MenuPageButton indexes by row. Codes must start at
    // 1000.
    PushControl& c = p.buttons[b.code - 1000];
    c = {};
    r.rect = ScreenRect{b.x, b.y, 0, 0, 0, 0, 0, 0};
    PushControlSet(b.set, b.enabled, &c, &r.rect, &p.background, b.map, b.mode);
    r.object = &c;
    r.sounds = PageSounds;
    r.kind = b.mode == 1 ? 1 : 0;
    r.code = b.code;
    MenuText(b.text, 1000, r.caption);
}

void PageButtonLook(Page2D& p, int32_t code, int32_t enabled) {
    SurfaceInt render = PageRender();
    PushControlBlt(&p.buttons[code - 1000], &render, enabled);
}

void PageHotDraw(Page2D& p, int32_t row, int32_t lit, SurfaceInt* target) {
    PushHotDraw(&p.hots[row], target, lit, 0);
    FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 0});
    // The text is copied first because WriteTextBox is given the same box to work on, and its
    // source should not lie inside that box.
    const std::string text = p.boxes[row].text;
    ScreenRect out{};
    WriteTextBox(&p.boxes[row], p.rows[row].rect.cx, p.rows[row].rect.cy + 1, 1, text.c_str(), &out, target);
}

void PageHotRow(Page2D& p, int32_t row, int32_t code, int32_t x, int32_t y, const char* label) {
    ControlRow& r = p.rows[row];
    r.rect = ScreenRect{x, y, 0, 0, 0, 0, 0, 0};
    PushHotCreate(0, 1, &p.hots[row], &r.rect, &p.background);
    // PushHotCreate had the rectangle by address, so the centre is written again; PageHotDraw
    // places the label by it.
    r.rect.cx = x;
    r.rect.cy = y;
    r.object = &p.hots[row];
    r.sounds = PageSounds;
    r.kind = 6;
    r.code = code;
    std::snprintf(p.boxes[row].text, sizeof p.boxes[row].text, "%s", label ? label : "");
    PageHotDraw(p, row, 0, &p.background);
}

void PageRestore(Page2D& p, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceInt render = PageRender();
    BlitRect(left, top, right, bottom, p.background, &render);
}

// With a null place the pointer stays where it is. Otherwise both the page's record and the input
// device are moved, so the two agree from the start.
void PageReset(Page2D& p, const PointerPos* at) {
    if (at) {
        p.pointer = {at->x, at->y, 0, 0};
        SetMousePosition(&at->x, &at->y, MenuMouseChannel);
    }
    p.hit = {0, {}, -1};
    LastMenuAction = 0;
    MenuResetHover();
    MenuPressState = 0;
    MenuPressActive = 0;
    HoverTimerStart();
}

int32_t PageInput(Page2D& p, bool testRows) {
    // Without the row test the pointer is still followed, but no row is tested and no click is
    // reported.
    if (testRows) return MenuRowsRead(&p.pointer, &p.hit, p.rows, p.count, p.boxes, 1);
    EraseMouseCursor();
    GetMousePosition(&p.pointer.x, &p.pointer.y, MenuMouseChannel);
    return 0;
}

void PageHelp(Page2D& p, int32_t lo, int32_t hi) {
    // The hover row may be -1 or lie past this page's rows; the code is then 0, below any range
    // starting at 1000.
    const int32_t code = MenuHoverRow >= 0 && MenuHoverRow < p.count ? p.rows[MenuHoverRow].code : 0;
    const bool want = code >= lo && code <= hi;
    if (want == bool(p.helpShown)) return;
    // Done for showing and for hiding, so a caption is always written on a clean strip.
    PageRestore(p, 140, 464, 570, 476);
    if (want) {
        SurfaceInt render = PageRender();
        FillTextSurfaces(&FontSet5, BlendTint{255, 255, 255, 0});
        ScreenRect out{};
        WriteTextBox(&p.helpBox, 388, 471, 1, p.rows[MenuHoverRow].caption, &out, &render);
        FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 0});
    }
    p.helpShown = want;
}

void PagePresent(const MenuPointer& pointer) {
    // With a quit pending neither the cursor nor the flip happens, so the last picture shown
    // stays. During a fade the page is flipped without a cursor.
    if (PendingAction == PENDING_QUIT) return;
    if (FadeState == 0) DrawMouseCursor(pointer.x, pointer.y, PageRender());
    Graph2DFlip();
}

void PageFinish(Page2D& p) { PagePresent(p.pointer); }

void PageFreeRows(Page2D& p) {
    MenuFreeControls(p.rows, p.count);
    // The spare hot button belongs to no row, so it is freed apart and emptied, and a second call
    // finds nothing left in it.
    PushHotFree(&p.spare);
    p.spare = {};
}

// The pointer's place is kept here for the next page load. This must run before the screen change,
// as PageQuit and PageBack do.
void PageLeaveByClick(Page2D& p, int32_t code) {
    LastMenuAction = code;
    SavedPointerPos = {p.pointer.x, p.pointer.y};
    ClearMouseBackground(1);
    PageFreeRows(p);
}

void PageQuit(Page2D& p, int32_t code, ScreenRecord* self) {
    PageLeaveByClick(p, code);
    PendingAction = PENDING_QUIT;
    ScreenPush(&ConfirmScreen);
    ReturnScreen = self;
}

void PageBack(Page2D& p, int32_t code) {
    PageLeaveByClick(p, code);
    ScreenPop(nullptr);
}

// With kLine 10 and 2 lines, "one two three four five" gives "one two" and then "three...". The
// second line has 15 characters left, so its room drops to 7 and the cut falls at the space at 5.
std::vector<std::string> PageNoticeLines(const std::string& said, int32_t lines, size_t kLine) {
    std::vector<std::string> out;
    std::string text = said;
    // The pages' font has no semicolon.
    for (char& c : text)
        if (c == ';') c = '.';
    for (int32_t line = 0; line < lines && !text.empty(); ++line) {
        // Words that do not fit the last line end it with "..." rather than
        // stop in the middle of a sentence unmarked.
        const bool last = line + 1 == lines && text.size() > kLine;
        const size_t room = last && kLine > 3 ? kLine - 3 : kLine;
        // The search includes position room itself, so a word that ends exactly at the limit still
        // fits.
        size_t cut = text.size() <= room ? text.size() : text.find_last_of(' ', room);
        // A word longer than the line has no space to break at and is cut at the limit.
        if (cut == std::string::npos || cut == 0) cut = std::min(text.size(), room);
        out.push_back(text.substr(0, cut) + (last ? "..." : ""));
        text.erase(0, cut);
        while (!text.empty() && text[0] == ' ') text.erase(0, 1);
    }
    return out;
}

void PageNoticeDraw(const std::string& said, SurfaceInt* target, int32_t top, int32_t lines, int32_t centre,
                    int32_t width, size_t kLine) {
    constexpr BlendTint kWhite{255, 255, 255, 85};
    const std::vector<std::string> parts = PageNoticeLines(said, lines, kLine);
    for (size_t line = 0; line < parts.size(); ++line) {
        // Lines are 15 pixels apart and top is the centre of the first: 100 gives 100, 115 and
        // 130.
        ScreenRect r{centre, top + 15 * int32_t(line), width, 15, 0, 0, 0, 0};
        RectCentreClamp(&r);
        WriteString2(parts[line].c_str(), &FontSet5, target, r, &kWhite);
    }
    FillTextSurfaces(&FontSet5, TEXT_REST_COLOUR);
}
