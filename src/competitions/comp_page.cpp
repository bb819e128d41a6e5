// The competition pages' shared steps.
#include "competitions/comp_page.h"

#include <cctype>
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/page_util.h"
#include "frontend/shared_pages.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/trasparency.h"

// The front end's page sounds.
int32_t (&CompPageSounds)[3][2] = PageSounds;

void CompPageOpen(const char* background, SurfaceInt* bg) { Page2DOpen(background, bg, 2); }

void CompPageTitle(int32_t item, SurfaceInt* target) {
    char text[MENU_TEXT_BYTES] = {};
    MenuText(item, 1000, text);
    // White on the dark title band, as every page's title there.
    CompText(text, 388, 38, true, target, 255, 255, 255);
}

void CompPushRow(ControlRow* row, PushControl* control, int32_t set, int32_t enabled, int32_t x, int32_t y,
                 int32_t kind, int32_t code, SurfaceInt* target) {
    // Only the corner is known here. The row copies r after PushControlSet has had its address, so
    // it holds the rectangle as that call leaves it.
    ScreenRect r{x, y, 0, 0, 0, 0, 0, 0};
    PushControlSet(set, enabled, control, &r, target, 0, 0);
    *row = ControlRow{control, CompPageSounds, kind, code, r, {}};
}

void CompPagePointerReset(CompPointer* p) {
    p->pointer = MenuPointer{SavedPointerPos.x, SavedPointerPos.y, 0, 0};
    SetMousePosition(&p->pointer.x, &p->pointer.y, MenuMouseChannel);
    p->hit = HitRecord{0, ScreenRect{}, -1};
    LastMenuAction = 0;
    MenuResetHover();
    MenuPressState = 0;
    HoverTimerStart();
}

// Returns 0 during a fade without reading anything, the same answer as for no click, so a control
// with code 0 could not be told from either.
int32_t CompPageRead(CompPointer* p, ControlRow* rows, int32_t count, TextBox* boxes) {
    if (FadeState != 0) return 0;
    return MenuRowsRead(&p->pointer, &p->hit, rows, count, boxes, 0xFF);
}

void CompPagePresent(const CompPointer* p) { PagePresent(p->pointer); }

void CompPageLeaveRows(ControlRow* rows, int32_t count) {
    ClearMouseBackground(1);
    MenuFreeControls(rows, count);
}

// The position is saved whether or not the code is. CompPagePointerReset starts the next pointer
// from it but zeroes LastMenuAction, so a stored code must be read before that call.
void CompPageNote(const CompPointer* p, int32_t code, bool storeCode) {
    if (storeCode) LastMenuAction = code;
    SavedPointerPos = PointerPos{p->pointer.x, p->pointer.y};
}

void CompText(const char* text, int32_t x, int32_t y, bool centred, SurfaceInt* target, uint16_t red, uint16_t green,
              uint16_t blue) {
    TextBox box{};
    WriteTextBoxIn(BlendTint{red, green, blue, 100}, &box, x, y, centred ? 1 : 0, text, nullptr, target);
}

void CompLargeTitle(const char* text, SurfaceInt* target) {
    static const BlendTint kWhite{255, 255, 255, 85};
    // The point (388, 38) is the middle of the spans 214 to 563 and 18 to 58, in whole numbers.
    WriteString2(text, &FontSet15, target, ScreenRect{388, 38, 0, 0, 214, 18, 563, 58}, &kWhite);
}

// The size includes the closing zero: "abcde" with size 4 gives "ABC". With a size of 0 or less,
// out is left untouched.
void CompUpper(const char* name, char* out, int32_t size) {
    if (size <= 0) return;
    int32_t i = 0;
    // The cast matters because toupper is undefined for negative values, which accented letters
    // can have in a signed char.
    for (; i < size - 1 && name[i]; ++i) out[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    out[i] = 0;
}

void CompRestore(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt bg) {
    if (!bg.p) return;
    // Areas at the screen's edge are cut to it.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > bg.width) right = bg.width;
    if (bottom > bg.height) bottom = bg.height;
    // An area wholly outside ends up inverted: left 700 and right 720 on a picture 640 wide leave
    // right at 640, so nothing is copied.
    if (right <= left || bottom <= top) return;
    SurfaceInt render = CompRender();
    BlitRect(left, top, right, bottom, bg, &render);
}

// Built anew on each call, so it follows Surf2DRender if that changes; a kept copy would not.
SurfaceInt CompRender() { return SurfaceInt{Surf2DRender, 640, 480}; }
