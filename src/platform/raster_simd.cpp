// The vector span loops, written once against the vector library and
// compiled for every instruction set it offers on this architecture; the
// best one the processor has is chosen once, at the first triangle.
//
// Every lane works out its own attributes from the triangle's planes at its
// own pixel, so the lanes of a group may come from several short rows: a
// triangle's runs are packed into full groups whichever rows they come
// from. Depth and colour are held to their ranges per pixel and texture
// coordinates are divided by Rhw at every pixel (the portable loops divide
// once per run of pixels and step linearly between). The pixel rules are the
// portable loops': the texel at the target's precision times (vertex colour
// + 1) / 256 in the opaque case, at eight bits a channel in the others, then
// colour key, alpha test, stipple or blend; depth truncated to 16 bits.
//
// How a group meets memory depends on the instruction set. Where 16-bit
// lanes can be loaded and stored under a mask, each run's pixels move
// straight between the surfaces and their lanes. Elsewhere a group that is a
// whole vector of one row is drawn in place, and the rest (short rows, the
// ends of long ones, the last pixels before a row's end) is gathered from as
// many runs as it takes into a small buffer, drawn there and put back. Either
// way no pixel outside the runs changes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster_internal.h"

// Processors with SSSE3 and nothing later are left to the portable loops:
// one instruction set less to compile.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS HWY_SSSE3
#endif
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/raster_simd.cpp"
#include <hwy/foreach_target.h>  // re-includes this file once per instruction set
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace raster_internal {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The emulated instruction sets get no vector loops: the portable loops
// serve there.
#if HWY_TARGET != HWY_EMU128 && HWY_TARGET != HWY_SCALAR

using DF = hn::ScalableTag<float>;
using DI = hn::RebindToSigned<DF>;
using DU = hn::RebindToUnsigned<DF>;
using D16 = hn::Rebind<uint16_t, DI>;  // one pixel a lane
using DI16 = hn::Rebind<int16_t, DI>;
using DW16 = hn::Repartition<uint16_t, DI>;  // two 16-bit halves a lane
using DB = hn::Repartition<uint8_t, DI>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
using V16 = hn::Vec<D16>;
using MI = hn::Mask<DI>;
using M16 = hn::Mask<D16>;

// The most lanes a group can have here, for the arrays sized by it.
constexpr size_t kMaxLanes = hn::MaxLanes(DI());

// Whether 16-bit lanes load and store under a mask without touching the
// others.
#if (HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3) || HWY_TARGET == HWY_SVE || HWY_TARGET == HWY_SVE2 || \
    HWY_TARGET == HWY_SVE_256 || HWY_TARGET == HWY_SVE2_128
constexpr bool kMaskedMemory = true;
#else
constexpr bool kMaskedMemory = false;
#endif

// Truncation of values the loops have already held in range. The library's
// conversion also mends overflow, which these never reach; where the
// instruction is known it is taken alone.
HWY_INLINE VI ToInt(VF v) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    return VI{_mm512_cvttps_epi32(v.raw)};
#elif HWY_ARCH_X86 && HWY_TARGET == HWY_AVX2
    return VI{_mm256_cvttps_epi32(v.raw)};
#elif HWY_ARCH_X86 && (HWY_TARGET == HWY_SSE4 || HWY_TARGET == HWY_SSSE3)
    return VI{_mm_cvttps_epi32(v.raw)};
#else
    return hn::ConvertTo(DI(), v);
#endif
}

// A lane mask of the 32-bit lanes for the 16-bit pixel lanes.
HWY_INLINE M16 Narrow(MI m) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    return M16{m.raw};  // one bit a lane either way
#else
    return hn::MaskFromVec(hn::BitCast(D16(), hn::DemoteTo(DI16(), hn::VecFromMask(DI(), m))));
#endif
}

// Lanes [from, from + n) as mask bits.
inline uint64_t LaneBits(size_t from, size_t n) { return (n >= 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1) << from; }

template <int k>
HWY_INLINE VI Srl(VI v) {
    return hn::BitCast(DI(), hn::ShiftRight<k>(hn::BitCast(DU(), v)));
}

HWY_INLINE VI Imm(int32_t v) { return hn::Set(DI(), v); }

// The W-bit field at bit P of each lane, by two shifts: no mask constant to
// build or hold in a register.
template <int P, int W>
HWY_INLINE VI Field(VI v) {
    if constexpr (32 - W - P > 0) v = hn::ShiftLeft<32 - W - P>(v);
    return Srl<32 - W>(v);
}

// Products whose factors and results fit 16 bits: the 16-bit multiply
// does, and costs less than the 32-bit one.
HWY_INLINE VI Mul16(VI a, VI b) {
    const DW16 dw;
    return hn::BitCast(DI(), hn::Mul(hn::BitCast(dw, a), hn::BitCast(dw, b)));
}

constexpr bool Direct16(int tk) { return tk == TK_565 || tk == TK_555 || tk == TK_1555; }

// A triangle's planes, by attribute: value at the origin, x and y
// gradients, each already spread over the lanes so that the loops load
// them whole (a load that folds into the multiply-add where it can).
struct Planes {
    HWY_ALIGN float v[ACount][3][kMaxLanes];
};

// Spreads the planes of the attributes in used over the lanes; plusOne adds
// one to the colour planes (the opaque group works with vertex colour + 1).
// With 32 vector registers the planes stay in registers through the loops;
// with fewer the function is kept out of line, so that the loops load them
// from memory rather than have the compiler spread each value again at
// every group.
#undef QUENOR_SPREAD
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
#define QUENOR_SPREAD HWY_INLINE
#else
#define QUENOR_SPREAD HWY_NOINLINE
#endif
QUENOR_SPREAD void SpreadPlanes(const Ctx& c, uint32_t used, bool plusOne, Planes& pl) {
    const DF df;
    for (int a = 0; a < ACount; ++a) {
        if (!(used >> a & 1)) continue;
        const float one = plusOne && a >= AR && a <= AB ? 1.0f : 0.0f;
        hn::Store(hn::Set(df, c.vk.a[a] + one), df, pl.v[a][0]);
        hn::Store(hn::Set(df, c.vk.dx[a]), df, pl.v[a][1]);
        hn::Store(hn::Set(df, c.vk.dy[a]), df, pl.v[a][2]);
    }
}

// An attribute at each lane's pixel: fx, fy are the lanes' distances from
// the planes' origin.
HWY_INLINE VF PlaneAt(const Planes& pl, int a, VF fx, VF fy) {
    const DF df;
    return hn::MulAdd(fy, hn::Load(df, pl.v[a][2]), hn::MulAdd(fx, hn::Load(df, pl.v[a][1]), hn::Load(df, pl.v[a][0])));
}

// A texel index on one axis: masked into the texture when the axis wraps
// (mask = size - 1), clamped to its edge texels when not (mask = all ones).
// Conversions out of range land inside too.
HWY_INLINE VI TexAxis(VI i, VI mask, VI top, bool wrapBoth) {
    if (wrapBoth) return hn::And(i, mask);
    return hn::Min(hn::Max(hn::And(i, mask), hn::Zero(DI())), top);
}

// Where each lane samples the texture: the coordinates from the planes
// (divided by w under perspective, half a texel back for bilinear), their
// floors, and the texel on each axis with, for bilinear, the next one.
template <bool BILIN>
HWY_INLINE void TexPos(const Ctx& c, const Planes& pl, VF fx, VF fy, VF& u, VF& v, VF& fu, VF& fv, VI& iu, VI& iv,
                       VI& iu1, VI& iv1) {
    const DF df;
    const auto& vk = c.vk;
    u = PlaneAt(pl, AS, fx, fy);
    v = PlaneAt(pl, AT, fx, fy);
    if (c.perspective) {
        const VF w = hn::Max(PlaneAt(pl, AW, fx, fy), hn::Set(df, 1e-30f));
        const VF iw = hn::Div(hn::Set(df, 1.0f), w);
        u = hn::Mul(u, iw);
        v = hn::Mul(v, iw);
    }
    // Far-off coordinates are pinned; NaN falls to the low end.
    const VF lim = hn::Set(df, 1e9f), nlim = hn::Set(df, -1e9f);
    u = hn::Min(hn::Max(u, nlim), lim);
    v = hn::Min(hn::Max(v, nlim), lim);
    if constexpr (BILIN) {
        u = hn::Sub(u, hn::Set(df, 0.5f));
        v = hn::Sub(v, hn::Set(df, 0.5f));
    }
    fu = hn::Floor(u);
    fv = hn::Floor(v);
    const VI fiu = ToInt(fu), fiv = ToInt(fv);
    const VI wrapW = Imm(vk.wrapW), wrapH = Imm(vk.wrapH), topW = Imm(vk.topW), topH = Imm(vk.topH);
    iu = TexAxis(fiu, wrapW, topW, vk.wrapBoth);
    iv = TexAxis(fiv, wrapH, topH, vk.wrapBoth);
    if constexpr (BILIN) {
        iu1 = TexAxis(hn::Add(fiu, Imm(1)), wrapW, topW, vk.wrapBoth);
        iv1 = TexAxis(hn::Add(fiv, Imm(1)), wrapH, topH, vk.wrapBoth);
    } else {
        iu1 = iu;
        iv1 = iv;
    }
}

// Raw texels at each lane's place, read one lane at a time.
template <int TK>
HWY_INLINE VI PerLane(const uint8_t* bits, ptrdiff_t pitch, VI iu, VI iv) {
    const DI di;
    HWY_ALIGN int32_t u[kMaxLanes], v[kMaxLanes], t[kMaxLanes];
    hn::Store(iu, di, u);
    hn::Store(iv, di, v);
    const size_t n = hn::Lanes(di);
    for (size_t l = 0; l < n; ++l)
        t[l] =
            static_cast<int32_t>(TexRawAt<TK>(bits, pitch, static_cast<uint32_t>(u[l]), static_cast<uint32_t>(v[l])));
    return hn::Load(di, t);
}

// 16-bit texels at each lane's place. With gather set (the texture's
// offsets fit 32 bits, its rows start on four-byte boundaries and hold an
// even number of texels) the aligned four bytes around a texel never leave
// its row: one gather reads them all. CLEAN false leaves the lanes' upper
// halves as they come, for callers that mask each field anyway.
template <bool CLEAN = true>
HWY_INLINE VI Fetch16(const uint8_t* bits, ptrdiff_t pitch, bool gather, VI iu, VI iv) {
    const DI di;
    if (HWY_LIKELY(gather)) {
        // off is even: its second bit picks the half of the aligned word.
        const VI off = hn::Add(hn::Mul(iv, Imm(static_cast<int32_t>(pitch))), hn::Add(iu, iu));
        const VI words = hn::GatherOffset(di, reinterpret_cast<const int32_t*>(bits), hn::ShiftLeft<2>(Srl<2>(off)));
        const VI shift = Srl<27>(hn::ShiftLeft<30>(off));  // 16 or 0
        const DU du;
        const VI t = hn::BitCast(di, hn::Shr(hn::BitCast(du, words), hn::BitCast(du, shift)));
        return CLEAN ? hn::And(t, Imm(0xFFFF)) : t;
    }
    return PerLane<TK_565>(bits, pitch, iu, iv);
}

// Raw texels (the surface's own values or palette indices) at each lane's
// place.
template <int TK>
HWY_INLINE VI RawAt(const uint8_t* bits, ptrdiff_t pitch, bool gather, VI iu, VI iv) {
    if constexpr (TK == TK_PAL8 || TK == TK_PAL4) {
        return PerLane<TK>(bits, pitch, iu, iv);
    } else {
        return Fetch16(bits, pitch, gather, iu, iv);
    }
}

// The four texels of a bilinear sample of 16-bit texels whose right
// neighbours are the next texels of their rows: four unaligned bytes a row
// read both texels.
HWY_INLINE void PairsAt(const uint8_t* bits, ptrdiff_t pitch, VI iu, VI iv, VI iv1, VI& v00, VI& v10, VI& v01,
                        VI& v11) {
    const DI di;
    const VI p = Imm(static_cast<int32_t>(pitch)), x2 = hn::Add(iu, iu), lo = Imm(0xFFFF);
    const auto* base = reinterpret_cast<const int32_t*>(bits);
    const VI top = hn::GatherOffset(di, base, hn::Add(hn::Mul(iv, p), x2));
    const VI bot = hn::GatherOffset(di, base, hn::Add(hn::Mul(iv1, p), x2));
    v00 = hn::And(top, lo);
    v10 = Srl<16>(top);
    v01 = hn::And(bot, lo);
    v11 = Srl<16>(bot);
}

// The four texels of a bilinear sample: the pair reads where every lane's
// right neighbour is the next texel of its row, four reads elsewhere.
template <int TK>
HWY_INLINE void Quad(const Ctx& c, VI iu, VI iv, VI iu1, VI iv1, VI& t00, VI& t10, VI& t01, VI& t11) {
    const uint8_t* bits = c.tex->bits;
    const ptrdiff_t pitch = c.tex->pitch;
    if (Direct16(TK) && c.vk.pairs && hn::AllTrue(DI(), hn::Eq(iu1, hn::Add(iu, Imm(1))))) {
        PairsAt(bits, pitch, iu, iv, iv1, t00, t10, t01, t11);
    } else {
        t00 = RawAt<TK>(bits, pitch, c.vk.gather, iu, iv);
        t10 = RawAt<TK>(bits, pitch, c.vk.gather, iu1, iv);
        t01 = RawAt<TK>(bits, pitch, c.vk.gather, iu, iv1);
        t11 = RawAt<TK>(bits, pitch, c.vk.gather, iu1, iv1);
    }
}

// A 16-bit texel (or palette index) to ARGB.
template <int TK>
HWY_INLINE VI ArgbOf(const TexInfo& t, VI v) {
    const VI m5 = Imm(31);
    auto e5 = [](VI x) { return hn::Or(hn::ShiftLeft<3>(x), Srl<2>(x)); };
    auto e6 = [](VI x) { return hn::Or(hn::ShiftLeft<2>(x), Srl<4>(x)); };
    auto rgb = [](VI r, VI g, VI b) { return hn::Or(hn::Or(hn::ShiftLeft<16>(r), hn::ShiftLeft<8>(g)), b); };
    const VI opaque = Imm(static_cast<int32_t>(0xFF000000u));
    if constexpr (TK == TK_565) {
        return hn::Or(opaque, rgb(e5(Srl<11>(v)), e6(hn::And(Srl<5>(v), Imm(63))), e5(hn::And(v, m5))));
    } else if constexpr (TK == TK_555 || TK == TK_1555) {
        const VI c = rgb(e5(hn::And(Srl<10>(v), m5)), e5(hn::And(Srl<5>(v), m5)), e5(hn::And(v, m5)));
        if constexpr (TK == TK_555) return hn::Or(opaque, c);
        return hn::IfThenElse(hn::Ne(hn::And(v, Imm(0x8000)), hn::Zero(DI())), hn::Or(c, opaque), c);
    } else if constexpr (TK == TK_4444) {
        auto f = [&](VI x) {
            x = hn::And(x, Imm(15));
            return hn::Or(x, hn::ShiftLeft<4>(x));
        };
        return hn::Or(hn::Or(hn::ShiftLeft<24>(f(Srl<12>(v))), hn::ShiftLeft<16>(f(Srl<8>(v)))),
                      hn::Or(hn::ShiftLeft<8>(f(Srl<4>(v))), f(v)));
    } else {
        return hn::Or(opaque, hn::GatherIndex(DI(), reinterpret_cast<const int32_t*>(t.palette), v));
    }
}

// Weighted mix of two ARGB lanes, weight f of b in 0..256, as Lerp32. Each
// channel sits alone in a 16-bit half and its weighted sum stays below 2^16,
// so 16-bit multiplies do.
HWY_INLINE VI Lerp32V(VI a, VI b, VI f) {
    const DW16 dw;
    const DI di;
    const VI m = Imm(0x00FF00FF);
    const auto f2 = hn::BitCast(dw, hn::Or(f, hn::ShiftLeft<16>(f)));
    const auto g2 = hn::Sub(hn::Set(dw, 256), f2);
    auto mix = [&](VI x, VI y) {
        return hn::BitCast(di, hn::ShiftRight<8>(hn::Add(hn::Mul(hn::BitCast(dw, hn::And(x, m)), g2),
                                                         hn::Mul(hn::BitCast(dw, hn::And(y, m)), f2))));
    };
    return hn::Or(mix(a, b), hn::ShiftLeft<8>(mix(Srl<8>(a), Srl<8>(b))));
}

// Red, green and blue of ARGB lanes at the target's precision (green at 6
// bits).
HWY_INLINE void UnpackArgb(VI t, VI& r5, VI& g6, VI& b5) {
    r5 = Field<19, 5>(t);
    g6 = Field<10, 6>(t);
    b5 = Field<3, 5>(t);
}

// A 16-bit texel (or one filtered in the 16-bit layout, fields spread
// apart: green at 21) at the target's precision; bits above the fields may
// hold anything.
template <int TK, int GSHIFT>
HWY_INLINE void UnpackDirect(VI t, VI& r5, VI& g6, VI& b5) {
    if constexpr (TK == TK_565) {
        r5 = Field<11, 5>(t);
        g6 = Field<GSHIFT, 6>(t);
    } else {  // 5-5-5 with or without its alpha bit
        r5 = Field<10, 5>(t);
        const VI g5 = Field<GSHIFT, 5>(t);
        g6 = hn::Or(hn::ShiftLeft<1>(g5), Srl<4>(g5));
    }
    b5 = Field<0, 5>(t);
}

// The depth test of a group: live keeps the lanes whose depth passes the
// one stored, outZ gets their depths; false when no lane is left.
template <int ZM>
HWY_INLINE bool DepthPass(const Planes& pl, VF fx, VF fy, MI& live, V16 oldz, V16& outZ) {
    if constexpr (ZM != 0) {
        const DF df;
        const VI zi = ToInt(hn::Min(hn::Max(PlaneAt(pl, AZ, fx, fy), hn::Zero(df)), hn::Set(df, 65535.0f)));
        const VI old = hn::PromoteTo(DI(), oldz);
        if constexpr (ZM == 1) {
            live = hn::And(live, hn::Gt(old, zi));
        } else {
            live = hn::AndNot(hn::Gt(zi, old), live);
        }
        if (hn::AllFalse(DI(), live)) return false;
        outZ = hn::DemoteTo(D16(), zi);
    }
    return true;
}

// An attribute at each lane's pixel held to [lo, hi] and truncated (a
// sliver's plane can round past its vertices' values; NaN lands low).
HWY_INLINE VI Held(const Planes& pl, int a, VF fx, VF fy, float lo, float hi) {
    const DF df;
    return ToInt(hn::Min(hn::Max(PlaneAt(pl, a, fx, fy), hn::Set(df, lo)), hn::Set(df, hi)));
}

// Red, green and blue to the target's pixels.
template <bool T565>
HWY_INLINE V16 Pack(VI r5, VI g6, VI b5) {
    VI px;
    if constexpr (T565) {
        px = hn::Or(hn::Or(hn::ShiftLeft<11>(r5), hn::ShiftLeft<5>(g6)), b5);
    } else {
        px = hn::Or(hn::Or(hn::ShiftLeft<10>(r5), hn::ShiftLeft<5>(Srl<1>(g6))), b5);
    }
    return hn::DemoteTo(D16(), px);
}

// One group of the common opaque case: fx, fy place each lane's pixel, oldz
// holds their depth. Leaves in live the lanes to write, in outC and outZ
// their colour and depth; false when no lane is left.
template <int TK, bool BILIN, bool T565, int ZM>
HWY_INLINE bool Group(const Ctx& c, const Planes& pl, VF fx, VF fy, MI& live, V16 oldz, V16& outC, V16& outZ) {
    const DF df;
    if (!DepthPass<ZM>(pl, fx, fy, live, oldz, outZ)) return false;
    // Vertex colour + 1 (the planes carry the + 1).
    const VI cr = Held(pl, AR, fx, fy, 1.0f, 256.0f), cg = Held(pl, AG, fx, fy, 1.0f, 256.0f),
             cb = Held(pl, AB, fx, fy, 1.0f, 256.0f);
    VI r5, g6, b5;
    if constexpr (TK == TK_NONE) {
        const VI one = Imm(1);
        r5 = Srl<3>(hn::Sub(cr, one));
        g6 = Srl<2>(hn::Sub(cg, one));
        b5 = Srl<3>(hn::Sub(cb, one));
    } else {
        const TexInfo& t = *c.tex;
        VF u, v, fu, fv;
        VI iu, iv, iu1, iv1;
        TexPos<BILIN>(c, pl, fx, fy, u, v, fu, fv, iu, iv, iu1, iv1);
        if constexpr (!BILIN) {
            if constexpr (Direct16(TK)) {
                UnpackDirect<TK, 5>(Fetch16<false>(t.bits, t.pitch, c.vk.gather, iu, iv), r5, g6, b5);
            } else {
                UnpackArgb(ArgbOf<TK>(t, RawAt<TK>(t.bits, t.pitch, c.vk.gather, iu, iv)), r5, g6, b5);
            }
        } else {
            VI t00, t10, t01, t11;
            Quad<TK>(c, iu, iv, iu1, iv1, t00, t10, t01, t11);
            if constexpr (Direct16(TK)) {
                // Filter in the 16-bit layout, fields spread apart so one
                // multiply weighs all three; weights of 1/32.
                const VI mask = Imm(TK == TK_565 ? 0x07E0F81F : 0x03E07C1F);
                auto spread = [&](VI q) { return hn::And(hn::Or(q, hn::ShiftLeft<16>(q)), mask); };
                const VF s32 = hn::Set(df, 32.0f);
                const VI wu = ToInt(hn::Mul(hn::Sub(u, fu), s32)), wv = ToInt(hn::Mul(hn::Sub(v, fv), s32));
                const VI k32 = Imm(32);
                auto lerp = [&](VI a, VI b, VI f) {
                    return hn::And(Srl<5>(hn::Add(hn::Mul(a, hn::Sub(k32, f)), hn::Mul(b, f))), mask);
                };
                const VI px = lerp(lerp(spread(t00), spread(t10), wu), lerp(spread(t01), spread(t11), wu), wv);
                UnpackDirect<TK, 21>(px, r5, g6, b5);
            } else {
                const VF s256 = hn::Set(df, 256.0f);
                const VI wu = ToInt(hn::Mul(hn::Sub(u, fu), s256)), wv = ToInt(hn::Mul(hn::Sub(v, fv), s256));
                const VI texel = Lerp32V(Lerp32V(ArgbOf<TK>(t, t00), ArgbOf<TK>(t, t10), wu),
                                         Lerp32V(ArgbOf<TK>(t, t01), ArgbOf<TK>(t, t11), wu), wv);
                UnpackArgb(texel, r5, g6, b5);
            }
        }
        // Modulate: the products stay below 2^16.
        r5 = Srl<8>(Mul16(r5, cr));
        g6 = Srl<8>(Mul16(g6, cg));
        b5 = Srl<8>(Mul16(b5, cb));
    }
    outC = Pack<T565>(r5, g6, b5);
    return true;
}

// One group of the general case, with the portable loops' pixel rules: the
// texel at 8 bits a channel times (vertex colour + 1) / 256, the texture's
// alpha under MODULATE where it has one, then colour key, alpha test,
// stipple or blend, otherwise as Group. lx, ly: each lane's pixel; oldc:
// the colour under it, where the group blends.
template <int TK, bool BILIN, bool T565, int ZM>
HWY_INLINE bool GroupGeneral(const Ctx& c, const Planes& pl, VF fx, VF fy, MI& live, V16 oldz, V16 oldc, VI lx, VI ly,
                             V16& outC, V16& outZ) {
    const DF df;
    const DI di;
    if (!DepthPass<ZM>(pl, fx, fy, live, oldz, outZ)) return false;
    // Vertex colour and alpha, 0..255.
    VI r = Held(pl, AR, fx, fy, 0.0f, 255.0f), g = Held(pl, AG, fx, fy, 0.0f, 255.0f),
       bl = Held(pl, AB, fx, fy, 0.0f, 255.0f), a = Held(pl, AA, fx, fy, 0.0f, 255.0f);
    if constexpr (TK != TK_NONE) {
        const TexInfo& t = *c.tex;
        VF u, v, fu, fv;
        VI iu, iv, iu1, iv1;
        TexPos<BILIN>(c, pl, fx, fy, u, v, fu, fv, iu, iv, iu1, iv1);
        // Raw texels lie in 0..65535: bounds past that are brought to its
        // edge, so that the signed compares judge them as the unsigned
        // values they are.
        const VI keyLow = Imm(static_cast<int32_t>(std::min<uint32_t>(t.keyLow, 0x10000)) - 1);
        const VI keyHigh = Imm(static_cast<int32_t>(std::min<uint32_t>(t.keyHigh, 0xFFFF)) + 1);
        auto keyed = [&](VI raw) { return hn::And(hn::Gt(raw, keyLow), hn::Gt(keyHigh, raw)); };
        VI texel;
        if constexpr (!BILIN) {
            const VI raw = RawAt<TK>(t.bits, t.pitch, c.vk.gather, iu, iv);
            if (t.key) live = hn::AndNot(keyed(raw), live);
            texel = ArgbOf<TK>(t, raw);
        } else {
            VI r00, r10, r01, r11;
            Quad<TK>(c, iu, iv, iu1, iv1, r00, r10, r01, r11);
            const VF s256 = hn::Set(df, 256.0f);
            const VI wu = ToInt(hn::Mul(hn::Sub(u, fu), s256)), wv = ToInt(hn::Mul(hn::Sub(v, fv), s256));
            if (t.key) {
                // The key is judged on the nearest texel.
                const MI right = hn::Gt(wu, Imm(127)), below = hn::Gt(wv, Imm(127));
                const VI top = hn::IfThenElse(right, r10, r00), bot = hn::IfThenElse(right, r11, r01);
                live = hn::AndNot(keyed(hn::IfThenElse(below, bot, top)), live);
            }
            texel = Lerp32V(Lerp32V(ArgbOf<TK>(t, r00), ArgbOf<TK>(t, r10), wu),
                            Lerp32V(ArgbOf<TK>(t, r01), ArgbOf<TK>(t, r11), wu), wv);
        }
        // Modulate: the products stay below 2^16.
        const VI one = Imm(1), m8 = Imm(0xFF);
        r = Srl<8>(Mul16(hn::And(Srl<16>(texel), m8), hn::Add(r, one)));
        g = Srl<8>(Mul16(hn::And(Srl<8>(texel), m8), hn::Add(g, one)));
        bl = Srl<8>(Mul16(hn::And(texel, m8), hn::Add(bl, one)));
        if (t.hasAlpha) a = Srl<24>(texel);
    }
    if (c.alphaTest) {
        const VI ref = Imm(c.alphaRef);
        switch (c.alphaFunc) {
        case RASTER_CMP_NEVER: live = hn::FirstN(di, 0); break;
        case RASTER_CMP_LESS: live = hn::And(live, hn::Lt(a, ref)); break;
        case RASTER_CMP_EQUAL: live = hn::And(live, hn::Eq(a, ref)); break;
        case RASTER_CMP_LESSEQUAL: live = hn::AndNot(hn::Gt(a, ref), live); break;
        case RASTER_CMP_GREATER: live = hn::And(live, hn::Gt(a, ref)); break;
        case RASTER_CMP_NOTEQUAL: live = hn::AndNot(hn::Eq(a, ref), live); break;
        case RASTER_CMP_GREATEREQUAL: live = hn::AndNot(hn::Lt(a, ref), live); break;
        default: break;
        }
    }
    if (c.stipple) {
        // The threshold at each lane's place in the 4 x 4 pattern, looked up
        // by byte.
        const DB db;
        const VI at = hn::Add(hn::ShiftLeft<2>(hn::And(ly, Imm(3))), hn::And(lx, Imm(3)));
        const auto table = hn::LoadDup128(db, &kStipple[0][0]);
        const VI threshold = hn::And(hn::BitCast(di, hn::TableLookupBytes(table, hn::BitCast(db, at))), Imm(0xFF));
        live = hn::And(live, hn::Gt(a, threshold));
    } else if (c.blend) {
        const VI d = hn::PromoteTo(di, oldc);
        const VI m5 = Imm(31);
        auto e5 = [](VI x) { return hn::Or(hn::ShiftLeft<3>(x), Srl<2>(x)); };
        VI dr, dg;
        if constexpr (T565) {
            dr = e5(Srl<11>(d));
            const VI g6 = hn::And(Srl<5>(d), Imm(63));
            dg = hn::Or(hn::ShiftLeft<2>(g6), Srl<4>(g6));
        } else {
            dr = e5(hn::And(Srl<10>(d), m5));
            dg = e5(hn::And(Srl<5>(d), m5));
        }
        const VI db = e5(hn::And(d, m5));
        const VI k256 = Imm(256), a256 = hn::Add(a, Srl<7>(a));
        auto factor = [&](int f) {
            return f == 0 ? hn::Zero(di) : f == 1 ? k256 : f == 2 ? a256 : hn::Sub(k256, a256);
        };
        const VI fs = factor(c.srcF), fd = factor(c.dstF), k255 = Imm(255);
        // Each product stays below 2^16, their sum may not.
        auto mix = [&](VI s, VI t) { return hn::Min(Srl<8>(hn::Add(Mul16(s, fs), Mul16(t, fd))), k255); };
        r = mix(r, dr);
        g = mix(g, dg);
        bl = mix(bl, db);
    }
    if (hn::AllFalse(di, live)) return false;
    outC = Pack<T565>(Srl<3>(r), Srl<2>(g), Srl<3>(bl));
    return true;
}

template <int TK, bool BILIN, bool T565, int ZM, bool GEN>
HWY_INLINE bool AnyGroup(const Ctx& c, const Planes& pl, VF fx, VF fy, MI& live, V16 oldz, V16 oldc, VI lx, VI ly,
                         V16& outC, V16& outZ) {
    if constexpr (GEN) {
        return GroupGeneral<TK, BILIN, T565, ZM>(c, pl, fx, fy, live, oldz, oldc, lx, ly, outC, outZ);
    } else {
        return Group<TK, BILIN, T565, ZM>(c, pl, fx, fy, live, oldz, outC, outZ);
    }
}

// Copies n pixels with a few fixed-size moves that stay inside both ranges.
inline void CopyPixels(uint16_t* d, const uint16_t* s, size_t n) {
    for (; n > 8; n -= 8, d += 8, s += 8) std::memcpy(d, s, 16);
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

// Lanes [0, n) of a pixel vector: those of kFirst.ones + kMaxLanes - n.
struct FirstLanes {
    uint16_t ones[2 * kMaxLanes];
};
constexpr FirstLanes MakeFirstLanes() {
    FirstLanes f{};
    for (size_t l = 0; l < kMaxLanes; ++l) f.ones[l] = 0xFFFF;
    return f;
}
HWY_ALIGN constexpr FirstLanes kFirst = MakeFirstLanes();

// A surface address that may lie before a row's first pixel: only the
// lanes of the masks given are ever read or written through it.
inline uint16_t* At(uintptr_t row, int32_t x) {
    return reinterpret_cast<uint16_t*>(row + static_cast<uintptr_t>(static_cast<intptr_t>(x) * 2));
}

// The runs of a triangle, a vector of pixels a group whichever rows they
// come from. GEN: the general group (key, alpha test, stipple, blend)
// rather than the opaque one.
template <int TK, bool BILIN, bool T565, int ZM, bool GEN>
void Rows(const Ctx& c, const Seg* seg, int count) {
    const DF df;
    const DI di;
    const D16 d16;
    const size_t lanes = hn::Lanes(di);
    const VI iota = hn::Iota(di, 0);
    const VF px = hn::Set(df, c.vk.px), py = hn::Set(df, c.vk.py);
    Planes pl;
    uint32_t used = 1u << AR | 1u << AG | 1u << AB;
    if (ZM != 0) used |= 1u << AZ;
    if (TK != TK_NONE) used |= 1u << AS | 1u << AT | 1u << AW;
    if (GEN) used |= 1u << AA;
    SpreadPlanes(c, used, !GEN, pl);
    [[maybe_unused]] const bool readColour = GEN && c.blend && !c.stipple;
    [[maybe_unused]] const bool writeZ = !GEN || c.zWrite;
    int i = 0;
    int32_t y = 0, x = 0, n = 0;  // what is left of the current run
    if constexpr (kMaskedMemory) {
        // Each run's pixels are loaded into and stored from their lanes
        // with masks.
        struct Piece {
            uintptr_t cp, zp;
            uint64_t bits;
        } pieces[kMaxLanes];
        uintptr_t crow = 0, zrow = 0;
        for (;;) {
            size_t fill = 0;
            int np = 0;
            VI lx = hn::Zero(di), ly = hn::Zero(di);
            V16 oldz = hn::Zero(d16), oldc = hn::Zero(d16);
            while (fill < lanes) {
                if (n <= 0) {
                    if (i == count) break;
                    y = seg[i].y, x = seg[i].x, n = seg[i].n;
                    ++i;
                    crow = reinterpret_cast<uintptr_t>(c.colour) +
                           static_cast<uintptr_t>(static_cast<ptrdiff_t>(y) * c.colourPitch);
                    if constexpr (ZM != 0)
                        zrow = reinterpret_cast<uintptr_t>(c.z) +
                               static_cast<uintptr_t>(static_cast<ptrdiff_t>(y) * c.zPitch);
                    continue;
                }
                const auto m = std::min(static_cast<size_t>(n), lanes - fill);
                Piece& p = pieces[np++];
                p.bits = LaneBits(fill, m);
                const auto* kb = reinterpret_cast<const uint8_t*>(&p.bits);
                const MI k = hn::LoadMaskBits(di, kb);
                const int32_t base = x - static_cast<int32_t>(fill);  // the pixel of lane 0
                p.cp = reinterpret_cast<uintptr_t>(At(crow, base));
                if constexpr (GEN) {
                    if (readColour) oldc = hn::Or(oldc, hn::MaskedLoad(hn::LoadMaskBits(d16, kb), d16, At(p.cp, 0)));
                }
                if constexpr (ZM != 0) {
                    p.zp = reinterpret_cast<uintptr_t>(At(zrow, base));
                    oldz = hn::Or(oldz, hn::MaskedLoad(hn::LoadMaskBits(d16, kb), d16, At(p.zp, 0)));
                }
                lx = hn::IfThenElse(k, hn::Add(hn::Set(di, base), iota), lx);
                ly = hn::IfThenElse(k, hn::Set(di, y), ly);
                fill += m;
                x += static_cast<int32_t>(m);
                n -= static_cast<int32_t>(m);
            }
            if (fill == 0) break;
            const VF fx = hn::Sub(hn::ConvertTo(df, lx), px), fy = hn::Sub(hn::ConvertTo(df, ly), py);
            V16 outC = hn::Zero(d16), outZ = hn::Zero(d16);
            MI live = hn::FirstN(di, fill);
            if (!AnyGroup<TK, BILIN, T565, ZM, GEN>(c, pl, fx, fy, live, oldz, oldc, lx, ly, outC, outZ)) continue;
            const M16 keep = Narrow(live);
            for (int j = 0; j < np; ++j) {
                const M16 k = hn::And(hn::LoadMaskBits(d16, reinterpret_cast<const uint8_t*>(&pieces[j].bits)), keep);
                hn::BlendedStore(outC, k, d16, At(pieces[j].cp, 0));
                if constexpr (ZM != 0) {
                    if (writeZ) hn::BlendedStore(outZ, k, d16, At(pieces[j].zp, 0));
                }
            }
        }
    } else {
        struct Piece {
            uint16_t *cp, *zp;
            size_t at, n;
            bool wide;
        } pieces[kMaxLanes];
        // Room for a whole vector's store at any lane.
        HWY_ALIGN uint16_t cbuf[2 * kMaxLanes] = {}, zbuf[2 * kMaxLanes] = {};
        uint16_t *crow = nullptr, *zrow = nullptr;
        auto next = [&] {
            y = seg[i].y, x = seg[i].x, n = seg[i].n;
            ++i;
            crow = reinterpret_cast<uint16_t*>(c.colour + static_cast<ptrdiff_t>(y) * c.colourPitch);
            if constexpr (ZM != 0) zrow = reinterpret_cast<uint16_t*>(c.z + static_cast<ptrdiff_t>(y) * c.zPitch);
        };
        const auto whole = static_cast<int32_t>(lanes);
        const int32_t rowEnd = c.rowEnd;
        for (;;) {
            if (n <= 0) {
                if (i == count) break;
                next();
                if (n <= 0) continue;
            }
            VI lx, ly;
            MI live;
            uint16_t *cp, *zp = zbuf;
            int np = 0;
            if (n >= whole && x + whole <= rowEnd) {
                lx = hn::Add(hn::Set(di, x), iota);
                ly = hn::Set(di, y);
                live = hn::FirstN(di, lanes);
                cp = crow + x;
                if constexpr (ZM != 0) zp = zrow + x;
                x += whole;
                n -= whole;
            } else {
                size_t fill = 0;
                lx = ly = hn::Zero(di);
                for (;;) {
                    const auto m = std::min(static_cast<size_t>(n), lanes - fill);
                    Piece& p = pieces[np++];
                    p.cp = crow + x;
                    p.at = fill;
                    p.n = m;
                    p.wide = x + whole <= rowEnd;
                    if constexpr (ZM != 0) p.zp = zrow + x;
                    if (p.wide) {
                        hn::StoreU(hn::LoadU(d16, p.cp), d16, cbuf + fill);
                        if constexpr (ZM != 0) hn::StoreU(hn::LoadU(d16, p.zp), d16, zbuf + fill);
                    } else {
                        CopyPixels(cbuf + fill, p.cp, m);
                        if constexpr (ZM != 0) CopyPixels(zbuf + fill, p.zp, m);
                    }
                    const MI from = hn::Gt(iota, hn::Set(di, static_cast<int32_t>(fill) - 1));
                    lx = hn::IfThenElse(from, hn::Add(hn::Set(di, x - static_cast<int32_t>(fill)), iota), lx);
                    ly = hn::IfThenElse(from, hn::Set(di, y), ly);
                    fill += m;
                    x += static_cast<int32_t>(m);
                    n -= static_cast<int32_t>(m);
                    if (fill == lanes) break;
                    if (n <= 0) {
                        if (i == count) break;
                        next();
                    }
                }
                live = hn::FirstN(di, fill);
                cp = cbuf;
                zp = zbuf;
            }
            const VF fx = hn::Sub(hn::ConvertTo(df, lx), px), fy = hn::Sub(hn::ConvertTo(df, ly), py);
            const V16 oldc = hn::LoadU(d16, cp);
            const V16 oldz = ZM != 0 ? hn::LoadU(d16, zp) : oldc;
            V16 outC = oldc, outZ = oldz;
            if (AnyGroup<TK, BILIN, T565, ZM, GEN>(c, pl, fx, fy, live, oldz, oldc, lx, ly, outC, outZ)) {
                const M16 keep = Narrow(live);
                hn::StoreU(hn::IfThenElse(keep, outC, oldc), d16, cp);
                if constexpr (ZM != 0) {
                    if (writeZ) hn::StoreU(hn::IfThenElse(keep, outZ, oldz), d16, zp);
                }
            }
            for (int j = 0; j < np; ++j) {
                const Piece& p = pieces[j];
                if (p.wide) {
                    const M16 keep = hn::MaskFromVec(hn::LoadU(d16, kFirst.ones + kMaxLanes - p.n));
                    hn::StoreU(hn::IfThenElse(keep, hn::LoadU(d16, cbuf + p.at), hn::LoadU(d16, p.cp)), d16, p.cp);
                    if constexpr (ZM != 0)
                        hn::StoreU(hn::IfThenElse(keep, hn::LoadU(d16, zbuf + p.at), hn::LoadU(d16, p.zp)), d16, p.zp);
                } else {
                    CopyPixels(p.cp, cbuf + p.at, p.n);
                    if constexpr (ZM != 0) CopyPixels(p.zp, zbuf + p.at, p.n);
                }
            }
        }
    }
}

template <int TK, bool BILIN, bool T565, bool GEN>
RowsFn PickZ(int zm) {
    switch (zm) {
    case 0: return Rows<TK, BILIN, T565, 0, GEN>;
    case 1: return Rows<TK, BILIN, T565, 1, GEN>;
    default: return Rows<TK, BILIN, T565, 2, GEN>;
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

// The loops of one case on this instruction set.
RowsFn PickRows(int texKind, bool bilinear, bool t565, int zm, bool general) {
    if (zm < 0 || zm > 2) return nullptr;
    return general ? PickKind<true>(texKind, bilinear, t565, zm) : PickKind<false>(texKind, bilinear, t565, zm);
}

#else

RowsFn PickRows(int, bool, bool, int, bool) { return nullptr; }

#endif

int64_t ThisTarget() { return HWY_TARGET; }

}  // namespace HWY_NAMESPACE
}  // namespace raster_internal
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace raster_internal {

HWY_EXPORT(PickRows);
HWY_EXPORT(ThisTarget);

namespace {
int gVectorEpoch = 0;
}

RowsFn ChooseVectorRows(int texKind, bool bilinear, bool t565, int zm, bool general) {
    return HWY_DYNAMIC_DISPATCH(PickRows)(texKind, bilinear, t565, zm, general);
}

const std::vector<int64_t>& VectorTargets() {
    // Asked before any pin is set: a pin stands in for the processor's own
    // answer.
    static const std::vector<int64_t> all = [] {
        std::vector<int64_t> v;
        for (int64_t t : hwy::SupportedAndGeneratedTargets())
            if (t != HWY_EMU128 && t != HWY_SCALAR) v.push_back(t);
        return v;
    }();
    return all;
}

bool PinVectorTarget(int64_t target) {
    const std::vector<int64_t>& all = VectorTargets();
    if (target != 0 && std::find(all.begin(), all.end(), target) == all.end()) return false;
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    ++gVectorEpoch;
    return true;
}

int64_t VectorTarget() { return HWY_DYNAMIC_DISPATCH(ThisTarget)(); }

int VectorEpoch() { return gVectorEpoch; }

}  // namespace raster_internal
#endif
