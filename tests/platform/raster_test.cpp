// Point checks of the software rasterizer: what lands on a few chosen
// pixels, never whole-image comparisons.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "platform/prand.h"
#include "platform/raster.h"
#include "platform/raster_internal.h"

namespace {

constexpr uint16_t kBack = 0x1234;  // background colour of every test target

// A render target with its z-buffer; the clip rectangle may be smaller than
// the surfaces so that tests can see whether anything leaked outside it.
struct Canvas {
    int w, h;
    std::vector<uint16_t> px, zb;
    RasterSurface colour, z;
    RasterTarget target;
    Canvas(int width, int height, RasterFormat fmt = RASTER_FMT_RGB565) : w(width), h(height) {
        px.assign(static_cast<size_t>(w) * h, kBack);
        zb.assign(static_cast<size_t>(w) * h, 0xFFFF);
        colour = {px.data(), w * 2, w, h, fmt};
        z = {zb.data(), w * 2, w, h, RASTER_FMT_Z16};
        target = {&colour, &z, 0, 0, w, h};
    }
    uint16_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
    uint16_t Z(int x, int y) const { return zb[static_cast<size_t>(y) * w + x]; }
    void Tri(const RasterState& st, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        RasterGetSink()->Triangle(target, st, a, b, c);
    }
    // An axis-aligned quad as two triangles sharing the diagonal.
    void Quad(const RasterState& st, RasterVertex tl, RasterVertex tr, RasterVertex br, RasterVertex bl) {
        Tri(st, tl, tr, br);
        Tri(st, tl, br, bl);
    }
};

RasterVertex V(float x, float y, float z = 0.5f, uint32_t colour = 0xFFFFFFFF, float u = 0, float v = 0,
               float rhw = 1.0f) {
    return {x, y, z, rhw, colour, 0, u, v};
}

uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }
int Red565(uint16_t p) { return p >> 11; }
int Green565(uint16_t p) { return (p >> 5) & 63; }
int Blue565(uint16_t p) { return p & 31; }

RasterState Plain() {
    RasterState st;
    st.ZEnable = false;
    return st;
}

struct Texture16 {
    std::vector<uint16_t> texels;
    RasterSurface surf;
    Texture16(int w, int h, RasterFormat fmt, std::vector<uint16_t> t) : texels(std::move(t)) {
        surf = {texels.data(), w * 2, w, h, fmt};
    }
};

// Every case runs with the portable span loops and with the vector loops on
// every instruction set the processor has (0 stands for the portable loops).
class Raster : public testing::TestWithParam<int64_t> {
protected:
    void SetUp() override {
        RasterSetVectorSpans(GetParam() != 0);
        if (GetParam() != 0) {
            ASSERT_TRUE(raster_internal::PinVectorTarget(GetParam()));
            ASSERT_EQ(raster_internal::VectorTarget(), GetParam());
        }
    }
    void TearDown() override {
        RasterSetVectorSpans(true);
        raster_internal::PinVectorTarget(0);
    }
};

std::vector<int64_t> SpanLoops() {
    std::vector<int64_t> all = {0};
    for (int64_t t : raster_internal::VectorTargets()) all.push_back(t);
    return all;
}

std::string SpanLoopsName(int64_t target) { return target ? hwy::TargetName(target) : "Portable"; }

}  // namespace

INSTANTIATE_TEST_SUITE_P(Spans, Raster, testing::ValuesIn(SpanLoops()),
                         [](const testing::TestParamInfo<int64_t>& i) { return SpanLoopsName(i.param); });

TEST_P(Raster, LitTexturedTrianglePerspectiveCorrect) {
    // A 2x1 texture, red then blue, across a quad whose right side is four
    // times as far away: the texel boundary (u = 0.5) lands 80% of the way
    // across, not half way, when the mapping divides by Rhw. Run with and
    // without wrapping and depth, which take different span loops.
    Texture16 tex(2, 1, RASTER_FMT_RGB565, {Rgb565(255, 0, 0), Rgb565(0, 0, 255)});
    for (bool opaqueFast : {false, true}) {
        SCOPED_TRACE(opaqueFast);
        Canvas cv(100, 20);
        RasterState st;
        st.ZEnable = opaqueFast;
        st.ZFunc = RASTER_CMP_LESS;
        st.WrapU = st.WrapV = opaqueFast;
        st.Texture = &tex.surf;
        const uint32_t grey = 0xFF808080;  // lit at half intensity on the left...
        const uint32_t white = 0xFFFFFFFF;
        cv.Quad(st, V(0, 0, 0.5f, grey, 0, 0, 1.0f), V(100, 0, 0.5f, white, 1, 0, 0.25f),
                V(100, 20, 0.5f, white, 1, 1, 0.25f), V(0, 20, 0.5f, grey, 0, 1, 1.0f));
        EXPECT_EQ(Blue565(cv.At(70, 10)), 0);
        EXPECT_GT(Red565(cv.At(70, 10)), 20);
        EXPECT_EQ(Red565(cv.At(90, 10)), 0);
        EXPECT_GT(Blue565(cv.At(90, 10)), 28);
        // ...modulated: red at the left edge is about half of full red.
        EXPECT_NEAR(Red565(cv.At(0, 10)), 16, 1);
        EXPECT_EQ(Green565(cv.At(0, 10)), 0);
        if (opaqueFast) {
            EXPECT_EQ(cv.Z(50, 10), 32767);
        }

        // Without perspective the boundary sits half way.
        st.Perspective = false;
        st.ZEnable = false;
        cv.Quad(st, V(0, 0, 0.5f, white, 0, 0, 1.0f), V(100, 0, 0.5f, white, 1, 0, 0.25f),
                V(100, 20, 0.5f, white, 1, 1, 0.25f), V(0, 20, 0.5f, white, 0, 1, 1.0f));
        EXPECT_EQ(cv.At(45, 10), Rgb565(255, 0, 0));
        EXPECT_EQ(cv.At(55, 10), Rgb565(0, 0, 255));
    }
}

TEST_P(Raster, ShadingFlatTakesFirstVertexGouraudInterpolates) {
    Canvas cv(64, 8);
    RasterState st = Plain();
    const auto a = V(0, 0, 0.5f, 0xFF000000), b = V(64, 0, 0.5f, 0xFFFF0000), c = V(64, 8, 0.5f, 0xFFFF0000);
    const auto d = V(0, 8, 0.5f, 0xFF000000);
    cv.Quad(st, a, b, c, d);
    EXPECT_LE(Red565(cv.At(1, 4)), 1);
    EXPECT_NEAR(Red565(cv.At(32, 4)), 16, 1);
    EXPECT_GE(Red565(cv.At(63, 4)), 30);
    st.Shade = RASTER_SHADE_FLAT;
    cv.Quad(st, b, c, d, a);  // both triangles start at a red vertex
    EXPECT_EQ(cv.At(1, 4), Rgb565(255, 0, 0));
    EXPECT_EQ(cv.At(63, 4), Rgb565(255, 0, 0));
}

TEST_P(Raster, DepthOrderAndCompareFunctions) {
    const uint16_t nearC = Rgb565(255, 0, 0), farC = Rgb565(0, 255, 0);
    struct Case {
        bool zEnable, zWrite;
        RasterCompare func;
        bool nearFirst;
        uint16_t expect;
    } cases[] = {
        {true, true, RASTER_CMP_LESS, true, nearC},
        {true, true, RASTER_CMP_LESS, false, nearC},
        {true, true, RASTER_CMP_LESSEQUAL, false, nearC},
        {true, true, RASTER_CMP_GREATER, false, kBack},  // nothing lies beyond the cleared far plane
        {true, true, RASTER_CMP_NEVER, true, kBack},
        {true, true, RASTER_CMP_ALWAYS, true, farC},
        {true, false, RASTER_CMP_LESS, true, farC},  // no depth write: nothing blocks the far one
        {false, true, RASTER_CMP_LESS, true, farC},  // depth off: painter's order
    };
    for (const Case& k : cases) {
        Canvas cv(32, 32);
        RasterClearZ(cv.z, 0, 0, 32, 32, 1.0f);
        RasterState st;
        st.ZEnable = k.zEnable;
        st.ZWrite = k.zWrite;
        st.ZFunc = k.func;
        auto draw = [&](float z, uint32_t c, float off) {
            cv.Tri(st, V(0 + off, 0, z, c), V(32, 0 + off, z, c), V(0, 32, z, c));
        };
        auto drawNear = [&] { draw(0.2f, 0xFFFF0000, 0.0f); };
        auto drawFar = [&] { draw(0.8f, 0xFF00FF00, 1.0f); };
        if (k.nearFirst) {
            drawNear();
            drawFar();
        } else {
            drawFar();
            drawNear();
        }
        SCOPED_TRACE(testing::Message() << "func " << k.func << " nearFirst " << k.nearFirst);
        EXPECT_EQ(cv.At(8, 8), k.expect);
    }
    // The depth written is Sz scaled to 16 bits.
    Canvas cv(16, 16);
    RasterState st;
    cv.Tri(st, V(0, 0, 0.25f), V(16, 0, 0.25f), V(0, 16, 0.25f));
    EXPECT_NEAR(cv.Z(2, 2), 16384, 2);
}

TEST_P(Raster, ColourKeyedTexelLeavesBackground) {
    // Left texel is the key colour (magenta), right texel is white.
    const uint16_t key = Rgb565(255, 0, 255);
    Texture16 tex(2, 1, RASTER_FMT_RGB565, {key, 0xFFFF});
    tex.surf.ColourKey = true;
    tex.surf.ColourKeyLow = tex.surf.ColourKeyHigh = key;
    for (bool bilinear : {false, true}) {
        Canvas cv(40, 10);
        RasterClearZ(cv.z, 0, 0, 40, 10, 1.0f);
        RasterState st;
        st.Texture = &tex.surf;
        st.ColourKey = true;
        st.Bilinear = bilinear;
        cv.Quad(st, V(0, 0, 0.5f, ~0u, 0, 0), V(40, 0, 0.5f, ~0u, 1, 0), V(40, 10, 0.5f, ~0u, 1, 1),
                V(0, 10, 0.5f, ~0u, 0, 1));
        EXPECT_EQ(cv.At(5, 5), kBack);
        EXPECT_EQ(cv.Z(5, 5), 0xFFFF) << "a keyed texel writes no depth";
        EXPECT_EQ(cv.At(35, 5), 0xFFFF);
        // With keying off in the render state the key colour is drawn.
        st.ColourKey = false;
        st.ZEnable = false;
        cv.Quad(st, V(0, 0, 0.5f, ~0u, 0, 0), V(40, 0, 0.5f, ~0u, 1, 0), V(40, 10, 0.5f, ~0u, 1, 1),
                V(0, 10, 0.5f, ~0u, 0, 1));
        EXPECT_EQ(cv.At(5, 5), key);
    }
    // A range whose top lies past every 16-bit value keys everything from
    // its bottom up; one that starts past them keys nothing.
    for (uint32_t low : {uint32_t{key}, 0x80000000u}) {
        tex.surf.ColourKeyLow = low;
        tex.surf.ColourKeyHigh = 0xFFFFFFFFu;
        Canvas cv(40, 10);
        RasterState st = Plain();
        st.Texture = &tex.surf;
        st.ColourKey = true;
        cv.Quad(st, V(0, 0, 0.5f, ~0u, 0, 0), V(40, 0, 0.5f, ~0u, 1, 0), V(40, 10, 0.5f, ~0u, 1, 1),
                V(0, 10, 0.5f, ~0u, 0, 1));
        const bool keysAll = low == key;
        EXPECT_EQ(cv.At(5, 5), keysAll ? kBack : key) << low;
        EXPECT_EQ(cv.At(35, 5), keysAll ? kBack : 0xFFFF) << low;
    }
}

TEST_P(Raster, AlphaBlendStippleAndAlphaTest) {
    // White at alpha 0x80 over a black target.
    auto run = [](RasterState st, uint32_t colour, int x, int y) {
        Canvas cv(16, 16);
        std::fill(cv.px.begin(), cv.px.end(), 0);
        cv.Quad(st, V(0, 0, 0.5f, colour), V(16, 0, 0.5f, colour), V(16, 16, 0.5f, colour), V(0, 16, 0.5f, colour));
        return cv.At(x, y);
    };
    RasterState st = Plain();
    st.AlphaBlend = true;
    st.SrcBlend = RASTER_BLEND_SRCALPHA;
    st.DstBlend = RASTER_BLEND_INVSRCALPHA;
    EXPECT_NEAR(Green565(run(st, 0x80FFFFFF, 4, 4)), 32, 1);
    st.DstBlend = RASTER_BLEND_ZERO;
    st.SrcBlend = RASTER_BLEND_BOTHSRCALPHA;  // overrides the destination factor
    EXPECT_NEAR(Green565(run(st, 0x80FFFFFF, 4, 4)), 32, 1);
    st.SrcBlend = RASTER_BLEND_ONE;
    st.DstBlend = RASTER_BLEND_ZERO;
    EXPECT_EQ(run(st, 0x00FFFFFF, 4, 4), 0xFFFF);

    // Texture alpha (4-4-4-4) drives the blend under MODULATE.
    Texture16 tex(1, 1, RASTER_FMT_ARGB4444, {0x8FFF});
    st.Texture = &tex.surf;
    st.SrcBlend = RASTER_BLEND_SRCALPHA;
    st.DstBlend = RASTER_BLEND_INVSRCALPHA;
    EXPECT_NEAR(Green565(run(st, 0xFFFFFFFF, 4, 4)), 34, 2);
    st.Texture = nullptr;

    // Stippled alpha: about half of a 4x4 block at alpha one half.
    st = Plain();
    st.StippledAlpha = true;
    int drawn = 0;
    {
        Canvas cv(16, 16);
        std::fill(cv.px.begin(), cv.px.end(), 0);
        cv.Quad(st, V(0, 0, 0.5f, 0x80FFFFFF), V(16, 0, 0.5f, 0x80FFFFFF), V(16, 16, 0.5f, 0x80FFFFFF),
                V(0, 16, 0.5f, 0x80FFFFFF));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) drawn += cv.At(x, y) == 0xFFFF;
    }
    EXPECT_EQ(drawn, 8);

    struct Case {
        RasterCompare func;
        uint32_t ref;
        bool drawn;
    } cases[] = {
        {RASTER_CMP_GREATER, 6, true},     {RASTER_CMP_GREATER, 100, false},     {RASTER_CMP_GREATER, 99, true},
        {RASTER_CMP_LESS, 101, true},      {RASTER_CMP_LESS, 100, false},        {RASTER_CMP_EQUAL, 100, true},
        {RASTER_CMP_NOTEQUAL, 100, false}, {RASTER_CMP_GREATEREQUAL, 100, true}, {RASTER_CMP_LESSEQUAL, 99, false},
        {RASTER_CMP_NEVER, 0, false},      {RASTER_CMP_ALWAYS, 0, true},
    };
    for (const Case& k : cases) {
        st = Plain();
        st.AlphaTest = true;
        st.AlphaFunc = k.func;
        st.AlphaRef = k.ref;
        EXPECT_EQ(run(st, 0x64FFFFFF, 8, 8) == 0xFFFF, k.drawn) << "func " << k.func << " ref " << k.ref;
    }

    // Where the alpha comes from decides whether the test can turn pixels
    // away: texel alpha under MODULATE, vertex alpha across the triangle,
    // none under DECAL with an opaque texture.
    Texture16 halfClear(2, 1, RASTER_FMT_ARGB4444, {0x0FFF, 0xFFFF});
    Texture16 opaque(2, 1, RASTER_FMT_RGB565, {0xFFFF, 0xFFFF});
    struct Source {
        const RasterSurface* texture;
        RasterBlendOp blend;
        uint32_t left, right;  // vertex colours
        bool leftDrawn, rightDrawn;
    } sources[] = {
        {&halfClear.surf, RASTER_TBLEND_MODULATE, 0xFFFFFFFF, 0xFFFFFFFF, false, true},
        {nullptr, RASTER_TBLEND_MODULATE, 0x00FFFFFF, 0xFFFFFFFF, false, true},
        {&opaque.surf, RASTER_TBLEND_DECAL, 0x00FFFFFF, 0x00FFFFFF, true, true},
        {&opaque.surf, RASTER_TBLEND_MODULATE, 0x00FFFFFF, 0x00FFFFFF, false, false},
    };
    for (const Source& k : sources) {
        st = Plain();
        st.AlphaTest = true;
        st.AlphaFunc = RASTER_CMP_GREATER;
        st.AlphaRef = 100;
        st.Texture = k.texture;
        st.TextureBlend = k.blend;
        Canvas cv(16, 16);
        std::fill(cv.px.begin(), cv.px.end(), 0);
        cv.Quad(st, V(0, 0, 0.5f, k.left, 0, 0), V(16, 0, 0.5f, k.right, 1, 0), V(16, 16, 0.5f, k.right, 1, 1),
                V(0, 16, 0.5f, k.left, 0, 1));
        SCOPED_TRACE(testing::Message() << "texture " << (k.texture != nullptr) << " blend " << k.blend);
        EXPECT_EQ(cv.At(1, 8) == 0xFFFF, k.leftDrawn);
        EXPECT_EQ(cv.At(14, 8) == 0xFFFF, k.rightDrawn);
    }
}

TEST_P(Raster, SharedEdgesDrawEveryPixelExactlyOnce) {
    // A jittered grid of triangles with sub-pixel vertices, drawn additively
    // one red step at a time: every covered pixel must read exactly one step.
    GameSrand(7);
    constexpr int N = 6, W = 96, H = 96;
    float gx[N + 1][N + 1], gy[N + 1][N + 1];
    for (int j = 0; j <= N; ++j)
        for (int i = 0; i <= N; ++i) {
            const bool inner = i > 0 && i < N && j > 0 && j < N;
            gx[j][i] = 8 + i * 13.0f + (inner ? (GameRand() % 1000) / 200.0f - 2.5f : 0.0f);
            gy[j][i] = 8 + j * 13.0f + (inner ? (GameRand() % 1000) / 200.0f - 2.5f : 0.0f);
        }
    gx[3][3] = 47.0f;  // vertices exactly on pixel centres and halves too
    gy[3][3] = 47.0f;
    gx[2][4] = 60.5f;
    Canvas cv(W, H);
    std::fill(cv.px.begin(), cv.px.end(), 0);
    RasterState st = Plain();
    st.AlphaBlend = true;
    st.SrcBlend = RASTER_BLEND_ONE;
    st.DstBlend = RASTER_BLEND_ONE;
    const uint32_t step = 0xFF080000;  // one unit of 5-bit red
    auto P = [&](int i, int j) { return V(gx[j][i], gy[j][i], 0.5f, step); };
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            // Alternate diagonals and windings.
            if ((i + j) & 1) {
                cv.Tri(st, P(i, j), P(i + 1, j), P(i + 1, j + 1));
                cv.Tri(st, P(i, j), P(i, j + 1), P(i + 1, j + 1));
            } else {
                cv.Tri(st, P(i, j), P(i + 1, j), P(i, j + 1));
                cv.Tri(st, P(i + 1, j + 1), P(i, j + 1), P(i + 1, j));
            }
        }
    int covered = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int n = Red565(cv.At(x, y));
            ASSERT_LE(n, 1) << "pixel " << x << "," << y << " drawn " << n << " times";
            const bool inside = x >= 8 && x < 8 + N * 13 && y >= 8 && y < 8 + N * 13;
            ASSERT_EQ(n, inside ? 1 : 0) << "pixel " << x << "," << y;
            covered += n;
        }
    EXPECT_EQ(covered, (N * 13) * (N * 13));
}

TEST_P(Raster, CullModesAndClipRectangle) {
    const auto a = V(2, 2), b = V(30, 2), c = V(2, 30);  // clockwise on the screen (y down)
    struct Case {
        RasterCull cull;
        bool cwDrawn, ccwDrawn;
    } cases[] = {{RASTER_CULL_NONE, true, true}, {RASTER_CULL_CW, false, true}, {RASTER_CULL_CCW, true, false}};
    for (const Case& k : cases) {
        RasterState st = Plain();
        st.Cull = k.cull;
        Canvas cw(32, 32), ccw(32, 32);
        cw.Tri(st, a, b, c);
        ccw.Tri(st, a, c, b);
        EXPECT_EQ(cw.At(5, 5) != kBack, k.cwDrawn) << k.cull;
        EXPECT_EQ(ccw.At(5, 5) != kBack, k.ccwDrawn) << k.cull;
    }
    Canvas cv(32, 32);
    cv.target.X0 = 4;
    cv.target.Y0 = 6;
    cv.target.X1 = 20;
    cv.target.Y1 = 22;
    cv.Quad(Plain(), V(-5, -5), V(40, -5), V(40, 40), V(-5, 40));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool in = x >= 4 && x < 20 && y >= 6 && y < 22;
            ASSERT_EQ(cv.At(x, y) != kBack, in) << x << "," << y;
        }
}

TEST_P(Raster, TextureFormatsAddressingAndFiltering) {
    // Each texture is 2x1: texel 0 then texel 1; DECAL shows the texel as is.
    const uint32_t pal[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    std::vector<uint8_t> pal8 = {2, 1};
    std::vector<uint8_t> pal4 = {0x12};  // even x in the low nibble: texel 0 = 2, texel 1 = 1
    Texture16 t565(2, 1, RASTER_FMT_RGB565, {Rgb565(255, 0, 0), Rgb565(0, 255, 0)});
    Texture16 t555(2, 1, RASTER_FMT_RGB555, {0x7C00, 0x03E0});
    Texture16 t1555(2, 1, RASTER_FMT_ARGB1555, {0xFC00, 0x83E0});
    Texture16 t4444(2, 1, RASTER_FMT_ARGB4444, {0xFF00, 0xF0F0});
    RasterSurface s8 = {pal8.data(), 2, 2, 1, RASTER_FMT_PAL8, pal, 3};
    RasterSurface s4 = {pal4.data(), 1, 2, 1, RASTER_FMT_PAL4, pal, 3};
    const uint16_t red = Rgb565(255, 0, 0), green = Rgb565(0, 255, 0);
    const RasterSurface* surfaces[] = {&t565.surf, &t555.surf, &t1555.surf, &t4444.surf, &s8, &s4};
    for (const RasterSurface* s : surfaces) {
        Canvas cv(40, 4);
        RasterState st = Plain();
        st.Texture = s;
        st.TextureBlend = RASTER_TBLEND_DECAL;
        st.WrapU = true;
        // u runs 0..2 across: with wrap the texture repeats...
        cv.Quad(st, V(0, 0, 0.5f, 0, 0, 0), V(40, 0, 0.5f, 0, 2, 0), V(40, 4, 0.5f, 0, 2, 1), V(0, 4, 0.5f, 0, 0, 1));
        SCOPED_TRACE(testing::Message() << "format " << s->Format);
        EXPECT_EQ(cv.At(4, 2), red);
        EXPECT_EQ(cv.At(14, 2), green);
        EXPECT_EQ(cv.At(24, 2), red);
        EXPECT_EQ(cv.At(34, 2), green);
        // ...and clamped it keeps the edge texel.
        st.WrapU = false;
        st.TextureBlend = RASTER_TBLEND_COPY;
        cv.Quad(st, V(0, 0, 0.5f, 0, 0, 0), V(40, 0, 0.5f, 0, 2, 0), V(40, 4, 0.5f, 0, 2, 1), V(0, 4, 0.5f, 0, 0, 1));
        EXPECT_EQ(cv.At(4, 2), red);
        EXPECT_EQ(cv.At(24, 2), green);
        EXPECT_EQ(cv.At(34, 2), green);
        // The opaque loop: MODULATE by white, depth-tested, wrapping and
        // clamping.
        for (bool wrap : {true, false}) {
            st.WrapU = st.WrapV = wrap;
            st.TextureBlend = RASTER_TBLEND_MODULATE;
            st.ZEnable = true;
            cv.Quad(st, V(0, 0, 0.5f, ~0u, 0, 0), V(40, 0, 0.5f, ~0u, 2, 0), V(40, 4, 0.5f, ~0u, 2, 1),
                    V(0, 4, 0.5f, ~0u, 0, 1));
            EXPECT_EQ(cv.At(4, 2), red);
            EXPECT_EQ(cv.At(14, 2), green);
            EXPECT_EQ(cv.At(24, 2), wrap ? red : green);
            EXPECT_EQ(cv.At(34, 2), green);
        }
    }
    // Bilinear filtering between black and white gives grey half way; the
    // nearest texel gives black or white.
    Texture16 bw565(2, 1, RASTER_FMT_RGB565, {0x0000, 0xFFFF});
    Texture16 bw1555(2, 1, RASTER_FMT_ARGB1555, {0x8000, 0xFFFF});
    Texture16 bw4444(2, 1, RASTER_FMT_ARGB4444, {0xF000, 0xFFFF});
    for (const Texture16* bw : {&bw565, &bw1555, &bw4444}) {
        for (bool bilinear : {false, true}) {
            for (bool opaqueLoop : {false, true}) {
                Canvas cv(40, 4);
                RasterState st = Plain();
                st.Texture = &bw->surf;
                st.Bilinear = bilinear;
                st.WrapU = st.WrapV = opaqueLoop;
                cv.Quad(st, V(0, 0, 0.5f, ~0u, 0, 0), V(40, 0, 0.5f, ~0u, 1, 0), V(40, 4, 0.5f, ~0u, 1, 1),
                        V(0, 4, 0.5f, ~0u, 0, 1));
                SCOPED_TRACE(testing::Message() << bw->surf.Format << " " << bilinear << " " << opaqueLoop);
                const int g = Green565(cv.At(20, 2));
                if (bilinear) {
                    EXPECT_NEAR(g, 32, 3);
                    EXPECT_LT(Green565(cv.At(12, 2)), g);  // darker towards the black texel
                } else {
                    EXPECT_TRUE(g == 0 || g == 63) << g;
                }
            }
        }
    }
    // Texture blend modes with a half-alpha 4-4-4-4 red texel and a green vertex.
    Texture16 half(1, 1, RASTER_FMT_ARGB4444, {0x8F00});
    struct Blend {
        RasterBlendOp op;
        int r, g;  // expected 565 red (0..31) and green (0..63)
    } blends[] = {
        {RASTER_TBLEND_MODULATE, 0, 0}, {RASTER_TBLEND_MODULATEALPHA, 0, 0}, {RASTER_TBLEND_DECAL, 31, 0},
        {RASTER_TBLEND_COPY, 31, 0},    {RASTER_TBLEND_DECALALPHA, 16, 29},
    };
    for (const Blend& k : blends) {
        Canvas cv(8, 8);
        RasterState st = Plain();
        st.Texture = &half.surf;
        st.TextureBlend = k.op;
        cv.Quad(st, V(0, 0, 0.5f, 0xFF00FF00), V(8, 0, 0.5f, 0xFF00FF00), V(8, 8, 0.5f, 0xFF00FF00),
                V(0, 8, 0.5f, 0xFF00FF00));
        EXPECT_NEAR(Red565(cv.At(4, 4)), k.r, 1) << k.op;
        EXPECT_NEAR(Green565(cv.At(4, 4)), k.g, 1) << k.op;
    }
}

TEST_P(Raster, Target555) {
    Canvas cv(8, 8, RASTER_FMT_RGB555);
    cv.Quad(Plain(), V(0, 0, 0.5f, 0xFF00FF00), V(8, 0, 0.5f, 0xFF00FF00), V(8, 8, 0.5f, 0xFF00FF00),
            V(0, 8, 0.5f, 0xFF00FF00));
    EXPECT_EQ(cv.At(3, 3), 0x03E0);
}

TEST_P(Raster, BadInputStaysInsideTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RasterSurface zeroTex = {nullptr, 0, 0, 0, RASTER_FMT_RGB565};
    uint16_t oneTexel = 0xFFFF;
    RasterSurface badPitch = {&oneTexel, 0, 4, 4, RASTER_FMT_RGB565};
    RasterSurface noPalette = {&oneTexel, 2, 2, 1, RASTER_FMT_PAL8};
    RasterSurface single = {&oneTexel, 2, 1, 1, RASTER_FMT_RGB565};
    struct Case {
        const char* what;
        RasterVertex a, b, c;
        const RasterSurface* tex;
        bool fillsClip;  // the visible part covers the whole clip rectangle
    } cases[] = {
        {"degenerate line", V(1, 1), V(20, 20), V(10, 10), nullptr, false},
        {"degenerate point", V(5, 5), V(5, 5), V(5, 5), nullptr, false},
        {"NaN x", V(nan, 1), V(20, 1), V(1, 20), nullptr, false},
        {"infinite y", V(1, 1), V(20, inf), V(1, 20), nullptr, false},
        {"NaN depth", V(1, 1, nan), V(20, 1), V(1, 20), nullptr, false},
        {"NaN texture coordinate", V(1, 1, 0.5f, ~0u, nan), V(20, 1), V(1, 20), &noPalette, false},
        {"behind the eye", V(1, 1, 0.5f, ~0u, 0, 0, -1.0f), V(30, 1), V(1, 30), &noPalette, false},
        {"Rhw zero", V(1, 1, 0.5f, ~0u, 0, 0, 0.0f), V(30, 1), V(1, 30), &noPalette, false},
        {"far outside", V(-1e30f, -1e30f), V(1e30f, -1e30f), V(0, 1e30f), nullptr, true},
        {"huge", V(-40000, -40000), V(90000, -30), V(-30, 90000), nullptr, true},
        {"sliver far away", V(-1e7f, 5), V(1e7f, 5.01f), V(-1e7f, 5.02f), nullptr, false},
        {"depth out of range", V(-10, -10, -5.0f), V(200, -10, 7.0f), V(-10, 200, 3.0f), nullptr, true},
        {"zero-size texture", V(-10, -10), V(200, -10), V(-10, 200), &zeroTex, true},
        {"bad texture pitch", V(-10, -10), V(200, -10), V(-10, 200), &badPitch, true},
        {"palette missing", V(-10, -10, 0.5f, ~0u, -1e9f, 1e9f), V(200, -10, 0.5f, ~0u, 1e9f, 0),
         V(-10, 200, 0.5f, ~0u, 0, -1e9f), &noPalette, true},
        {"one texel", V(-10, -10, 0.5f, ~0u, -3e5f, 7), V(200, -10, 0.5f, ~0u, 5e5f, 0), V(-10, 200, 0.5f, ~0u, 0, -9),
         &single, true},
        {"one pixel wide", V(12.2f, -20), V(13.2f, -20), V(12.2f, 90), &single, false},
        {"tiny Rhw", V(-10, -10, 0.5f, ~0u, 0, 0, 1e-38f), V(200, -10, 0.5f, ~0u, 1, 0, 1.0f),
         V(-10, 200, 0.5f, ~0u, 0, 1, 1e-30f), &noPalette, true},
    };
    for (const Case& k : cases) {
        for (bool bilinear : {false, true}) {
            for (bool wrap : {false, true}) {
                // A target larger than its clip rectangle, whose z-buffer is
                // smaller than the colour surface.
                Canvas cv(40, 40);
                cv.z.Width = 30;
                cv.z.Height = 36;
                cv.target.X0 = -10;
                cv.target.Y0 = 3;
                cv.target.X1 = 1000;
                cv.target.Y1 = 32;
                RasterClearZ(cv.z, -5, -5, 999, 999, 1.0f);
                RasterState st;
                st.ZFunc = wrap ? RASTER_CMP_LESSEQUAL : RASTER_CMP_ALWAYS;  // the opaque loop, or the general one
                st.Texture = k.tex;
                st.Bilinear = bilinear;
                st.WrapU = st.WrapV = wrap;
                const uint16_t zFirstRow = cv.Z(0, 0);
                cv.Tri(st, k.a, k.b, k.c);
                SCOPED_TRACE(k.what);
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) {
                        const bool in = x < 30 && y >= 3 && y < 32;
                        if (!in) {
                            ASSERT_EQ(cv.At(x, y), kBack) << x << "," << y;
                        } else if (k.fillsClip) {
                            ASSERT_NE(cv.At(x, y), kBack) << x << "," << y;
                        }
                    }
                EXPECT_EQ(cv.Z(0, 0), zFirstRow);
                for (int y = 0; y < 40; ++y) ASSERT_EQ(cv.zb[static_cast<size_t>(y) * 40 + 35], 0xFFFF) << y;
            }
        }
    }
    // Broken targets draw nothing.
    Canvas cv(8, 8);
    RasterSurface noBits = cv.colour;
    noBits.Bits = nullptr;
    RasterTarget t = cv.target;
    t.Colour = &noBits;
    RasterGetSink()->Triangle(t, Plain(), V(0, 0), V(8, 0), V(0, 8));
    t.Colour = nullptr;
    RasterGetSink()->Triangle(t, Plain(), V(0, 0), V(8, 0), V(0, 8));
    RasterSurface zFmt = cv.colour;  // a colour surface is no z-buffer
    t = cv.target;
    t.Z = &zFmt;
    RasterGetSink()->Triangle(t, RasterState{}, V(0, 0, 0.5f, 0xFF00FF00), V(8, 0, 0.5f, 0xFF00FF00),
                              V(0, 8, 0.5f, 0xFF00FF00));
    EXPECT_EQ(cv.At(1, 1), Rgb565(0, 255, 0));
}

TEST_P(Raster, ClearZClipsToTheSurface) {
    std::vector<uint16_t> z(10 * 10, 7);
    RasterSurface s = {z.data(), 20, 8, 10, RASTER_FMT_Z16};  // two spare words per row
    RasterClearZ(s, -100, 2, 100, 4, 0.5f);
    EXPECT_EQ(z[2 * 10 + 0], 32768);
    EXPECT_EQ(z[2 * 10 + 7], 32768);
    EXPECT_EQ(z[2 * 10 + 8], 7);
    EXPECT_EQ(z[4 * 10 + 0], 7);
    RasterClearZ(s, 0, 0, 10, 10, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(z[0], 0xFFFF);
}

TEST_P(Raster, SinkCanBeReplaced) {
    struct Count : RasterSink {
        int n = 0;
        void Triangle(const RasterTarget&, const RasterState&, const RasterVertex&, const RasterVertex&,
                      const RasterVertex&) override {
            ++n;
        }
    } count;
    RasterSetSink(&count);
    Canvas cv(8, 8);
    cv.Tri(Plain(), V(0, 0), V(8, 0), V(0, 8));
    RasterSetSink(nullptr);
    EXPECT_EQ(count.n, 1);
    EXPECT_EQ(cv.At(1, 1), kBack);
    cv.Tri(Plain(), V(0, 0), V(8, 0), V(0, 8));
    EXPECT_EQ(cv.At(1, 1), 0xFFFF);
}

TEST(RasterSpans, VectorLoopsAgreeWithPortableLoops) {
    // Random triangles in every state the vector loops take (opaque, and
    // keyed, alpha-tested, stippled or blended in turn), drawn by the
    // portable loops and by the vector loops on every instruction set the
    // processor has. The vector loops divide by Rhw at every pixel and step
    // in floating point, so a pixel may pick the neighbouring texel or land one
    // step of depth or colour apart; anything more than a sprinkling of such
    // pixels is a fault. The surfaces are allocated to their exact sizes,
    // with row widths that are no multiple of eight and a z-buffer narrower
    // than the colour surface, so a read past a row's end shows under the
    // address sanitizer.
    constexpr int W = 203, H = 67, ZW = 197, ZH = 70;
    std::vector<uint16_t> t565(8 * 4), t555(17 * 16), t1555(1 * 8), t4444(4 * 4);
    std::vector<uint8_t> p8(8 * 8), p4(2 * 2);
    std::vector<uint32_t> pal(256);
    GameSrand(11);
    auto fill16 = [](std::vector<uint16_t>& v) {
        for (auto& t : v) t = static_cast<uint16_t>(GameRand() * 2 + (GameRand() & 1));
    };
    fill16(t565), fill16(t555), fill16(t1555), fill16(t4444);
    for (auto& t : p8) t = static_cast<uint8_t>(GameRand());
    for (auto& t : p4) t = static_cast<uint8_t>(GameRand());
    for (auto& c : pal) c = static_cast<uint32_t>(GameRand()) << 9 ^ static_cast<uint32_t>(GameRand());
    RasterSurface textures[] = {
        {t565.data(), 16, 8, 4, RASTER_FMT_RGB565},
        {t555.data(), 34, 16, 16, RASTER_FMT_RGB555},
        {t1555.data(), 2, 1, 8, RASTER_FMT_ARGB1555},
        {t4444.data(), 8, 4, 4, RASTER_FMT_ARGB4444},
        {p8.data(), 8, 8, 8, RASTER_FMT_PAL8, pal.data(), 256},
        {p4.data(), 1, 2, 2, RASTER_FMT_PAL4, pal.data(), 16},
    };
    // Keys that take about a quarter of the texels when keying is on.
    for (RasterSurface& t : textures) {
        t.ColourKey = true;
        t.ColourKeyLow = t.Format == RASTER_FMT_PAL4 ? 0 : 0x10;
        t.ColourKeyHigh = t.Format == RASTER_FMT_PAL8 ? 0x50 : t.Format == RASTER_FMT_PAL4 ? 3 : 0x3FFF;
    }
    auto frand = [](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(GameRand() % 10001) / 10000.0f; };
    int combo = 0;
    for (int tex = -1; tex < 6; ++tex)
        for (bool bilinear : {false, true})
            for (bool wrap : {false, true})
                for (int zmode = 0; zmode < 3; ++zmode, ++combo) {
                    RasterState st;
                    st.Texture = tex < 0 ? nullptr : &textures[tex];
                    st.Bilinear = bilinear;
                    st.WrapU = wrap;
                    st.WrapV = wrap != (combo % 3 == 0);
                    st.ZEnable = zmode != 0;
                    st.ZFunc = zmode == 1 ? RASTER_CMP_LESS : RASTER_CMP_LESSEQUAL;
                    st.Shade = combo % 5 == 0 ? RASTER_SHADE_FLAT : RASTER_SHADE_GOURAUD;
                    st.Perspective = combo % 4 != 0;
                    const RasterFormat fmt = combo % 2 ? RASTER_FMT_RGB555 : RASTER_FMT_RGB565;
                    const int extra = combo % 6;  // 0 opaque, then the other states
                    st.ColourKey = extra == 1;
                    st.AlphaTest = extra == 2 || extra == 4;
                    st.AlphaFunc = extra == 2 ? RASTER_CMP_LESS : RASTER_CMP_GREATER;
                    st.AlphaRef = extra == 2 ? 160 : 6;
                    st.StippledAlpha = extra == 3;
                    st.AlphaBlend = extra >= 4;
                    st.SrcBlend = extra == 4 ? RASTER_BLEND_SRCALPHA : RASTER_BLEND_ONE;
                    st.DstBlend = extra == 4 ? RASTER_BLEND_INVSRCALPHA : RASTER_BLEND_ONE;
                    st.ZWrite = extra != 5;
                    std::vector<RasterVertex> tris;
                    for (int i = 0; i < 3 * 24; ++i) {
                        const auto colour = static_cast<uint32_t>(GameRand()) << 17 ^ static_cast<uint32_t>(GameRand());
                        tris.push_back({frand(-20, W + 20), frand(-10, H + 10), frand(0, 1), frand(0.85f, 1), colour, 0,
                                        frand(-2, 2), frand(-2, 2)});
                    }
                    // Pass 0 the portable loops, then each instruction set.
                    const std::vector<int64_t> loops = SpanLoops();
                    std::vector<std::vector<uint16_t>> px(loops.size()), zb(loops.size());
                    for (size_t pass = 0; pass < loops.size(); ++pass) {
                        px[pass].assign(W * H, kBack);
                        zb[pass].assign(ZW * ZH, 0xFFFF);
                        RasterSurface colour = {px[pass].data(), W * 2, W, H, fmt};
                        RasterSurface z = {zb[pass].data(), ZW * 2, ZW, ZH, RASTER_FMT_Z16};
                        const RasterTarget target = {&colour, &z, -3, 1, 250, H - 1};
                        RasterSetVectorSpans(pass != 0);
                        if (pass != 0) {
                            ASSERT_TRUE(raster_internal::PinVectorTarget(loops[pass]));
                        }
                        for (size_t i = 0; i < tris.size(); i += 3)
                            RasterDrawTriangle(target, st, tris[i], tris[i + 1], tris[i + 2]);
                        RasterSetVectorSpans(true);
                        raster_internal::PinVectorTarget(0);
                    }
                    SCOPED_TRACE(testing::Message()
                                 << "texture " << tex << " bilinear " << bilinear << " wrap " << wrap << " z " << zmode
                                 << " state " << extra << " combination " << combo);
                    const int gBits = fmt == RASTER_FMT_RGB565 ? 6 : 5;
                    for (size_t pass = 1; pass < loops.size(); ++pass) {
                        SCOPED_TRACE(SpanLoopsName(loops[pass]));
                        int drawn = 0, apart = 0;
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) {
                                const uint16_t a = px[pass][y * W + x], b = px[0][y * W + x];
                                if (x >= (zmode ? ZW : W) || y == 0 || y >= H - 1) {
                                    ASSERT_EQ(a, kBack) << x << "," << y;  // outside the clip and the z-buffer
                                    continue;
                                }
                                drawn += b != kBack;
                                const int dz = std::abs(zb[pass][y * ZW + x] - zb[0][y * ZW + x]);
                                const int dr = std::abs((a >> (5 + gBits)) - (b >> (5 + gBits)));
                                const int dg =
                                    std::abs(((a >> 5) & ((1 << gBits) - 1)) - ((b >> 5) & ((1 << gBits) - 1)));
                                const int db = std::abs((a & 31) - (b & 31));
                                apart += dz > 1 || dr > 1 || dg > 1 || db > 1;
                            }
                        EXPECT_GT(drawn, W * H / 4);
                        EXPECT_LE(apart, drawn / 50);
                        // The instruction sets with a fused multiply-add work
                        // every lane alike, whatever their width.
                        const auto fused = [](int64_t t) { return t == HWY_AVX3_DL || t == HWY_AVX3 || t == HWY_AVX2; };
                        if (pass > 1 && fused(loops[1]) && fused(loops[pass])) {
                            EXPECT_EQ(px[pass], px[1]);
                            EXPECT_EQ(zb[pass], zb[1]);
                        }
                    }
                }
}
