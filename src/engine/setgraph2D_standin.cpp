// Provisional: the DirectDraw 2D mode replaces this. It opens no surface and
// only tells the platform that a frame was presented.
#include "engine/setgraph2D.h"
#include "platform/headless.h"

IDirectDraw2* DDraw2D = nullptr;
IDirectDrawSurface* Surf2DPrimary = nullptr;
IDirectDrawSurface* Surf2DBack = nullptr;
IDirectDrawSurface* Surf2DRender = nullptr;
int32_t NSurfaces2D = 0;
int32_t Surf2DTotal = 0;

int32_t Graph2DInit(HWND) { return 1; }
void Graph2DFlip() { PlatFramePresented(); }
void Graph2DRelease() {}
void Graph2DReleaseSurfaces() {}
void Graph2DRestoreSurfaces() {}
