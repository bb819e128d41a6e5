// Provisional: the 2D interface toolkit replaces these.
#include <cstdio>

#include "engine/setgraph2D.h"
#include "platform/win32.h"
#include "ui2d/ui2d.h"

int32_t VideoMode = 0;
SmackHandle* VideoCurrent = nullptr;
int32_t VideoPageClip = 0;

int32_t SetDeviceInput(int32_t, int32_t, int32_t) { return -1; }
void FillSurface2D(SurfaceInt, uint32_t) {}
void HoverTimerStart() {}
void SmackPlayerStep(SmackHandle*) {}

void DebugSurfaceCount() {
    char line[160];
    std::snprintf(line, sizeof line, "numero di superfici ancora in memoria Total: %d NSurfaces %d differenza : %d\n",
                  Surf2DTotal, NSurfaces2D, Surf2DTotal - NSurfaces2D);
    OutputDebugString(line);
}

// Draws nothing; it only says which level it was given, so the fade machine's
// choice of receiver can be seen.
void Fade2DStep(float level) {
    char line[48];
    std::snprintf(line, sizeof line, "Fade2DStep %.4f\n", static_cast<double>(level));
    OutputDebugString(line);
}
void FreeMouseCursor() {}
