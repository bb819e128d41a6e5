// Round picture buttons: designs of four images (normal, pressed, hover,
// disabled) in a shared bank, and per-page buttons with private copies
// softened into the page background.
#pragma once
#include <cstdint>

#include "ui2d/menu_util.h"
#include "ui2d/ui2d.h"

constexpr int32_t PUSH_SETS = 17;
constexpr int32_t PUSH_SLOTS = 4 * PUSH_SETS + 1;  // slot 0 unused; set n from 4n - 3
extern SurfaceInt PushControlSurfaces[PUSH_SLOTS];

struct PushControl {
    int32_t shownWidth, shownHeight;
    int32_t cx, cy;
    int32_t mode;  // 0 or 1 built, 2 not built
    int32_t step;  // 0 normal, 2 hover shown, 1 pressed shown
    ScreenRect rect;
    int32_t enabled;
    // 1: a switch that is on, whose picture at rest is the pressed image, so
    // a hover leaving it shows its state again (0 for a plain button).
    int32_t latched;
    SurfaceInt normal, pressed, hover, disabled;
};

void PushControlLoad(int32_t set);
void PushControlsLoadAll();
void PushControlSet(int32_t set, int32_t enabled, PushControl* control, ScreenRect* rect, SurfaceInt* target, int32_t k,
                    int32_t mode);
// k picks the opacity maps k (normal, disabled) and k + 1 (pressed, hover).
void PushControlCreate(int32_t set, int32_t enabled, PushControl* control, ScreenRect* rect, SurfaceInt* target,
                       int32_t k);
void PushControlBlt(PushControl* control, SurfaceInt* target, int32_t enabled);
void PushControlBltBlink(PushControl* control, SurfaceInt* target);
void PushControlBltAlt(PushControl* control, SurfaceInt* target, int32_t on);
// A switch's state: latched or not, drawn at rest (pressed image when on,
// normal when off) unless the control is disabled or not built.
void PushControlLatch(PushControl* control, SurfaceInt* target, int32_t on);
void PushButtonReleaseAll();
// Releases a button's four images (its page is done with it).
void PushControlFree(PushControl* control);
