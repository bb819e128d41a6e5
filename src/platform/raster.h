// The boundary between our Direct3D layer and the pixels: the geometry half
// (execute buffers, transform, lighting, clipping) hands screen-space
// triangles with the render states in force to a rasterizer sink. The
// software rasterizer is the default sink; tests can put a recording sink in
// its place.
#pragma once
#include <cstdint>

enum RasterFormat : uint32_t {
    RASTER_FMT_NONE = 0,
    RASTER_FMT_RGB565,    // 16-bit render targets and textures
    RASTER_FMT_RGB555,    // 16-bit, top bit unused
    RASTER_FMT_ARGB1555,  // 16-bit texture with one alpha bit
    RASTER_FMT_ARGB4444,  // 16-bit texture with four alpha bits
    RASTER_FMT_PAL8,      // 8-bit palettized texture
    RASTER_FMT_PAL4,      // 4-bit palettized texture, two texels a byte, even x in the low nibble
    RASTER_FMT_Z16,       // 16-bit z-buffer
};

// A block of pixels: a render target, a z-buffer or a texture.
struct RasterSurface {
    void* Bits = nullptr;
    int32_t Pitch = 0;  // bytes per row
    int32_t Width = 0;
    int32_t Height = 0;
    RasterFormat Format = RASTER_FMT_NONE;
    const uint32_t* Palette = nullptr;  // ARGB entries for the palettized formats
    int32_t PaletteSize = 0;
    bool ColourKey = false;                        // source colour key set on the surface
    uint32_t ColourKeyLow = 0, ColourKeyHigh = 0;  // in the surface's own pixel values
};

enum RasterShade : uint32_t { RASTER_SHADE_FLAT = 1, RASTER_SHADE_GOURAUD = 2 };
enum RasterBlendOp : uint32_t {  // texture blend
    RASTER_TBLEND_MODULATE = 0,
    RASTER_TBLEND_MODULATEALPHA,
    RASTER_TBLEND_DECAL,
    RASTER_TBLEND_DECALALPHA,
    RASTER_TBLEND_COPY,
};
enum RasterBlendFactor : uint32_t {
    RASTER_BLEND_ZERO = 1,
    RASTER_BLEND_ONE,
    RASTER_BLEND_SRCALPHA,
    RASTER_BLEND_INVSRCALPHA,
    RASTER_BLEND_BOTHSRCALPHA,  // source alpha for the source, its inverse for the destination
};
enum RasterCompare : uint32_t {
    RASTER_CMP_NEVER = 1,
    RASTER_CMP_LESS,
    RASTER_CMP_EQUAL,
    RASTER_CMP_LESSEQUAL,
    RASTER_CMP_GREATER,
    RASTER_CMP_NOTEQUAL,
    RASTER_CMP_GREATEREQUAL,
    RASTER_CMP_ALWAYS,
};
enum RasterCull : uint32_t { RASTER_CULL_NONE = 1, RASTER_CULL_CW, RASTER_CULL_CCW };

struct RasterState {
    const RasterSurface* Texture = nullptr;  // null: untextured
    RasterBlendOp TextureBlend = RASTER_TBLEND_MODULATE;
    bool Bilinear = false;
    bool WrapU = false, WrapV = false;  // true repeats the texture, false clamps to its edge texels
    bool Perspective = true;
    RasterShade Shade = RASTER_SHADE_GOURAUD;
    bool ZEnable = true;
    bool ZWrite = true;
    RasterCompare ZFunc = RASTER_CMP_LESSEQUAL;
    bool AlphaBlend = false;
    RasterBlendFactor SrcBlend = RASTER_BLEND_ONE;
    RasterBlendFactor DstBlend = RASTER_BLEND_ZERO;
    bool StippledAlpha = false;  // blending by a screen-door pattern, where the device cannot blend
    bool AlphaTest = false;
    RasterCompare AlphaFunc = RASTER_CMP_ALWAYS;
    uint32_t AlphaRef = 0;   // 0..255
    bool ColourKey = false;  // drop texels that match the texture's colour key
    RasterCull Cull = RASTER_CULL_NONE;
};

// A transformed and lit vertex, in screen space. Pixel (x, y) is sampled at
// its centre, the point (x, y); a pixel whose centre lies exactly on a shared
// edge belongs to the triangle on its right (or below, for a horizontal edge),
// so adjacent triangles draw it once. Sz is depth 0.0 (near) .. 1.0 (far);
// Rhw (1/w, > 0) makes texture mapping perspective-correct. Tu, Tv: 0..1
// spans the texture once; texel i covers [i, i + 1) / size. Specular is not
// drawn by the software rasterizer.
struct RasterVertex {
    float Sx, Sy, Sz, Rhw;
    uint32_t Colour;    // ARGB
    uint32_t Specular;  // ARGB
    float Tu, Tv;
};

struct RasterTarget {
    RasterSurface* Colour = nullptr;  // 16-bit render target
    RasterSurface* Z = nullptr;       // 16-bit z-buffer, or null
    // Clip rectangle in pixels: [X0, X1) x [Y0, Y1).
    int32_t X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class RasterSink {
public:
    virtual ~RasterSink() = default;
    // One triangle, vertices in the order given (the cull mode decides by
    // their winding on screen).
    virtual void Triangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                          const RasterVertex& b, const RasterVertex& c) = 0;
};

// The sink our Direct3D layer draws through: the software rasterizer unless
// replaced (tests). Passing null restores the software rasterizer.
RasterSink* RasterGetSink();
void RasterSetSink(RasterSink* sink);

// The common opaque spans take vector loops where the processor has them;
// false makes every span take the portable loops (tests compare the two).
void RasterSetVectorSpans(bool on);

// The software rasterizer itself, for callers that bypass the sink. Bad input
// (degenerate or non-finite vertices, Rhw <= 0 with perspective texturing, a
// texture it cannot sample) draws nothing or draws untextured; it never writes
// outside the target's clip rectangle, the surfaces or the z-buffer. Flat
// shading takes the first vertex's colour. Palettized textures carry no
// alpha. ZEnable off means neither depth test nor depth write.
void RasterDrawTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                        const RasterVertex& b, const RasterVertex& c);

// Fills a z-buffer rectangle with a depth value (0.0 near .. 1.0 far).
void RasterClearZ(RasterSurface& z, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float depth);
