// The 2D pages' fades: the background picture uncovered in one of three
// patterns while the engine's fade machine runs.
#pragma once
#include <cstdint>

#include "ui2d/ui2d.h"

extern int32_t Fade2DKind;                 // 0 cross, 1 slide from bottom right, 2 from bottom left
extern IDirectDrawSurface* Fade2DSource;  // the page background; null draws nothing
extern float Fade2DLevel;                  // the level of the last step

void Fade2DStart(const SurfaceInt* background, int32_t kind);
void Fade2DRestart(const SurfaceInt* background, int32_t kind);
// Fade2DStep (ui2d.h) draws one frame of it.

void Fade2DReset();
