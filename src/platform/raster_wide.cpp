// Sixteen-lane span loops for the common opaque case, with AVX-512, chosen
// at run time where the processor has it; the eight-lane loops
// (raster_vector.cpp) serve the other cases and the processors without it.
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

// A texel index on one axis: masked when the axis wraps, clamped to the
// edge texels when not (mask all ones).
[[gnu::always_inline]] inline __m512i TexAxis(__m512i i, __m512i mask, __m512i top, bool wrapBoth) {
    if (wrapBoth) return _mm512_and_si512(i, mask);
    return _mm512_min_epi32(_mm512_max_epi32(_mm512_and_si512(i, mask), _mm512_setzero_si512()), top);
}

// One group of sixteen pixels: fx, fy place each lane's pixel, oldz holds
// their depth. Gives the lanes to write and their colour and depth.
template <int TK, bool BILIN, bool T565, int ZM>
[[gnu::always_inline]] inline __mmask16 Group(const Ctx& c, const Planes& pl, __m512 fx, __m512 fy, __mmask16 live,
                                              __m256i oldz, __m256i& outC, __m256i& outZ) {
    const __m512i one = _mm512_set1_epi32(1);
    const auto& vk = c.vk;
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
        if (!live) return 0;
        outZ = _mm512_cvtepi32_epi16(zi);
    }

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
        const __m512i wrapW = _mm512_set1_epi32(vk.wrapW), wrapH = _mm512_set1_epi32(vk.wrapH);
        const __m512i topW = _mm512_set1_epi32(vk.topW), topH = _mm512_set1_epi32(vk.topH);
        __m512 u = PlaneAt(pl, AS, fx, fy), v = PlaneAt(pl, AT, fx, fy);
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
        const __m512 fu = _mm512_roundscale_ps(u, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512 fv = _mm512_roundscale_ps(v, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
        const __m512i fiu = _mm512_cvttps_epi32(fu), fiv = _mm512_cvttps_epi32(fv);
        const __m512i iu = TexAxis(fiu, wrapW, topW, vk.wrapBoth);
        const __m512i iv = TexAxis(fiv, wrapH, topH, vk.wrapBoth);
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
            const __m512i iu1 = TexAxis(_mm512_add_epi32(fiu, one), wrapW, topW, vk.wrapBoth);
            const __m512i iv1 = TexAxis(_mm512_add_epi32(fiv, one), wrapH, topH, vk.wrapBoth);
            __m512i v00, v10, v01, v11;
            if (vk.pairs && _mm512_mask_cmpneq_epi32_mask(live, iu1, _mm512_add_epi32(iu, one)) == 0) {
                // Every live right neighbour is the next texel of its row: four
                // unaligned bytes a row read both texels.
                const __m512i p = _mm512_set1_epi32(static_cast<int32_t>(pitch)), x2 = _mm512_add_epi32(iu, iu);
                const __m512i lo = _mm512_set1_epi32(0xFFFF);
                const __m512i top = _mm512_mask_i32gather_epi32(
                    _mm512_setzero_si512(), live, _mm512_add_epi32(_mm512_mullo_epi32(iv, p), x2), bits, 1);
                const __m512i bot = _mm512_mask_i32gather_epi32(
                    _mm512_setzero_si512(), live, _mm512_add_epi32(_mm512_mullo_epi32(iv1, p), x2), bits, 1);
                v00 = _mm512_and_si512(top, lo);
                v10 = _mm512_srli_epi32(top, 16);
                v01 = _mm512_and_si512(bot, lo);
                v11 = _mm512_srli_epi32(bot, 16);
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

// A surface address that may lie before a row's first pixel: only the
// lanes of the masks given are ever read or written through it.
inline uint16_t* At(uintptr_t row, int32_t x) {
    return reinterpret_cast<uint16_t*>(row + static_cast<uintptr_t>(static_cast<intptr_t>(x) * 2));
}

// The runs of a triangle, sixteen pixels a group whichever rows they come
// from: each run's pixels are loaded into and stored from their lanes
// with masks, so only the runs' own pixels are touched.
template <int TK, bool BILIN, bool T565, int ZM>
void WideRows(const Ctx& c, const Seg* seg, int count) {
    const __m512i laneIdx = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const __m512 px = _mm512_set1_ps(c.vk.px), py = _mm512_set1_ps(c.vk.py);
    Planes pl;
    for (int a = 0; a < ACount; ++a) {
        const bool used = (a == AZ && ZM != 0) || ((a == AS || a == AT || a == AW) && TK != TK_NONE) ||
                          (a >= AR && a <= AB);
        if (!used) continue;
        // The loop works with vertex colour + 1.
        const bool plusOne = a >= AR && a <= AB;
        pl[a][0] = _mm512_set1_ps(c.vk.a[a] + (plusOne ? 1.0f : 0.0f));
        pl[a][1] = _mm512_set1_ps(c.vk.dx[a]);
        pl[a][2] = _mm512_set1_ps(c.vk.dy[a]);
    }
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
        __m256i oldz = _mm256_setzero_si256();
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
        const __mmask16 live = Group<TK, BILIN, T565, ZM>(c, pl, fx, fy, static_cast<__mmask16>((1u << fill) - 1),
                                                         oldz, outC, outZ);
        if (live) {
            for (int j = 0; j < np; ++j) {
                const __mmask16 k = pieces[j].k & live;
                _mm256_mask_storeu_epi16(reinterpret_cast<void*>(pieces[j].cp), k, outC);
                if constexpr (ZM != 0) _mm256_mask_storeu_epi16(reinterpret_cast<void*>(pieces[j].zp), k, outZ);
            }
        }
    }
}

template <int TK, bool BILIN, bool T565>
RowsFn PickZ(int zm) {
    switch (zm) {
        case 0: return WideRows<TK, BILIN, T565, 0>;
        case 1: return WideRows<TK, BILIN, T565, 1>;
        default: return WideRows<TK, BILIN, T565, 2>;
    }
}

template <int TK>
RowsFn PickTarget(bool bilinear, bool t565, int zm) {
    if constexpr (TK == TK_NONE) {
        return t565 ? PickZ<TK, false, true>(zm) : PickZ<TK, false, false>(zm);
    } else {
        if (bilinear) return t565 ? PickZ<TK, true, true>(zm) : PickZ<TK, true, false>(zm);
        return t565 ? PickZ<TK, false, true>(zm) : PickZ<TK, false, false>(zm);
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
        case TK_NONE: return PickTarget<TK_NONE>(false, t565, zm);
        case TK_565: return PickTarget<TK_565>(bilinear, t565, zm);
        case TK_555: return PickTarget<TK_555>(bilinear, t565, zm);
        case TK_1555: return PickTarget<TK_1555>(bilinear, t565, zm);
        default: return nullptr;
    }
}

#else

RowsFn ChooseWideRows(int, bool, bool, int) { return nullptr; }

#endif

}  // namespace raster_internal
