// The control rows of a 2D page: one hit test, hover tracking and press
// machine over the page's clickable things, which hands back the action
// code of a control clicked.
#pragma once
#include <cstdint>

#include "ui2d/menu_util.h"
#include "ui2d/ui2d.h"
#include "ui2d/write_string2.h"

struct ControlRow {
    void* object;          // the control's record, by kind; null: empty row
    int32_t (*sounds)[2];  // {scene, sound} by event: 1 enters, 2 released
    int32_t kind;          // 0-8
    int32_t code;
    ScreenRect rect;
    char caption[84];
};

struct HitRecord {
    int32_t code;  // 0: nothing hit
    ScreenRect rect;
    int32_t row;  // -1: nothing hit
};

struct MenuPointer {
    int32_t x, y;
    int32_t unused;
    int32_t over;  // the pointer is over a control
};

extern int32_t MenuPressState;  // 0 idle, 1 pressed, 2 released (one step)
extern int32_t MenuHoverRow;
extern int32_t MenuPressActive;  // held on a control: the cursor shows "down"

HitRecord MenuHitTest(MenuPointer* pointer, ControlRow* rows, int32_t count);
void MenuTrackHover(MenuPointer* pointer, ControlRow* rows, int32_t count, TextBox* boxes, SurfaceInt* target);
int32_t MenuClickState(ControlRow* rows, HitRecord hit, int32_t held, SurfaceInt target, TextBox* boxes);
// One frame's reading of a page's rows: the cursor erased, the pointer read
// on the menu mouse channel, the rows hit-tested, the hover tracked and the
// press machine run with the buttons under mask (held, when given, gets the
// buttons read); the code clicked this frame, 0 none.
int32_t MenuRowsRead(MenuPointer* pointer, HitRecord* hit, ControlRow* rows, int32_t count, TextBox* boxes,
                     uint8_t buttonMask, uint8_t* held = nullptr);
void MenuHighlightControl(ControlRow* rows, int32_t row, int32_t on, SurfaceInt* target, TextBox* boxes);
void MenuResetHover();
void MenuFreeControls(ControlRow* rows, int32_t count);
void MenuControlSound(int32_t (*sounds)[2], int32_t event);
void ClickRepeatStart();
int32_t ClickRepeatDue();
// HoverTimerStart (ui2d.h): HoverTime := now.

// Back to idle (tests).
void ControlRowsReset();
