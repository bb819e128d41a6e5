// What the engine uses of the 2D interface toolkit.
#pragma once
#include <cstdint>

struct IDirectDrawSurface;
struct Smack;

// A 2D surface as the toolkit holds it; the surface pointer comes first.
struct SurfaceInt {
    IDirectDrawSurface* Surface;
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
