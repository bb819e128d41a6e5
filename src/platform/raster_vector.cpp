// Vector span loops, eight pixels at a time with AVX2, chosen at run time
// where the processor has it.
//
// Every lane works out its own attributes from the triangle's planes at its
// own pixel, so the eight lanes of a group may come from several short rows;
// depth and colour are held to their ranges per pixel and texture
// coordinates are divided by Rhw at every pixel (the portable loops divide
// once per run of pixels and step linearly between). The pixel rules are the
// portable loops': the texel at the target's precision times (vertex colour
// + 1) / 256, depth truncated to 16 bits.
//
// A group of eight reads and rewrites whole groups of colour and depth
// pixels; lanes outside the triangle write back what they read. Groups that
// are not eight pixels inside one row go through a small buffer, so nothing
// outside the triangle's runs is touched.
#include <algorithm>

#include "platform/raster_internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUENOR_VECTOR_SPANS 1
#endif

namespace raster_internal {

#if QUENOR_VECTOR_SPANS

// Everything from here to the dispatch is compiled for AVX2 and FMA and
// only ever called after the processor has been asked.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

namespace {

// Nearest texel at the target's precision: r and b at 5 bits, g at 6.
template <int TK>
inline void UnpackDirect(__m256i t, __m256i& r5, __m256i& g6, __m256i& b5) {
    const __m256i m5 = _mm256_set1_epi32(31);
    if constexpr (TK == TK_565) {
        r5 = _mm256_srli_epi32(t, 11);
        g6 = _mm256_and_si256(_mm256_srli_epi32(t, 5), _mm256_set1_epi32(63));
    } else {  // 5-5-5 with or without its alpha bit
        r5 = _mm256_and_si256(_mm256_srli_epi32(t, 10), m5);
        const __m256i g5 = _mm256_and_si256(_mm256_srli_epi32(t, 5), m5);
        g6 = _mm256_or_si256(_mm256_slli_epi32(g5, 1), _mm256_srli_epi32(g5, 4));
    }
    b5 = _mm256_and_si256(t, m5);
}

// An ARGB texel reduced to the target's precision.
inline void UnpackArgb(__m256i t, __m256i& r5, __m256i& g6, __m256i& b5) {
    const __m256i m5 = _mm256_set1_epi32(31);
    r5 = _mm256_and_si256(_mm256_srli_epi32(t, 19), m5);
    g6 = _mm256_and_si256(_mm256_srli_epi32(t, 10), _mm256_set1_epi32(63));
    b5 = _mm256_and_si256(_mm256_srli_epi32(t, 3), m5);
}

// Eight 16-bit texels. With gather set (the texture's offsets fit 32 bits)
// the texture's rows start on four-byte
// boundaries and hold an even number of texels, so the aligned four bytes
// around a texel never leave its row: one gather reads them all.
inline __m256i Fetch16(const uint8_t* bits, ptrdiff_t pitch, bool gather, __m256i iu, __m256i iv) {
    if (gather) {
        const __m256i off = _mm256_add_epi32(
            _mm256_mullo_epi32(iv, _mm256_set1_epi32(static_cast<int32_t>(pitch))), _mm256_add_epi32(iu, iu));
        const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(bits),
                                                     _mm256_andnot_si256(_mm256_set1_epi32(3), off), 1);
        const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(off, _mm256_set1_epi32(2)), 3);
        return _mm256_and_si256(_mm256_srlv_epi32(words, shift), _mm256_set1_epi32(0xFFFF));
    }
    alignas(32) int32_t u[8], v[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(u), iu);
    _mm256_store_si256(reinterpret_cast<__m256i*>(v), iv);
    uint16_t t[8];
    for (int l = 0; l < 8; ++l) std::memcpy(&t[l], bits + v[l] * pitch + u[l] * 2, 2);
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)));
}

// A texel index on one axis of a power-of-two texture: masked into it when
// the axis wraps (mask = size - 1), clamped to its edge texels when not
// (mask = all ones). Conversions out of range land inside too.
inline __m256i TexAxis(__m256i i, __m256i mask, __m256i top) {
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_and_si256(i, mask), _mm256_setzero_si256()), top);
}

constexpr bool Direct16(int tk) { return tk == TK_565 || tk == TK_555 || tk == TK_1555; }

// A triangle's planes broadcast to the lanes, once for all its groups:
// value, x and y gradients of each attribute.
using Planes = __m256[ACount][3];

// An attribute at each lane's pixel, from its plane: fx, fy are the lanes'
// distances from the planes' origin.
[[gnu::always_inline]] inline __m256 PlaneAt(const Planes& pl, int a, __m256 fx, __m256 fy) {
    return _mm256_fmadd_ps(fy, pl[a][2], _mm256_fmadd_ps(fx, pl[a][1], pl[a][0]));
}

// One group of eight pixels: fx, fy place each lane's pixel; live marks
// the lanes to draw; cp and zp hold the group's eight colour and depth
// pixels.
template <int TK, bool BILIN, bool T565, int ZM>
[[gnu::always_inline]] inline void Group(const Ctx& c, const Planes& pl, __m256 fx, __m256 fy, __m256i live, uint16_t* cp,
                                         uint16_t* zp) {
    const __m256i one = _mm256_set1_epi32(1);
    const auto& vk = c.vk;
    [[maybe_unused]] const TexInfo* tex = c.tex;
    [[maybe_unused]] const uint8_t* bits = tex ? tex->bits : nullptr;
    [[maybe_unused]] const ptrdiff_t pitch = tex ? tex->pitch : 0;
    [[maybe_unused]] const bool gather = vk.gather, pairs = vk.pairs, wrapBoth = vk.wrapBoth;
    [[maybe_unused]] const __m256i wrapW = _mm256_set1_epi32(vk.wrapW), wrapH = _mm256_set1_epi32(vk.wrapH);
    [[maybe_unused]] const __m256i topW = _mm256_set1_epi32(vk.topW), topH = _mm256_set1_epi32(vk.topH);
    __m256i zi{};
    if constexpr (ZM != 0) {
        const __m256 zf = _mm256_min_ps(_mm256_max_ps(PlaneAt(pl, AZ, fx, fy), _mm256_setzero_ps()),
                                        _mm256_set1_ps(65535.0f));
        zi = _mm256_cvttps_epi32(zf);
        const __m256i old = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zp)));
        if constexpr (ZM == 1) {
            live = _mm256_and_si256(live, _mm256_cmpgt_epi32(old, zi));
        } else {
            live = _mm256_andnot_si256(_mm256_cmpgt_epi32(zi, old), live);
        }
        if (_mm256_testz_si256(live, live)) return;
    }

    // Vertex colour + 1 (the planes carry the + 1), held to 1..256 (a
    // sliver's plane can round past its vertices' colours; NaN lands low).
    __m256i col[3];
    for (int ch = 0; ch < 3; ++ch) {
        const __m256 c1 = _mm256_max_ps(PlaneAt(pl, AR + ch, fx, fy), _mm256_set1_ps(1.0f));
        col[ch] = _mm256_cvttps_epi32(_mm256_min_ps(c1, _mm256_set1_ps(256.0f)));
    }

    __m256i r5, g6, b5;
    if constexpr (TK == TK_NONE) {
        r5 = _mm256_srli_epi32(_mm256_sub_epi32(col[0], one), 3);
        g6 = _mm256_srli_epi32(_mm256_sub_epi32(col[1], one), 2);
        b5 = _mm256_srli_epi32(_mm256_sub_epi32(col[2], one), 3);
    } else {
        __m256 u = PlaneAt(pl, AS, fx, fy), v = PlaneAt(pl, AT, fx, fy);
        if (c.perspective) {
            const __m256 w = _mm256_max_ps(PlaneAt(pl, AW, fx, fy), _mm256_set1_ps(1e-30f));
            const __m256 iw = _mm256_div_ps(_mm256_set1_ps(1.0f), w);
            u = _mm256_mul_ps(u, iw);
            v = _mm256_mul_ps(v, iw);
        }
        // Far-off coordinates are pinned; NaN falls to the low end.
        const __m256 lim = _mm256_set1_ps(1e9f);
        u = _mm256_min_ps(_mm256_max_ps(u, _mm256_sub_ps(_mm256_setzero_ps(), lim)), lim);
        v = _mm256_min_ps(_mm256_max_ps(v, _mm256_sub_ps(_mm256_setzero_ps(), lim)), lim);
        if constexpr (BILIN) {
            u = _mm256_sub_ps(u, _mm256_set1_ps(0.5f));
            v = _mm256_sub_ps(v, _mm256_set1_ps(0.5f));
        }
        const __m256 fu = _mm256_floor_ps(u), fv = _mm256_floor_ps(v);
        const __m256i fiu = _mm256_cvttps_epi32(fu), fiv = _mm256_cvttps_epi32(fv);
        // Both axes wrapping (the usual case) need only the mask.
        auto axis = [&](__m256i i, __m256i mask, __m256i top) {
            return wrapBoth ? _mm256_and_si256(i, mask) : TexAxis(i, mask, top);
        };
        const __m256i iu = axis(fiu, wrapW, topW);
        const __m256i iv = axis(fiv, wrapH, topH);
        if constexpr (!BILIN) {
            __m256i t;
            if constexpr (Direct16(TK)) {
                t = Fetch16(bits, pitch, gather, iu, iv);
                UnpackDirect<TK>(t, r5, g6, b5);
            } else {
                alignas(32) int32_t au[8], av[8];
                alignas(32) uint32_t texel[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(au), iu);
                _mm256_store_si256(reinterpret_cast<__m256i*>(av), iv);
                for (int l = 0; l < 8; ++l)
                    texel[l] = TexArgb<TK>(*tex, TexRawAt<TK>(bits, pitch, static_cast<uint32_t>(au[l]),
                                                             static_cast<uint32_t>(av[l])));
                UnpackArgb(_mm256_load_si256(reinterpret_cast<const __m256i*>(texel)), r5, g6, b5);
            }
        } else {
            const __m256i iu1 = axis(_mm256_add_epi32(fiu, one), wrapW, topW);
            const __m256i iv1 = axis(_mm256_add_epi32(fiv, one), wrapH, topH);
            alignas(32) uint32_t t00[8], t10[8], t01[8], t11[8];
            __m256i v00{}, v10{}, v01{}, v11{};
            if constexpr (Direct16(TK)) {
                const __m256i next = _mm256_cmpeq_epi32(iu1, _mm256_add_epi32(iu, one));
                if (pairs && _mm256_movemask_epi8(next) == -1) {
                    // Every right neighbour is the next texel of its row:
                    // four unaligned bytes a row read both texels.
                    const __m256i p = _mm256_set1_epi32(static_cast<int32_t>(pitch)), x2 = _mm256_add_epi32(iu, iu);
                    const __m256i lo = _mm256_set1_epi32(0xFFFF);
                    const auto* base32 = reinterpret_cast<const int*>(bits);
                    const __m256i top = _mm256_i32gather_epi32(base32, _mm256_add_epi32(_mm256_mullo_epi32(iv, p), x2), 1);
                    const __m256i bot = _mm256_i32gather_epi32(base32, _mm256_add_epi32(_mm256_mullo_epi32(iv1, p), x2), 1);
                    v00 = _mm256_and_si256(top, lo);
                    v10 = _mm256_srli_epi32(top, 16);
                    v01 = _mm256_and_si256(bot, lo);
                    v11 = _mm256_srli_epi32(bot, 16);
                } else {
                    v00 = Fetch16(bits, pitch, gather, iu, iv);
                    v10 = Fetch16(bits, pitch, gather, iu1, iv);
                    v01 = Fetch16(bits, pitch, gather, iu, iv1);
                    v11 = Fetch16(bits, pitch, gather, iu1, iv1);
                }
            } else {
                alignas(32) int32_t au[8], av[8], au1[8], av1[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(au), iu);
                _mm256_store_si256(reinterpret_cast<__m256i*>(av), iv);
                _mm256_store_si256(reinterpret_cast<__m256i*>(au1), iu1);
                _mm256_store_si256(reinterpret_cast<__m256i*>(av1), iv1);
                for (int l = 0; l < 8; ++l) {
                    const auto x0 = static_cast<uint32_t>(au[l]), x1 = static_cast<uint32_t>(au1[l]);
                    const auto y0 = static_cast<uint32_t>(av[l]), y1 = static_cast<uint32_t>(av1[l]);
                    t00[l] = TexRawAt<TK>(bits, pitch, x0, y0);
                    t10[l] = TexRawAt<TK>(bits, pitch, x1, y0);
                    t01[l] = TexRawAt<TK>(bits, pitch, x0, y1);
                    t11[l] = TexRawAt<TK>(bits, pitch, x1, y1);
                }
            }
            if constexpr (Direct16(TK)) {
                // Filter in the 16-bit layout, fields spread apart so
                // one multiply weighs all three; weights of 1/32.
                const __m256i kMask = _mm256_set1_epi32(TK == TK_565 ? 0x07E0F81F : 0x03E07C1F);
                auto spread = [&](__m256i p) { return _mm256_and_si256(_mm256_or_si256(p, _mm256_slli_epi32(p, 16)), kMask); };
                const __m256 s32 = _mm256_set1_ps(32.0f);
                const __m256i wu = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, fu), s32));
                const __m256i wv = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, fv), s32));
                const __m256i k32 = _mm256_set1_epi32(32);
                auto lerp = [&](__m256i a, __m256i b, __m256i f) {
                    const __m256i s = _mm256_add_epi32(_mm256_mullo_epi32(a, _mm256_sub_epi32(k32, f)),
                                                       _mm256_mullo_epi32(b, f));
                    return _mm256_and_si256(_mm256_srli_epi32(s, 5), kMask);
                };
                const __m256i px = lerp(lerp(spread(v00), spread(v10), wu),
                                        lerp(spread(v01), spread(v11), wu), wv);
                const __m256i m5 = _mm256_set1_epi32(31);
                if constexpr (TK == TK_565) {
                    r5 = _mm256_and_si256(_mm256_srli_epi32(px, 11), m5);
                    g6 = _mm256_and_si256(_mm256_srli_epi32(px, 21), _mm256_set1_epi32(63));
                } else {
                    r5 = _mm256_and_si256(_mm256_srli_epi32(px, 10), m5);
                    const __m256i g5 = _mm256_and_si256(_mm256_srli_epi32(px, 21), m5);
                    g6 = _mm256_or_si256(_mm256_slli_epi32(g5, 1), _mm256_srli_epi32(g5, 4));
                }
                b5 = _mm256_and_si256(px, m5);
            } else {
                const __m256 s256 = _mm256_set1_ps(256.0f);
                alignas(32) int32_t wu[8], wv[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(wu),
                                   _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, fu), s256)));
                _mm256_store_si256(reinterpret_cast<__m256i*>(wv),
                                   _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, fv), s256)));
                alignas(32) uint32_t texel[8];
                for (int l = 0; l < 8; ++l) {
                    const auto fu8 = static_cast<uint32_t>(wu[l]), fv8 = static_cast<uint32_t>(wv[l]);
                    const uint32_t top = Lerp32(TexArgb<TK>(*tex, t00[l]), TexArgb<TK>(*tex, t10[l]), fu8);
                    const uint32_t bot = Lerp32(TexArgb<TK>(*tex, t01[l]), TexArgb<TK>(*tex, t11[l]), fu8);
                    texel[l] = Lerp32(top, bot, fv8);
                }
                UnpackArgb(_mm256_load_si256(reinterpret_cast<const __m256i*>(texel)), r5, g6, b5);
            }
        }
        // Modulate: the products stay below 2^16, so 16-bit multiplies do.
        r5 = _mm256_srli_epi32(_mm256_mullo_epi16(r5, col[0]), 8);
        g6 = _mm256_srli_epi32(_mm256_mullo_epi16(g6, col[1]), 8);
        b5 = _mm256_srli_epi32(_mm256_mullo_epi16(b5, col[2]), 8);
    }
    __m256i px;
    if constexpr (T565) {
        px = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r5, 11), _mm256_slli_epi32(g6, 5)), b5);
    } else {
        px = _mm256_or_si256(
            _mm256_or_si256(_mm256_slli_epi32(r5, 10), _mm256_slli_epi32(_mm256_srli_epi32(g6, 1), 5)), b5);
    }
    // Eight 32-bit lanes to eight 16-bit pixels, and the lane mask alike.
    auto narrow = [](__m256i v) {
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08));
    };
    auto narrowMask = [](__m256i v) {
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08));
    };
    const __m128i keep = narrowMask(live);
    const __m128i oldc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), _mm_blendv_epi8(oldc, narrow(px), keep));
    if constexpr (ZM != 0) {
        const __m128i oldz = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(zp), _mm_blendv_epi8(oldz, narrow(zi), keep));
    }
}


// A 16-bit texel (or palette index) to ARGB, eight at a time.
template <int TK>
[[gnu::always_inline]] inline __m256i ArgbOf(const TexInfo& t, __m256i v) {
    const __m256i m5 = _mm256_set1_epi32(31);
    auto e5 = [](__m256i x) { return _mm256_or_si256(_mm256_slli_epi32(x, 3), _mm256_srli_epi32(x, 2)); };
    auto e6 = [](__m256i x) { return _mm256_or_si256(_mm256_slli_epi32(x, 2), _mm256_srli_epi32(x, 4)); };
    auto rgb = [](__m256i r, __m256i g, __m256i b) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(r, 16), _mm256_slli_epi32(g, 8)), b);
    };
    const __m256i opaque = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if constexpr (TK == TK_565) {
        return _mm256_or_si256(opaque, rgb(e5(_mm256_srli_epi32(v, 11)),
                                           e6(_mm256_and_si256(_mm256_srli_epi32(v, 5), _mm256_set1_epi32(63))),
                                           e5(_mm256_and_si256(v, m5))));
    } else if constexpr (TK == TK_555 || TK == TK_1555) {
        const __m256i c = rgb(e5(_mm256_and_si256(_mm256_srli_epi32(v, 10), m5)),
                              e5(_mm256_and_si256(_mm256_srli_epi32(v, 5), m5)), e5(_mm256_and_si256(v, m5)));
        if constexpr (TK == TK_555) return _mm256_or_si256(opaque, c);
        const __m256i a = _mm256_cmpeq_epi32(_mm256_and_si256(v, _mm256_set1_epi32(0x8000)), _mm256_set1_epi32(0x8000));
        return _mm256_or_si256(_mm256_and_si256(a, opaque), c);
    } else if constexpr (TK == TK_4444) {
        const __m256i m4 = _mm256_set1_epi32(15);
        auto f = [&](int shift) {
            const __m256i x = _mm256_and_si256(_mm256_srli_epi32(v, shift), m4);
            return _mm256_or_si256(x, _mm256_slli_epi32(x, 4));
        };
        return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(f(12), 24), _mm256_slli_epi32(f(8), 16)),
                               _mm256_or_si256(_mm256_slli_epi32(f(4), 8), f(0)));
    } else {
        return _mm256_or_si256(opaque, _mm256_i32gather_epi32(reinterpret_cast<const int*>(t.palette), v, 4));
    }
}

// Raw texels (the surface's own values or palette indices) at eight places.
template <int TK>
[[gnu::always_inline]] inline __m256i RawAt(const uint8_t* bits, ptrdiff_t pitch, bool gather, __m256i iu, __m256i iv) {
    if constexpr (TK == TK_PAL8 || TK == TK_PAL4) {
        alignas(32) int32_t u[8], v[8], t[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(u), iu);
        _mm256_store_si256(reinterpret_cast<__m256i*>(v), iv);
        for (int l = 0; l < 8; ++l)
            t[l] = static_cast<int32_t>(TexRawAt<TK>(bits, pitch, static_cast<uint32_t>(u[l]), static_cast<uint32_t>(v[l])));
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
    } else {
        return Fetch16(bits, pitch, gather, iu, iv);
    }
}

// Weighted mix of two ARGB lanes, weight f of b in 0..256, as Lerp32. Each
// channel sits alone in a 16-bit half and its weighted sum stays below 2^16,
// so 16-bit multiplies do.
[[gnu::always_inline]] inline __m256i Lerp32x8(__m256i a, __m256i b, __m256i f) {
    const __m256i m = _mm256_set1_epi32(0x00FF00FF);
    const __m256i f2 = _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
    const __m256i g2 = _mm256_sub_epi16(_mm256_set1_epi16(256), f2);
    const __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(a, m), g2),
                                                          _mm256_mullo_epi16(_mm256_and_si256(b, m), f2)), 8);
    const __m256i ag = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(a, 8), m), g2),
                         _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(b, 8), m), f2)), 8);
    return _mm256_or_si256(rb, _mm256_slli_epi32(ag, 8));
}

// One group of eight pixels of the general case, with the portable loops'
// pixel rules: the texel at 8 bits a channel times (vertex colour + 1) / 256,
// the texture's alpha under MODULATE where it has one, then colour key,
// alpha test, stipple or blend. lx, ly: each lane's pixel.
template <int TK, bool BILIN, bool T565, int ZM>
[[gnu::always_inline]] inline void GroupGeneral(const Ctx& c, const Planes& pl, __m256 fx, __m256 fy, __m256i live, uint16_t* cp,
                                                uint16_t* zp, __m256i lx, __m256i ly) {
    const auto& vk = c.vk;
    const __m256i zero = _mm256_setzero_si256(), k255 = _mm256_set1_epi32(255), k256 = _mm256_set1_epi32(256);
    __m256i zi{};
    if constexpr (ZM != 0) {
        const __m256 zf = _mm256_min_ps(_mm256_max_ps(PlaneAt(pl, AZ, fx, fy), _mm256_setzero_ps()),
                                        _mm256_set1_ps(65535.0f));
        zi = _mm256_cvttps_epi32(zf);
        const __m256i old = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zp)));
        if constexpr (ZM == 1) {
            live = _mm256_and_si256(live, _mm256_cmpgt_epi32(old, zi));
        } else {
            live = _mm256_andnot_si256(_mm256_cmpgt_epi32(zi, old), live);
        }
        if (_mm256_testz_si256(live, live)) return;
    }
    // Vertex colour and alpha, 0..255.
    __m256i col[4];
    for (int ch = 0; ch < 4; ++ch) {
        const __m256 v = _mm256_max_ps(PlaneAt(pl, AR + ch, fx, fy), _mm256_setzero_ps());
        col[ch] = _mm256_cvttps_epi32(_mm256_min_ps(v, _mm256_set1_ps(255.0f)));
    }
    __m256i r = col[0], g = col[1], bl = col[2], a = col[3];
    if constexpr (TK != TK_NONE) {
        const TexInfo& t = *c.tex;
        const uint8_t* bits = t.bits;
        const ptrdiff_t pitch = t.pitch;
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i wrapW = _mm256_set1_epi32(vk.wrapW), wrapH = _mm256_set1_epi32(vk.wrapH);
        const __m256i topW = _mm256_set1_epi32(vk.topW), topH = _mm256_set1_epi32(vk.topH);
        __m256 u = PlaneAt(pl, AS, fx, fy), v = PlaneAt(pl, AT, fx, fy);
        if (c.perspective) {
            const __m256 w = _mm256_max_ps(PlaneAt(pl, AW, fx, fy), _mm256_set1_ps(1e-30f));
            const __m256 iw = _mm256_div_ps(_mm256_set1_ps(1.0f), w);
            u = _mm256_mul_ps(u, iw);
            v = _mm256_mul_ps(v, iw);
        }
        const __m256 lim = _mm256_set1_ps(1e9f);
        u = _mm256_min_ps(_mm256_max_ps(u, _mm256_sub_ps(_mm256_setzero_ps(), lim)), lim);
        v = _mm256_min_ps(_mm256_max_ps(v, _mm256_sub_ps(_mm256_setzero_ps(), lim)), lim);
        if constexpr (BILIN) {
            u = _mm256_sub_ps(u, _mm256_set1_ps(0.5f));
            v = _mm256_sub_ps(v, _mm256_set1_ps(0.5f));
        }
        const __m256 fu = _mm256_floor_ps(u), fv = _mm256_floor_ps(v);
        const __m256i fiu = _mm256_cvttps_epi32(fu), fiv = _mm256_cvttps_epi32(fv);
        auto axis = [&](__m256i i, __m256i mask, __m256i top) {
            return vk.wrapBoth ? _mm256_and_si256(i, mask) : TexAxis(i, mask, top);
        };
        const __m256i iu = axis(fiu, wrapW, topW), iv = axis(fiv, wrapH, topH);
        // Raw texels lie in 0..65535: bounds past that are brought to its
        // edge, so that the signed compares judge them as the unsigned
        // values they are.
        const auto keyLow = static_cast<int32_t>(std::min<uint32_t>(t.keyLow, 0x10000));
        const auto keyHigh = static_cast<int32_t>(std::min<uint32_t>(t.keyHigh, 0xFFFF));
        auto keyed = [&](__m256i raw) {
            return _mm256_and_si256(_mm256_cmpgt_epi32(raw, _mm256_set1_epi32(keyLow - 1)),
                                    _mm256_cmpgt_epi32(_mm256_set1_epi32(keyHigh + 1), raw));
        };
        __m256i texel;
        if constexpr (!BILIN) {
            const __m256i raw = RawAt<TK>(bits, pitch, vk.gather, iu, iv);
            if (t.key) live = _mm256_andnot_si256(keyed(raw), live);
            texel = ArgbOf<TK>(t, raw);
        } else {
            const __m256i iu1 = axis(_mm256_add_epi32(fiu, one), wrapW, topW);
            const __m256i iv1 = axis(_mm256_add_epi32(fiv, one), wrapH, topH);
            const __m256i r00 = RawAt<TK>(bits, pitch, vk.gather, iu, iv), r10 = RawAt<TK>(bits, pitch, vk.gather, iu1, iv);
            const __m256i r01 = RawAt<TK>(bits, pitch, vk.gather, iu, iv1), r11 = RawAt<TK>(bits, pitch, vk.gather, iu1, iv1);
            const __m256 s256 = _mm256_set1_ps(256.0f);
            const __m256i wu = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, fu), s256));
            const __m256i wv = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(v, fv), s256));
            if (t.key) {
                // The key is judged on the nearest texel.
                const __m256i right = _mm256_cmpgt_epi32(wu, _mm256_set1_epi32(127));
                const __m256i below = _mm256_cmpgt_epi32(wv, _mm256_set1_epi32(127));
                const __m256i top = _mm256_blendv_epi8(r00, r10, right), bot = _mm256_blendv_epi8(r01, r11, right);
                live = _mm256_andnot_si256(keyed(_mm256_blendv_epi8(top, bot, below)), live);
            }
            texel = Lerp32x8(Lerp32x8(ArgbOf<TK>(t, r00), ArgbOf<TK>(t, r10), wu),
                             Lerp32x8(ArgbOf<TK>(t, r01), ArgbOf<TK>(t, r11), wu), wv);
        }
        // Modulate: the products stay below 2^16, so 16-bit multiplies do.
        const __m256i m8 = _mm256_set1_epi32(0xFF);
        r = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(texel, 16), m8), _mm256_add_epi32(r, one)), 8);
        g = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(texel, 8), m8), _mm256_add_epi32(g, one)), 8);
        bl = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(texel, m8), _mm256_add_epi32(bl, one)), 8);
        if (t.hasAlpha) a = _mm256_srli_epi32(texel, 24);
    }
    if (c.alphaTest) {
        const __m256i ref = _mm256_set1_epi32(c.alphaRef);
        __m256i pass;
        switch (c.alphaFunc) {
            case RASTER_CMP_NEVER: pass = zero; break;
            case RASTER_CMP_LESS: pass = _mm256_cmpgt_epi32(ref, a); break;
            case RASTER_CMP_EQUAL: pass = _mm256_cmpeq_epi32(a, ref); break;
            case RASTER_CMP_LESSEQUAL: pass = _mm256_xor_si256(_mm256_cmpgt_epi32(a, ref), _mm256_set1_epi32(-1)); break;
            case RASTER_CMP_GREATER: pass = _mm256_cmpgt_epi32(a, ref); break;
            case RASTER_CMP_NOTEQUAL: pass = _mm256_xor_si256(_mm256_cmpeq_epi32(a, ref), _mm256_set1_epi32(-1)); break;
            case RASTER_CMP_GREATEREQUAL: pass = _mm256_xor_si256(_mm256_cmpgt_epi32(ref, a), _mm256_set1_epi32(-1)); break;
            default: pass = _mm256_set1_epi32(-1); break;
        }
        live = _mm256_and_si256(live, pass);
    }
    if (c.stipple) {
        const __m256i at = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(ly, _mm256_set1_epi32(3)), 2),
                                            _mm256_and_si256(lx, _mm256_set1_epi32(3)));
        alignas(32) static constexpr int32_t kThreshold[16] = {8,   136, 40,  168, 200, 72,  232, 104,
                                                               56,  184, 24,  152, 248, 120, 216, 88};
        live = _mm256_and_si256(live, _mm256_cmpgt_epi32(a, _mm256_i32gather_epi32(kThreshold, at, 4)));
    } else if (c.blend) {
        const __m256i d = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cp)));
        const __m256i m5 = _mm256_set1_epi32(31);
        auto e5 = [](__m256i x) { return _mm256_or_si256(_mm256_slli_epi32(x, 3), _mm256_srli_epi32(x, 2)); };
        __m256i dr, dg, db;
        if constexpr (T565) {
            dr = e5(_mm256_srli_epi32(d, 11));
            const __m256i g6 = _mm256_and_si256(_mm256_srli_epi32(d, 5), _mm256_set1_epi32(63));
            dg = _mm256_or_si256(_mm256_slli_epi32(g6, 2), _mm256_srli_epi32(g6, 4));
        } else {
            dr = e5(_mm256_and_si256(_mm256_srli_epi32(d, 10), m5));
            dg = e5(_mm256_and_si256(_mm256_srli_epi32(d, 5), m5));
        }
        db = e5(_mm256_and_si256(d, m5));
        const __m256i a256 = _mm256_add_epi32(a, _mm256_srli_epi32(a, 7));
        auto factor = [&](int f) {
            return f == 0 ? zero : f == 1 ? k256 : f == 2 ? a256 : _mm256_sub_epi32(k256, a256);
        };
        const __m256i fs = factor(c.srcF), fd = factor(c.dstF);
        // Each product stays below 2^16 (16-bit multiplies), their sum may not.
        auto mix = [&](__m256i s, __m256i t) {
            return _mm256_min_epi32(
                _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi16(s, fs), _mm256_mullo_epi16(t, fd)), 8), k255);
        };
        r = mix(r, dr);
        g = mix(g, dg);
        bl = mix(bl, db);
    }
    if (_mm256_testz_si256(live, live)) return;
    __m256i px;
    if constexpr (T565) {
        px = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(r, 3), 11),
                                             _mm256_slli_epi32(_mm256_srli_epi32(g, 2), 5)),
                             _mm256_srli_epi32(bl, 3));
    } else {
        px = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(_mm256_srli_epi32(r, 3), 10),
                                             _mm256_slli_epi32(_mm256_srli_epi32(g, 3), 5)),
                             _mm256_srli_epi32(bl, 3));
    }
    auto narrow = [](__m256i x) {
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(x, x), 0x08));
    };
    auto narrowMask = [](__m256i x) {
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(x, x), 0x08));
    };
    const __m128i keep = narrowMask(live);
    const __m128i oldc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cp), _mm_blendv_epi8(oldc, narrow(px), keep));
    if constexpr (ZM != 0) {
        if (c.zWrite) {
            const __m128i oldz = _mm_loadu_si128(reinterpret_cast<const __m128i*>(zp));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(zp), _mm_blendv_epi8(oldz, narrow(zi), keep));
        }
    }
}

// The group loop of the kind chosen: the opaque one, or the general one
// that also wants each lane's pixel position.
template <int TK, bool BILIN, bool T565, int ZM, bool GEN>
[[gnu::always_inline]] inline void AnyGroup(const Ctx& c, const Planes& pl, __m256 fx, __m256 fy, __m256i live,
                                            uint16_t* cp, uint16_t* zp, __m256i lx, __m256i ly) {
    if constexpr (GEN) {
        GroupGeneral<TK, BILIN, T565, ZM>(c, pl, fx, fy, live, cp, zp, lx, ly);
    } else {
        Group<TK, BILIN, T565, ZM>(c, pl, fx, fy, live, cp, zp);
    }
}

// Copies n (1..8) pixels with a few fixed-size moves that stay inside both
// ranges.
inline void Copy16(uint16_t* d, const uint16_t* s, int32_t n) {
    if (n >= 4) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 4, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 4, &b, 8);
    } else if (n >= 2) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 2, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 2, &b, 4);
    } else {
        d[0] = s[0];
    }
}

// Lanes [0, m) of eight 16-bit lanes, by m.
alignas(16) constexpr uint16_t kFirst[9][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0xFFFF, 0, 0, 0, 0, 0, 0, 0},
    {0xFFFF, 0xFFFF, 0, 0, 0, 0, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0},
    {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
};

// The runs of a triangle, eight pixels a group. Eight pixels of one row
// that lie inside it are drawn in place; everything else (short rows, the
// ends of long ones, the last pixels before a row's end) is gathered from
// as many runs as it takes into a small buffer, drawn there and put back,
// so short rows fill whole groups and no pixel outside the runs changes.
// The runs of one call are rows of one triangle, so the pieces of a group
// lie on different rows: a piece with eight pixels of its row in reach is
// moved with whole eight-pixel loads and stores.
template <int TK, bool BILIN, bool T565, int ZM, bool GEN>
void VectorRows(const Ctx& c, const Seg* seg, int count) {
    const __m256i laneIdx = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256 px = _mm256_set1_ps(c.vk.px), py = _mm256_set1_ps(c.vk.py);
    Planes pl;
    for (int a = 0; a < ACount; ++a) {
        const bool used = (a == AZ && ZM != 0) || ((a == AS || a == AT || a == AW) && TK != TK_NONE) ||
                          (a >= AR && a <= AB) || (a == AA && GEN);
        if (!used) continue;
        // The opaque loop works with vertex colour + 1.
        const bool plusOne = !GEN && a >= AR && a <= AB;
        pl[a][0] = _mm256_set1_ps(c.vk.a[a] + (plusOne ? 1.0f : 0.0f));
        pl[a][1] = _mm256_set1_ps(c.vk.dx[a]);
        pl[a][2] = _mm256_set1_ps(c.vk.dy[a]);
    }
    struct Piece {
        uint16_t *cp, *zp;
        int32_t at, n;
        bool wide;
    } pieces[8];
    // Room for an eight-pixel store at any lane.
    alignas(16) uint16_t cbuf[16] = {}, zbuf[16] = {};
    int i = 0;
    int32_t y = 0, x = 0, n = 0;  // what is left of the current run
    uint16_t *crow = nullptr, *zrow = nullptr;
    auto next = [&] {
        y = seg[i].y, x = seg[i].x, n = seg[i].n;
        ++i;
        crow = reinterpret_cast<uint16_t*>(c.colour + static_cast<ptrdiff_t>(y) * c.colourPitch);
        if constexpr (ZM != 0) zrow = reinterpret_cast<uint16_t*>(c.z + static_cast<ptrdiff_t>(y) * c.zPitch);
    };
    auto load8 = [](const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    auto store8 = [](uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); };
    for (;;) {
        if (n <= 0) {
            if (i == count) break;
            next();
            if (n <= 0) continue;
        }
        __m256i lx, ly, live;
        uint16_t *cp, *zp = nullptr;
        int np = 0;
        if (n >= 8 && x + 8 <= c.rowEnd) {
            lx = _mm256_add_epi32(_mm256_set1_epi32(x), laneIdx);
            ly = _mm256_set1_epi32(y);
            live = _mm256_set1_epi32(-1);
            cp = crow + x;
            if constexpr (ZM != 0) zp = zrow + x;
            x += 8;
            n -= 8;
        } else {
            int32_t fill = 0;
            lx = ly = _mm256_setzero_si256();
            for (;;) {
                const int32_t m = std::min(n, 8 - fill);
                Piece& p = pieces[np++];
                p.cp = crow + x;
                p.at = fill;
                p.n = m;
                p.wide = x + 8 <= c.rowEnd;
                if constexpr (ZM != 0) p.zp = zrow + x;
                if (p.wide) {
                    store8(cbuf + fill, load8(p.cp));
                    if constexpr (ZM != 0) store8(zbuf + fill, load8(p.zp));
                } else {
                    Copy16(cbuf + fill, p.cp, m);
                    if constexpr (ZM != 0) Copy16(zbuf + fill, p.zp, m);
                }
                const __m256i from = _mm256_cmpgt_epi32(laneIdx, _mm256_set1_epi32(fill - 1));
                lx = _mm256_blendv_epi8(lx, _mm256_add_epi32(_mm256_set1_epi32(x - fill), laneIdx), from);
                ly = _mm256_blendv_epi8(ly, _mm256_set1_epi32(y), from);
                fill += m;
                x += m;
                n -= m;
                if (fill == 8) break;
                if (n <= 0) {
                    if (i == count) break;
                    next();
                }
            }
            live = _mm256_cmpgt_epi32(_mm256_set1_epi32(fill), laneIdx);
            cp = cbuf;
            zp = zbuf;
        }
        const __m256 fx = _mm256_sub_ps(_mm256_cvtepi32_ps(lx), px);
        const __m256 fy = _mm256_sub_ps(_mm256_cvtepi32_ps(ly), py);
        AnyGroup<TK, BILIN, T565, ZM, GEN>(c, pl, fx, fy, live, cp, zp, lx, ly);
        for (int j = 0; j < np; ++j) {
            const Piece& p = pieces[j];
            if (p.wide) {
                const __m128i keep = _mm_load_si128(reinterpret_cast<const __m128i*>(kFirst[p.n]));
                store8(p.cp, _mm_blendv_epi8(load8(p.cp), load8(cbuf + p.at), keep));
                if constexpr (ZM != 0) store8(p.zp, _mm_blendv_epi8(load8(p.zp), load8(zbuf + p.at), keep));
            } else {
                Copy16(p.cp, cbuf + p.at, p.n);
                if constexpr (ZM != 0) Copy16(p.zp, zbuf + p.at, p.n);
            }
        }
    }
}

template <int TK, bool BILIN, bool T565, bool GEN>
RowsFn PickZ(int zm) {
    switch (zm) {
        case 0: return VectorRows<TK, BILIN, T565, 0, GEN>;
        case 1: return VectorRows<TK, BILIN, T565, 1, GEN>;
        default: return VectorRows<TK, BILIN, T565, 2, GEN>;
    }
}

template <int TK, bool GEN>
RowsFn PickTarget(bool bilinear, bool t565, int zm) {
    if constexpr (TK == TK_NONE) {
        return t565 ? PickZ<TK, false, true, GEN>(zm) : PickZ<TK, false, false, GEN>(zm);
    } else {
        if (bilinear) return t565 ? PickZ<TK, true, true, GEN>(zm) : PickZ<TK, true, false, GEN>(zm);
        return t565 ? PickZ<TK, false, true, GEN>(zm) : PickZ<TK, false, false, GEN>(zm);
    }
}

template <bool GEN>
RowsFn PickKind(int texKind, bool bilinear, bool t565, int zm) {
    switch (texKind) {
        case TK_NONE: return PickTarget<TK_NONE, GEN>(false, t565, zm);
        case TK_565: return PickTarget<TK_565, GEN>(bilinear, t565, zm);
        case TK_555: return PickTarget<TK_555, GEN>(bilinear, t565, zm);
        case TK_1555: return PickTarget<TK_1555, GEN>(bilinear, t565, zm);
        case TK_4444: return PickTarget<TK_4444, GEN>(bilinear, t565, zm);
        case TK_PAL8: return PickTarget<TK_PAL8, GEN>(bilinear, t565, zm);
        case TK_PAL4: return PickTarget<TK_PAL4, GEN>(bilinear, t565, zm);
        default: return nullptr;
    }
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HaveAvx2() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

}  // namespace

RowsFn ChooseVectorRows(int texKind, bool bilinear, bool t565, int zm) {
    if (zm > 2 || !HaveAvx2()) return nullptr;
    return PickKind<false>(texKind, bilinear, t565, zm);
}

RowsFn ChooseVectorRowsGeneral(int texKind, bool bilinear, bool t565, int zm) {
    if (zm > 2 || !HaveAvx2()) return nullptr;
    return PickKind<true>(texKind, bilinear, t565, zm);
}

#else

RowsFn ChooseVectorRows(int, bool, bool, int) { return nullptr; }
RowsFn ChooseVectorRowsGeneral(int, bool, bool, int) { return nullptr; }

#endif

}  // namespace raster_internal
