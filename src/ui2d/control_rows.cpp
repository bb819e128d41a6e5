// The control rows of a 2D page.
#include "ui2d/control_rows.h"

#include <cstring>

#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "platform/mmsystem.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/func_mouse.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/selectable_area.h"
#include "ui2d/smack_func.h"
#include "ui2d/ui2d_internal.h"

// Turns the pointer's position and buttons into highlights, sounds and the action code of a
// clicked row. MenuRowsRead runs one frame: it takes the old cursor off the page, reads the
// pointer, hit-tests the rows, then runs the hover tracking and the press machine. Hover tracking
// lights rows while no press is under way; during a press it stands still and the press machine
// does the lighting. Both work on remembered row numbers, -1 for none, which make sense only for
// the page whose rows set them.
int32_t MenuPressState = 0;
// Row under the pointer when the press began, -1 for empty space. A release gives a code only if
// it happens on this same row.
static int32_t MenuPressedRow = -1;
int32_t MenuHoverRow = -1;
// Row the hover tracking last settled on. It can be an area, which is remembered here although it
// is never drawn lit.
static int32_t MenuLitRow = -1;
// Row whose enter sound was already played. A release stores the pressed row here, so the row
// lights again after a click without repeating that sound.
static int32_t MenuSoundedRow = -1;
int32_t MenuPressActive = 0;
static uint32_t ClickRepeatTime = 0;
static uint32_t HoverTime = 0;
void (*MenuSoundObserver)(int32_t, int32_t) = nullptr;

namespace {

// The cursor's tip lies 5 right of and 8 below the pointer position.
constexpr int32_t kHotX = 5, kHotY = 8;

// Round controls are hit inside a circle of three quarters of their half width: width 40 gives
// radius 15, so a tip 15 pixels from the centre hits and one 16 away misses. Kinds 6 and 8 use
// their rectangle, edges included.
bool Hit(const ControlRow& row, int32_t hx, int32_t hy, ScreenRect& rect) {
    if (!row.object) return false;
    switch (row.kind) {
    case 0:
    case 1:
    case 2: {
        const auto* c = static_cast<const PushControl*>(row.object);
        if (!c->enabled) return false;
        const double dx = double(c->rect.cx) - hx, dy = double(c->rect.cy) - hy;
        const double r = double(c->rect.width / 2) * 0.75;
        rect = c->rect;
        return dx * dx + dy * dy <= r * r;
    }
    case 6: {
        const auto* h = static_cast<const PushHot*>(row.object);
        rect = ScreenRect{h->cx, h->cy, h->width, h->height, h->left, h->top, h->right, h->bottom};
        return h->active && hx >= h->left && hx <= h->right && hy >= h->top && hy <= h->bottom;
    }
    case 8: {
        const auto* a = static_cast<const AreaControl*>(row.object);
        rect = ScreenRect{a->cx, a->cy, a->width, a->height, a->left, a->top, a->right, a->bottom};
        return a->active && hx >= a->left && hx <= a->right && hy >= a->top && hy <= a->bottom;
    }
    default: return false;
    }
}

bool Valid(int32_t row, int32_t count) { return row >= 0 && row < count; }

// Switches a lit row off unless it is an area (areas never light).
void Unlight(ControlRow* rows, int32_t row, SurfaceInt* target, TextBox* boxes) {
    if (rows[row].kind != 8) MenuHighlightControl(rows, row, 0, target, boxes);
}

// The row count the press machine may index: the machine is given no count,
// so rows it remembers come from the hit test of the same page.
int32_t gRowCount = 0;

}  // namespace

HitRecord MenuHitTest(MenuPointer* pointer, ControlRow* rows, int32_t count) {
    pointer->over = 0;
    // Cleared here and set again only by MenuTrackHover, which returns early during a press, so it
    // reads -1 while a button is held.
    MenuHoverRow = -1;
    HitRecord result{0, ScreenRect{}, -1};
    gRowCount = count;
    const int32_t hx = pointer->x + kHotX, hy = pointer->y + kHotY;
    // The first row hit wins, so where controls overlap the lower row number gets the pointer.
    for (int32_t i = 0; i < count; ++i) {
        ScreenRect rect{};
        if (Hit(rows[i], hx, hy, rect)) {
            pointer->over = 1;
            result = HitRecord{rows[i].code, rect, i};
            break;
        }
    }
    return result;
}

void MenuTrackHover(MenuPointer* pointer, ControlRow* rows, int32_t count, TextBox* boxes, SurfaceInt* target) {
    if (MenuPressState == 1) return;
    const HitRecord hit = MenuHitTest(pointer, rows, count);
    MenuHoverRow = hit.row;
    if (hit.row < 0) {
        if (Valid(MenuLitRow, count)) Unlight(rows, MenuLitRow, target, boxes);
        MenuLitRow = -1;
        MenuSoundedRow = -1;
        return;
    }
    if (hit.row != MenuLitRow) {
        if (Valid(MenuLitRow, count)) {
            // The new row lights on the next frame.
            Unlight(rows, MenuLitRow, target, boxes);
            MenuLitRow = -1;
            return;
        }
        if (rows[hit.row].kind != 8) {
            MenuHighlightControl(rows, hit.row, 1, target, boxes);
            if (MenuSoundedRow != hit.row) {
                MenuControlSound(rows[hit.row].sounds, 1);
                MenuSoundedRow = hit.row;
            }
        }
    }
    MenuLitRow = hit.row;
    HoverTimerStart();
}

// The state tests follow each other without else, so one call can pass through several states: a
// press is already handled as held in the call that sees it, and a release goes from 1 through 2
// to 0 and returns its code at once.
int32_t MenuClickState(ControlRow* rows, HitRecord hit, int32_t held, SurfaceInt target, TextBox* boxes) {
    int32_t result = 0;
    const int32_t count = gRowCount;
    if (MenuPressState == 0) {
        // Restarted on each idle call, so the first repeat of a kind 1 row comes a full
        // MENU_REPEAT_MS after the press.
        ClickRepeatStart();
        if (held) {
            MenuPressState = 1;
            MenuPressedRow = hit.row;
        }
    }
    if (MenuPressState == 1) {
        if (!held) {
            MenuPressState = 2;
            // The release sound belongs to the pressed row and plays even when the pointer has
            // left it and no code will be returned.
            if (Valid(MenuPressedRow, count)) MenuControlSound(rows[MenuPressedRow].sounds, 2);
            MenuSoundedRow = MenuPressedRow;
        } else if (hit.row == MenuPressedRow && Valid(hit.row, count)) {
            // Kind 1 returns its code repeatedly while held and once more on release. Kind 2 shows
            // nothing while held but still gives its code on release.
            switch (rows[hit.row].kind) {
            case 0:
                MenuHighlightControl(rows, hit.row, 1, &target, boxes);
                MenuPressActive = 1;
                break;
            case 1:
                MenuHighlightControl(rows, hit.row, 1, &target, boxes);
                MenuPressActive = 1;
                if (ClickRepeatDue()) result = hit.code;
                break;
            case 6:
            case 8: MenuPressActive = 1; break;
            default: break;
            }
        } else if (Valid(MenuPressedRow, count)) {
            // Dragged off the pressed row: its light goes out, but MenuPressActive stays set until
            // the release.
            MenuHighlightControl(rows, MenuPressedRow, 0, &target, boxes);
        }
    }
    if (MenuPressState == 2) {
        MenuPressState = 0;
        ClickRepeatStart();
        if (hit.row == MenuPressedRow && Valid(hit.row, count)) {
            const int32_t kind = rows[hit.row].kind;
            if (kind != 6 && kind != 8) MenuHighlightControl(rows, hit.row, 0, &target, boxes);
            // Forgetting the lit row makes the next hover pass light the control again, since the
            // line above has just drawn it unlit.
            MenuPressedRow = MenuHoverRow = MenuLitRow = -1;
            result = hit.code;
        }
        MenuPressActive = 0;
    }
    return result;
}

void MenuHighlightControl(ControlRow* rows, int32_t row, int32_t on, SurfaceInt* target, TextBox* boxes) {
    ControlRow& r = rows[row];
    if (!r.object) return;
    switch (r.kind) {
    case 0:
    case 1: PushControlBltAlt(static_cast<PushControl*>(r.object), target, on); break;
    case 6: {
        PushHotDraw(static_cast<PushHot*>(r.object), target, on, 0);
        // The caption is written after the picture so that it lies on top. boxes runs parallel to
        // rows, one entry per row number.
        if (boxes && boxes[row].text[0] && boxes[row].font) {
            SurfaceInt render{Surf2DRender, 640, 480};
            TextBox& box = boxes[row];
            WriteString2(box.text, box.font, target && target->p ? target : &render, box.rect, &box.colour);
        }
        break;
    }
    default: break;
    }
}

void MenuResetHover() { MenuHoverRow = MenuLitRow = MenuSoundedRow = -1; }

// Kinds without a case keep their whole row, object included. Freed rows get a null object, so a
// second call skips them.
void MenuFreeControls(ControlRow* rows, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        ControlRow& r = rows[i];
        if (!r.object) continue;
        switch (r.kind) {
        case 0:
        case 1:
            PushControlFree(static_cast<PushControl*>(r.object));
            r.rect = ScreenRect{};
            break;
        case 5: SmackPlayerClose(static_cast<SmackHandle*>(r.object)); break;
        case 6: PushHotFree(static_cast<PushHot*>(r.object)); break;
        case 8:
            AreaFree(static_cast<AreaControl*>(r.object));
            r.rect = ScreenRect{};
            break;
        default: continue;  // nothing of the row is freed
        }
        r.object = nullptr;
        r.sounds = nullptr;
        r.kind = 0;
        r.code = 0;
    }
}

void MenuControlSound(int32_t (*sounds)[2], int32_t event) {
    if (!sounds) return;
    if (MenuSoundObserver) MenuSoundObserver(sounds[event][0], sounds[event][1]);
    SndPlay(SndScnGetSound(sounds[event][0], sounds[event][1]), 0, nullptr, 100, 0);
}

void ClickRepeatStart() { ClickRepeatTime = timeGetTime(); }

int32_t ClickRepeatDue() {
    const uint32_t now = timeGetTime();
    if (MenuPressState != 1) {
        ClickRepeatTime = now;
        return 0;
    }
    // The unsigned difference survives the wrap of timeGetTime: from 0xFFFFFFF0 to 0x10 it is 32
    // ms.
    if (now - ClickRepeatTime >= MENU_REPEAT_MS) {
        ClickRepeatTime = now;
        return 1;
    }
    return 0;
}

void HoverTimerStart() { HoverTime = timeGetTime(); }

void ControlRowsReset() {
    MenuPressState = 0;
    MenuPressedRow = MenuHoverRow = MenuLitRow = MenuSoundedRow = -1;
    MenuPressActive = 0;
    ClickRepeatTime = HoverTime = 0;
    gRowCount = 0;
}

int32_t MenuRowsRead(MenuPointer* pointer, HitRecord* hit, ControlRow* rows, int32_t count, TextBox* boxes,
                     uint8_t buttonMask, uint8_t* held) {
    SurfaceInt render{Surf2DRender, 640, 480};
    // Must come before the tracking draws highlights: a later erase would put the old patch back
    // over them.
    EraseMouseCursor();
    const uint8_t buttons = GetMousePosition(&pointer->x, &pointer->y, MenuMouseChannel);
    if (held) *held = buttons;
    *hit = MenuHitTest(pointer, rows, count);
    MenuTrackHover(pointer, rows, count, boxes, &render);
    return MenuClickState(rows, *hit, buttons & buttonMask, render, boxes);
}
