// The software rasterizer: the 3D device of the headless backend.
//
// Triangles are set up in 28.4 fixed point and walked scanline by scanline
// with exact integer edge steppers, so two triangles that share an edge agree
// on every pixel of it (top-left rule: a pixel whose centre lies exactly on a
// left or top edge belongs to the triangle, one on a right or bottom edge does
// not). Attributes come from plane equations of the snapped vertices; along a
// span everything steps in fixed point, and texture coordinates are divided
// by Rhw only at the ends of runs of up to 16 pixels. The common cases take
// the vector loops (raster_simd.cpp) where the processor has one of their
// instruction sets: the walker hands them a triangle's runs alone and they
// work out each pixel from the planes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

#include "platform/raster.h"
#include "platform/raster_internal.h"

using namespace raster_internal;

namespace {

constexpr int kSubBits = 4;  // 28.4 vertex positions
constexpr int kSub = 1 << kSubBits;
// Positions beyond this many pixels are clipped to the target before they
// are snapped, which keeps every fixed-point product inside 64 bits.
constexpr float kGuard = 8192.0f;
constexpr int32_t kMaxSurfaceSide = 8192;
constexpr int32_t kMaxTextureSide = 4096;
constexpr int kRun = 16;  // pixels between two perspective divisions

inline bool Cmp(RasterCompare f, int32_t a, int32_t b) {
    switch (f) {
    case RASTER_CMP_NEVER: return false;
    case RASTER_CMP_LESS: return a < b;
    case RASTER_CMP_EQUAL: return a == b;
    case RASTER_CMP_LESSEQUAL: return a <= b;
    case RASTER_CMP_GREATER: return a > b;
    case RASTER_CMP_NOTEQUAL: return a != b;
    case RASTER_CMP_GREATEREQUAL: return a >= b;
    default: return true;
    }
}

inline int32_t WrapIndex(int32_t i, int32_t n, bool pow2) {
    if (pow2) return i & (n - 1);
    i %= n;
    return i < 0 ? i + n : i;
}

// 1/(n) for the run and span lengths.
inline float Recip(int32_t n) { return n > 0 ? 1.0f / static_cast<float>(n) : 0.0f; }

// The texel step of a run of m pixels of a span of n from (u0, v0), its
// first pixel's texel: it reaches the next run's first pixel, or for the
// last run its own last pixel; that pixel's texel is left in (u1, v1).
template <class TexAt>
inline void RunTexStep(TexAt& texAt, int32_t run, int32_t m, int32_t n, int64_t u0, int64_t v0, int64_t& u1,
                       int64_t& v1, int32_t& uStep, int32_t& vStep) {
    u1 = u0, v1 = v0;
    int32_t div = 1;
    if (run + m < n) {
        texAt(static_cast<float>(run + m), u1, v1);
        div = m;
    } else if (m > 1) {
        texAt(static_cast<float>(n - 1), u1, v1);
        div = m - 1;
    }
    const float r = Recip(div);
    constexpr float kMaxStep = static_cast<float>(1 << 25);
    uStep = static_cast<int32_t>(std::clamp(static_cast<float>(u1 - u0) * r, -kMaxStep, kMaxStep));
    vStep = static_cast<int32_t>(std::clamp(static_cast<float>(v1 - v0) * r, -kMaxStep, kMaxStep));
}

// Steps a fixed-point ramp. The ramps keep every pixel's value in range, but
// the step after a span's last pixel may leave it: wrapping arithmetic keeps
// that unused value defined.
inline int32_t StepAfter(int32_t v, int32_t step) {
    return static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(step));
}

// A texture coordinate in 16.16 texels; NaN and absurd values are pinned.
inline int64_t TexFixed(float u) {
    u = u > -1e9f ? u : -1e9f;  // NaN lands here too
    u = u < 1e9f ? u : 1e9f;
    return static_cast<int64_t>(u * 65536.0f);
}

// Brings a run's first coordinate into a range the 16.16 stepping holds:
// into [0, size) when the axis wraps, near the texture when it clamps.
inline int32_t TexReduce(int64_t u, int32_t size, bool wrap, bool pow2) {
    if (wrap) {
        const int64_t span = static_cast<int64_t>(size) << 16;
        if (pow2) return static_cast<int32_t>(u & (span - 1));
        int64_t r = u % span;
        return static_cast<int32_t>(r < 0 ? r + span : r);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(u, -(int64_t{1} << 29), int64_t{1} << 29));
}

inline int32_t TexIndex(int32_t i, int32_t size, bool wrap, bool pow2) {
    return wrap ? WrapIndex(i, size, pow2) : std::clamp(i, 0, size - 1);
}

// Starts and steps a fixed-point value along n pixels from its value v and
// gradient d (already scaled), keeping every pixel's value in [0, top].
inline void FixedRamp(float v, float d, int32_t n, float top, int32_t& start, int32_t& step) {
    const float s = std::clamp(v, 0.0f, top);
    start = static_cast<int32_t>(s);
    step = static_cast<int32_t>(std::clamp(d, -top, top));
    if (n > 1) {
        const int64_t end = start + static_cast<int64_t>(step) * (n - 1);
        if (end < 0 || end > static_cast<int64_t>(top)) {
            const float e = std::clamp(v + d * static_cast<float>(n - 1), 0.0f, top);
            step = static_cast<int32_t>((e - s) / static_cast<float>(n - 1));
        }
    }
}

// The common opaque case: texture MODULATE (or untextured) on a
// power-of-two texture, depth LESS or LESSEQUAL with write, or no
// depth; no key, alpha test, stipple or blend. Colour steps as three packed
// 8.12 fields (colour + 1) and the texture coordinates as two packed 16.16 fields, which
// is exact as long as no field leaves its range, and the ramps make sure of
// that.
template <int TK, bool BILIN, bool T565, int ZM>
void DrawSpanFast(const Ctx& c, int32_t y, int32_t xs, int32_t n, const float* base) {
    constexpr float kZTop = 65535.0f * 32768.0f;
    int32_t z = 0, zStep = 0;
    if constexpr (ZM != 0) FixedRamp(base[AZ] * kZTop, c.dx[AZ] * kZTop, n, kZTop, z, zStep);
    uint64_t col = 0, colStep = c.gouraud && c.colSafe ? c.colStep : 0;
    for (int i = 0; i < 3; ++i) {
        int32_t s;
        if (!c.gouraud) {
            s = c.flat[i] << 12;
        } else if (c.colSafe) {
            s = static_cast<int32_t>(std::min(std::max(base[AR + i], 0.0f), 255.0f) * 4096.0f);
        } else {
            int32_t d;
            FixedRamp(base[AR + i] * 4096.0f, c.dx[AR + i] * 4096.0f, n, 255.0f * 4096.0f, s, d);
            colStep += static_cast<uint64_t>(static_cast<int64_t>(d)) << (21 * i);
        }
        col += static_cast<uint64_t>(s + 4096) << (21 * i);
    }
    uint16_t* cp = reinterpret_cast<uint16_t*>(c.colour + static_cast<ptrdiff_t>(y) * c.colourPitch) + xs;
    uint16_t* zp = nullptr;
    if constexpr (ZM != 0) zp = reinterpret_cast<uint16_t*>(c.z + static_cast<ptrdiff_t>(y) * c.zPitch) + xs;

    const TexInfo* tex = c.tex;
    float ts = 0, tt = 0, tw = 1, tdS = 0, tdT = 0, tdW = 0, sw = 0, sh = 0;
    int64_t u0 = 0, v0 = 0;
    uint32_t maskW = 0, maskH = 0;
    const uint8_t* bits = nullptr;
    ptrdiff_t pitch = 0;
    [[maybe_unused]] const bool wrapU = c.st->WrapU, wrapV = c.st->WrapV;
    auto texAt = [&](float k, int64_t& u, int64_t& v) {
        float s = ts + k * tdS, t = tt + k * tdT;
        if (c.perspective) {
            float w = tw + k * tdW;
            if (!(w > 1e-30f)) w = 1e-30f;
            const float iw = 1.0f / w;
            s *= iw;
            t *= iw;
        }
        float fu = s * sw, fv = t * sh;
        if constexpr (BILIN) {
            fu -= 0.5f;
            fv -= 0.5f;
        }
        u = TexFixed(fu);
        v = TexFixed(fv);
    };
    if constexpr (TK != TK_NONE) {
        ts = base[AS], tt = base[AT], tw = base[AW];
        tdS = c.dx[AS], tdT = c.dx[AT], tdW = c.dx[AW];
        sw = static_cast<float>(tex->w), sh = static_cast<float>(tex->h);
        maskW = static_cast<uint32_t>(tex->w - 1), maskH = static_cast<uint32_t>(tex->h - 1);
        bits = tex->bits;
        pitch = tex->pitch;
        texAt(0.0f, u0, v0);
    }

    for (int32_t run = 0; run < n; run += kRun) {
        const int32_t m = std::min(kRun, n - run);
        uint64_t uv = 0, uvStep = 0;
        bool edge = false;
        if constexpr (TK != TK_NONE) {
            int64_t u1, v1;
            int32_t us, vs;
            RunTexStep(texAt, run, m, n, u0, v0, u1, v1, us, vs);
            // Wrapped into the texture (or pinned near it when clamped) and
            // lifted by a multiple of its size, so that both fields stay
            // positive through the run.
            const int32_t ua = TexReduce(u0, tex->w, wrapU, true), va = TexReduce(v0, tex->h, wrapV, true);
            // A clamped axis whose run stays inside the texture (both texels
            // of a bilinear pair included) needs no clamping per pixel.
            auto inside = [](int32_t a, int32_t step, int32_t mm, int32_t size) {
                const int64_t lim = (static_cast<int64_t>(size) - (BILIN ? 1 : 0)) << 16;
                const int64_t b = a + static_cast<int64_t>(step) * (mm - 1);
                return a >= 0 && a < lim && b >= 0 && b < lim;
            };
            edge = (!wrapU && !inside(ua, us, m, tex->w)) || (!wrapV && !inside(va, vs, m, tex->h));
            const uint64_t ur = static_cast<uint64_t>(static_cast<int64_t>(ua) + (1 << 30));
            const uint64_t vr = static_cast<uint64_t>(static_cast<int64_t>(va) + (1 << 30));
            uv = (vr << 32) | ur;
            uvStep = (static_cast<uint64_t>(static_cast<int64_t>(vs)) << 32) +
                     static_cast<uint64_t>(static_cast<int64_t>(us));
            u0 = u1;
            v0 = v1;
        }
        // Runs that stay on the texture (all of them when it wraps) take
        // the loop without clamping.
        auto pixels = [&](auto edgeTag) {
            constexpr bool EDGE = decltype(edgeTag)::value;
            for (int32_t k = 0; k < m; ++k) {
                [[maybe_unused]] const int32_t zv = z >> 15;
                bool pass = true;
                if constexpr (ZM == 1) pass = zv < zp[k];
                if constexpr (ZM == 2) pass = zv <= zp[k];
                if (pass) {
                    // Vertex colour + 1, 1..256.
                    const uint32_t cr = static_cast<uint32_t>(col >> 12) & 0x1FF;
                    const uint32_t cg = static_cast<uint32_t>(col >> 33) & 0x1FF;
                    const uint32_t cb = static_cast<uint32_t>(col >> 54) & 0x3FF;
                    uint32_t r5, g6, b5;  // colour at the target's precision (green at 6 bits)
                    if constexpr (TK == TK_NONE) {
                        auto c8 = [](uint32_t v) { return std::min(std::max(v, 1u), 256u) - 1; };
                        r5 = c8(cr) >> 3, g6 = c8(cg) >> 2, b5 = c8(cb) >> 3;
                    } else {
                        uint32_t iu = (static_cast<uint32_t>(uv) >> 16) & maskW;
                        uint32_t iv = static_cast<uint32_t>(uv >> 48) & maskH;
                        [[maybe_unused]] uint32_t iu1 = (iu + 1) & maskW, iv1 = (iv + 1) & maskH;
                        if constexpr (EDGE) {
                            // Part of the run lies off a clamped texture.
                            const int32_t su = (static_cast<int32_t>(static_cast<uint32_t>(uv) - (1u << 30))) >> 16;
                            const int32_t sv =
                                (static_cast<int32_t>(static_cast<uint32_t>(uv >> 32) - (1u << 30))) >> 16;
                            if (!wrapU) {
                                iu = static_cast<uint32_t>(std::clamp<int32_t>(su, 0, static_cast<int32_t>(maskW)));
                                iu1 =
                                    static_cast<uint32_t>(std::clamp<int32_t>(su + 1, 0, static_cast<int32_t>(maskW)));
                            }
                            if (!wrapV) {
                                iv = static_cast<uint32_t>(std::clamp<int32_t>(sv, 0, static_cast<int32_t>(maskH)));
                                iv1 =
                                    static_cast<uint32_t>(std::clamp<int32_t>(sv + 1, 0, static_cast<int32_t>(maskH)));
                            }
                        }
                        uint32_t tr5, tg6, tb5;
                        if constexpr (BILIN) {
                            const uint32_t r00 = TexRawAt<TK>(bits, pitch, iu, iv),
                                           r10 = TexRawAt<TK>(bits, pitch, iu1, iv);
                            const uint32_t r01 = TexRawAt<TK>(bits, pitch, iu, iv1),
                                           r11 = TexRawAt<TK>(bits, pitch, iu1, iv1);
                            if constexpr (TK == TK_565 || TK == TK_555 || TK == TK_1555) {
                                // Filter in the 16-bit layout: spread the fields
                                // apart so that one multiply weighs all three.
                                constexpr uint32_t kMask = TK == TK_565 ? 0x07E0F81Fu : 0x03E07C1Fu;
                                auto spread = [](uint32_t p) { return (p | (p << 16)) & kMask; };
                                const uint32_t fu = static_cast<uint32_t>(uv >> 11) & 31;
                                const uint32_t fv = static_cast<uint32_t>(uv >> 43) & 31;
                                auto lerp = [](uint32_t a, uint32_t b, uint32_t f) {
                                    return ((a * (32 - f) + b * f) >> 5) & kMask;
                                };
                                const uint32_t px =
                                    lerp(lerp(spread(r00), spread(r10), fu), lerp(spread(r01), spread(r11), fu), fv);
                                if constexpr (TK == TK_565) {
                                    tr5 = (px >> 11) & 31, tg6 = (px >> 21) & 63, tb5 = px & 31;
                                } else {
                                    const uint32_t g5 = (px >> 21) & 31;
                                    tr5 = (px >> 10) & 31, tg6 = (g5 << 1) | (g5 >> 4), tb5 = px & 31;
                                }
                            } else {
                                const uint32_t fu = static_cast<uint32_t>(uv >> 8) & 0xFF;
                                const uint32_t fv = static_cast<uint32_t>(uv >> 40) & 0xFF;
                                const uint32_t top = Lerp32(TexArgb<TK>(*tex, r00), TexArgb<TK>(*tex, r10), fu);
                                const uint32_t bot = Lerp32(TexArgb<TK>(*tex, r01), TexArgb<TK>(*tex, r11), fu);
                                const uint32_t texel = Lerp32(top, bot, fv);
                                tr5 = (texel >> 19) & 31, tg6 = (texel >> 10) & 63, tb5 = (texel >> 3) & 31;
                            }
                        } else {
                            const uint32_t raw = TexRawAt<TK>(bits, pitch, iu, iv);
                            if constexpr (TK == TK_565) {
                                tr5 = raw >> 11, tg6 = (raw >> 5) & 63, tb5 = raw & 31;
                            } else if constexpr (TK == TK_555 || TK == TK_1555) {
                                const uint32_t g5 = (raw >> 5) & 31;
                                tr5 = (raw >> 10) & 31, tg6 = (g5 << 1) | (g5 >> 4), tb5 = raw & 31;
                            } else {
                                const uint32_t texel = TexArgb<TK>(*tex, raw);
                                tr5 = (texel >> 19) & 31, tg6 = (texel >> 10) & 63, tb5 = (texel >> 3) & 31;
                            }
                        }
                        r5 = (tr5 * cr) >> 8, g6 = (tg6 * cg) >> 8, b5 = (tb5 * cb) >> 8;
                    }
                    if constexpr (T565) {
                        cp[k] = static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
                    } else {
                        cp[k] = static_cast<uint16_t>((r5 << 10) | ((g6 >> 1) << 5) | b5);
                    }
                    if constexpr (ZM != 0) zp[k] = static_cast<uint16_t>(zv);
                }
                z = StepAfter(z, zStep);
                uv += uvStep;
                col += colStep;
            }
        };
        if (edge) pixels(std::true_type{});
        else pixels(std::false_type{});
        cp += m;
        if constexpr (ZM != 0) zp += m;
    }
}

// ZM: depth mode known at compile time: 0 off, 1 LESS, 2 LESSEQUAL,
// 3 any compare function. FAST: the common opaque case (texture MODULATE,
// power-of-two texture wrapping on both axes, no colour key, alpha test,
// stipple or blend), where the loop carries nothing else.
template <int TK, bool BILIN, bool T565, bool FAST, int ZM>
void DrawSpan(const Ctx& c, int32_t y, int32_t xs, int32_t xe, const float* base) {
    const RasterState& st = *c.st;
    const int32_t n = xe - xs;
    const float last = static_cast<float>(n - 1);
    const float inv = Recip(n - 1);
    if constexpr (FAST) {
        DrawSpanFast<TK, BILIN, T565, ZM>(c, y, xs, n, base);
        return;
    }
    auto at = [&](int a) { return base[a]; };

    // Depth in 16.15 fixed point and colour in 8.16, each stepped between
    // its span ends clamped to range, so rounding never leaves the range.
    int32_t z = 0, zStep = 0;
    if constexpr (ZM != 0) {
        const float s = at(AZ);
        const float zs = std::clamp(s, 0.0f, 1.0f) * (65535.0f * 32768.0f);
        const float ze = std::clamp(s + last * c.dx[AZ], 0.0f, 1.0f) * (65535.0f * 32768.0f);
        z = static_cast<int32_t>(zs);
        zStep = static_cast<int32_t>((ze - zs) * inv);
    }
    constexpr int kCols = FAST ? 3 : 4;  // the fast path has no use for alpha
    int32_t col[4], colStep[4];
    for (int i = 0; i < kCols; ++i) {
        if (c.gouraud) {
            const float s = at(AR + i);
            const float cs = std::clamp(s, 0.0f, 255.0f) * 65536.0f;
            const float ce = std::clamp(s + last * c.dx[AR + i], 0.0f, 255.0f) * 65536.0f;
            col[i] = static_cast<int32_t>(cs);
            colStep[i] = static_cast<int32_t>((ce - cs) * inv);
        } else {
            col[i] = c.flat[i] << 16;
            colStep[i] = 0;
        }
    }

    auto* crow = reinterpret_cast<uint16_t*>(c.colour + static_cast<ptrdiff_t>(y) * c.colourPitch);
    uint16_t* zrow = nullptr;
    if constexpr (ZM != 0) zrow = reinterpret_cast<uint16_t*>(c.z + static_cast<ptrdiff_t>(y) * c.zPitch);
    const uint8_t* stip = kStipple[y & 3];
    const TexInfo* tex = c.tex;

    // Texture coordinates (16.16 texels, unreduced) at a pixel of the span.
    float ts = 0, tt = 0, tw = 1;
    auto texAt = [&](float k, int64_t& u, int64_t& v) {
        float s = ts + k * c.dx[AS], t = tt + k * c.dx[AT];
        if (c.perspective) {
            float w = tw + k * c.dx[AW];
            if (!(w > 1e-30f)) w = 1e-30f;
            const float iw = 1.0f / w;
            s *= iw;
            t *= iw;
        }
        float fu = s * static_cast<float>(tex->w), fv = t * static_cast<float>(tex->h);
        if constexpr (BILIN) {
            fu -= 0.5f;
            fv -= 0.5f;
        }
        u = TexFixed(fu);
        v = TexFixed(fv);
    };
    int64_t u0 = 0, v0 = 0;
    if constexpr (TK != TK_NONE) {
        ts = at(AS);
        tt = at(AT);
        tw = at(AW);
        texAt(0.0f, u0, v0);
    }
    [[maybe_unused]] const int32_t maskW = tex ? tex->w - 1 : 0, maskH = tex ? tex->h - 1 : 0;

    for (int32_t run = 0; run < n; run += kRun) {
        const int32_t m = std::min(kRun, n - run);
        int32_t u = 0, v = 0, uStep = 0, vStep = 0;
        if constexpr (TK != TK_NONE) {
            int64_t u1, v1;
            RunTexStep(texAt, run, m, n, u0, v0, u1, v1, uStep, vStep);
            u = TexReduce(u0, tex->w, FAST || st.WrapU, FAST || tex->pow2w);
            v = TexReduce(v0, tex->h, FAST || st.WrapV, FAST || tex->pow2h);
            u0 = u1;
            v0 = v1;
        }

        for (int32_t k = 0; k < m; ++k, z = StepAfter(z, zStep), u += uStep, v += vStep) {
            const int32_t x = xs + run + k;
            [[maybe_unused]] const int32_t zv = z >> 15;
            int32_t r = col[0] >> 16, g = col[1] >> 16, b = col[2] >> 16;
            int32_t a = FAST ? 255 : col[3] >> 16;
            for (int i = 0; i < kCols; ++i) col[i] += colStep[i];
            if constexpr (ZM == 1) {
                if (zv >= zrow[x]) continue;
            } else if constexpr (ZM == 2) {
                if (zv > zrow[x]) continue;
            } else if constexpr (ZM == 3) {
                if (!Cmp(c.zFunc, zv, zrow[x])) continue;
            }

            if constexpr (TK != TK_NONE) {
                const TexInfo& t = *tex;
                int32_t iu = u >> 16, iv = v >> 16;
                uint32_t texel;
                if constexpr (BILIN) {
                    int32_t iu1, iv1;
                    if constexpr (FAST) {
                        iu1 = (iu + 1) & maskW;
                        iv1 = (iv + 1) & maskH;
                        iu &= maskW;
                        iv &= maskH;
                    } else {
                        iu1 = TexIndex(iu + 1, t.w, st.WrapU, t.pow2w);
                        iv1 = TexIndex(iv + 1, t.h, st.WrapV, t.pow2h);
                        iu = TexIndex(iu, t.w, st.WrapU, t.pow2w);
                        iv = TexIndex(iv, t.h, st.WrapV, t.pow2h);
                    }
                    const uint32_t fu = (static_cast<uint32_t>(u) >> 8) & 0xFF;
                    const uint32_t fv = (static_cast<uint32_t>(v) >> 8) & 0xFF;
                    const uint32_t r00 = TexRaw<TK>(t, iu, iv), r10 = TexRaw<TK>(t, iu1, iv);
                    const uint32_t r01 = TexRaw<TK>(t, iu, iv1), r11 = TexRaw<TK>(t, iu1, iv1);
                    if constexpr (!FAST) {
                        if (t.key) {
                            // The key is judged on the nearest texel.
                            const uint32_t nr = fv < 128 ? (fu < 128 ? r00 : r10) : (fu < 128 ? r01 : r11);
                            if (nr >= t.keyLow && nr <= t.keyHigh) continue;
                        }
                    }
                    const uint32_t top = Lerp32(TexArgb<TK>(t, r00), TexArgb<TK>(t, r10), fu);
                    const uint32_t bot = Lerp32(TexArgb<TK>(t, r01), TexArgb<TK>(t, r11), fu);
                    texel = Lerp32(top, bot, fv);
                } else {
                    if constexpr (FAST) {
                        iu &= maskW;
                        iv &= maskH;
                    } else {
                        iu = TexIndex(iu, t.w, st.WrapU, t.pow2w);
                        iv = TexIndex(iv, t.h, st.WrapV, t.pow2h);
                    }
                    const uint32_t raw = TexRaw<TK>(t, iu, iv);
                    if constexpr (!FAST) {
                        if (t.key && raw >= t.keyLow && raw <= t.keyHigh) continue;
                    }
                    texel = TexArgb<TK>(t, raw);
                }
                const int32_t tr = (texel >> 16) & 0xFF, tg = (texel >> 8) & 0xFF, tb = texel & 0xFF;
                if constexpr (FAST) {
                    r = (tr * (r + 1)) >> 8, g = (tg * (g + 1)) >> 8, b = (tb * (b + 1)) >> 8;
                } else {
                    const int32_t ta = t.hasAlpha ? static_cast<int32_t>(texel >> 24) : 255;
                    const int32_t ta256 = ta + (ta >> 7);
                    switch (st.TextureBlend) {
                    case RASTER_TBLEND_DECAL:
                    case RASTER_TBLEND_COPY: r = tr, g = tg, b = tb, a = ta; break;
                    case RASTER_TBLEND_DECALALPHA:
                        r = (r * (256 - ta256) + tr * ta256) >> 8;
                        g = (g * (256 - ta256) + tg * ta256) >> 8;
                        b = (b * (256 - ta256) + tb * ta256) >> 8;
                        break;
                    case RASTER_TBLEND_MODULATEALPHA:
                        r = (tr * (r + 1)) >> 8, g = (tg * (g + 1)) >> 8, b = (tb * (b + 1)) >> 8;
                        a = (ta * (a + 1)) >> 8;
                        break;
                    default:  // MODULATE: the texture's alpha where it has one
                        r = (tr * (r + 1)) >> 8, g = (tg * (g + 1)) >> 8, b = (tb * (b + 1)) >> 8;
                        if (t.hasAlpha) a = ta;
                        break;
                    }
                }
            }

            if constexpr (!FAST) {
                if (c.alphaTest && !Cmp(c.alphaFunc, a, c.alphaRef)) continue;
                if (c.stipple) {
                    if (a <= stip[x & 3]) continue;
                } else if (c.blend) {
                    const uint16_t d = crow[x];
                    int32_t dr, dg, db;
                    if constexpr (T565) {
                        dr = Expand5(d >> 11), dg = Expand6((d >> 5) & 63), db = Expand5(d & 31);
                    } else {
                        dr = Expand5((d >> 10) & 31), dg = Expand5((d >> 5) & 31), db = Expand5(d & 31);
                    }
                    const int32_t a256 = a + (a >> 7);  // 0..256
                    auto factor = [&](int f) { return f == 0 ? 0 : f == 1 ? 256 : f == 2 ? a256 : 256 - a256; };
                    const int32_t fs = factor(c.srcF), fd = factor(c.dstF);
                    r = std::min((r * fs + dr * fd) >> 8, 255);
                    g = std::min((g * fs + dg * fd) >> 8, 255);
                    b = std::min((b * fs + db * fd) >> 8, 255);
                }
            }
            if constexpr (T565) {
                crow[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            } else {
                crow[x] = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            }
            if constexpr (ZM != 0) {
                if (FAST || c.zWrite) zrow[x] = static_cast<uint16_t>(zv);
            }
        }
    }
}

template <int TK, bool BILIN, bool T565>
SpanFn PickZ(bool fast, int zm) {
    if (fast) {
        switch (zm) {
        case 0: return DrawSpan<TK, BILIN, T565, true, 0>;
        case 1: return DrawSpan<TK, BILIN, T565, true, 1>;
        default: return DrawSpan<TK, BILIN, T565, true, 2>;
        }
    }
    return zm == 0 ? DrawSpan<TK, BILIN, T565, false, 0> : DrawSpan<TK, BILIN, T565, false, 3>;
}

template <int TK>
SpanFn PickSpan(bool bilinear, bool t565, bool fast, int zm) {
    if constexpr (TK == TK_NONE) {
        return t565 ? PickZ<TK, false, true>(fast, zm) : PickZ<TK, false, false>(fast, zm);
    } else {
        if (bilinear) return t565 ? PickZ<TK, true, true>(fast, zm) : PickZ<TK, true, false>(fast, zm);
        return t565 ? PickZ<TK, false, true>(fast, zm) : PickZ<TK, false, false>(fast, zm);
    }
}

bool gVectorSpans = true;

// The vector loops where they take the case, else the portable span loop.
SpanFn PickSpanFn(int tk, bool bilinear, bool t565, bool fast, bool general, int zm, RowsFn* rows) {
    *rows = (fast || general) && gVectorSpans ? ChooseVectorRows(tk, bilinear, t565, zm, general) : nullptr;
    if (*rows) return nullptr;
    switch (tk) {
    case TK_565: return PickSpan<TK_565>(bilinear, t565, fast, zm);
    case TK_555: return PickSpan<TK_555>(bilinear, t565, fast, zm);
    case TK_1555: return PickSpan<TK_1555>(bilinear, t565, fast, zm);
    case TK_4444: return PickSpan<TK_4444>(bilinear, t565, fast, zm);
    case TK_PAL8: return PickSpan<TK_PAL8>(bilinear, t565, fast, zm);
    case TK_PAL4: return PickSpan<TK_PAL4>(bilinear, t565, fast, zm);
    default: return PickSpan<TK_NONE>(false, t565, fast, zm);
    }
}

// Consecutive triangles nearly always draw in the same state, so the last
// choice is kept rather than walked through the tables again. Either the
// span loop or the vector loops (rows) come back, the other null.
SpanFn ChooseSpan(int tk, bool bilinear, bool t565, bool fast, bool general, int zm, RowsFn* rows) {
    static int lastKey = -1, lastEpoch = -1;
    static SpanFn lastFn = nullptr;
    static RowsFn lastRows = nullptr;
    const int key =
        (tk & 15) | bilinear << 4 | t565 << 5 | fast << 6 | (zm & 3) << 7 | gVectorSpans << 9 | general << 10;
    if (key != lastKey || VectorEpoch() != lastEpoch) {
        lastEpoch = VectorEpoch();
        lastFn = PickSpanFn(tk, bilinear, t565, fast, general, zm, &lastRows);
        lastKey = key;
    }
    *rows = lastRows;
    return lastFn;
}

// floor(n / d) and its remainder, d > 0.
inline void FloorDiv(int64_t n, int64_t d, int64_t& q, int64_t& r) {
    q = n / d;
    r = n - q * d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
}

// Walks one edge from top to bottom: at each pixel row y, the first pixel
// column whose centre is at or right of the edge, ceil(x(y)), exactly.
struct EdgeStep {
    int64_t q = 0, r = 0, qStep = 0, rStep = 0, d = 1;
    void Init(int64_t xa, int64_t ya, int64_t xb, int64_t yb, int32_t row) {
        const int64_t dy = yb - ya, dx = xb - xa;
        d = dy * kSub;
        // x(row) * dy * kSub = xa * dy + (row * kSub - ya) * dx, in 1/kSub units.
        const int64_t num = xa * dy + (static_cast<int64_t>(row) * kSub - ya) * dx + d - 1;
        FloorDiv(num, d, q, r);
        FloorDiv(dx * kSub, d, qStep, rStep);
    }
    // Steps to the next row; 1 when the edge moved by qStep + 1.
    int Next() {
        r += rStep;
        const int64_t carry = r >= d;
        q += qStep + carry;
        r -= d & -carry;
        return static_cast<int>(carry);
    }
};

inline int32_t CeilSub(int64_t v) {  // ceil(v / kSub) for 28.4 values
    int64_t q, r;
    FloorDiv(v + kSub - 1, kSub, q, r);
    return static_cast<int32_t>(q);
}

// Rounds to the nearest integer, ties to even, as std::lrint does in the
// default rounding mode; inline, where the library call is not (the call may
// set errno). Values here are finite and well inside 64 bits.
inline int64_t RoundToInt(float v) {
#if defined(__x86_64__) || defined(_M_X64)
    return _mm_cvtss_si64(_mm_set_ss(v));
#else
    return std::lrint(v);
#endif
}

void DrawTriangle(Ctx& c, SpanFn span, RowsFn rowsFn, const PVert& pa, const PVert& pb, const PVert& pc) {
    const PVert* p[3] = {&pa, &pb, &pc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = RoundToInt(p[i]->x * kSub);
        Y[i] = RoundToInt(p[i]->y * kSub);
    }
    // Signed doubled area of the snapped triangle; positive is clockwise on
    // the screen (y grows downwards).
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (c.st->Cull == RASTER_CULL_CW && area > 0) return;
    if (c.st->Cull == RASTER_CULL_CCW && area < 0) return;

    // Order by y: top t, middle m, bottom b.
    int it = 0, im = 1, ib = 2;
    if (Y[it] > Y[im]) std::swap(it, im);
    if (Y[im] > Y[ib]) std::swap(im, ib);
    if (Y[it] > Y[im]) std::swap(it, im);
    const int32_t rowTop = CeilSub(Y[it]), rowMid = CeilSub(Y[im]), rowBot = CeilSub(Y[ib]);
    const int32_t y0 = std::max(rowTop, c.cy0), y1 = std::min(rowBot, c.cy1);
    if (y0 >= y1) return;  // before the planes: no work for rows off the clip

    // Planes of the attributes over the snapped positions.
    {
        const double bx = X[0] / double(kSub), by = Y[0] / double(kSub);
        const double e1x = X[1] / double(kSub) - bx, e1y = Y[1] / double(kSub) - by;
        const double e2x = X[2] / double(kSub) - bx, e2y = Y[2] / double(kSub) - by;
        const double invArea = 1.0 / (e1x * e2y - e2x * e1y);
        c.px = static_cast<float>(bx);
        c.py = static_cast<float>(by);
        for (int a = 0; a < ACount; ++a) {
            if (!(c.attrs >> a & 1)) continue;
            const double d1 = double(p[1]->v[a]) - p[0]->v[a], d2 = double(p[2]->v[a]) - p[0]->v[a];
            double gx = (d1 * e2y - d2 * e1y) * invArea;
            double gy = (d2 * e1x - d1 * e2x) * invArea;
            if (!std::isfinite(gx)) gx = 0;
            if (!std::isfinite(gy)) gy = 0;
            c.a0[a] = p[0]->v[a];
            c.dx[a] = static_cast<float>(gx);
            c.dy[a] = static_cast<float>(gy);
        }
        c.colStep = 0;
        c.colSafe = true;
        for (int i = 0; i < 3 && !c.vector; ++i) {
            const float d = c.dx[AR + i] * 4096.0f;
            if (!(std::fabs(d) < 1048576.0f)) c.colSafe = false;  // 256 per pixel
            const auto di = c.colSafe ? static_cast<int32_t>(d) : 0;
            c.colStep += static_cast<uint64_t>(static_cast<int64_t>(di)) << (21 * i);
        }
        if (!c.colSafe) c.colStep = 0;
        if (c.vector) {
            c.vk.px = c.px;
            c.vk.py = c.py;
            auto plane = [&](int a, float scale) {
                c.vk.a[a] = c.a0[a] * scale;
                c.vk.dx[a] = c.dx[a] * scale;
                c.vk.dy[a] = c.dy[a] * scale;
            };
            plane(AZ, 65535.0f);
            plane(AW, 1.0f);
            plane(AS, c.vk.sw);
            plane(AT, c.vk.sh);
            for (int i = 0; i < 4; ++i) {
                if (c.gouraud) {
                    plane(AR + i, 1.0f);
                } else {
                    c.vk.a[AR + i] = static_cast<float>(c.flat[i]);
                    c.vk.dx[AR + i] = c.vk.dy[AR + i] = 0.0f;
                }
            }
        }
    }

    // Is the middle vertex left of the long edge?
    const int64_t side = (X[ib] - X[it]) * (Y[im] - Y[it]) - (X[im] - X[it]) * (Y[ib] - Y[it]);
    const bool midLeft = side > 0;

    EdgeStep lng, shrt;
    lng.Init(X[it], Y[it], X[ib], Y[ib], y0);
    EdgeStep& left = midLeft ? shrt : lng;
    EdgeStep& right = midLeft ? lng : shrt;
    if (rowsFn) {
        // The vector loops take the runs alone: the planes give every
        // pixel's attributes.
        constexpr int kSegs = 64;
        Seg segs[kSegs];
        int ns = 0;
        auto runs = [&](int32_t ya, int32_t yb) {
            // Local copies stay in registers through the loop.
            EdgeStep l = left, r = right;
            const int64_t cx0 = c.cx0, cx1 = c.cx1;
            for (int32_t y = ya; y < yb; ++y) {
                const int64_t xl = std::max(l.q, cx0), xr = std::min(r.q, cx1);
                if (xl < xr) {
                    segs[ns++] = {y, static_cast<int32_t>(xl), static_cast<int32_t>(xr - xl)};
                    if (ns == kSegs) {
                        rowsFn(c, segs, ns);
                        ns = 0;
                    }
                }
                l.Next();
                r.Next();
            }
            left = l;
            right = r;
        };
        int32_t y = y0;
        if (y < rowMid) {
            shrt.Init(X[it], Y[it], X[im], Y[im], y);
            const int32_t ye = std::min(rowMid, y1);
            runs(y, ye);
            y = ye;
            if (y < y1) shrt.Init(X[im], Y[im], X[ib], Y[ib], y);
        } else {
            shrt.Init(X[im], Y[im], X[ib], Y[ib], y);
        }
        runs(y, y1);
        if (ns) rowsFn(c, segs, ns);
        return;
    }
    // The attributes at the left edge's pixel, stepped down the edge. From
    // one row to the next the left edge moves by qStep or qStep + 1 pixels,
    // so the two possible steps are worked out once per edge.
    float attr[ACount];
    float step[2][ACount];
    auto leftInit = [&](const EdgeStep& e, int32_t y) {
        const float ex = static_cast<float>(e.q) - c.px;
        const float ey = static_cast<float>(y) - c.py;
        for (int a = 0; a < ACount; ++a) attr[a] = c.a0[a] + ex * c.dx[a] + ey * c.dy[a];
        for (int k = 0; k < 2; ++k) {
            const float dq = static_cast<float>(e.qStep + k);
            for (int a = 0; a < ACount; ++a) step[k][a] = c.dy[a] + dq * c.dx[a];
        }
    };
    // Rows [ya, yb) between edges l and r.
    auto rows = [&](EdgeStep& l, EdgeStep& r, int32_t ya, int32_t yb) {
        for (int32_t y = ya; y < yb; ++y) {
            const int64_t el = l.q;
            const int64_t xl = std::max<int64_t>(el, c.cx0), xr = std::min<int64_t>(r.q, c.cx1);
            if (xl < xr) {
                float moved[ACount];
                const float* base = attr;
                if (xl != el) {
                    const float d = static_cast<float>(xl - el);
                    for (int a = 0; a < ACount; ++a) moved[a] = attr[a] + d * c.dx[a];
                    base = moved;
                }
                span(c, y, static_cast<int32_t>(xl), static_cast<int32_t>(xr), base);
            }
            const float* s = step[l.Next()];
            r.Next();
            for (int a = 0; a < ACount; ++a) attr[a] += s[a];
        }
    };
    int32_t y = y0;
    if (y < rowMid) {
        shrt.Init(X[it], Y[it], X[im], Y[im], y);
        leftInit(left, y);
        const int32_t ye = std::min(rowMid, y1);
        rows(left, right, y, ye);
        y = ye;
        if (y < y1) {
            shrt.Init(X[im], Y[im], X[ib], Y[ib], y);
            if (midLeft) leftInit(left, y);
        }
    } else {
        shrt.Init(X[im], Y[im], X[ib], Y[ib], y);
        leftInit(left, y);
    }
    rows(left, right, y, y1);
}

// Clips a polygon to one side of an axis-aligned line; attributes are linear
// in screen space, so they are interpolated as they are.
int ClipSide(const PVert* in, int n, PVert* out, int axis, float bound, bool keepGreater) {
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const PVert& a = in[i];
        const PVert& b = in[(i + 1) % n];
        const float da = (axis ? a.y : a.x) - bound, db = (axis ? b.y : b.x) - bound;
        const bool ina = keepGreater ? da >= 0 : da <= 0;
        const bool inb = keepGreater ? db >= 0 : db <= 0;
        if (ina) out[k++] = a;
        if (ina != inb) {
            const float t = da / (da - db);
            PVert m;
            m.x = a.x + (b.x - a.x) * t;
            m.y = a.y + (b.y - a.y) * t;
            for (int j = 0; j < ACount; ++j) m.v[j] = a.v[j] + (b.v[j] - a.v[j]) * t;
            if (axis) m.y = bound;
            else m.x = bound;
            out[k++] = m;
        }
    }
    return k;
}

bool SurfaceOk(const RasterSurface* s, int32_t bytesPerRow) {
    return s && s->Bits && s->Width > 0 && s->Height > 0 && s->Width <= kMaxSurfaceSide &&
           s->Height <= kMaxSurfaceSide && s->Pitch >= bytesPerRow;
}

// Fills the texture description; false when the texture cannot be sampled.
bool TextureSetup(const RasterSurface& s, TexInfo& t, int& kind) {
    if (!s.Bits || s.Width <= 0 || s.Height <= 0 || s.Width > kMaxTextureSide || s.Height > kMaxTextureSide)
        return false;
    int32_t rowBytes;
    switch (s.Format) {
    case RASTER_FMT_RGB565: kind = TK_565, rowBytes = s.Width * 2; break;
    case RASTER_FMT_RGB555: kind = TK_555, rowBytes = s.Width * 2; break;
    case RASTER_FMT_ARGB1555: kind = TK_1555, rowBytes = s.Width * 2; break;
    case RASTER_FMT_ARGB4444: kind = TK_4444, rowBytes = s.Width * 2; break;
    case RASTER_FMT_PAL8: kind = TK_PAL8, rowBytes = s.Width; break;
    case RASTER_FMT_PAL4: kind = TK_PAL4, rowBytes = (s.Width + 1) / 2; break;
    default: return false;
    }
    if (s.Pitch < rowBytes) return false;
    t.bits = static_cast<const uint8_t*>(s.Bits);
    t.pitch = s.Pitch;
    t.w = s.Width;
    t.h = s.Height;
    t.pow2w = (s.Width & (s.Width - 1)) == 0;
    t.pow2h = (s.Height & (s.Height - 1)) == 0;
    t.hasAlpha = kind == TK_1555 || kind == TK_4444;
    if (kind == TK_PAL8 || kind == TK_PAL4) {
        // Entries past the palette's end are black; palettes carry no alpha.
        const int32_t count = s.Palette ? std::clamp(s.PaletteSize, 0, 256) : 0;
        const int32_t need = kind == TK_PAL8 ? 256 : 16;
        if (count >= need) {
            t.palette = s.Palette;
        } else {
            for (int32_t i = 0; i < need; ++i) t.pal[i] = i < count ? s.Palette[i] : 0u;
            t.palette = t.pal;
        }
    }
    return true;
}

int BlendFactor(RasterBlendFactor f, bool source) {
    switch (f) {
    case RASTER_BLEND_ZERO: return 0;
    case RASTER_BLEND_ONE: return 1;
    case RASTER_BLEND_SRCALPHA: return 2;
    case RASTER_BLEND_INVSRCALPHA: return 3;
    case RASTER_BLEND_BOTHSRCALPHA: return source ? 2 : 3;
    default: return source ? 1 : 0;
    }
}

bool RasterFinite(float f) { return std::isfinite(f); }

// Whether the alpha test can turn away any pixel of a triangle whose alpha
// lies in [lo, hi]; a test that cannot is left out, so that the triangle can
// take the loops without one.
bool AlphaCanReject(RasterCompare f, int32_t ref, int32_t lo, int32_t hi) {
    switch (f) {
    case RASTER_CMP_NEVER: return true;
    case RASTER_CMP_LESS: return hi >= ref;
    case RASTER_CMP_EQUAL: return !(lo == ref && hi == ref);
    case RASTER_CMP_LESSEQUAL: return hi > ref;
    case RASTER_CMP_GREATER: return lo <= ref;
    case RASTER_CMP_NOTEQUAL: return ref >= lo && ref <= hi;
    case RASTER_CMP_GREATEREQUAL: return lo < ref;
    default: return false;
    }
}

// The range of the alpha a triangle's pixels are tested with: the vertex
// alpha, or the texture's where the texture blend takes it. Vertex alphas
// that differ may interpolate a little below their least.
void AlphaRange(const Ctx& c, const RasterVertex& a, const RasterVertex& b, const RasterVertex& v, int32_t& lo,
                int32_t& hi) {
    if (c.gouraud) {
        const int32_t aa = static_cast<int32_t>(a.Colour >> 24), ab = static_cast<int32_t>(b.Colour >> 24),
                      ac = static_cast<int32_t>(v.Colour >> 24);
        lo = std::min({aa, ab, ac});
        hi = std::max({aa, ab, ac});
        if (lo != hi) lo = std::max(lo - 1, 0);
    } else {
        lo = hi = c.flat[3];
    }
    if (c.tex && c.tex->hasAlpha && c.st->TextureBlend != RASTER_TBLEND_DECALALPHA) {
        lo = 0;  // the texel's own alpha, or the vertex alpha scaled by it
        if (c.st->TextureBlend == RASTER_TBLEND_DECAL || c.st->TextureBlend == RASTER_TBLEND_COPY) hi = 255;
    } else if (c.tex && (c.st->TextureBlend == RASTER_TBLEND_DECAL || c.st->TextureBlend == RASTER_TBLEND_COPY)) {
        lo = hi = 255;  // a texture without alpha is opaque
    }
}

class SoftwareRaster : public RasterSink {
public:
    void Triangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        RasterDrawTriangle(target, state, a, b, c);
    }
};
SoftwareRaster gSoftware;
RasterSink* gRasterSink = nullptr;
TexInfo gTex;

}  // namespace

RasterSink* RasterGetSink() { return gRasterSink ? gRasterSink : &gSoftware; }
void RasterSetSink(RasterSink* sink) { gRasterSink = sink; }
void RasterSetVectorSpans(bool on) { gVectorSpans = on; }

void RasterDrawTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                        const RasterVertex& b, const RasterVertex& c) {
    RasterSurface* cs = target.Colour;
    if (!SurfaceOk(cs, cs ? cs->Width * 2 : 0)) return;
    if (cs->Format != RASTER_FMT_RGB565 && cs->Format != RASTER_FMT_RGB555) return;
    Ctx ctx;
    ctx.st = &state;
    ctx.colour = static_cast<uint8_t*>(cs->Bits);
    ctx.colourPitch = cs->Pitch;
    ctx.cx0 = std::max(target.X0, 0);
    ctx.cy0 = std::max(target.Y0, 0);
    ctx.cx1 = std::min(target.X1, cs->Width);
    ctx.cy1 = std::min(target.Y1, cs->Height);
    ctx.rowEnd = cs->Width;
    if (state.ZEnable && SurfaceOk(target.Z, target.Z ? target.Z->Width * 2 : 0) &&
        target.Z->Format == RASTER_FMT_Z16) {
        ctx.z = static_cast<uint8_t*>(target.Z->Bits);
        ctx.zPitch = target.Z->Pitch;
        ctx.cx1 = std::min(ctx.cx1, target.Z->Width);
        ctx.cy1 = std::min(ctx.cy1, target.Z->Height);
        ctx.rowEnd = std::min(ctx.rowEnd, target.Z->Width);
        ctx.zWrite = state.ZWrite;
        ctx.zFunc = state.ZFunc;
    }
    if (ctx.cx0 >= ctx.cx1 || ctx.cy0 >= ctx.cy1) return;

    if (state.Texture && TextureSetup(*state.Texture, gTex, ctx.texKind)) {
        ctx.tex = &gTex;
        gTex.key = state.ColourKey && state.Texture->ColourKey;
        gTex.keyLow = state.Texture->ColourKeyLow;
        gTex.keyHigh = state.Texture->ColourKeyHigh;
        ctx.perspective = state.Perspective;
    } else {
        ctx.texKind = TK_NONE;
    }
    ctx.gouraud = state.Shade != RASTER_SHADE_FLAT;
    ctx.alphaTest = state.AlphaTest;
    ctx.alphaFunc = state.AlphaFunc;
    ctx.alphaRef = static_cast<int32_t>(std::min<uint32_t>(state.AlphaRef, 255));
    ctx.stipple = state.StippledAlpha;
    if (state.AlphaBlend && !state.StippledAlpha) {
        ctx.srcF = BlendFactor(state.SrcBlend, true);
        ctx.dstF = state.SrcBlend == RASTER_BLEND_BOTHSRCALPHA ? 3 : BlendFactor(state.DstBlend, false);
        ctx.blend = !(ctx.srcF == 1 && ctx.dstF == 0);
    }
    const uint32_t fc = a.Colour;  // flat shading takes the first vertex's colour
    ctx.flat[0] = (fc >> 16) & 0xFF;
    ctx.flat[1] = (fc >> 8) & 0xFF;
    ctx.flat[2] = fc & 0xFF;
    ctx.flat[3] = fc >> 24;
    if (ctx.alphaTest) {
        int32_t lo, hi;
        AlphaRange(ctx, a, b, c, lo, hi);
        ctx.alphaTest = AlphaCanReject(ctx.alphaFunc, ctx.alphaRef, lo, hi);
    }

    // Checks and conversion to the internal vertex form.
    const RasterVertex* in[3] = {&a, &b, &c};
    PVert pv[3];
    bool far = false;
    for (int i = 0; i < 3; ++i) {
        const RasterVertex& v = *in[i];
        if (!RasterFinite(v.Sx) || !RasterFinite(v.Sy) || !RasterFinite(v.Sz)) return;
        PVert& p = pv[i];
        p.x = v.Sx;
        p.y = v.Sy;
        p.v[AZ] = v.Sz;
        p.v[AW] = 1.0f;
        p.v[AS] = p.v[AT] = 0.0f;
        if (ctx.tex) {
            if (!RasterFinite(v.Tu) || !RasterFinite(v.Tv)) return;
            if (ctx.perspective) {
                // A vertex at or behind the eye has no perspective; the
                // geometry must have been clipped before it got here.
                if (!RasterFinite(v.Rhw) || !(v.Rhw > 0.0f)) return;
                p.v[AW] = v.Rhw;
                p.v[AS] = v.Tu * v.Rhw;
                p.v[AT] = v.Tv * v.Rhw;
            } else {
                p.v[AS] = v.Tu;
                p.v[AT] = v.Tv;
            }
        }
        p.v[AR] = static_cast<float>((v.Colour >> 16) & 0xFF);
        p.v[AG] = static_cast<float>((v.Colour >> 8) & 0xFF);
        p.v[AB] = static_cast<float>(v.Colour & 0xFF);
        p.v[AA] = static_cast<float>(v.Colour >> 24);
        if (std::fabs(v.Sx) > kGuard || std::fabs(v.Sy) > kGuard) far = true;
    }

    int zm = 0;
    if (ctx.z) zm = ctx.zFunc == RASTER_CMP_LESS ? 1 : ctx.zFunc == RASTER_CMP_LESSEQUAL ? 2 : 3;
    const bool fast =
        (!ctx.tex || (state.TextureBlend == RASTER_TBLEND_MODULATE && gTex.pow2w && gTex.pow2h && !gTex.key)) &&
        !ctx.alphaTest && !ctx.stipple && !ctx.blend && (zm == 0 || (ctx.zWrite && zm != 3));
    // Keyed, alpha-tested, stippled and blended triangles have vector loops
    // of their own where the texture and depth modes are the common ones.
    const bool general =
        !fast && zm != 3 && (!ctx.tex || (state.TextureBlend == RASTER_TBLEND_MODULATE && gTex.pow2w && gTex.pow2h));
    RowsFn rows = nullptr;
    const SpanFn span =
        ChooseSpan(ctx.texKind, state.Bilinear && ctx.tex, cs->Format == RASTER_FMT_RGB565, fast, general, zm, &rows);
    // Planes only for what the loops read: alpha only where something tests
    // or blends with it.
    ctx.attrs = 0;
    if (ctx.z) ctx.attrs |= 1u << AZ;
    if (ctx.tex) ctx.attrs |= 1u << AS | 1u << AT | (ctx.perspective ? 1u << AW : 0u);
    if (ctx.gouraud) {
        ctx.attrs |= 1u << AR | 1u << AG | 1u << AB;
        if (ctx.alphaTest || ctx.stipple || ctx.blend) ctx.attrs |= 1u << AA;
    }
    if (!ctx.perspective) ctx.a0[AW] = 1.0f;  // Rhw stays one
    ctx.vector = rows != nullptr;
    if (ctx.vector) {
        if (ctx.tex) {
            // A wrapping axis masks the texel index, a clamping one keeps
            // all its bits and is clamped instead.
            ctx.vk.sw = static_cast<float>(gTex.w);
            ctx.vk.sh = static_cast<float>(gTex.h);
            ctx.vk.topW = gTex.w - 1;
            ctx.vk.topH = gTex.h - 1;
            ctx.vk.wrapW = state.WrapU ? ctx.vk.topW : -1;
            ctx.vk.wrapH = state.WrapV ? ctx.vk.topH : -1;
            ctx.vk.wrapBoth = state.WrapU && state.WrapV;
            // pairs: the texture's offsets fit 32 bits; gather: the texel
            // rows start on four-byte boundaries and hold an even number
            // of texels, so the aligned word around a texel stays in its row.
            ctx.vk.pairs = static_cast<int64_t>(gTex.pitch) * gTex.h < (int64_t{1} << 31);
            ctx.vk.gather = ctx.vk.pairs && (reinterpret_cast<uintptr_t>(gTex.bits) & 3) == 0 &&
                            (gTex.pitch & 3) == 0 && (gTex.w & 1) == 0;
        }
    }
    if (!far) {
        DrawTriangle(ctx, span, rows, pv[0], pv[1], pv[2]);
        return;
    }
    // Far outside the screen: clip to a rectangle just around the target and
    // draw the pieces as a fan (the pieces keep the triangle's winding).
    PVert bufA[9], bufB[9];
    int n = 3;
    std::copy(pv, pv + 3, bufA);
    const float l = static_cast<float>(ctx.cx0 - 1), r = static_cast<float>(ctx.cx1 + 1);
    const float t = static_cast<float>(ctx.cy0 - 1), bt = static_cast<float>(ctx.cy1 + 1);
    n = ClipSide(bufA, n, bufB, 0, l, true);
    n = ClipSide(bufB, n, bufA, 0, r, false);
    n = ClipSide(bufA, n, bufB, 1, t, true);
    n = ClipSide(bufB, n, bufA, 1, bt, false);
    for (int i = 1; i + 1 < n; ++i) DrawTriangle(ctx, span, rows, bufA[0], bufA[i], bufA[i + 1]);
}

void RasterClearZ(RasterSurface& z, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float depth) {
    if (!z.Bits || z.Format != RASTER_FMT_Z16 || z.Width <= 0 || z.Height <= 0 || z.Pitch < z.Width * 2) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, z.Width);
    y1 = std::min(y1, z.Height);
    float d = std::isnan(depth) ? 1.0f : std::clamp(depth, 0.0f, 1.0f);
    auto v = static_cast<uint16_t>(d * 65535.0f + 0.5f);
    // The far plane, every frame's clear, is one byte twice: a row is set
    // bytewise (a value at a time was a tenth of a drawn frame under the
    // address checks).
    const bool bytewise = (v >> 8) == (v & 0xFF);
    for (int32_t y = y0; y < y1 && x0 < x1; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(z.Bits) + static_cast<ptrdiff_t>(y) * z.Pitch);
        if (bytewise) std::memset(row + x0, v & 0xFF, size_t(x1 - x0) * 2);
        else std::fill(row + x0, row + x1, v);
    }
}
