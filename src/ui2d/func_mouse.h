// The 2D pages' own pointer: drawn into the render surface before the flip
// over a saved patch of the page, which the next frame puts back.
#pragma once
#include <cstdint>

#include "ui2d/ui2d.h"

struct MouseAnimSurfaces {
    SurfaceInt MouseUp;     // "mouseup.ppm"
    SurfaceInt MouseDown;   // "mousedwn.ppm", while a control is held
    SurfaceInt MouseRetry;  // the patch saved under the cursor
};

void LoadMouseCursor(const char* name, int32_t unused);
// FreeMouseCursor (ui2d.h) releases the three surfaces and forgets the patch.
// The pointer channel's position and buttons (0 and nothing read for a
// channel outside the table, such as -1 when there is no mouse).
uint8_t GetMousePosition(int32_t* x, int32_t* y, int32_t channel);
void SetMousePosition(const int32_t* x, const int32_t* y, int32_t channel);
void EraseMouseCursor();
void DrawMouseCursor(int32_t x, int32_t y, SurfaceInt source);
void ClearMouseBackground(int32_t flag);

void MouseCursorReset();
