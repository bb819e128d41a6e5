// The 3D graphics device: a full-screen Direct3D device on a DirectDraw
// display in the registry's display mode.
#pragma once
#include <cstdint>

#include "platform/win32.h"

struct IDirectDraw2;
struct IDirectDrawSurface;

extern IDirectDraw2* DDraw3D;
extern IDirectDrawSurface* PrimarySurface;
extern IDirectDrawSurface* BackBuffer;
extern IDirectDrawSurface* RenderSurface;
extern IDirectDrawSurface* ZBuffer;

extern int32_t Dev3DHardware;
extern int32_t Dev3DSoftware;
extern uint32_t ZBufferDepth;
extern int32_t CapAlphaShade, CapAlphaBlend, CapAlphaTest, CapSquareTextures, CapColourKey;

int32_t Graph3DInit(HWND window);
void Graph3DClearBuffers();
void Graph3DFlip();
void Graph3DRelease();
