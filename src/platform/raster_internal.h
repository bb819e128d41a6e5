// Shared between the software rasterizer's triangle walker and its span
// loops: the per-triangle context a span is drawn with.
#pragma once
#include <cstdint>

#include "platform/raster.h"

namespace raster_internal {

enum Attr { AZ, AW, AS, AT, AR, AG, AB, AA, ACount };

// A vertex after the checks: position, depth, Rhw, texture coordinates
// (already multiplied by Rhw when the mapping is perspective-correct) and the
// diffuse colour as floats 0..255.
struct PVert {
    float x, y;
    float v[ACount];
};

enum TexKind { TK_NONE, TK_565, TK_555, TK_1555, TK_4444, TK_PAL8, TK_PAL4 };

struct TexInfo {
    const uint8_t* bits = nullptr;
    int32_t pitch = 0, w = 0, h = 0;
    bool pow2w = false, pow2h = false;
    bool hasAlpha = false;
    bool key = false;
    uint32_t keyLow = 0, keyHigh = 0;
    const uint32_t* palette = nullptr;  // covers every index of the format
    uint32_t pal[256];  // the palette padded with black when it is short
};

// Everything fixed for one triangle.
struct Ctx {
    uint8_t* colour = nullptr;
    int32_t colourPitch = 0;
    uint8_t* z = nullptr;  // null: no depth test or write
    int32_t zPitch = 0;
    int32_t cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    // Pixels of each row that lie inside both surfaces: vector loops may read
    // and rewrite (unchanged) pixels past a span's end up to here.
    int32_t rowEnd = 0;
    const RasterState* st = nullptr;
    int texKind = TK_NONE;
    TexInfo* tex = nullptr;
    bool perspective = false;
    bool gouraud = true;
    int32_t flat[4] = {0, 0, 0, 0};  // r, g, b, a, 0..255
    bool zWrite = false;
    RasterCompare zFunc = RASTER_CMP_ALWAYS;
    bool alphaTest = false;
    RasterCompare alphaFunc = RASTER_CMP_ALWAYS;
    int32_t alphaRef = 0;
    bool stipple = false;
    bool blend = false;
    int srcF = 0, dstF = 0;  // 0 zero, 1 one, 2 alpha, 3 1 - alpha
    // Planes of the current triangle: value at (px, py) plus gradients.
    float px = 0, py = 0;
    float a0[ACount], dx[ACount], dy[ACount];
    // Gouraud colour steps of the opaque loop, packed as it packs colour;
    // colSafe: the gradients are gentle enough that a span's colour cannot
    // step out of its packed field, so spans need not check their ends.
    uint64_t colStep = 0;
    bool colSafe = false;
};

// Draws the pixels [xs, xe) of row y; base holds the attributes at pixel xs.
using SpanFn = void (*)(const Ctx&, int32_t y, int32_t xs, int32_t xe, const float* base);

// The vector span loops for the common opaque case (texture MODULATE on a
// wrapping power-of-two texture or untextured; depth off, LESS or LESSEQUAL
// with write; no key, alpha test, stipple or blend), or null when the
// processor lacks the instructions or the case has no vector loop.
SpanFn ChooseVectorSpan(int texKind, bool bilinear, bool t565, int zm);

}  // namespace raster_internal
