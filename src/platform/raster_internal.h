// Shared between the software rasterizer's triangle walker and its span
// loops: the per-triangle context a span is drawn with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
    uint32_t pal[256];                  // the palette padded with black when it is short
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
    // Planes of the current triangle: value at (px, py) plus gradients,
    // worked out for the attributes in attrs only (the others stay zero).
    uint32_t attrs = (1u << ACount) - 1;
    float px = 0, py = 0;
    float a0[ACount] = {}, dx[ACount] = {}, dy[ACount] = {};
    // Gouraud colour steps of the opaque loop, packed as it packs colour;
    // colSafe: the gradients are gentle enough that a span's colour cannot
    // step out of its packed field, so spans need not check their ends.
    uint64_t colStep = 0;
    bool colSafe = false;
    // Constants of the vector loops for the current triangle, when it takes
    // them: the planes again, by attribute, scaled to what the loops step
    // (depth in 16-bit units, texture coordinates in texels; a flat colour
    // as a plane without gradients), and the texture's addressing.
    bool vector = false;
    struct {
        float px, py;
        float a[ACount], dx[ACount], dy[ACount];
        float sw, sh;
        int32_t wrapW, wrapH, topW, topH;
        bool wrapBoth, gather, pairs;
    } vk{};
};

// Screen-door pattern for stippled alpha: a pixel is drawn when its alpha
// exceeds the threshold at its place in a 4x4 ordered-dither matrix.
alignas(16) inline constexpr uint8_t kStipple[4][4] = {
    {8, 136, 40, 168}, {200, 72, 232, 104}, {56, 184, 24, 152}, {248, 120, 216, 88}};

// Texel access shared by the span loops.
inline uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
inline uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

// Raw texel value (the surface's own pixel value, or the palette index).
template <int TK>
inline uint32_t TexRawAt(const uint8_t* bits, ptrdiff_t pitch, uint32_t x, uint32_t y) {
    const uint8_t* row = bits + static_cast<ptrdiff_t>(y) * pitch;
    if constexpr (TK == TK_PAL8) {
        return row[x];
    } else if constexpr (TK == TK_PAL4) {
        const uint8_t b = row[x >> 1];
        return (x & 1) ? (b >> 4) : (b & 0x0F);
    } else {
        uint16_t v;
        std::memcpy(&v, row + x * 2, 2);
        return v;
    }
}

template <int TK>
inline uint32_t TexRaw(const TexInfo& t, int32_t x, int32_t y) {
    return TexRawAt<TK>(t.bits, t.pitch, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
}

// Raw texel to ARGB.
template <int TK>
inline uint32_t TexArgb(const TexInfo& t, uint32_t v) {
    if constexpr (TK == TK_565) {
        return 0xFF000000u | Expand5((v >> 11) & 31) << 16 | Expand6((v >> 5) & 63) << 8 | Expand5(v & 31);
    } else if constexpr (TK == TK_555) {
        return 0xFF000000u | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 | Expand5(v & 31);
    } else if constexpr (TK == TK_1555) {
        return ((v & 0x8000) ? 0xFF000000u : 0u) | Expand5((v >> 10) & 31) << 16 | Expand5((v >> 5) & 31) << 8 |
               Expand5(v & 31);
    } else if constexpr (TK == TK_4444) {
        return ((v >> 12) & 15) * 0x11000000u | ((v >> 8) & 15) * 0x110000u | ((v >> 4) & 15) * 0x1100u |
               (v & 15) * 0x11u;
    } else {
        return 0xFF000000u | t.palette[v];
    }
}

// Weighted mix of two ARGB values, weight f of b in 0..256.
inline uint32_t Lerp32(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t arb = a & 0x00FF00FFu, ag = (a >> 8) & 0x00FF00FFu;
    uint32_t brb = b & 0x00FF00FFu, bg = (b >> 8) & 0x00FF00FFu;
    uint32_t rb = (arb * (256 - f) + brb * f) >> 8;
    uint32_t g = (ag * (256 - f) + bg * f) >> 8;
    return (rb & 0x00FF00FFu) | ((g & 0x00FF00FFu) << 8);
}

// Draws the pixels [xs, xe) of row y; base holds the attributes at pixel xs.
using SpanFn = void (*)(const Ctx&, int32_t y, int32_t xs, int32_t xe, const float* base);

// A run of n > 0 pixels of row y from x.
struct Seg {
    int32_t y, x, n;
};
// Draws runs of one triangle, in order, packed a vector of pixels to a
// group whichever rows they come from; each pixel's attributes come from the
// planes at its own place.
using RowsFn = void (*)(const Ctx&, const Seg* segs, int count);

// The vector loops, one source compiled for every instruction set the
// vector library offers here, for the common opaque case (texture MODULATE
// on a power-of-two texture or untextured; depth off, LESS or LESSEQUAL with
// write; no key, alpha test, stipple or blend) or, with general set, the
// other common cases: colour key, alpha test, stipple and blending in any
// mix, texture MODULATE on a power-of-two texture or untextured, depth off,
// LESS or LESSEQUAL with or without write. Null where the processor has
// none of the instruction sets or the case has no vector loop.
RowsFn ChooseVectorRows(int texKind, bool bilinear, bool t565, int zm, bool general);
// The instruction sets (the vector library's target bits) this processor
// has vector loops for, best first.
const std::vector<int64_t>& VectorTargets();
// Pins the vector loops to one of VectorTargets(), or with 0 lets the best
// serve again; false (and no change) for a target not on the list.
bool PinVectorTarget(int64_t target);
// The instruction set the vector loops take now.
int64_t VectorTarget();
// Changes with every pin, so that a kept choice of loops is made again.
int VectorEpoch();

}  // namespace raster_internal
