// Software blends on locked 16-bit surfaces, and the blurred-image and
// opacity-map banks they use.
#include "ui2d/trasparency.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "platform/ddraw.h"
#include "platform/platfile.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"
#include "ui2d/ui2d_internal.h"

// An entry with a null surface counts as not loaded. BankLoad fills it and BankFree empties it.
SurfaceInt BlearSurfaces[BLEAR_COUNT];
SurfaceInt Opacity_Map_Surfaces[OPACITY_MAP_COUNT];

namespace {

// The order is the index the loaders and blends use: entry 1 gets a black colour key, and entries
// 0 and 1 serve BlendBlearUniform.
const char* const BlearNames[BLEAR_COUNT] = {"blup.ppm",   "bldown.ppm", "bltitle.ppm", "blupsm.ppm",
                                             "blupst.ppm", "bldwst.ppm", "blupcal.ppm", "blupres.ppm"};
const char* const OpacityMapNames[OPACITY_MAP_COUNT] = {"push_64.ppo",  "push_64g.ppo", "push_32.ppo",
                                                        "push_32g.ppo", "row_big.ppo",  "row_sm.ppo",
                                                        "row_st.ppo",   "row_cal.ppo",  "row_res.ppo"};

// One locked surface: its memory, pitch, size and channel masks.
struct Locked {
    IDirectDrawSurface* surface = nullptr;
    DDSURFACEDESC desc{};
    bool ok = false;
    bool owned = false;  // locked here (a surface met twice is locked once)

    // Nothing checks x and y, so the loops must clip them first. With a pitch of 1280, pixel (3,
    // 2) starts at byte 2 x 1280 + 3 x 2 = 2566.
    uint16_t At(int32_t x, int32_t y) const {
        uint16_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(desc.lpSurface) + size_t(desc.lPitch) * size_t(y) + size_t(x) * 2,
                    2);
        return v;
    }
    // Const because it changes the surface's memory and not this record, which lets the blends
    // write through the const array they are handed.
    void Put(int32_t x, int32_t y, uint16_t v) const {
        std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + size_t(desc.lPitch) * size_t(y) + size_t(x) * 2, &v, 2);
    }
    int32_t Width() const { return int32_t(desc.dwWidth); }
    int32_t Height() const { return int32_t(desc.dwHeight); }
    // One channel of a pixel widened to 0-255 (the surface's own masks, the
    // page's shift and scale).
    int32_t Red(uint16_t p) const {
        // With mask 0xF800, shift 11 and scale 8, a full red gives 31 x 8 = 248, so the widened
        // value need not reach 255.
        return int32_t(
            uint16_t(((p & desc.ddpfPixelFormat.dwRBitMask) >> PixelFormat2D.RedShift) * PixelFormat2D.RedScale));
    }
    int32_t Green(uint16_t p) const {
        return int32_t(
            uint16_t(((p & desc.ddpfPixelFormat.dwGBitMask) >> PixelFormat2D.GreenShift) * PixelFormat2D.GreenScale));
    }
    int32_t Blue(uint16_t p) const {
        return int32_t(
            uint16_t(((p & desc.ddpfPixelFormat.dwBBitMask) >> PixelFormat2D.BlueShift) * PixelFormat2D.BlueScale));
    }
};

// Undoes the widening: 248 / 8 = 31 goes back to the red bits, and 250 gives 31 as well because
// the division drops the rest. Nothing is clamped, so a negative or too large channel would spill
// into its neighbours.
uint16_t Pack(int32_t r, int32_t g, int32_t b) {
    const PixelFormat2DRecord& f = PixelFormat2D;
    return uint16_t((uint32_t(uint16_t(r) / f.RedScale) << f.RedShift) |
                    (uint32_t(uint16_t(g) / f.GreenScale) << f.GreenShift) |
                    (uint32_t(uint16_t(b) / f.BlueScale) << f.BlueShift));
}

// The frame every blend shares: locks each surface whole, runs the pixel loop
// only when every lock held, every surface is 16-bit and the page's pixel
// format has been read, and unlocks in locking order, reporting the last
// unlock's result.
template <size_t N, typename Loop>
void WithLocked(SurfaceInt* const (&surfaces)[N], Loop loop) {
    Locked locked[N];
    // A zero scale means the pixel format has not been read, and Pack would divide by it.
    bool all = PixelFormat2D.RedScale && PixelFormat2D.GreenScale && PixelFormat2D.BlueScale;
    for (size_t i = 0; i < N; ++i) {
        // A missing surface stops the blend, but the loop goes on; its entry stays not owned, so
        // the unlocking passes over it.
        if (!surfaces[i] || !surfaces[i]->p) {
            all = false;
            continue;
        }
        locked[i].surface = surfaces[i]->p;
        // Looks for the same surface earlier in the list. DirectDraw refuses a second whole lock
        // on a locked surface, so a repeat borrows the first one's description and with it the
        // same memory.
        size_t same = 0;
        while (same < i && locked[same].surface != locked[i].surface) ++same;
        if (same < i) {
            locked[i].desc = locked[same].desc;
            locked[i].ok = locked[same].ok;
        } else {
            locked[i].desc.dwSize = sizeof locked[i].desc;
            locked[i].ok = locked[i].owned =
                locked[i].surface->Lock(nullptr, &locked[i].desc, DDLOCK_WAIT, nullptr) == DD_OK;
        }
        // Pixels are read and written as 16-bit words, so any other depth rules out the whole
        // blend.
        if (!locked[i].ok || locked[i].desc.ddpfPixelFormat.dwRGBBitCount != 16 || !locked[i].desc.lpSurface)
            all = false;
    }
    // Skipping the loop must not skip the unlocking below: surfaces locked before a failure still
    // have to be released.
    if (all) loop(locked);
    HRESULT last = DD_OK;
    bool any = false;
    for (size_t i = 0; i < N; ++i)
        if (locked[i].owned) {
            last = locked[i].surface->Unlock(nullptr);
            any = true;
        }
    // When nothing was locked there is no unlock result to report.
    if (any) CHECK_ERROR(ERRCAT_DIRECTDRAW, last);
}

// Per-pixel blend of n targets through one map (index 0 background, 1..n
// targets, n + 1 map).
template <size_t N>
void BlendMasked(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* const (&surfaces)[N]) {
    // With N = 4 the list is background, two targets and map. The results go into the targets and
    // the background is only read, unless the caller passes one surface for both.
    if (right - left <= 0 || bottom - top <= 0) return;
    WithLocked(surfaces, [&](const Locked(&s)[N]) {
        const Locked& bg = s[0];
        const Locked& map = s[N - 1];
        // Only pixels inside the background and inside every image placed at
        // the rectangle's corner.
        int32_t x1 = std::min(right, bg.Width()), y1 = std::min(bottom, bg.Height());
        // Starts at 1 to take in the targets and the map, whose pixels are counted from the
        // rectangle's corner and not from the background's.
        for (size_t i = 1; i < N; ++i) {
            x1 = std::min(x1, left + s[i].Width());
            y1 = std::min(y1, top + s[i].Height());
        }
        // A rectangle hanging off the left edge keeps its alignment: with left = -5 the loop
        // starts at x = 0 and reads column 5 of the images.
        const int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                // Background and map are read once, before any target is written, so each target
                // is mixed from the same background and not from the previous result.
                const uint16_t a = bg.At(x, y);
                const uint16_t w = map.At(x - left, y - top);
                const int32_t ar = bg.Red(a), ag = bg.Green(a), ab = bg.Blue(a);
                const int32_t wr = map.Red(w), wg = map.Green(w), wb = map.Blue(w);
                // Stops one short of the end, since the last surface is the map.
                for (size_t i = 1; i + 1 < N; ++i) {
                    const uint16_t t = s[i].At(x - left, y - top);
                    // Background 200, target 100 and map 128 give 200 + (-100 x 128 >> 8) = 150. A
                    // map value of 0 leaves the plain background; as the divisor is 256, even 255
                    // does not quite reach a brighter target.
                    const int32_t r = ar + (((s[i].Red(t) - ar) * wr) >> 8);
                    const int32_t g = ag + (((s[i].Green(t) - ag) * wg) >> 8);
                    const int32_t b = ab + (((s[i].Blue(t) - ab) * wb) >> 8);
                    s[i].Put(x - left, y - top, Pack(r, g, b));
                }
            }
    });
}

}  // namespace

void BankLoad(SurfaceInt* bank, int32_t count, int32_t index, const char* const* names, const char* expression,
              const char* message, bool keyBlack) {
    // An index outside the bank is moved to its nearest end: 20 in a bank of 9 loads entry 8. The
    // count must be at least 1.
    index = std::clamp(index, 0, count - 1);
    const std::string path = std::string(DataRoot) + "\\data\\bitmap_2d\\" + names[index];
    // Tested before the early return, so asking for an entry that is already loaded is still fatal
    // while the 2D mode is closed.
    if (!DDraw2D || !Surf2DRender)
        FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open for:", path.c_str());
    // The picture is asked for in the render surface's format, which the blends rely on, as one
    // set of shifts and scales serves every surface.
    const DDSURFACEDESC format = SurfaceDesc2D(Surf2DRender);
    SurfaceInt& entry = bank[index];
    // A second load changes nothing, so Surf2DTotal counts an entry once.
    if (entry.p) return;
    entry.p = Bitmap2DLoad(DDraw2D, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    if (!entry.p) FatalError(expression, __FILE_NAME__, __LINE__, message, PlatFileOpenDetail(path.c_str()).c_str());
    // The bank owns it: out of the page table, so a page change keeps it.
    Graph2DSurfaceUntrack(entry.p);
    // Paired with the decrement in BankFree.
    ++Surf2DTotal;
    if (keyBlack) {
        // Both ends of the key are 0, so black source pixels are left out of colour-keyed blits.
        // The software blends here read the pixels directly and take no notice of it.
        DDCOLORKEY key{0, 0};
        CHECK_ERROR(ERRCAT_DIRECTDRAW, entry.p->SetColorKey(DDCKEY_SRCBLT, &key));
    }
    // The size comes from the surface that was made, not from the file.
    const DDSURFACEDESC d = SurfaceDesc2D(entry.p);
    entry.width = int32_t(d.dwWidth);
    entry.height = int32_t(d.dwHeight);
}

// Clearing the pointer makes a second call harmless and lets BankLoad fill the entry again. The
// count is kept from going below zero.
void BankFree(SurfaceInt& entry) {
    if (!entry.p) return;
    entry.p->Release();
    entry.p = nullptr;
    if (Surf2DTotal > 0) --Surf2DTotal;
}

// Writes into the background itself. Of the tint only the opacity is used; its colour and the
// source rectangle have no effect.
void BlendOpacityMap(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t, int32_t,
                     int32_t, int32_t, SurfaceInt* source, BlendTint tint) {
    if (right - left <= 0 || bottom - top <= 0) return;
    // An opacity past 100 % would push channels out of range: it copies.
    const int32_t alpha = std::min<int32_t>(tint.opacity, 100) * 128 / 100;
    SurfaceInt* const surfaces[2] = {background, source};
    WithLocked(surfaces, [&](const Locked(&s)[2]) {
        const Locked& bg = s[0];
        const Locked& src = s[1];
        // Source and background are read at the same coordinates.
        const int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
        // The source is bounded in background coordinates too: one 100 pixels wide adds nothing to
        // a rectangle that starts at x = 200.
        const int32_t x1 = std::min({right, bg.Width(), src.Width()});
        const int32_t y1 = std::min({bottom, bg.Height(), src.Height()});
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                const uint16_t d = bg.At(x, y), p = src.At(x, y);
                const int32_t dr = bg.Red(d), dg = bg.Green(d), db = bg.Blue(d);
                // Background 200, source 100 and 50 % give 200 + (-100 x 64 >> 7) = 150.
                const int32_t r = dr + (((src.Red(p) - dr) * alpha) >> 7);
                const int32_t g = dg + (((src.Green(p) - dg) * alpha) >> 7);
                const int32_t b = db + (((src.Blue(p) - db) * alpha) >> 7);
                bg.Put(x, y, Pack(r, g, b));
            }
    });
}

void BlendOpacityMapAlt(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t,
                        int32_t, int32_t, int32_t, SurfaceInt* target, SurfaceInt* map) {
    // The order is what BlendMasked expects: background first, map last, targets between.
    SurfaceInt* const surfaces[3] = {background, target, map};
    BlendMasked(left, top, right, bottom, surfaces);
}

// Two targets share one map and one pass of locks, each getting its own mix with the untouched
// background.
void BlendSurfaceMasked(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t,
                        int32_t, int32_t, int32_t, SurfaceInt* target1, SurfaceInt* target2, SurfaceInt* map) {
    SurfaceInt* const surfaces[4] = {background, target1, target2, map};
    BlendMasked(left, top, right, bottom, surfaces);
}

void BlendSurfaceMasked3(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t,
                         int32_t, int32_t, int32_t, SurfaceInt* target1, SurfaceInt* target2, SurfaceInt* target3,
                         SurfaceInt* map) {
    SurfaceInt* const surfaces[5] = {background, target1, target2, target3, map};
    BlendMasked(left, top, right, bottom, surfaces);
}

void BlendBlearUniform(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt* background, int32_t k,
                       BlendTint tint) {
    // Only the first two images are allowed here, although the bank holds more. One that is not
    // loaded makes WithLocked skip the blend.
    if (k != 0 && k != 1) return;
    SurfaceInt* source = &BlearSurfaces[k];
    BlendOpacityMap(left, top, right, bottom, background, 0, 0, source->width, source->height, source, tint);
}

void LoadBlearSurface(int32_t index) {
    // The index is clamped here as BankLoad clamps it, so the black key goes by the entry really
    // loaded: -3 becomes 0 and gets none.
    BankLoad(BlearSurfaces, BLEAR_COUNT, index, BlearNames, "BlearSurfaces[Value].p!=NULL",
             "I can not load blearsurface", std::clamp(index, 0, BLEAR_COUNT - 1) == 1);
}

void LoadBlearSurfaces() {
    // Entry 2 is left out and stays empty unless LoadBlearSurface is called for it.
    for (int32_t i : {0, 1, 3, 4, 5, 6, 7}) LoadBlearSurface(i);
}

void FreeBlearSurface(int32_t index) {
    // An index outside the bank is ignored, not clamped as in loading, so a wrong one cannot free
    // an end entry still in use.
    if (index >= 0 && index < BLEAR_COUNT) BankFree(BlearSurfaces[index]);
}

void FreeBlearSurfaces() {
    // Covers entry 2 as well, in case it was loaded singly; empty entries are passed over.
    for (int32_t i = 0; i < BLEAR_COUNT; ++i) FreeBlearSurface(i);
}

void LoadOpacityMap(int32_t index) {
    // No colour key: black in a map is a weight of 0 and not a hole.
    BankLoad(Opacity_Map_Surfaces, OPACITY_MAP_COUNT, index, OpacityMapNames, "Opacity_Map_Surfaces[Value].p!=NULL",
             "I can not load opacity map surface", false);
}

void LoadOpacityMaps() {
    for (int32_t i = 0; i < OPACITY_MAP_COUNT; ++i) LoadOpacityMap(i);
}

void FreeOpacityMap(int32_t index) {
    if (index >= 0 && index < OPACITY_MAP_COUNT) BankFree(Opacity_Map_Surfaces[index]);
}

void FreeOpacityMaps() {
    for (int32_t i = 0; i < OPACITY_MAP_COUNT; ++i) FreeOpacityMap(i);
}

// Surf2DTotal is left as it stands, so the surfaces and their count must be dealt with elsewhere.
void TransparencyReset() {
    for (SurfaceInt& s : BlearSurfaces) s = SurfaceInt{};
    for (SurfaceInt& s : Opacity_Map_Surfaces) s = SurfaceInt{};
}
