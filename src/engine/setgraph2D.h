// The 2D menu mode: a 640 x 480 x 16 DirectDraw display with a flipping
// primary surface and an off-screen render surface, and the table of every
// 2D surface alive in the mode.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"
#include "ui2d/ui2d.h"

struct IDirect3DTexture;

constexpr int32_t MAX_SURFACES_2D = 768;

// Reload record of a surface slot; the 3D surface dictionary uses the same
// layout (there the texture is meaningful).
struct SurfaceInfo {
    IDirect3DTexture* Texture;
    int32_t VideoMemory;
    int32_t LoaderKind;
    char Name[20];
};

extern IDirectDraw2* DDraw2D;
extern IDirectDrawSurface* Surf2DPrimary;
extern IDirectDrawSurface* Surf2DBack;
extern IDirectDrawSurface* Surf2DRender;
extern IDirectDrawSurface* Surf2DTable[MAX_SURFACES_2D];
extern SurfaceInfo Surf2DInfo[MAX_SURFACES_2D];
extern int32_t NSurfaces2D;  // fill index: slots at and above it are unused
extern int32_t Surf2DTotal;  // 2D surfaces alive
extern DDSURFACEDESC Primary2DDesc;

int32_t Graph2DInit(HWND window);
void Graph2DFlip();
void Graph2DRelease();
void Graph2DReleaseSurfaces();
void Graph2DRestoreSurfaces();
int32_t Graph2DSurfaceIndex(const SurfaceInt* record);
void Graph2DSurfaceRelease(SurfaceInt* record);

// Slots. A released slot is kept on a free list and handed out again before
// the fill index grows, so a new surface never lands on a live one.
// Takes a slot with a cleared record (the surface pointer is left null).
int32_t Graph2DSlotTake();
// Takes a slot for a surface of this mode, names it and counts it in
// Surf2DTotal.
int32_t Graph2DSurfaceRegister(IDirectDrawSurface* surface, const char* name);
// Takes a surface out of the table without releasing it (banks that own
// their surfaces): its slot is cleared and freed. Surf2DTotal is unchanged.
void Graph2DSurfaceUntrack(IDirectDrawSurface* surface);

// Closes the mode and forgets the table (tests).
void Graph2DReset();
