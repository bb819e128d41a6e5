// The 2D pages' fades: the background picture uncovered in one of three
// patterns while the engine's fade machine runs.
#pragma once
#include <cstdint>

#include "ui2d/ui2d.h"

void Fade2DStart(const SurfaceInt* background, int32_t kind);
void Fade2DRestart(const SurfaceInt* background, int32_t kind);
// Fade2DStep (ui2d.h) draws one frame of it.

void Fade2DReset();
