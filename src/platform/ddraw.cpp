// DirectDraw on memory surfaces. Every surface is a block of host memory
// with a description; the primary of the display mode is such a block too,
// flipped by exchanging its contents with its back buffer.
#include "platform/ddraw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"

// Identifiers of our own interfaces.
const IID IID_IDirectDraw = {0x51a0d001, 0x7e10, 0x4c2a, {0x9d, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const IID IID_IDirectDraw2 = {0x51a0d002, 0x7e10, 0x4c2a, {0x9d, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
const IID IID_IDirectDrawSurface = {0x51a0d003, 0x7e10, 0x4c2a, {0x9d, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
const IID IID_IDirectDrawPalette = {0x51a0d004, 0x7e10, 0x4c2a, {0x9d, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}};

namespace {

struct PaletteObj;
struct SurfaceObj;

struct Driver {
    GUID Id;
    std::string Name;
    DWORD Caps;
};

// 8 << 20 is 8388608 bytes. The figure is only reported to callers; creating a surface takes
// nothing from it.
constexpr DWORD kVidMem = 8u << 20;
constexpr DWORD kDefaultCaps = DDCAPS_3D | DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_PALETTE | DDCAPS_COLORKEY |
                               DDCAPS_BLTCOLORFILL | DDCAPS_BLTDEPTHFILL;

struct Mode {
    DWORD Width, Height;
};
constexpr Mode kModes[] = {{640, 480}, {800, 600}, {1024, 768}};

struct State {
    bool Use555 = false;
    DWORD ModeWidth = 640, ModeHeight = 480;
    std::vector<std::unique_ptr<Driver>> Drivers;
    // One pending result per fail point, DD_OK when none is set. PlatDDrawFailNext writes it and
    // TakeFail uses it up.
    HRESULT Fail[DDFAIL_COUNT] = {};
    // The list holds no references. NewSurface appends and Destroy removes, so finding a pointer
    // here is the test that the surface still exists.
    std::vector<SurfaceObj*> Surfaces;  // alive, in creation order
    // The newest primary alive: the screen's pixels are read through it
    // pixel by pixel, and a search of every surface was most of that.
    SurfaceObj* Primary = nullptr;
    std::vector<PaletteObj*> Palettes;
    DDrawQueryHook DDrawHook = nullptr;
    DDSurfaceQueryHook SurfaceHook = nullptr;
    std::vector<Mode> Refused;  // modes SetDisplayMode turns down (tests)
    Mode Limit{0, 0};           // the display's size; 0: no display
    DWORD TextureFree = kVidMem;
    int32_t Objects = 0;  // DirectDraw objects alive
};

// The state is built on the first call, so it is ready even for code that runs during another
// file's static initialisation.
State& S() {
    static State s;
    return s;
}

// A mode larger than the display in use cannot be shown. The game's window
// backend has the desktop's size; the dialog programs' GTK backend sets it.
bool Fits(const Mode& m) {
    // A limit set by PlatDDrawSetDisplayLimit wins; otherwise the backend's desktop size is asked
    // for on each call. With neither, the width stays 0 and every size fits. With a limit of 800 x
    // 600, 640 x 480 and 800 x 600 pass and 1024 x 768 does not.
    Mode limit = S().Limit;
    int desktopW = 0, desktopH = 0;
    if (limit.Width == 0 && PlatGetBackend() && PlatGetBackend()->DesktopSize(desktopW, desktopH))
        limit = Mode{static_cast<DWORD>(desktopW), static_cast<DWORD>(desktopH)};
    return limit.Width == 0 || (m.Width <= limit.Width && m.Height <= limit.Height);
}

// Reads the injected result and clears it in the same step, so a failure strikes one call and the
// next goes through. Callers test the result as a condition, which works because DD_OK is 0.
HRESULT TakeFail(DDrawFailPoint point) {
    HRESULT r = S().Fail[point];
    S().Fail[point] = DD_OK;
    return r;
}

// The one place that decides the 16-bit layout: 5-6-5 bits normally, 5-5-5 after PlatDDrawUse555.
// Primaries, surfaces made without a pixel format and mode descriptions all take it from here, so
// they agree as long as the switch is not changed in between.
void DisplayFormat(DDPIXELFORMAT& pf) {
    std::memset(&pf, 0, sizeof pf);
    pf.dwSize = sizeof pf;
    pf.dwFlags = DDPF_RGB;
    pf.dwRGBBitCount = 16;
    if (S().Use555) {
        pf.dwRBitMask = 0x7C00;
        pf.dwGBitMask = 0x03E0;
    } else {
        pf.dwRBitMask = 0xF800;
        pf.dwGBitMask = 0x07E0;
    }
    pf.dwBBitMask = 0x001F;
}

template <class T>
void Erase(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// ---------------------------------------------------------------- palette
struct PaletteObj final : IDirectDrawPalette {
    ULONG Refs = 1;
    DWORD Caps = 0;
    DWORD Count = 0;
    PALETTEENTRY Entries[256] = {};
    // Entries converted to 0xAARRGGBB. GetRaster hands out this array's address and not a copy, so
    // entries changed later are seen through a raster description obtained earlier.
    uint32_t Colours[256] = {};

    // Has to run after every change to Entries, or drawing goes on with the old colours. The range
    // is not checked here; callers have done that. Red 255, green 128, blue 0 becomes 0xFFFF8000,
    // with alpha always full.
    void Refresh(DWORD start, DWORD count) {
        for (DWORD i = start; i < start + count; ++i)
            Colours[i] =
                0xFF000000u | uint32_t(Entries[i].peRed) << 16 | uint32_t(Entries[i].peGreen) << 8 | Entries[i].peBlue;
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (iid == IID_IDirectDrawPalette) {
            AddRef();
            *out = static_cast<IDirectDrawPalette*>(this);
            return DD_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override;
    HRESULT GetCaps(DWORD* caps) override {
        if (!caps) return DDERR_INVALIDPARAMS;
        *caps = Caps;
        return DD_OK;
    }
    HRESULT GetEntries(DWORD, DWORD start, DWORD count, PALETTEENTRY* entries) override {
        // Written as a subtraction so that a huge count cannot wrap the sum of start and count.
        // Testing start first keeps Count - start from going below 0. With 16 entries and start
        // 10, up to 6 may be read.
        if (!entries || start > Count || count > Count - start) return DDERR_INVALIDPARAMS;
        std::memcpy(entries, Entries + start, count * sizeof(PALETTEENTRY));
        return DD_OK;
    }
    HRESULT SetEntries(DWORD, DWORD start, DWORD count, const PALETTEENTRY* entries) override {
        if (!entries || start > Count || count > Count - start) return DDERR_INVALIDPARAMS;
        std::memcpy(Entries + start, entries, count * sizeof(PALETTEENTRY));
        Refresh(start, count);
        return DD_OK;
    }
    const uint32_t* Argb() const override { return Colours; }
    DWORD Size() const override { return Count; }
};

// ---------------------------------------------------------------- surface
int BitsPerPixel(const DDPIXELFORMAT& pf) {
    if (pf.dwFlags & DDPF_PALETTEINDEXED4) return 4;
    if (pf.dwFlags & DDPF_PALETTEINDEXED8) return 8;
    if (pf.dwFlags & DDPF_ZBUFFER) return int(pf.dwZBufferBitDepth);
    return int(pf.dwRGBBitCount);
}

struct SurfaceObj final : IDirectDrawSurface {
    ULONG Refs = 1;
    DDSURFACEDESC Desc{};
    int Bpp = 16;
    std::vector<uint8_t> Mem;
    bool Lost = false;
    bool Locked = false;
    bool HasSrcKey = false, HasDestKey = false;
    DDCOLORKEY SrcKey{}, DestKey{};
    PaletteObj* Palette = nullptr;
    // Back and Front are plain links without a reference. Destroy clears the link on the other
    // side, and ending the primary ends the back buffer whatever its count is.
    SurfaceObj* Back = nullptr;         // a flipping primary's back buffer
    SurfaceObj* Front = nullptr;        // a back buffer's primary
    std::vector<SurfaceObj*> Attached;  // each holds one reference
    void* Ext = nullptr;
    void (*ExtDestroy)(void*) = nullptr;
    // Used only for comparing addresses. The DirectDraw object sets it to null in the surfaces it
    // made when it goes away, so a later object at the same address is not taken for the owner.
    const void* Owner = nullptr;  // the DirectDraw object that made it

    // A z-buffer deeper than 16 bits. The rasterizer tests and writes depth
    // in 16 bits, so such a surface hands it a 16-bit plane to draw on and
    // shows its full depth in its own memory to everyone else (locks,
    // blits, fills). The side that changed last is copied to the other when
    // the other is next used; a surface that is only drawn on never copies.
    std::vector<uint16_t> ZPlane;
    bool PlaneAhead = false;  // drawn on since the memory was last brought in step
    bool MemAhead = false;    // written through the memory since the plane was

    int ZShift() const { return Bpp - 16; }
    // The plane's depth into the memory, widened to the surface's depth.
    void Widen() {
        // Must run before anything reads the memory or writes part of it. Otherwise a reader sees
        // old depths, and a later call would copy the plane over what was just written.
        if (!PlaneAhead) return;
        PlaneAhead = false;
        const int shift = ZShift();
        for (DWORD y = 0; y < Height(); ++y)
            for (DWORD x = 0; x < Width(); ++x) {
                const uint32_t v = ZPlane[size_t(y) * Width() + x];
                // The top bits are repeated at the bottom so that the full range is reached: at 24
                // bits 0xABCD becomes 0xABCDAB and 0xFFFF becomes 0xFFFFFF. At 32 bits the shift
                // is 16 and 0xABCD becomes 0xABCDABCD. Narrow shifts the copy away again and gets
                // the same 16 bits back.
                Put(x, y, (v << shift) | (v >> (16 - shift)));
            }
    }
    // The memory's depth into the plane, kept to its top 16 bits.
    void Narrow() {
        if (!MemAhead) return;
        MemAhead = false;
        const int shift = ZShift();
        for (DWORD y = 0; y < Height(); ++y)
            for (DWORD x = 0; x < Width(); ++x) ZPlane[size_t(y) * Width() + x] = uint16_t(Get(x, y) >> shift);
    }
    // Called after each write through the memory (fill, copy, unlock). It does nothing for
    // surfaces without a depth plane, whose memory is the only copy.
    void MemoryWritten() {
        if (!ZPlane.empty()) MemAhead = true;
    }

    DWORD Width() const { return Desc.dwWidth; }
    DWORD Height() const { return Desc.dwHeight; }
    LONG Pitch() const { return Desc.lPitch; }
    uint8_t* Row(DWORD y) { return Mem.data() + size_t(Pitch()) * y; }

    // Gives the raw stored value, not a colour. With 4 bits the even pixel is the low half of the
    // byte: 0xA3 holds 3 at x = 0 and 10 at x = 1. The 16 and 32-bit values go through memcpy
    // because the row is a byte buffer. Bounds are the caller's concern.
    static uint32_t GetAt(const uint8_t* row, int bpp, DWORD x) {
        switch (bpp) {
        case 4: return (x & 1) ? row[x >> 1] >> 4 : row[x >> 1] & 15;
        case 8: return row[x];
        case 16: {
            uint16_t v;
            std::memcpy(&v, row + 2 * x, 2);
            return v;
        }
        case 24: return row[3 * x] | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
        default: {
            uint32_t v;
            std::memcpy(&v, row + 4 * x, 4);
            return v;
        }
        }
    }
    uint32_t Get(DWORD x, DWORD y) { return GetAt(Row(y), Bpp, x); }
    void Put(DWORD x, DWORD y, uint32_t v) {
        uint8_t* row = Row(y);
        switch (Bpp) {
        case 4: {
            uint8_t& b = row[x >> 1];
            // Two pixels share the byte, so the neighbour's half is kept. Writing 5 at x = 1 into
            // 0xA3 gives 0x53.
            b = (x & 1) ? uint8_t((b & 0x0F) | (v & 15) << 4) : uint8_t((b & 0xF0) | (v & 15));
            break;
        }
        case 8: row[x] = uint8_t(v); break;
        case 16: {
            uint16_t w = uint16_t(v);
            std::memcpy(row + 2 * x, &w, 2);
            break;
        }
        case 24:
            row[3 * x] = uint8_t(v);
            row[3 * x + 1] = uint8_t(v >> 8);
            row[3 * x + 2] = uint8_t(v >> 16);
            break;
        default: std::memcpy(row + 4 * x, &v, 4); break;
        }
    }
    bool RectInside(const RECT& r) const {
        // Empty and reversed rectangles are refused, not treated as nothing to do. The tests for
        // left and top at 0 or more come before the casts, so right and bottom are known to be
        // positive when they are compared as unsigned.
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && DWORD(r.right) <= Width() &&
               DWORD(r.bottom) <= Height();
    }
    // What is drawn on the primary shows on the screen without a flip.
    void TouchedIfPrimary() const {
        if (Desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) PlatPrimaryTouched();
    }
    RECT Whole() const { return RECT{0, 0, LONG(Width()), LONG(Height())}; }
    // The common gate of Blt, BltFast, Flip and Lock. A surface that is both lost and locked
    // answers lost. GetRaster does not go through here: it tests for loss alone.
    HRESULT Usable() const {
        if (Lost) return DDERR_SURFACELOST;
        if (Locked) return DDERR_SURFACEBUSY;
        return DD_OK;
    }
    void Fill(const RECT& r, uint32_t value) {
        // Whole rows are written directly for 8, 16 and 32 bits. Depths of 4 and 24 bits go
        // through Put, since a 4-bit pixel shares its byte with a neighbour and a 24-bit one has
        // no integer type of its size. The rectangle must have passed RectInside.
        if (Bpp == 16 || Bpp == 8 || Bpp == 32) {
            for (LONG y = r.top; y < r.bottom; ++y) {
                uint8_t* row = Row(DWORD(y));
                if (Bpp == 8) {
                    std::memset(row + r.left, int(value & 0xFF), size_t(r.right - r.left));
                } else if (Bpp == 16) {
                    uint16_t w = uint16_t(value);
                    for (LONG x = r.left; x < r.right; ++x) std::memcpy(row + 2 * x, &w, 2);
                } else {
                    for (LONG x = r.left; x < r.right; ++x) std::memcpy(row + 4 * x, &value, 4);
                }
            }
            return;
        }
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) Put(DWORD(x), DWORD(y), value);
    }

    // Copies src's rectangle onto dest's rectangle (sizes may differ: the
    // nearest source pixel is taken). Keys: source pixels inside srcKey are
    // skipped; with a dest key only dest pixels inside it are written.
    void Copy(const RECT& d, SurfaceObj* src, const RECT& s, const DDCOLORKEY* srcKey, const DDCOLORKEY* destKey) {
        std::vector<uint8_t> snapshot;
        const uint8_t* from = src->Mem.data();
        // The whole memory is copied, not just the source rectangle, so the row arithmetic below
        // is the same for both cases. Without it, overlapping rectangles would read pixels this
        // very copy had already overwritten.
        if (src == this) {  // a copy within one surface reads what was there before
            snapshot = Mem;
            from = snapshot.data();
        }
        const size_t srcPitch = size_t(src->Pitch());
        const LONG dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
        // A row can be moved with one memcpy when no pixel has to be tested, the widths match and
        // pixels start on byte boundaries; at 4 bits a pixel can start in the middle of a byte.
        // Heights may still differ, because the source row is chosen per destination row. Both
        // surfaces must have the same depth, which the blits check beforehand.
        const bool plain = !srcKey && !destKey && dw == sw && Bpp >= 8;
        for (LONG y = 0; y < dh; ++y) {
            // Rounds down to the nearest source row. Stretching 2 rows to 4 takes rows 0, 0, 1, 1;
            // shrinking 4 to 2 takes rows 0 and 2. The product is formed in 64 bits so it cannot
            // overflow.
            const DWORD sy = DWORD(s.top + (dh == sh ? y : LONG(int64_t(y) * sh / dh)));
            const DWORD dy = DWORD(d.top + y);
            const uint8_t* srow = from + srcPitch * sy;
            if (plain) {
                const size_t bytes = size_t(Bpp / 8);
                std::memcpy(Row(dy) + bytes * size_t(d.left), srow + bytes * size_t(s.left), bytes * size_t(dw));
                continue;
            }
            for (LONG x = 0; x < dw; ++x) {
                const DWORD sx = DWORD(s.left + (dw == sw ? x : LONG(int64_t(x) * sw / dw)));
                const uint32_t v = GetAt(srow, src->Bpp, sx);
                // Both ends of the key range count as inside, and the raw pixel value is compared
                // as one number, not channel by channel. A key of 0xF81F to 0xF81F skips exactly
                // that one value.
                if (srcKey && v >= srcKey->dwColorSpaceLowValue && v <= srcKey->dwColorSpaceHighValue) continue;
                const DWORD dx = DWORD(d.left + x);
                if (destKey) {
                    const uint32_t dv = Get(dx, dy);
                    if (dv < destKey->dwColorSpaceLowValue || dv > destKey->dwColorSpaceHighValue) continue;
                }
                Put(dx, dy, v);
            }
        }
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (iid == IID_IDirectDrawSurface) {
            AddRef();
            *out = static_cast<IDirectDrawSurface*>(this);
            return DD_OK;
        }
        // Identifiers unknown here go to the hook, which takes over the whole answer, including
        // filling the already cleared pointer. Without a hook the interface does not exist.
        if (S().SurfaceHook) return S().SurfaceHook(this, iid, out);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override;

    HRESULT AddAttachedSurface(IDirectDrawSurface* surface) override {
        auto* s = static_cast<SurfaceObj*>(surface);
        if (!s) return DDERR_INVALIDPARAMS;
        // The flip partner is tied by Back and Front, and those links carry no reference.
        // Attaching it here too would make it reachable in two ways with different lifetimes.
        if (s == this || s == Back || s == Front) return DDERR_CANNOTATTACHSURFACE;
        if (std::find(Attached.begin(), Attached.end(), s) != Attached.end()) return DDERR_SURFACEALREADYATTACHED;
        s->AddRef();
        Attached.push_back(s);
        return DD_OK;
    }
    HRESULT DeleteAttachedSurface(DWORD, IDirectDrawSurface* surface) override {
        if (!surface) {
            std::vector<SurfaceObj*> all;
            // The list is emptied before anything is released. Release may end a surface, and
            // Destroy then edits the Attached list of every living surface, this one included,
            // which would upset a loop running over it.
            all.swap(Attached);
            for (SurfaceObj* s : all) s->Release();
            return DD_OK;
        }
        auto it = std::find(Attached.begin(), Attached.end(), static_cast<SurfaceObj*>(surface));
        if (it == Attached.end()) return DDERR_SURFACENOTATTACHED;
        SurfaceObj* s = *it;
        // Taken out before the Release for the same reason: Destroy may change this list and leave
        // the iterator pointing nowhere.
        Attached.erase(it);
        s->Release();
        return DD_OK;
    }
    HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* srcRect, DWORD flags, DDBLTFX* fx) override {
        // The injected failure is taken before any other test, so it is used up even by a call
        // that would have been refused for its arguments.
        if (HRESULT r = TakeFail(DDFAIL_BLT)) return r;
        if (HRESULT r = Usable()) return r;
        const RECT d = destRect ? *destRect : Whole();
        if (!RectInside(d)) return DDERR_INVALIDRECT;
        // A fill ignores the source surface and its rectangle. If both fill flags are set, the
        // colour value is used.
        if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
            if (!fx) return DDERR_INVALIDPARAMS;
            // Needed although the fill reads nothing: the rectangle may cover only part of the
            // surface, and the rest must hold the current depths. It also keeps a later Widen from
            // writing the old plane over the fill.
            Widen();
            Fill(d, (flags & DDBLT_COLORFILL) ? fx->dwFillColor : fx->dwFillDepth);
            MemoryWritten();
            TouchedIfPrimary();
            return DD_OK;
        }
        auto* src = static_cast<SurfaceObj*>(source);
        if (!src) return DDERR_INVALIDPARAMS;
        // When a surface is blitted onto itself, Usable has already answered for it above.
        if (src != this)
            if (HRESULT r = src->Usable()) return r;
        const RECT s = srcRect ? *srcRect : src->Whole();
        if (!src->RectInside(s)) return DDERR_INVALIDRECT;
        if (src->Bpp != Bpp) return DDERR_INVALIDPIXELFORMAT;
        const DDCOLORKEY* given = nullptr;
        if (flags & DDBLT_KEYSRCOVERRIDE) {
            if (!fx) return DDERR_INVALIDPARAMS;
            given = &fx->ddckSrcColorkey;
        }
        return KeyedCopy(d, src, s, given, flags & DDBLT_KEYSRC, flags & DDBLT_KEYDEST);
    }
    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* srcRect, DWORD trans) override {
        if (HRESULT r = TakeFail(DDFAIL_BLT)) return r;
        if (HRESULT r = Usable()) return r;
        auto* src = static_cast<SurfaceObj*>(source);
        if (!src) return DDERR_INVALIDPARAMS;
        if (src != this)
            if (HRESULT r = src->Usable()) return r;
        const RECT s = srcRect ? *srcRect : src->Whole();
        if (!src->RectInside(s)) return DDERR_INVALIDRECT;
        // The offsets are bounded while still unsigned. Only then are they turned into signed
        // numbers with the source's size added, so a huge offset cannot wrap round to a valid
        // position. There is no clipping: a rectangle that sticks out is refused whole by the next
        // check.
        if (x > DD_MAX_SURFACE_DIM || y > DD_MAX_SURFACE_DIM) return DDERR_INVALIDRECT;
        const RECT d{LONG(x), LONG(y), LONG(x) + (s.right - s.left), LONG(y) + (s.bottom - s.top)};
        if (!RectInside(d)) return DDERR_INVALIDRECT;
        if (src->Bpp != Bpp) return DDERR_INVALIDPIXELFORMAT;
        return KeyedCopy(d, src, s, nullptr, trans & DDBLTFAST_SRCCOLORKEY, trans & DDBLTFAST_DESTCOLORKEY);
    }
    // The copy both blits end in: the source's colour key when srcKey asks
    // for it (or the one given in its stead), the destination's when destKey
    // does; a key asked of a surface without one refuses the copy.
    HRESULT KeyedCopy(const RECT& d, SurfaceObj* src, const RECT& s, const DDCOLORKEY* given, bool srcKey,
                      bool destKey) {
        // A key given by the caller wins and is used even if the surface has a key of its own or
        // srcKey is not set.
        const DDCOLORKEY* sk = given;
        if (!sk && srcKey) {
            if (!src->HasSrcKey) return DDERR_NOCOLORKEY;
            sk = &src->SrcKey;
        }
        const DDCOLORKEY* dk = nullptr;
        if (destKey) {
            if (!HasDestKey) return DDERR_NOCOLORKEY;
            dk = &DestKey;
        }
        // Both sides are brought up to date before the copy: the source because it is read, this
        // surface because pixels outside the rectangle or skipped by a key keep their depth.
        src->Widen();
        Widen();
        Copy(d, src, s, sk, dk);
        MemoryWritten();
        TouchedIfPrimary();
        return DD_OK;
    }
    HRESULT Flip(IDirectDrawSurface* target, DWORD) override {
        if (HRESULT r = TakeFail(DDFAIL_FLIP)) return r;
        // The back buffer can be gone while the flip capability is still in the description, since
        // Destroy clears Back when the back buffer is ended on its own. Hence both tests.
        if (!Back || !(Desc.ddsCaps.dwCaps & DDSCAPS_FLIP)) return DDERR_NOTFLIPPABLE;
        if (target && target != Back) return DDERR_INVALIDPARAMS;
        if (HRESULT r = Usable()) return r;
        if (HRESULT r = Back->Usable()) return r;
        // The contents change places; each surface keeps its memory, so
        // pointers that the 3D layer holds stay valid.
        // Swapped a block at a time through a small buffer: an element-wise
        // swap was a checked load and store per byte in the sanitizer build,
        // where the flip took a quarter of a menu frame.
        uint8_t* a = Mem.data();
        uint8_t* b = Back->Mem.data();
        uint8_t block[16384];
        // Both buffers have the same length, because CreateSurface makes the pair with one size
        // and format. A 640 x 480 screen at 16 bits is 614400 bytes: 37 full blocks and a last one
        // of 8192, which is what the min is for.
        for (size_t at = 0, n = Mem.size(); at < n; at += sizeof block) {
            const size_t k = std::min(sizeof block, n - at);
            std::memcpy(block, a + at, k);
            std::memcpy(a + at, b + at, k);
            std::memcpy(b + at, block, k);
        }
        // Only the newest primary is shown on the screen. An older one still swaps its contents
        // and is still counted as a presented frame below.
        if (PlatPrimarySurface() == this) {
            RasterSurface screen;
            if (GetRaster(screen) == DD_OK) PlatPresentSurfaceNow(screen);
        }
        PlatFramePresented();
        return DD_OK;
    }
    HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** out) override {
        if (!caps || !out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        // Every requested bit must be present; extra bits on the surface do not matter. A request
        // of 0 therefore matches the first candidate, with the back buffer ahead of the attached
        // surfaces.
        auto matches = [&](SurfaceObj* s) { return (s->Desc.ddsCaps.dwCaps & caps->dwCaps) == caps->dwCaps; };
        SurfaceObj* found = nullptr;
        if (Back && matches(Back)) found = Back;
        for (SurfaceObj* s : Attached)
            if (!found && matches(s)) found = s;
        if (!found) return DDERR_NOTFOUND;
        // The caller gets a reference of its own and has to release it, for a back buffer as well.
        found->AddRef();
        *out = found;
        return DD_OK;
    }
    HRESULT GetCaps(DDSCAPS* caps) override {
        if (!caps) return DDERR_INVALIDPARAMS;
        *caps = Desc.ddsCaps;
        return DD_OK;
    }
    HRESULT GetColorKey(DWORD flags, DDCOLORKEY* key) override {
        if (!key) return DDERR_INVALIDPARAMS;
        if (flags & DDCKEY_SRCBLT) {
            if (!HasSrcKey) return DDERR_NOCOLORKEY;
            *key = SrcKey;
            return DD_OK;
        }
        if (flags & DDCKEY_DESTBLT) {
            if (!HasDestKey) return DDERR_NOCOLORKEY;
            *key = DestKey;
            return DD_OK;
        }
        return DDERR_INVALIDPARAMS;
    }
    HRESULT GetPalette(IDirectDrawPalette** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (!Palette) return DDERR_NOPALETTEATTACHED;
        Palette->AddRef();
        *out = Palette;
        return DD_OK;
    }
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) override {
        if (!format) return DDERR_INVALIDPARAMS;
        *format = Desc.ddpfPixelFormat;
        return DD_OK;
    }
    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        *desc = Desc;
        return DD_OK;
    }
    HRESULT IsLost() override { return Lost ? DDERR_SURFACELOST : DD_OK; }
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, void*) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        if (HRESULT r = TakeFail(DDFAIL_LOCK)) return r;
        if (HRESULT r = Usable()) return r;
        const RECT r = rect ? *rect : Whole();
        if (!RectInside(r)) return DDERR_INVALIDRECT;
        Widen();
        *desc = Desc;
        desc->dwFlags |= DDSD_LPSURFACE;
        // Points at the top left pixel of the rectangle, while size and pitch in the description
        // stay those of the whole surface. At 16 bits with a pitch of 1280, left 10 and top 2 lie
        // 2 x 1280 + 20 = 2580 bytes in. Only the caller's copy gets the pointer; Desc stays
        // without it.
        desc->lpSurface = Row(DWORD(r.top)) + size_t(r.left) * size_t(Bpp) / 8;
        // One lock at a time for the whole surface, even if the rectangle was small. Until Unlock,
        // further locks, blits and flips on it answer DDERR_SURFACEBUSY.
        Locked = true;
        return DD_OK;
    }
    HRESULT Restore() override {
        // Only the mark is cleared; the memory was kept, so the old contents are back. The back
        // buffer comes back with its primary.
        Lost = false;
        if (Back) Back->Lost = false;
        return DD_OK;
    }
    HRESULT SetColorKey(DWORD flags, DDCOLORKEY* key) override {
        if (flags & DDCKEY_SRCBLT) {
            // A null key takes the key away. It is kept twice: SrcKey with its flag serves the
            // copies and the rasterizer, Desc serves callers that ask for the description. Both
            // must change together.
            HasSrcKey = key != nullptr;
            SrcKey = key ? *key : DDCOLORKEY{};
            Desc.ddckCKSrcBlt = SrcKey;
            Desc.dwFlags = HasSrcKey ? Desc.dwFlags | DDSD_CKSRCBLT : Desc.dwFlags & ~DDSD_CKSRCBLT;
            return DD_OK;
        }
        if (flags & DDCKEY_DESTBLT) {
            HasDestKey = key != nullptr;
            DestKey = key ? *key : DDCOLORKEY{};
            Desc.ddckCKDestBlt = DestKey;
            Desc.dwFlags = HasDestKey ? Desc.dwFlags | DDSD_CKDESTBLT : Desc.dwFlags & ~DDSD_CKDESTBLT;
            return DD_OK;
        }
        return DDERR_INVALIDPARAMS;
    }
    HRESULT SetPalette(IDirectDrawPalette* palette) override {
        if (HRESULT r = TakeFail(DDFAIL_SETPALETTE)) return r;
        auto* p = static_cast<PaletteObj*>(palette);
        if (p) {
            // A palette must have exactly as many entries as the depth can index: 16 for 4 bits,
            // 256 for 8. The flag test after these catches 8-bit surfaces that hold RGB masks,
            // which ValidMasks allows.
            if (Bpp == 4 && p->Count != 16) return DDERR_INVALIDPIXELFORMAT;
            if (Bpp == 8 && p->Count != 256) return DDERR_INVALIDPIXELFORMAT;
            if (Bpp != 4 && Bpp != 8) return DDERR_NOTPALETTIZED;
            if (!(Desc.ddpfPixelFormat.dwFlags & (DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8)))
                return DDERR_NOTPALETTIZED;
            // The new palette gains its reference before the old one loses its own. In the other
            // order, setting the same palette again could delete it just before it is stored.
            p->AddRef();
        }
        if (Palette) Palette->Release();
        Palette = p;
        return DD_OK;
    }
    HRESULT Unlock(void*) override {
        if (!Locked) return DDERR_NOTLOCKED;
        Locked = false;
        // The flags given to Lock are not kept, so each unlock counts as a write, even if the
        // caller only read.
        MemoryWritten();
        TouchedIfPrimary();
        return DD_OK;
    }
    // Describes the pixels without copying them: the pointers lead into this surface's memory and
    // its palette, and end with them. It does not refuse a locked surface. Formats that match no
    // case below keep the format of a fresh RasterSurface.
    HRESULT GetRaster(RasterSurface& out) override {
        out = RasterSurface{};
        if (Lost) return DDERR_SURFACELOST;
        if (!ZPlane.empty()) {
            // The plane takes over what was written through the memory first, and only then counts
            // as the newer side. Marked without this step, the next Widen would put outdated
            // depths over those writes.
            Narrow();
            PlaneAhead = true;  // the caller may draw on it from now on
            out.Bits = ZPlane.data();
            out.Pitch = int32_t(Width() * 2);
            out.Width = int32_t(Width());
            out.Height = int32_t(Height());
            out.Format = RASTER_FMT_Z16;
            return DD_OK;
        }
        out.Bits = Mem.data();
        out.Pitch = Pitch();
        out.Width = int32_t(Width());
        out.Height = int32_t(Height());
        const DDPIXELFORMAT& pf = Desc.ddpfPixelFormat;
        if (pf.dwFlags & DDPF_PALETTEINDEXED8) {
            out.Format = RASTER_FMT_PAL8;
        } else if (pf.dwFlags & DDPF_PALETTEINDEXED4) {
            out.Format = RASTER_FMT_PAL4;
        } else if (pf.dwFlags & DDPF_ZBUFFER) {
            out.Format = pf.dwZBufferBitDepth == 16 ? RASTER_FMT_Z16 : RASTER_FMT_NONE;
        } else if (pf.dwRGBBitCount == 16) {
            const DWORD a = pf.dwRGBAlphaBitMask;
            if (pf.dwRBitMask == 0xF800 && pf.dwGBitMask == 0x07E0 && pf.dwBBitMask == 0x001F && !a)
                out.Format = RASTER_FMT_RGB565;
            else if (pf.dwRBitMask == 0x7C00 && pf.dwGBitMask == 0x03E0 && pf.dwBBitMask == 0x001F)
                out.Format = a == 0x8000 ? RASTER_FMT_ARGB1555 : a == 0 ? RASTER_FMT_RGB555 : RASTER_FMT_NONE;
            else if (pf.dwRBitMask == 0x0F00 && pf.dwGBitMask == 0x00F0 && pf.dwBBitMask == 0x000F && a == 0xF000)
                out.Format = RASTER_FMT_ARGB4444;
        }
        if (Palette) {
            out.Palette = Palette->Colours;
            out.PaletteSize = int32_t(Palette->Count);
        }
        out.ColourKey = HasSrcKey;
        out.ColourKeyLow = SrcKey.dwColorSpaceLowValue;
        out.ColourKeyHigh = SrcKey.dwColorSpaceHighValue;
        return DD_OK;
    }
    // The 3D layer's data travels with the surface. Destroy calls the function once, with the data
    // pointer, while the surface object itself still exists.
    void SetExtension(void* data, void (*destroy)(void*)) override {
        Ext = data;
        ExtDestroy = destroy;
    }
    void* GetExtension() const override { return Ext; }
};

// Ends a surface whatever references remain: the game forces counts to 0
// when a device closes, and a primary takes its back buffer with it.
void Destroy(SurfaceObj* s) {
    // Leaves the list first, so the searches below for another primary and for living surfaces no
    // longer find it.
    Erase(S().Surfaces, s);
    if (S().Primary == s) {
        S().Primary = nullptr;
        // Searched from the end, so that the newest of the remaining primaries becomes the screen.
        for (auto it = S().Surfaces.rbegin(); it != S().Surfaces.rend() && !S().Primary; ++it)
            if ((*it)->Desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) S().Primary = *it;
    }
    // A Release arriving from the destroy function below then finds 0 and returns, instead of
    // starting a second Destroy.
    s->Refs = 0;
    if (s->ExtDestroy) {
        auto destroy = s->ExtDestroy;
        // Cleared before the call so that the function cannot run twice if it leads back here.
        s->ExtDestroy = nullptr;
        destroy(s->Ext);
    }
    s->Ext = nullptr;
    if (s->Front) s->Front->Back = nullptr;
    if (SurfaceObj* back = s->Back) {
        // Both links are cut before the nested call, so that it finds no way back to the primary
        // being ended.
        s->Back = nullptr;
        back->Front = nullptr;
        Destroy(back);
    }
    // Taken out without a Release, although each entry stood for a reference: the surface goes
    // away now in any case. A pointer left behind would later be released after its memory was
    // freed.
    for (SurfaceObj* other : S().Surfaces) Erase(other->Attached, s);
    std::vector<SurfaceObj*> attached;
    attached.swap(s->Attached);
    // Releasing one attached surface may end others in this list, such as those attached to it in
    // turn. Each is therefore looked up among the living, by address only, before it is touched.
    for (SurfaceObj* a : attached)
        if (std::find(S().Surfaces.begin(), S().Surfaces.end(), a) != S().Surfaces.end()) a->Release();
    if (s->Palette) {
        PaletteObj* p = s->Palette;
        s->Palette = nullptr;
        p->Release();
    }
    delete s;
}

ULONG SurfaceObj::Release() {
    if (Refs == 0) return 0;
    if (--Refs > 0) return Refs;
    Destroy(this);
    return 0;
}

ULONG PaletteObj::Release() {
    if (Refs == 0) return 0;
    if (--Refs > 0) return Refs;
    // Each surface holds a reference, so normally none points here by now. If a caller has
    // released more than it owned, this keeps surfaces from using a deleted palette.
    for (SurfaceObj* s : S().Surfaces)
        if (s->Palette == this) s->Palette = nullptr;
    Erase(S().Palettes, this);
    delete this;
    return 0;
}

bool ValidMasks(const DDPIXELFORMAT& pf) {
    const DWORD bits = pf.dwRGBBitCount;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    // Computed in 64 bits because shifting a 32-bit 1 by 32 places is undefined. For 16 bits the
    // limit is 65535.
    const uint64_t limit = (uint64_t(1) << bits) - 1;
    const DWORD alpha = (pf.dwFlags & DDPF_ALPHAPIXELS) || pf.dwRGBAlphaBitMask ? pf.dwRGBAlphaBitMask : 0;
    const DWORD masks[] = {pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask, alpha};
    DWORD seen = 0;
    for (DWORD m : masks) {
        // Refuses a mask with bits above the pixel size and masks that overlap. 0xF800 with 0x0FE0
        // fails, since both contain 0x0800. A mask of 0 passes both tests.
        if (m > limit || (seen & m)) return false;
        seen |= m;
    }
    return true;
}

// ---------------------------------------------------------------- DirectDraw object
struct DDrawObj final : IDirectDraw2 {
    ULONG Refs = 1;
    DWORD DriverCaps = kDefaultCaps;
    bool CoopSet = false;
    // Set by SetCooperativeLevel. SetDisplayMode and a flipping primary both require it.
    bool Exclusive = false;

    void FillCaps(DDCAPS& c, DWORD caps) {
        // The caller's size field has to survive the clearing; it was checked by GetCaps and is
        // put back afterwards.
        const DWORD size = c.dwSize;
        std::memset(&c, 0, sizeof c);
        c.dwSize = size;
        c.dwCaps = caps;
        c.dwCaps2 = DDCAPS2_NOPAGELOCKREQUIRED;
        c.dwCKeyCaps = (caps & DDCAPS_COLORKEY) ? DDCKEYCAPS_SRCBLT | DDCKEYCAPS_DESTBLT : 0;
        c.dwPalCaps = DDPCAPS_ALL;
        c.dwZBufferBitDepths = DDBD_16 | DDBD_24 | DDBD_32;
        c.dwVidMemTotal = kVidMem;
        c.dwVidMemFree = kVidMem;
        c.ddsCaps.dwCaps = DDSCAPS_BACKBUFFER | DDSCAPS_COMPLEX | DDSCAPS_FLIP | DDSCAPS_FRONTBUFFER |
                           DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PALETTE | DDSCAPS_PRIMARYSURFACE | DDSCAPS_SYSTEMMEMORY |
                           DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY | DDSCAPS_ZBUFFER |
                           ((caps & DDCAPS_3D) ? DDSCAPS_3DDEVICE : 0);
    }
    void ModeDesc(DDSURFACEDESC& d, DWORD w, DWORD h) {
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
        d.dwWidth = w;
        d.dwHeight = h;
        // Modes are 16 bits deep, two bytes a pixel, so 640 gives 1280. That equals the pitch
        // NewSurface computes for these widths, as twice an even width is already a multiple of 4.
        d.lPitch = LONG(w * 2);
        d.dwRefreshRate = 60;
        DisplayFormat(d.ddpfPixelFormat);
    }

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (HRESULT r = TakeFail(DDFAIL_QUERY)) return r;
        if (iid == IID_IDirectDraw || iid == IID_IDirectDraw2) {
            AddRef();
            *out = static_cast<IDirectDraw2*>(this);
            return DD_OK;
        }
        if (S().DDrawHook) return S().DDrawHook(this, iid, out);
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        if (Refs == 0) return 0;
        if (--Refs > 0) return Refs;
        // Surfaces outlive the object that made them; they merely lose their owner. A primary left
        // over this way no longer stops another DirectDraw object from making one.
        for (SurfaceObj* s : S().Surfaces)
            if (s->Owner == this) s->Owner = nullptr;
        --S().Objects;
        delete this;
        return 0;
    }
    HRESULT CreatePalette(DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** out, IUnknown*) override {
        if (!out) return DDERR_INVALIDPARAMS;
        *out = nullptr;
        if (HRESULT r = TakeFail(DDFAIL_CREATEPALETTE)) return r;
        DWORD count = (flags & DDPCAPS_8BIT) ? 256 : (flags & DDPCAPS_4BIT) ? 16 : 0;
        if (!count || !entries) return DDERR_INVALIDPARAMS;
        auto* p = new PaletteObj;
        p->Caps = flags;
        p->Count = count;
        std::memcpy(p->Entries, entries, count * sizeof(PALETTEENTRY));
        // Without this the palette would draw with colours of 0 until the first SetEntries. The
        // new palette starts with one reference, the caller's; the list below holds none.
        p->Refresh(0, count);
        S().Palettes.push_back(p);
        *out = p;
        return DD_OK;
    }
    HRESULT CreateSurface(DDSURFACEDESC* in, IDirectDrawSurface** out, IUnknown*) override;
    HRESULT EnumDisplayModes(DWORD, DDSURFACEDESC* filter, void* context, LPDDENUMMODESCALLBACK callback) override {
        if (!callback) return DDERR_INVALIDPARAMS;
        for (const Mode& m : kModes) {
            if (!Fits(m)) continue;
            if (filter) {
                if ((filter->dwFlags & DDSD_WIDTH) && filter->dwWidth != m.Width) continue;
                if ((filter->dwFlags & DDSD_HEIGHT) && filter->dwHeight != m.Height) continue;
                if ((filter->dwFlags & DDSD_PIXELFORMAT) && filter->ddpfPixelFormat.dwRGBBitCount != 16) continue;
            }
            // Built afresh for each mode, so a callback that writes into it does not change what
            // the next call sees.
            DDSURFACEDESC d;
            ModeDesc(d, m.Width, m.Height);
            if (callback(&d, context) == DDENUMRET_CANCEL) break;
        }
        return DD_OK;
    }
    HRESULT GetCaps(DDCAPS* driverCaps, DDCAPS* helCaps) override {
        if (!driverCaps && !helCaps) return DDERR_INVALIDPARAMS;
        // Both sizes are checked before either structure is filled, so a refused call leaves both
        // untouched.
        if ((driverCaps && driverCaps->dwSize != sizeof(DDCAPS)) || (helCaps && helCaps->dwSize != sizeof(DDCAPS)))
            return DDERR_INVALIDPARAMS;
        if (driverCaps) FillCaps(*driverCaps, DriverCaps);
        if (helCaps) FillCaps(*helCaps, kDefaultCaps);
        return DD_OK;
    }
    HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        ModeDesc(*desc, S().ModeWidth, S().ModeHeight);
        return DD_OK;
    }
    HRESULT RestoreDisplayMode() override { return DD_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        if (HRESULT r = TakeFail(DDFAIL_COOPERATIVE)) return r;
        const bool full = flags & DDSCL_FULLSCREEN, excl = flags & DDSCL_EXCLUSIVE;
        // Of the three flags, the checks here leave just two combinations: normal alone, or full
        // screen together with exclusive. Anything else is refused before the state or the backend
        // changes.
        if (full != excl) return DDERR_INVALIDPARAMS;
        if ((flags & DDSCL_NORMAL) && full) return DDERR_INVALIDPARAMS;
        if (!(flags & DDSCL_NORMAL) && !full) return DDERR_INVALIDPARAMS;
        CoopSet = true;
        Exclusive = excl;
        if (PlatBackend* b = PlatGetBackend()) b->CooperativeLevel(excl);
        return DD_OK;
    }
    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bpp, DWORD, DWORD) override {
        if (HRESULT r = TakeFail(DDFAIL_DISPLAYMODE)) return r;
        if (!CoopSet) return DDERR_NOCOOPERATIVELEVELSET;
        if (!Exclusive) return DDERR_NOEXCLUSIVEMODE;
        if (bpp != 16) return DDERR_INVALIDMODE;
        // Modes refused for tests and modes larger than the display are turned down before the
        // table is consulted. A size that passes both must still be one of kModes.
        for (const Mode& m : S().Refused)
            if (m.Width == width && m.Height == height) return DDERR_INVALIDMODE;
        if (!Fits(Mode{width, height})) return DDERR_INVALIDMODE;
        for (const Mode& m : kModes)
            if (m.Width == width && m.Height == height) {
                // Only the stored mode changes here. Existing surfaces keep their size, and the
                // next primary takes the new one.
                S().ModeWidth = width;
                S().ModeHeight = height;
                if (PlatBackend* b = PlatGetBackend()) b->DisplayMode(int(width), int(height));
                return DD_OK;
            }
        return DDERR_INVALIDMODE;
    }
    HRESULT WaitForVerticalBlank(DWORD, void*) override { return DD_OK; }
    HRESULT GetAvailableVidMem(DDSCAPS* caps, DWORD* total, DWORD* free) override {
        if (total) *total = kVidMem;
        // The adjustable figure is given only to callers asking about texture memory; others, and
        // those passing no caps, get the full amount. Either output pointer may be null.
        if (free) *free = caps && (caps->dwCaps & DDSCAPS_TEXTURE) ? S().TextureFree : kVidMem;
        return DD_OK;
    }
};

// Builds a surface whose size and format the caller has already checked. It returns with one
// reference, meant for whoever asked for it, and with its memory zeroed. Owner, back buffer and
// depth plane are left for CreateSurface to set.
SurfaceObj* NewSurface(DWORD w, DWORD h, const DDPIXELFORMAT& pf, DWORD caps) {
    auto* s = new SurfaceObj;
    s->Bpp = BitsPerPixel(pf);
    s->Desc.dwSize = sizeof(DDSURFACEDESC);
    s->Desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    s->Desc.dwWidth = w;
    s->Desc.dwHeight = h;
    // Bits are rounded up to whole bytes, then to a multiple of 4. A 16-bit row of 5 pixels needs
    // 10 bytes and gets 12; a 4-bit row of 5 needs 3 and gets 4.
    s->Desc.lPitch = LONG(((size_t(w) * size_t(s->Bpp) + 7) / 8 + 3) & ~size_t(3));
    s->Desc.ddpfPixelFormat = pf;
    s->Desc.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
    if (pf.dwFlags & DDPF_ZBUFFER) {
        s->Desc.dwFlags |= DDSD_ZBUFFERBITDEPTH;
        s->Desc.dwZBufferBitDepth = pf.dwZBufferBitDepth;
    }
    s->Desc.ddsCaps.dwCaps = caps;
    s->Mem.assign(size_t(s->Desc.lPitch) * h, 0);
    S().Surfaces.push_back(s);
    if (caps & DDSCAPS_PRIMARYSURFACE) S().Primary = s;
    return s;
}

HRESULT DDrawObj::CreateSurface(DDSURFACEDESC* in, IDirectDrawSurface** out, IUnknown*) {
    if (!in || !out || in->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT r = TakeFail(DDFAIL_CREATESURFACE)) return r;
    DWORD caps = (in->dwFlags & DDSD_CAPS) ? in->ddsCaps.dwCaps : 0;
    if ((caps & DDSCAPS_SYSTEMMEMORY) && (caps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
    // A surface not asked for in system memory counts as video memory, so callers reading the
    // capabilities find a definite place. The host memory behind it is the same.
    if (!(caps & DDSCAPS_SYSTEMMEMORY)) caps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;

    if (caps & DDSCAPS_PRIMARYSURFACE) {
        if (!CoopSet) return DDERR_NOCOOPERATIVELEVELSET;
        // One primary per DirectDraw object, not one overall: several objects may each have one,
        // and the newest is the screen.
        for (SurfaceObj* s : S().Surfaces)
            if (s->Owner == this && (s->Desc.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE))
                return DDERR_PRIMARYSURFACEALREADYEXISTS;
        const bool flip = caps & DDSCAPS_FLIP;
        const DWORD backs = (in->dwFlags & DDSD_BACKBUFFERCOUNT) ? in->dwBackBufferCount : 0;
        // The flip flag and a back buffer count must come together; either one without the other
        // is refused. The two checks after it demand the complex flag and exclusive mode, and
        // allow one back buffer at most.
        if (flip != (backs > 0)) return DDERR_INVALIDCAPS;
        if (flip && (!(caps & DDSCAPS_COMPLEX) || !Exclusive)) return DDERR_INVALIDCAPS;
        if (backs > 1) return DDERR_UNSUPPORTED;
        DDPIXELFORMAT pf;
        DisplayFormat(pf);
        // Size and format come from the current display mode; a width or height in the request is
        // not looked at.
        const DWORD w = S().ModeWidth, h = S().ModeHeight;
        SurfaceObj* primary = NewSurface(w, h, pf, caps | DDSCAPS_VISIBLE | (flip ? DDSCAPS_FRONTBUFFER : 0));
        primary->Owner = this;
        if (flip) {
            primary->Desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
            primary->Desc.dwBackBufferCount = 1;
            // The back buffer inherits the request without the bits that mark the screen itself.
            // Were the primary bit left in, NewSurface would take the back buffer for the newest
            // primary.
            const DWORD backCaps =
                (caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
            SurfaceObj* back = NewSurface(w, h, pf, backCaps);
            back->Owner = this;
            primary->Back = back;
            back->Front = primary;
        }
        *out = primary;
        return DD_OK;
    }

    if (!(in->dwFlags & DDSD_WIDTH) || !(in->dwFlags & DDSD_HEIGHT) || !in->dwWidth || !in->dwHeight)
        return DDERR_INVALIDPARAMS;
    if (in->dwWidth > DD_MAX_SURFACE_DIM) return DDERR_TOOBIGWIDTH;
    if (in->dwHeight > DD_MAX_SURFACE_DIM) return DDERR_TOOBIGHEIGHT;
    if (caps & (DDSCAPS_FLIP | DDSCAPS_BACKBUFFER | DDSCAPS_FRONTBUFFER)) return DDERR_INVALIDCAPS;

    DDPIXELFORMAT pf{};
    if (caps & DDSCAPS_ZBUFFER) {
        DWORD depth = 0;
        // The depth may arrive in its own field or inside a pixel format; its own field wins when
        // both are present.
        if (in->dwFlags & DDSD_ZBUFFERBITDEPTH) depth = in->dwZBufferBitDepth;
        else if ((in->dwFlags & DDSD_PIXELFORMAT) && (in->ddpfPixelFormat.dwFlags & DDPF_ZBUFFER))
            depth = in->ddpfPixelFormat.dwZBufferBitDepth;
        if (depth != 16 && depth != 24 && depth != 32) return DDERR_INVALIDPIXELFORMAT;
        pf.dwSize = sizeof pf;
        pf.dwFlags = DDPF_ZBUFFER;
        pf.dwZBufferBitDepth = depth;
        pf.dwRGBZBitMask = depth == 16 ? 0xFFFFu : depth == 24 ? 0xFFFFFFu : 0xFFFFFFFFu;
    } else if (in->dwFlags & DDSD_PIXELFORMAT) {
        pf = in->ddpfPixelFormat;
        const DWORD kind = pf.dwFlags & (DDPF_PALETTEINDEXED4 | DDPF_PALETTEINDEXED8 | DDPF_RGB);
        // Devices describe palettized texture formats with the RGB flag as well.
        const DWORD palettized = kind & ~DDPF_RGB;
        // With both palette flags set, neither comparison holds and the format is refused further
        // down. The bit count is overwritten, so a wrong one from the caller does no harm.
        if (palettized == DDPF_PALETTEINDEXED8) pf.dwRGBBitCount = 8;
        else if (palettized == DDPF_PALETTEINDEXED4) pf.dwRGBBitCount = 4;
        else if (kind != DDPF_RGB || !ValidMasks(pf)) return DDERR_INVALIDPIXELFORMAT;
        // Masks mean nothing for palette indices and are cleared, so that the stored format
        // describes indices alone.
        if (kind != DDPF_RGB) pf.dwRBitMask = pf.dwGBitMask = pf.dwBBitMask = pf.dwRGBAlphaBitMask = 0;
    } else {
        DisplayFormat(pf);
    }
    SurfaceObj* s = NewSurface(in->dwWidth, in->dwHeight, pf, caps);
    s->Owner = this;
    // Only depths above 16 bits need the separate plane. It starts at 0 like the memory, so the
    // two agree and neither is marked as ahead.
    if ((pf.dwFlags & DDPF_ZBUFFER) && pf.dwZBufferBitDepth > 16)
        s->ZPlane.assign(size_t(in->dwWidth) * in->dwHeight, 0);
    // Goes through SetColorKey so that the key, its flag and the description are set together.
    if (in->dwFlags & DDSD_CKSRCBLT) s->SetColorKey(DDCKEY_SRCBLT, &in->ddckCKSrcBlt);
    if (in->dwFlags & DDSD_CKDESTBLT) s->SetColorKey(DDCKEY_DESTBLT, &in->ddckCKDestBlt);
    *out = s;
    return DD_OK;
}

}  // namespace

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown*) {
    if (!out) return DDERR_INVALIDPARAMS;
    *out = nullptr;
    if (HRESULT r = TakeFail(DDFAIL_CREATE)) return r;
    DWORD caps = kDefaultCaps;
    // A null driver means the display itself, with the default capabilities. Otherwise the GUID's
    // value is looked up among the added drivers, so a caller may pass a copy of it.
    if (driver) {
        auto it = std::find_if(S().Drivers.begin(), S().Drivers.end(),
                               [&](const std::unique_ptr<Driver>& d) { return d->Id == *driver; });
        if (it == S().Drivers.end()) return DDERR_INVALIDDIRECTDRAWGUID;
        caps = (*it)->Caps;
    }
    auto* dd = new DDrawObj;
    ++S().Objects;
    dd->DriverCaps = caps;
    *out = dd;
    return DD_OK;
}

HRESULT DirectDrawEnumerate(LPDDENUMCALLBACK callback, void* context) {
    if (!callback) return DDERR_INVALIDPARAMS;
    char desc[] = "Display";
    char name[] = "display";
    // The display comes first and has no GUID, which is also what DirectDrawCreate takes for it. A
    // callback result of 0 ends the listing, and the call still answers DD_OK.
    if (!callback(nullptr, desc, name, context)) return DD_OK;
    for (auto& d : S().Drivers) {
        // The callback gets writable text, so it works on a copy and the stored name stays intact.
        // It must not add drivers, since that could move the list being walked.
        std::string n = d->Name;
        if (!callback(&d->Id, n.data(), n.data(), context)) break;
    }
    return DD_OK;
}

void DDSetDirectDrawQueryHook(DDrawQueryHook hook) { S().DDrawHook = hook; }
void DDSetSurfaceQueryHook(DDSurfaceQueryHook hook) { S().SurfaceHook = hook; }

void PlatDDrawReset() {
    // Returns the settings to their start values. Living surfaces, palettes, objects and the two
    // query hooks are left alone. Clearing the drivers ends the GUIDs that PlatDDrawAddDriver
    // handed out.
    State& s = S();
    s.Use555 = false;
    s.ModeWidth = 640;
    s.ModeHeight = 480;
    s.Drivers.clear();
    for (HRESULT& f : s.Fail) f = DD_OK;
    s.Refused.clear();
    s.Limit = Mode{0, 0};
    s.TextureFree = kVidMem;
}

void PlatDDrawRefuseMode(DWORD width, DWORD height) { S().Refused.push_back(Mode{width, height}); }
void PlatDDrawSetDisplayLimit(DWORD width, DWORD height) { S().Limit = Mode{width, height}; }
void PlatDDrawSetFreeTextureMemory(DWORD bytes) { S().TextureFree = bytes; }
int32_t PlatDDrawLiveObjects() { return S().Objects; }

// Affects formats chosen from now on; surfaces that exist keep their masks.
void PlatDDrawUse555(bool on) { S().Use555 = on; }

const GUID* PlatDDrawAddDriver(const char* name, DWORD caps) {
    auto d = std::make_unique<Driver>();
    // The position in the list makes the identifier distinct: the first driver gets 0x51a0d100,
    // the third 0x51a0d102.
    d->Id = GUID{0x51a0d100u + uint32_t(S().Drivers.size()), 0x7e10, 0x4c2a, {0x9d, 0x11, 0, 0, 0, 0, 0, 0}};
    d->Name = name ? name : "";
    d->Caps = caps;
    S().Drivers.push_back(std::move(d));
    // The pointer stays valid as more drivers are added, because the list holds pointers to
    // drivers and growing it does not move them. It ends at PlatDDrawReset.
    return &S().Drivers.back()->Id;
}

void PlatDDrawFailNext(DDrawFailPoint point, HRESULT result) {
    // One result is kept per point, so a second call before the first is used replaces it, and
    // DD_OK cancels it.
    if (point >= 0 && point < DDFAIL_COUNT) S().Fail[point] = result;
}

void PlatDDrawLoseSurfaces() {
    for (SurfaceObj* s : S().Surfaces) s->Lost = true;
}

void PlatDDrawLoseSurface(IDirectDrawSurface* surface) {
    // The argument is only compared, not followed, so a pointer to a surface that has ended
    // changes nothing.
    for (SurfaceObj* s : S().Surfaces)
        if (s == surface) s->Lost = true;
}

// Back buffers count too: a flipping primary adds 2.
int32_t PlatDDrawLiveSurfaces() { return int32_t(S().Surfaces.size()); }

IDirectDrawSurface* PlatPrimarySurface() { return S().Primary; }

bool PlatPrimaryPixels(RasterSurface& out) {
    IDirectDrawSurface* p = PlatPrimarySurface();
    out = RasterSurface{};
    if (!p) return false;
    auto* s = static_cast<SurfaceObj*>(p);
    const bool lost = s->Lost;
    s->Lost = false;  // what the screen shows is readable even while lost
    s->GetRaster(out);
    s->Lost = lost;
    return true;
}

uint32_t PlatPrimaryPixel(int32_t x, int32_t y) {
    auto* s = static_cast<SurfaceObj*>(PlatPrimarySurface());
    if (!s || x < 0 || y < 0 || DWORD(x) >= s->Width() || DWORD(y) >= s->Height()) return 0;
    // The raw value in the surface's own format, not 0xAARRGGBB: pure red is 0xF800 in 5-6-5 and
    // 0x7C00 in 5-5-5. Outside the screen, or without a primary, the answer is 0, which is also
    // black.
    return s->Get(DWORD(x), DWORD(y));
}
