// The ui2d folder's state shared between its files and its tests: not
// part of what the folder offers (its other headers say that).
#pragma once
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/menu_util.h"
#include "ui2d/trasparency.h"
#include "ui2d/video_pages.h"
#include "ui2d/write_string2.h"

// Behind Set_Device_Input.h.
extern int32_t MenuChannelCount;  // channels made by SetDeviceInput

// Behind control_rows.h.
// Told every page sound played (scene, sound), when set (tests).
extern void (*MenuSoundObserver)(int32_t scene, int32_t sound);

// Behind fade_in_out_2d.h.
extern IDirectDrawSurface* Fade2DSource;  // the page background; null draws nothing
extern float Fade2DLevel;                 // the level of the last step

// Behind func_mouse.h.
extern MouseAnimSurfaces lpSurfaceMouseAnim;
extern int32_t PointerMoved;  // the position read differs from the one drawn last

// Behind menu_util.h.
extern PixelFormat2DRecord PixelFormat2D;

// Behind trasparency.h.
extern SurfaceInt BlearSurfaces[BLEAR_COUNT];
extern SurfaceInt Opacity_Map_Surfaces[OPACITY_MAP_COUNT];

// Behind video_pages.h.
// Plays film AnimPageVideo until a click or escape, then goes back to the
// page below.
extern ScreenRecord AnimPageScreen;

// Behind write_string2.h.
extern int32_t TextPenX;  // where the next glyph goes in the text's image
