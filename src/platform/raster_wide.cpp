// Sixteen-lane span loops with AVX-512, chosen at run time where the
// processor has it: the common opaque case on a 16-bit texture or
// untextured, and the keyed, alpha-tested, stippled and blended cases; the
// eight-lane loops (raster_vector.cpp) serve the rest and the processors
// without it.
//
// The arithmetic is the eight-lane loops', lane for lane, so both draw the
// same pixels. What differs is the packing: masked loads and stores move
// each run's pixels straight between the surfaces and their lanes, so a
// group needs no staging buffer and touches nothing outside its runs.
#include <algorithm>

#include "platform/raster_internal.h"

#if defined(__x86_64__) || defined(__i386__)
// The conversions leave the upper lanes of their results undefined on
// purpose, which some compilers take for a use of an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define QUENOR_WIDE_SPANS 1
#endif

namespace raster_internal {

#if QUENOR_WIDE_SPANS

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma"))), \
                             apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw,avx512vl,avx512dq,avx2,fma")
#endif

namespace {

constexpr bool Direct16(int tk) { return tk == TK_565 || tk == TK_555 || tk == TK_1555; }

using Planes = __m512[ACount][3];

[[gnu::always_inline]] inline __m512 PlaneAt(const Planes& pl, int a, __m512 fx, __m512 fy) {
    return _mm512_fmadd_ps(fy, pl[a][2], _mm512_fmadd_ps(fx, pl[a][1], pl[a][0]));
}

// Sixteen 16-bit texels of the live lanes (the others read as zero). With
// gather set the aligned four bytes around a texel never leave its row.
[[gnu::always_inline]] inline __m512i Fetch16(const uint8_t* bits, ptrdiff_t pitch, bool gather, __m512i iu,
                                              __m512i iv, __mmask16 live) {
    if (gather) {
        const __m512i off = _mm512_add_epi32(_mm512_mullo_epi32(iv, _mm512_set1_epi32(static_cast<int32_t>(pitch))),
                                             _mm512_add_epi32(iu, iu));
        const __m512i words = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live,
                                                          _mm512_andnot_si512(_mm512_set1_epi32(3), off), bits, 1);
        const __m512i shift = _mm512_slli_epi32(_mm512_and_si512(off, _mm512_set1_epi32(2)), 3);
        return _mm512_and_si512(_mm512_srlv_epi32(words, shift), _mm512_set1_epi32(0xFFFF));
    }
    alignas(64) int32_t u[16], v[16];
    _mm512_store_si512(u, iu);
    _mm512_store_si512(v, iv);
    alignas(32) uint16_t t[16];
    for (int l = 0; l < 16; ++l) std::memcpy(&t[l], bits + v[l] * pitch + u[l] * 2, 2);
    return _mm512_cvtepu16_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(t)));
}

// The four texels of a bilinear sample of 16-bit texels whose right
// neighbours are the next texels of their rows: four unaligned bytes a row
// read both texels.
[[gnu::always_inline]] inline void PairsAt(const uint8_t* bits, ptrdiff_t pitch, __m512i iu, __m512i iv, __m512i iv1,
                                           __mmask16 live, __m512i& v00, __m512i& v10, __m512i& v01, __m512i& v11) {
    const __m512i p = _mm512_set1_epi32(static_cast<int32_t>(pitch)), x2 = _mm512_add_epi32(iu, iu);
    const __m512i lo = _mm512_set1_epi32(0xFFFF);
    const __m512i top = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live,
                                                    _mm512_add_epi32(_mm512_mullo_epi32(iv, p), x2), bits, 1);
    const __m512i bot = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), live,
                                                    _mm512_add_epi32(_mm512_mullo_epi32(iv1, p), x2), bits, 1);
    v00 = _mm512_and_si512(top, lo);
    v10 = _mm512_srli_epi32(top, 16);
    v01 = _mm512_and_si512(bot, lo);
    v11 = _mm512_srli_epi32(bot, 16);
}

// A texel index on one axis: masked when the axis wraps, clamped to the
// edge texels when not (mask all ones).
[[gnu::always_inline]] inline __m512i TexAxis(__m512i i, __m512i mask, __m512i top, bool wrapBoth) {
    if (wrapBoth) return _mm512_and_si512(i, mask);
    return _mm512_min_epi32(_mm512_max_epi32(_mm512_and_si512(i, mask), _mm512_setzero_si512()), top);
}

// The depth test of a group: the live lanes whose depth passes, their
// depths in outZ.
template <int ZM>
[[gnu::always_inline]] inline __mmask16 DepthTest(const Planes& pl, __m512 fx, __m512 fy, __mmask16 live,
                                                  __m256i oldz, __m256i& outZ) {
    if constexpr (ZM != 0) {
        const __m512 zf = _mm512_min_ps(_mm512_max_ps(PlaneAt(pl, AZ, fx, fy), _mm512_setzero_ps()),
                                        _mm512_set1_ps(65535.0f));
        const __m512i zi = _mm512_cvttps_epi32(zf);
        const __m512i old = _mm512_cvtepu16_epi32(oldz);
        if constexpr (ZM == 1) {
            live = _mm512_mask_cmplt_epi32_mask(live, zi, old);
        } else {
            live = _mm512_mask_cmple_epi32_mask(live, zi, old);
        }
        if (live) outZ = _mm512_cvtepi32_epi16(zi);
    }
    return live;
}

// Where each lane samples the texture: the coordinates from the planes
// (divided by w under perspective, half a texel back for bilinear), their
// floors, and the texel on each axis with, for bilinear, the next one.
template <bool BILIN>
struct TexelPos {
    __m512 u, v, fu, fv;
    __m512i iu, iv, iu1, iv1;

    [[gnu::always_inline]] TexelPos(const Ctx& c, const Planes& pl, __m512 fx, __m512 fy) {
        const auto& vk = c.vk;
        const __m512i wrapW = _mm512_set1_epi32(vk.wrapW), wrapH = _mm512_set1_epi32(vk.wrapH);
        const __m512i topW = _mm512_set1_epi32(vk.topW), topH = _mm512_set1_epi32(vk.topH);
        u = PlaneAt(pl, AS, fx, fy);
        v = PlaneAt(pl, AT, fx, fy);
        if (c.perspective) {
            const __m512 w = _mm512_max_ps(PlaneAt(pl, AW, fx, fy), _mm512_set1_ps(1e-30f));
            const __m512 iw = _mm512_div_ps(_mm512_set1_ps(1.0f), w);
            u = _mm512_mul_ps(u, iw);
            v = _mm512_mul_ps(v, iw);
        }
        // Far-off coordinates are pinned; NaN falls to the low end.
        const __m512 lim = _mm512_set1_ps(1e9f), nlim = _mm512_set1_ps(-1e9f);
        u = _mm512_min_ps(_mm512_max_ps(u, nlim), lim);
        v = _mm512_min_ps(_mm512_max_ps(v, nlim), lim);
        if constexpr (BILIN) {
            u = _mm512_sub_ps(u, _mm512_set1_ps(0.5f));
            v = _mm512_sub_ps(v, _mm512_set1_ps(0.5f));
        }
        fu = _mm512_roundscale_ps(u, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        fv = _mm512_roundscale_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512i fiu = _mm512_cvttps_epi32(fu), fiv = _mm512_cvttps_epi32(fv);
        iu = TexAxis(fiu, wrapW, topW, vk.wrapBoth);
        iv = TexAxis(fiv, wrapH, topH, vk.wrapBoth);
        if constexpr (BILIN) {
            const __m512i one = _mm512_set1_epi32(1);
            iu1 = TexAxis(_mm512_add_epi32(fiu, one), wrapW, topW, vk.wrapBoth);
            iv1 = TexAxis(_mm512_add_epi32(fiv, one), wrapH, topH, vk.wrapBoth);
        } else {
            iu1 = iu;
            iv1 = iv;
        }
    }
};

// One group of sixteen pixels: fx, fy place each lane's pixel, oldz holds
// their depth. Gives the lanes to write and their colour and depth.
template <int TK, bool BILIN, bool T565, int ZM>
[[gnu::always_inline]] inline __mmask16 Group(const Ctx& c, const Planes& pl, __m512 fx, __m512 fy, __mmask16 live,
                                              __m256i oldz, __m256i& outC, __m256i& outZ) {
    const __m512i one = _mm512_set1_epi32(1);
    const auto& vk = c.vk;
    live = DepthTest<ZM>(pl, fx, fy, live, oldz, outZ);
    if (!live) return 0;

    // Vertex colour + 1 (the planes carry the + 1), held to 1..256.
    __m512i col[3];
    for (int ch = 0; ch < 3; ++ch) {
        const __m512 c1 = _mm512_max_ps(PlaneAt(pl, AR + ch, fx, fy), _mm512_set1_ps(1.0f));
        col[ch] = _mm512_cvttps_epi32(_mm512_min_ps(c1, _mm512_set1_ps(256.0f)));
    }

    __m512i r5, g6, b5;
    if constexpr (TK == TK_NONE) {
        r5 = _mm512_srli_epi32(_mm512_sub_epi32(col[0], one), 3);
        g6 = _mm512_srli_epi32(_mm512_sub_epi32(col[1], one), 2);
        b5 = _mm512_srli_epi32(_mm512_sub_epi32(col[2], one), 3);
    } else {
        const TexInfo* tex = c.tex;
        const uint8_t* bits = tex->bits;
        const ptrdiff_t pitch = tex->pitch;
        const TexelPos<BILIN> at(c, pl, fx, fy);
        const __m512 u = at.u, v = at.v, fu = at.fu, fv = at.fv;
        const __m512i iu = at.iu, iv = at.iv;
        const __m512i m5 = _mm512_set1_epi32(31);
        if constexpr (!BILIN) {
            const __m512i t = Fetch16(bits, pitch, vk.gather, iu, iv, live);
            if constexpr (TK == TK_565) {
                r5 = _mm512_srli_epi32(t, 11);
                g6 = _mm512_and_si512(_mm512_srli_epi32(t, 5), _mm512_set1_epi32(63));
            } else {
                r5 = _mm512_and_si512(_mm512_srli_epi32(t, 10), m5);
                const __m512i g5 = _mm512_and_si512(_mm512_srli_epi32(t, 5), m5);
                g6 = _mm512_or_si512(_mm512_slli_epi32(g5, 1), _mm512_srli_epi32(g5, 4));
            }
            b5 = _mm512_and_si512(t, m5);
        } else {
            const __m512i iu1 = at.iu1, iv1 = at.iv1;
            __m512i v00, v10, v01, v11;
            if (vk.pairs && _mm512_mask_cmpneq_epi32_mask(live, iu1, _mm512_add_epi32(iu, one)) == 0) {
                // Every live right neighbour is the next texel of its row.
                PairsAt(bits, pitch, iu, iv, iv1, live, v00, v10, v01, v11);
            } else {
                v00 = Fetch16(bits, pitch, vk.gather, iu, iv, live);
                v10 = Fetch16(bits, pitch, vk.gather, iu1, iv, live);
                v01 = Fetch16(bits, pitch, vk.gather, iu, iv1, live);
                v11 = Fetch16(bits, pitch, vk.gather, iu1, iv1, live);
            }
            // Filter in the 16-bit layout, fields spread apart so one
            // multiply weighs all three; weights of 1/32.
            const __m512i kMask = _mm512_set1_epi32(TK == TK_565 ? 0x07E0F81F : 0x03E07C1F);
            auto spread = [&](__m512i q) { return _mm512_and_si512(_mm512_or_si512(q, _mm512_slli_epi32(q, 16)), kMask); };
            const __m512 s32 = _mm512_set1_ps(32.0f);
            const __m512i wu = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(u, fu), s32));
            const __m512i wv = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(v, fv), s32));
            const __m512i k32 = _mm512_set1_epi32(32);
            auto lerp = [&](__m512i a, __m512i b, __m512i f) {
                const __m512i s = _mm512_add_epi32(_mm512_mullo_epi32(a, _mm512_sub_epi32(k32, f)),
                                                   _mm512_mullo_epi32(b, f));
                return _mm512_and_si512(_mm512_srli_epi32(s, 5), kMask);
            };
            const __m512i px = lerp(lerp(spread(v00), spread(v10), wu), lerp(spread(v01), spread(v11), wu), wv);
            if constexpr (TK == TK_565) {
                r5 = _mm512_and_si512(_mm512_srli_epi32(px, 11), m5);
                g6 = _mm512_and_si512(_mm512_srli_epi32(px, 21), _mm512_set1_epi32(63));
            } else {
                r5 = _mm512_and_si512(_mm512_srli_epi32(px, 10), m5);
                const __m512i g5 = _mm512_and_si512(_mm512_srli_epi32(px, 21), m5);
                g6 = _mm512_or_si512(_mm512_slli_epi32(g5, 1), _mm512_srli_epi32(g5, 4));
            }
            b5 = _mm512_and_si512(px, m5);
        }
        // Modulate: the products stay below 2^16, so 16-bit multiplies do.
        r5 = _mm512_srli_epi32(_mm512_mullo_epi16(r5, col[0]), 8);
        g6 = _mm512_srli_epi32(_mm512_mullo_epi16(g6, col[1]), 8);
        b5 = _mm512_srli_epi32(_mm512_mullo_epi16(b5, col[2]), 8);
    }
    __m512i px;
    if constexpr (T565) {
        px = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(r5, 11), _mm512_slli_epi32(g6, 5)), b5);
    } else {
        px = _mm512_or_si512(
            _mm512_or_si512(_mm512_slli_epi32(r5, 10), _mm512_slli_epi32(_mm512_srli_epi32(g6, 1), 5)), b5);
    }
    outC = _mm512_cvtepi32_epi16(px);
    return live;
}

// A 16-bit texel (or palette index) to ARGB, sixteen at a time.
template <int TK>
[[gnu::always_inline]] inline __m512i ArgbOf(const TexInfo& t, __m512i v) {
    const __m512i m5 = _mm512_set1_epi32(31);
    auto e5 = [](__m512i x) { return _mm512_or_si512(_mm512_slli_epi32(x, 3), _mm512_srli_epi32(x, 2)); };
    auto e6 = [](__m512i x) { return _mm512_or_si512(_mm512_slli_epi32(x, 2), _mm512_srli_epi32(x, 4)); };
    auto rgb = [](__m512i r, __m512i g, __m512i b) {
        return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(r, 16), _mm512_slli_epi32(g, 8)), b);
    };
    const __m512i opaque = _mm512_set1_epi32(static_cast<int32_t>(0xFF000000u));
    if constexpr (TK == TK_565) {
        return _mm512_or_si512(opaque, rgb(e5(_mm512_srli_epi32(v, 11)),
                                           e6(_mm512_and_si512(_mm512_srli_epi32(v, 5), _mm512_set1_epi32(63))),
                                           e5(_mm512_and_si512(v, m5))));
    } else if constexpr (TK == TK_555 || TK == TK_1555) {
        const __m512i c = rgb(e5(_mm512_and_si512(_mm512_srli_epi32(v, 10), m5)),
                              e5(_mm512_and_si512(_mm512_srli_epi32(v, 5), m5)), e5(_mm512_and_si512(v, m5)));
        if constexpr (TK == TK_555) return _mm512_or_si512(opaque, c);
        const __mmask16 a = _mm512_test_epi32_mask(v, _mm512_set1_epi32(0x8000));
        return _mm512_mask_or_epi32(c, a, c, opaque);
    } else if constexpr (TK == TK_4444) {
        const __m512i m4 = _mm512_set1_epi32(15);
        auto f = [&](int shift) {
            const __m512i x = _mm512_and_si512(_mm512_srli_epi32(v, shift), m4);
            return _mm512_or_si512(x, _mm512_slli_epi32(x, 4));
        };
        return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(f(12), 24), _mm512_slli_epi32(f(8), 16)),
                               _mm512_or_si512(_mm512_slli_epi32(f(4), 8), f(0)));
    } else {
        return _mm512_or_si512(opaque, _mm512_i32gather_epi32(v, t.palette, 4));
    }
}

// Raw texels (the surface's own values or palette indices) of the live
// lanes.
template <int TK>
[[gnu::always_inline]] inline __m512i RawAt(const uint8_t* bits, ptrdiff_t pitch, bool gather, __m512i iu, __m512i iv,
                                            __mmask16 live) {
    if constexpr (TK == TK_PAL8 || TK == TK_PAL4) {
        alignas(64) int32_t u[16], v[16], t[16];
        _mm512_store_si512(u, iu);
        _mm512_store_si512(v, iv);
        for (int l = 0; l < 16; ++l)
            t[l] = static_cast<int32_t>(TexRawAt<TK>(bits, pitch, static_cast<uint32_t>(u[l]), static_cast<uint32_t>(v[l])));
        return _mm512_load_si512(t);
    } else {
        return Fetch16(bits, pitch, gather, iu, iv, live);
    }
}

// Weighted mix of two ARGB lanes, weight f of b in 0..256, as Lerp32: each
// channel alone in a 16-bit half, its weighted sum below 2^16.
[[gnu::always_inline]] inline __m512i Lerp32x16(__m512i a, __m512i b, __m512i f) {
    const __m512i m = _mm512_set1_epi32(0x00FF00FF);
    const __m512i f2 = _mm512_or_si512(f, _mm512_slli_epi32(f, 16));
    const __m512i g2 = _mm512_sub_epi16(_mm512_set1_epi16(256), f2);
    const __m512i rb = _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(a, m), g2),
                                                          _mm512_mullo_epi16(_mm512_and_si512(b, m), f2)), 8);
    const __m512i ag = _mm512_srli_epi16(
        _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(a, 8), m), g2),
                         _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(b, 8), m), f2)), 8);
    return _mm512_or_si512(rb, _mm512_slli_epi32(ag, 8));
}

// One group of sixteen pixels of the general case, with the portable
// loops' pixel rules: the texel at 8 bits a channel times (vertex colour +
// 1) / 256, the texture's alpha under MODULATE where it has one, then
// colour key, alpha test, stipple or blend. lx, ly: each lane's pixel;
// oldc: the colour under it, where the group blends.
template <int TK, bool BILIN, bool T565, int ZM>
[[gnu::always_inline]] inline __mmask16 GroupGeneral(const Ctx& c, const Planes& pl, __m512 fx, __m512 fy,
                                                     __mmask16 live, __m256i oldz, __m256i oldc, __m512i lx,
                                                     __m512i ly, __m256i& outC, __m256i& outZ) {
    const auto& vk = c.vk;
    const __m512i zero = _mm512_setzero_si512(), k255 = _mm512_set1_epi32(255), k256 = _mm512_set1_epi32(256);
    live = DepthTest<ZM>(pl, fx, fy, live, oldz, outZ);
    if (!live) return 0;
    // Vertex colour and alpha, 0..255.
    __m512i col[4];
    for (int ch = 0; ch < 4; ++ch) {
        const __m512 v = _mm512_max_ps(PlaneAt(pl, AR + ch, fx, fy), _mm512_setzero_ps());
        col[ch] = _mm512_cvttps_epi32(_mm512_min_ps(v, _mm512_set1_ps(255.0f)));
    }
    __m512i r = col[0], g = col[1], bl = col[2], a = col[3];
    if constexpr (TK != TK_NONE) {
        const TexInfo& t = *c.tex;
        const uint8_t* bits = t.bits;
        const ptrdiff_t pitch = t.pitch;
        const __m512i one = _mm512_set1_epi32(1);
        const TexelPos<BILIN> at(c, pl, fx, fy);
        const __m512 u = at.u, v = at.v, fu = at.fu, fv = at.fv;
        const __m512i iu = at.iu, iv = at.iv;
        // Texels inside the key's range, compared as the unsigned values
        // they are.
        const __m512i keyLow = _mm512_set1_epi32(static_cast<int32_t>(t.keyLow));
        const __m512i keyHigh = _mm512_set1_epi32(static_cast<int32_t>(t.keyHigh));
        auto keyed = [&](__m512i raw) {
            return static_cast<__mmask16>(_mm512_cmpge_epu32_mask(raw, keyLow) & _mm512_cmple_epu32_mask(raw, keyHigh));
        };
        __m512i texel;
        if constexpr (!BILIN) {
            const __m512i raw = RawAt<TK>(bits, pitch, vk.gather, iu, iv, live);
            if (t.key) live &= static_cast<__mmask16>(~keyed(raw));
            texel = ArgbOf<TK>(t, raw);
        } else {
            const __m512i iu1 = at.iu1, iv1 = at.iv1;
            __m512i r00, r10, r01, r11;
            if (Direct16(TK) && vk.pairs &&
                _mm512_mask_cmpneq_epi32_mask(live, iu1, _mm512_add_epi32(iu, one)) == 0) {
                // Every live right neighbour is the next texel of its row.
                PairsAt(bits, pitch, iu, iv, iv1, live, r00, r10, r01, r11);
            } else {
                r00 = RawAt<TK>(bits, pitch, vk.gather, iu, iv, live);
                r10 = RawAt<TK>(bits, pitch, vk.gather, iu1, iv, live);
                r01 = RawAt<TK>(bits, pitch, vk.gather, iu, iv1, live);
                r11 = RawAt<TK>(bits, pitch, vk.gather, iu1, iv1, live);
            }
            const __m512 s256 = _mm512_set1_ps(256.0f);
            const __m512i wu = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(u, fu), s256));
            const __m512i wv = _mm512_cvttps_epi32(_mm512_mul_ps(_mm512_sub_ps(v, fv), s256));
            if (t.key) {
                // The key is judged on the nearest texel.
                const __mmask16 right = _mm512_cmpgt_epi32_mask(wu, _mm512_set1_epi32(127));
                const __mmask16 below = _mm512_cmpgt_epi32_mask(wv, _mm512_set1_epi32(127));
                const __m512i top = _mm512_mask_blend_epi32(right, r00, r10);
                const __m512i bot = _mm512_mask_blend_epi32(right, r01, r11);
                live &= static_cast<__mmask16>(~keyed(_mm512_mask_blend_epi32(below, top, bot)));
            }
            texel = Lerp32x16(Lerp32x16(ArgbOf<TK>(t, r00), ArgbOf<TK>(t, r10), wu),
                              Lerp32x16(ArgbOf<TK>(t, r01), ArgbOf<TK>(t, r11), wu), wv);
        }
        // Modulate: the products stay below 2^16, so 16-bit multiplies do.
        const __m512i m8 = _mm512_set1_epi32(0xFF);
        r = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(texel, 16), m8), _mm512_add_epi32(r, one)), 8);
        g = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi32(texel, 8), m8), _mm512_add_epi32(g, one)), 8);
        bl = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_and_si512(texel, m8), _mm512_add_epi32(bl, one)), 8);
        if (t.hasAlpha) a = _mm512_srli_epi32(texel, 24);
    }
    if (c.alphaTest) {
        const __m512i ref = _mm512_set1_epi32(c.alphaRef);
        switch (c.alphaFunc) {
            case RASTER_CMP_NEVER: live = 0; break;
            case RASTER_CMP_LESS: live = _mm512_mask_cmplt_epi32_mask(live, a, ref); break;
            case RASTER_CMP_EQUAL: live = _mm512_mask_cmpeq_epi32_mask(live, a, ref); break;
            case RASTER_CMP_LESSEQUAL: live = _mm512_mask_cmple_epi32_mask(live, a, ref); break;
            case RASTER_CMP_GREATER: live = _mm512_mask_cmpgt_epi32_mask(live, a, ref); break;
            case RASTER_CMP_NOTEQUAL: live = _mm512_mask_cmpneq_epi32_mask(live, a, ref); break;
            case RASTER_CMP_GREATEREQUAL: live = _mm512_mask_cmpge_epi32_mask(live, a, ref); break;
            default: break;
        }
    }
    if (c.stipple) {
        const __m512i at = _mm512_add_epi32(_mm512_slli_epi32(_mm512_and_si512(ly, _mm512_set1_epi32(3)), 2),
                                            _mm512_and_si512(lx, _mm512_set1_epi32(3)));
        const __m512i threshold = _mm512_setr_epi32(8, 136, 40, 168, 200, 72, 232, 104, 56, 184, 24, 152, 248, 120, 216, 88);
        live = _mm512_mask_cmpgt_epi32_mask(live, a, _mm512_permutexvar_epi32(at, threshold));
    } else if (c.blend) {
        const __m512i d = _mm512_cvtepu16_epi32(oldc);
        const __m512i m5 = _mm512_set1_epi32(31);
        auto e5 = [](__m512i x) { return _mm512_or_si512(_mm512_slli_epi32(x, 3), _mm512_srli_epi32(x, 2)); };
        __m512i dr, dg, db;
        if constexpr (T565) {
            dr = e5(_mm512_srli_epi32(d, 11));
            const __m512i g6 = _mm512_and_si512(_mm512_srli_epi32(d, 5), _mm512_set1_epi32(63));
            dg = _mm512_or_si512(_mm512_slli_epi32(g6, 2), _mm512_srli_epi32(g6, 4));
        } else {
            dr = e5(_mm512_and_si512(_mm512_srli_epi32(d, 10), m5));
            dg = e5(_mm512_and_si512(_mm512_srli_epi32(d, 5), m5));
        }
        db = e5(_mm512_and_si512(d, m5));
        const __m512i a256 = _mm512_add_epi32(a, _mm512_srli_epi32(a, 7));
        auto factor = [&](int f) {
            return f == 0 ? zero : f == 1 ? k256 : f == 2 ? a256 : _mm512_sub_epi32(k256, a256);
        };
        const __m512i fs = factor(c.srcF), fd = factor(c.dstF);
        // Each product stays below 2^16 (16-bit multiplies), their sum may not.
        auto mix = [&](__m512i s, __m512i t) {
            return _mm512_min_epi32(
                _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi16(s, fs), _mm512_mullo_epi16(t, fd)), 8), k255);
        };
        r = mix(r, dr);
        g = mix(g, dg);
        bl = mix(bl, db);
    }
    if (!live) return 0;
    __m512i px;
    if constexpr (T565) {
        px = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(_mm512_srli_epi32(r, 3), 11),
                                             _mm512_slli_epi32(_mm512_srli_epi32(g, 2), 5)),
                             _mm512_srli_epi32(bl, 3));
    } else {
        px = _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi32(_mm512_srli_epi32(r, 3), 10),
                                             _mm512_slli_epi32(_mm512_srli_epi32(g, 3), 5)),
                             _mm512_srli_epi32(bl, 3));
    }
    outC = _mm512_cvtepi32_epi16(px);
    return live;
}

// A surface address that may lie before a row's first pixel: only the
// lanes of the masks given are ever read or written through it.
inline uint16_t* At(uintptr_t row, int32_t x) {
    return reinterpret_cast<uint16_t*>(row + static_cast<uintptr_t>(static_cast<intptr_t>(x) * 2));
}

// The runs of a triangle, sixteen pixels a group whichever rows they come
// from: each run's pixels are loaded into and stored from their lanes
// with masks, so only the runs' own pixels are touched. GEN: the general
// group (key, alpha test, stipple, blend) rather than the opaque one.
template <int TK, bool BILIN, bool T565, int ZM, bool GEN>
void WideRows(const Ctx& c, const Seg* seg, int count) {
    const __m512i laneIdx = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512 px = _mm512_set1_ps(c.vk.px), py = _mm512_set1_ps(c.vk.py);
    Planes pl;
    for (int a = 0; a < ACount; ++a) {
        const bool used = (a == AZ && ZM != 0) || ((a == AS || a == AT || a == AW) && TK != TK_NONE) ||
                          (a >= AR && a <= AB) || (a == AA && GEN);
        if (!used) continue;
        // The opaque group works with vertex colour + 1.
        const bool plusOne = !GEN && a >= AR && a <= AB;
        pl[a][0] = _mm512_set1_ps(c.vk.a[a] + (plusOne ? 1.0f : 0.0f));
        pl[a][1] = _mm512_set1_ps(c.vk.dx[a]);
        pl[a][2] = _mm512_set1_ps(c.vk.dy[a]);
    }
    [[maybe_unused]] const bool readColour = GEN && c.blend && !c.stipple;
    [[maybe_unused]] const bool writeZ = !GEN || c.zWrite;
    struct Piece {
        uintptr_t cp, zp;
        __mmask16 k;
    } pieces[16];
    int i = 0;
    int32_t y = 0, x = 0, n = 0;  // what is left of the current run
    uintptr_t crow = 0, zrow = 0;
    for (;;) {
        int fill = 0, np = 0;
        __m512i lx = _mm512_setzero_si512(), ly = _mm512_setzero_si512();
        __m256i oldz = _mm256_setzero_si256(), oldc = _mm256_setzero_si256();
        while (fill < 16) {
            if (n <= 0) {
                if (i == count) break;
                y = seg[i].y, x = seg[i].x, n = seg[i].n;
                ++i;
                crow = reinterpret_cast<uintptr_t>(c.colour) + static_cast<uintptr_t>(static_cast<ptrdiff_t>(y) * c.colourPitch);
                if constexpr (ZM != 0)
                    zrow = reinterpret_cast<uintptr_t>(c.z) + static_cast<uintptr_t>(static_cast<ptrdiff_t>(y) * c.zPitch);
                continue;
            }
            const int32_t m = std::min(n, 16 - fill);
            const auto k = static_cast<__mmask16>(((1u << m) - 1) << fill);
            const int32_t base = x - fill;  // the pixel of lane 0
            Piece& p = pieces[np++];
            p.cp = reinterpret_cast<uintptr_t>(At(crow, base));
            p.k = k;
            if constexpr (GEN) {
                if (readColour) oldc = _mm256_mask_loadu_epi16(oldc, k, reinterpret_cast<const void*>(p.cp));
            }
            if constexpr (ZM != 0) {
                p.zp = reinterpret_cast<uintptr_t>(At(zrow, base));
                oldz = _mm256_mask_loadu_epi16(oldz, k, reinterpret_cast<const void*>(p.zp));
            }
            lx = _mm512_mask_add_epi32(lx, k, _mm512_set1_epi32(base), laneIdx);
            ly = _mm512_mask_mov_epi32(ly, k, _mm512_set1_epi32(y));
            fill += m;
            x += m;
            n -= m;
        }
        if (fill == 0) break;
        const __m512 fx = _mm512_sub_ps(_mm512_cvtepi32_ps(lx), px);
        const __m512 fy = _mm512_sub_ps(_mm512_cvtepi32_ps(ly), py);
        __m256i outC = _mm256_setzero_si256(), outZ = _mm256_setzero_si256();
        const auto all = static_cast<__mmask16>((1u << fill) - 1);
        __mmask16 live;
        if constexpr (GEN) {
            live = GroupGeneral<TK, BILIN, T565, ZM>(c, pl, fx, fy, all, oldz, oldc, lx, ly, outC, outZ);
        } else {
            live = Group<TK, BILIN, T565, ZM>(c, pl, fx, fy, all, oldz, outC, outZ);
        }
        if (live) {
            for (int j = 0; j < np; ++j) {
                const __mmask16 k = pieces[j].k & live;
                _mm256_mask_storeu_epi16(reinterpret_cast<void*>(pieces[j].cp), k, outC);
                if constexpr (ZM != 0) {
                    if (writeZ) _mm256_mask_storeu_epi16(reinterpret_cast<void*>(pieces[j].zp), k, outZ);
                }
            }
        }
    }
}

template <int TK, bool BILIN, bool T565, bool GEN>
RowsFn PickZ(int zm) {
    switch (zm) {
        case 0: return WideRows<TK, BILIN, T565, 0, GEN>;
        case 1: return WideRows<TK, BILIN, T565, 1, GEN>;
        default: return WideRows<TK, BILIN, T565, 2, GEN>;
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

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool HaveAvx512() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
               __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    }();
    return have;
}

}  // namespace

RowsFn ChooseWideRows(int texKind, bool bilinear, bool t565, int zm) {
    if (zm > 2 || !HaveAvx512()) return nullptr;
    switch (texKind) {
        case TK_NONE: return PickTarget<TK_NONE, false>(false, t565, zm);
        case TK_565: return PickTarget<TK_565, false>(bilinear, t565, zm);
        case TK_555: return PickTarget<TK_555, false>(bilinear, t565, zm);
        case TK_1555: return PickTarget<TK_1555, false>(bilinear, t565, zm);
        default: return nullptr;
    }
}

RowsFn ChooseWideRowsGeneral(int texKind, bool bilinear, bool t565, int zm) {
    if (zm > 2 || !HaveAvx512()) return nullptr;
    switch (texKind) {
        case TK_NONE: return PickTarget<TK_NONE, true>(false, t565, zm);
        case TK_565: return PickTarget<TK_565, true>(bilinear, t565, zm);
        case TK_555: return PickTarget<TK_555, true>(bilinear, t565, zm);
        case TK_1555: return PickTarget<TK_1555, true>(bilinear, t565, zm);
        case TK_4444: return PickTarget<TK_4444, true>(bilinear, t565, zm);
        case TK_PAL8: return PickTarget<TK_PAL8, true>(bilinear, t565, zm);
        case TK_PAL4: return PickTarget<TK_PAL4, true>(bilinear, t565, zm);
        default: return nullptr;
    }
}

#else

RowsFn ChooseWideRows(int, bool, bool, int) { return nullptr; }
RowsFn ChooseWideRowsGeneral(int, bool, bool, int) { return nullptr; }

#endif

}  // namespace raster_internal
