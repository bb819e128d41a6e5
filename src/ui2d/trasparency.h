// Software blends on locked 16-bit surfaces, and the two shared banks they
// use: blurred highlight images and grey opacity maps.
#pragma once
#include <cstdint>

#include "ui2d/ui2d.h"

// Colour (0-255 per channel) and opacity in percent, four 16-bit words.
struct BlendTint {
    uint16_t red, green, blue, opacity;
};
static_assert(sizeof(BlendTint) == 8);

constexpr int32_t BLEAR_COUNT = 8;
constexpr int32_t OPACITY_MAP_COUNT = 9;

// Every blend works on the rectangle left, top, right (exclusive), bottom
// (exclusive) of the background and carries a source rectangle it does not
// read. Nothing happens for an empty rectangle, a background that is not
// 16-bit, or a surface that cannot be locked; pixels outside any surface
// involved are skipped.

// background := background + (source - background) x opacity, source read
// at the same coordinates as the background.
void BlendOpacityMap(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t srcLeft,
                     int32_t srcTop, int32_t srcRight, int32_t srcBottom, SurfaceInt* source, BlendTint tint);
// target := background + (target - background) x map / 256, target and map
// being images of the rectangle placed at its top-left corner.
void BlendOpacityMapAlt(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background,
                        int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, SurfaceInt* target,
                        SurfaceInt* map);
void BlendSurfaceMasked(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background,
                        int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, SurfaceInt* target1,
                        SurfaceInt* target2, SurfaceInt* map);
void BlendSurfaceMasked3(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background,
                         int32_t srcLeft, int32_t srcTop, int32_t srcRight, int32_t srcBottom, SurfaceInt* target1,
                         SurfaceInt* target2, SurfaceInt* target3, SurfaceInt* map);
// The uniform blend with blurred image k (0 or 1; any other k does nothing).
void BlendBlearUniform(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t k,
                       BlendTint tint);

void LoadBlearSurface(int32_t index);
void LoadBlearSurfaces();
void FreeBlearSurface(int32_t index);
void FreeBlearSurfaces();
void LoadOpacityMap(int32_t index);
void LoadOpacityMaps();
void FreeOpacityMap(int32_t index);
void FreeOpacityMaps();

// One entry of a bank of pictures outside the page table: loaded once (index
// clamped into the bank), counted in Surf2DTotal; a missing file is fatal
// with the expression and message given. BankFree releases it.
void BankLoad(SurfaceInt* bank, int32_t count, int32_t index, const char* const* names, const char* expression,
              const char* message, bool keyBlack);
void BankFree(SurfaceInt& entry);

// Forgets both banks without releasing anything (tests).
void TransparencyReset();
