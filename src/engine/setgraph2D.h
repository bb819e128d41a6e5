// The 2D menu mode: a 640 x 480 x 16 DirectDraw display with a flipping
// primary surface and an off-screen render surface.
#pragma once
#include <cstdint>

#include "platform/win32.h"

struct IDirectDraw2;
struct IDirectDrawSurface;

extern IDirectDraw2* DDraw2D;
extern IDirectDrawSurface* Surf2DPrimary;
extern IDirectDrawSurface* Surf2DBack;
extern IDirectDrawSurface* Surf2DRender;
extern int32_t NSurfaces2D;
extern int32_t Surf2DTotal;

int32_t Graph2DInit(HWND window);
void Graph2DFlip();
void Graph2DRelease();
void Graph2DReleaseSurfaces();
void Graph2DRestoreSurfaces();
