// What the engine uses of the 2D interface toolkit.
#pragma once
#include <cstdint>

struct IDirectDrawSurface;
struct Smack;

// A 2D image as the toolkit holds it: the surface (null: not loaded) and its
// size in pixels.
struct SurfaceInt {
    IDirectDrawSurface* p = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

// A video played by the video pages.
struct SmackHandle {
    uint32_t Tag;
    ::Smack* Smack;
};

extern int32_t VideoMode;
extern SmackHandle* VideoCurrent;
extern int32_t VideoPageClip;

int32_t SetDeviceInput(int32_t width, int32_t height, int32_t flag);
void FillSurface2D(SurfaceInt surface, uint32_t colour);
void HoverTimerStart();
void SmackPlayerStep(SmackHandle* handle);
void DebugSurfaceCount();
void Fade2DStep(float level);
void FreeMouseCursor();

// Called by the 2D mode before it releases its surfaces: frees what the
// toolkit owns outside the page table (cursor, mask banks, fonts), and makes
// every page picture that LoadBitmap2D filled, and the fade's source, "not
// loaded", since their surfaces go with the mode.
void Toolkit2DRelease();
