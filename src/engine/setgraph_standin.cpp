// Provisional: the 3D graphics device replaces this; no 3D device opens.
#include "engine/setgraph.h"

IDirectDraw2* DDraw3D = nullptr;
IDirectDrawSurface* PrimarySurface = nullptr;
IDirectDrawSurface* BackBuffer = nullptr;
IDirectDrawSurface* RenderSurface = nullptr;
IDirectDrawSurface* ZBuffer = nullptr;

int32_t Dev3DHardware = 0;
int32_t Dev3DSoftware = 0;
uint32_t ZBufferDepth = 16;
int32_t CapAlphaShade = 0, CapAlphaBlend = 0, CapAlphaTest = 0, CapSquareTextures = 0, CapColourKey = 0;

int32_t Graph3DInit(HWND) { return 0; }
void Graph3DClearBuffers() {}
void Graph3DFlip() {}
void Graph3DRelease() {}
