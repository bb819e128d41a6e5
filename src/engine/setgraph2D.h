// The 2D menu mode: a 640 x 480 x 16 DirectDraw display with a flipping
// primary surface and an off-screen render surface, and the table of every
// 2D surface alive in the mode.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "platform/win32.h"

class IDirect3DTexture;

// A 2D image as the toolkit holds it: the surface (null: not loaded) and its
// size in pixels.
struct SurfaceInt {
    IDirectDrawSurface* p = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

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
extern IDirectDrawSurface* Surf2DRender;
extern int32_t NSurfaces2D;  // fill index: slots at and above it are unused
extern int32_t Surf2DTotal;  // 2D surfaces alive

int32_t Graph2DInit(HWND window);
void Graph2DFlip();
void Graph2DRelease();
void Graph2DReleaseSurfaces();
void Graph2DRestoreSurfaces();
int32_t Graph2DSurfaceIndex(const SurfaceInt* record);
// Fills the whole surface with one colour (nothing when it is not loaded): a
// 2D page pixel is the colour's low 16 bits, the 3D device's deeper surfaces
// take the whole value.
void FillSurface2D(SurfaceInt surface, uint32_t colour);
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

// What the 2D interface toolkit above the engine does in this mode. The
// toolkit registers both as soon as any of its code is in the program
// (ui2d/ui2d.h); null, as in a program without it, nothing is done: without
// the toolkit there is nothing of its own to free and no 2D fade to draw.
struct Graph2DToolkitHooks {
    // Called by Graph2DRelease before it releases the table: frees what the
    // toolkit owns outside it (cursor, mask banks, fonts).
    void (*Release)();
    // Draws one frame of a fade in this mode at the level (0 black, 1 full).
    void (*FadeStep)(float level);
};
extern Graph2DToolkitHooks Graph2DToolkit;

// Closes the mode and forgets the table (tests).
void Graph2DReset();
