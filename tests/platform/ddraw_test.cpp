/*
 * Checks the DirectDraw layer through its public interfaces: result codes, reference counts,
 * display modes, flipping, locking, blits, pixel formats, palettes, lost surfaces and driver
 * enumeration. The fixture resets the layer, creates an IDirectDraw2 and afterwards demands that
 * its count reaches 0 and that no surface outlives the test. Tests describe a surface with Desc or
 * Format, create it with Make, and look at the outcome through pixel helpers or GetRaster. The
 * Plat functions stand outside DirectDraw and let a test lose surfaces, inject failures or add
 * drivers. Query hooks are global, so they are cleared before each test and Direct3D's are put
 * back after it.
 */
#include "platform/ddraw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/d3d.h"
#include "platform/mmsystem.h"
#include "support/surface_pixel.h"

namespace {

class DDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatDDrawReset();
        // With both hooks cleared, a query for a foreign interface is answered by what the test
        // itself installs.
        DDSetDirectDrawQueryHook(nullptr);
        DDSetSurfaceQueryHook(nullptr);
        baseline_ = PlatDDrawLiveSurfaces();
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd_)), DD_OK);
        // The create made the count 1 and the query 2, so 1 is left, and it belongs to dd_.
        EXPECT_EQ(first->Release(), 1u);
    }
    void TearDown() override {
        // A failed ASSERT in SetUp skips the test body but not TearDown, so dd_ may still be null
        // here.
        if (dd_) {
            EXPECT_EQ(dd_->Release(), 0u);
        }
        EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_);
        PlatDDrawReset();
        D3DInstallHooks();  // the Direct3D tests after these need them back
    }
    // The cooperative level has to come first: SetDisplayMode without it returns
    // DDERR_NOCOOPERATIVELEVELSET, as DisplayModes checks.
    void FullScreen() {
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES), DD_OK);
        ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    }
    // dwFlags says which fields count. Tests that make a primary surface overwrite it afterwards,
    // so that the zero width and height passed here are not taken as a request.
    static DDSURFACEDESC Desc(DWORD w, DWORD h, DWORD caps) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = caps;
        return d;
    }
    // Builds on Desc with an explicit pixel format, for a texture in system memory. Palettized
    // formats pass zero for all four masks.
    static DDSURFACEDESC Format(DWORD w, DWORD h, DWORD flags, DWORD bits, DWORD r, DWORD g, DWORD b, DWORD a) {
        DDSURFACEDESC d = Desc(w, h, DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
        d.dwFlags |= DDSD_PIXELFORMAT;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = flags;
        d.ddpfPixelFormat.dwRGBBitCount = bits;
        d.ddpfPixelFormat.dwRBitMask = r;
        d.ddpfPixelFormat.dwGBitMask = g;
        d.ddpfPixelFormat.dwBBitMask = b;
        d.ddpfPixelFormat.dwRGBAlphaBitMask = a;
        return d;
    }
    // The description is taken by value, so the caller's copy stays as it was. The caller owns the
    // returned reference and must release it before TearDown counts the surfaces.
    IDirectDrawSurface* Make(DDSURFACEDESC d) {
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }

    IDirectDraw2* dd_ = nullptr;
    int32_t baseline_ = 0;
};

TEST_F(DDrawTest, ResultCodesHaveTheTableValues) {
    // HRESULT is signed, so the codes are cast before being compared with unsigned constants.
    EXPECT_EQ(uint32_t(DDERR_SURFACELOST), 0x887601C2u);
    EXPECT_EQ(uint32_t(DDERR_INVALIDRECT), 0x88760096u);
    EXPECT_EQ(uint32_t(DDERR_INVALIDPARAMS), 0x80070057u);
    EXPECT_EQ(uint32_t(DDERR_NOTFLIPPABLE), 0x88760246u);
    EXPECT_EQ(uint32_t(DDERR_CANTDUPLICATE), 0x88760247u);
    EXPECT_EQ(uint32_t(DDERR_NOTINITIALIZED), 0x800401F0u);
}

TEST_F(DDrawTest, InterfacesShareOneCount) {
    IDirectDraw* first = nullptr;
    ASSERT_EQ(dd_->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&first)), DD_OK);
    // The query above already raised the shared count to 2. After the two releases the fixture's
    // own reference remains.
    EXPECT_EQ(dd_->AddRef(), 3u);
    EXPECT_EQ(first->Release(), 2u);
    EXPECT_EQ(dd_->Release(), 1u);
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(dd_->QueryInterface(IID_IDirectDrawSurface, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(DDrawTest, QueryHooksAnswerForeignInterfaces) {
    // Static, like token, so that the hook below can use it without a capture; a lambda that
    // captures can't become a plain function pointer.
    static const IID foreign = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    static int token;
    DDSetDirectDrawQueryHook([](IDirectDraw2*, REFIID iid, void** out) -> HRESULT {
        if (!(iid == foreign)) return E_NOINTERFACE;
        *out = &token;
        return DD_OK;
    });
    void* out = nullptr;
    EXPECT_EQ(dd_->QueryInterface(foreign, &out), DD_OK);
    EXPECT_EQ(out, &token);

    IDirectDrawSurface* s = Make(Desc(4, 4, DDSCAPS_TEXTURE));
    DDSetSurfaceQueryHook([](IDirectDrawSurface* surf, REFIID, void** out) -> HRESULT {
        *out = surf->GetExtension();
        return DD_OK;
    });
    static int destroyed = 0;
    // The surface carries the extension pointer and calls the function given with it when the
    // surface is destroyed.
    s->SetExtension(&token, [](void*) { ++destroyed; });
    EXPECT_EQ(s->QueryInterface(foreign, &out), DD_OK);
    EXPECT_EQ(out, &token);
    // The hook returned the extension without an AddRef, so the count is still 1 and one Release
    // ends the surface. That runs the callback once.
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DDrawTest, DisplayModes) {
    std::vector<std::pair<DWORD, DWORD>> seen;
    // The context pointer carries the vector into the callback, which can't capture it.
    dd_->EnumDisplayModes(0, nullptr, &seen, [](DDSURFACEDESC* d, void* ctx) -> HRESULT {
        EXPECT_EQ(d->ddpfPixelFormat.dwRGBBitCount, 16u);
        static_cast<std::vector<std::pair<DWORD, DWORD>>*>(ctx)->push_back({d->dwWidth, d->dwHeight});
        return DDENUMRET_OK;
    });
    // The comparison covers the order of the modes as well as their sizes.
    EXPECT_EQ(seen, (std::vector<std::pair<DWORD, DWORD>>{{640, 480}, {800, 600}, {1024, 768}}));

    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOCOOPERATIVELEVELSET);
    // Full screen is refused unless exclusive mode is asked for along with it.
    EXPECT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
    ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 32, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(dd_->SetDisplayMode(700, 500, 16, 0, 0), DDERR_INVALIDMODE);
    ASSERT_EQ(dd_->SetDisplayMode(1024, 768, 16, 0, 0), DD_OK);
    DDSURFACEDESC d = Desc(0, 0, DDSCAPS_PRIMARYSURFACE);
    // Drops the width and height flags that Desc sets, since a primary surface takes its size from
    // the display mode, here 1024 x 768.
    d.dwFlags = DDSD_CAPS;
    IDirectDrawSurface* primary = Make(d);
    DDSURFACEDESC got;
    // The size field is the one part of the structure the caller fills in; the rest is written by
    // the call.
    got.dwSize = 108;
    ASSERT_EQ(primary->GetSurfaceDesc(&got), DD_OK);
    EXPECT_EQ(got.dwWidth, 1024u);
    EXPECT_EQ(got.dwHeight, 768u);
    EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, 0xF800u);
    primary->Release();

    PlatDDrawUse555(true);
    ASSERT_EQ(dd_->GetDisplayMode(&got), DD_OK);
    // In 555 red is the five bits from bit 10 up and green has five bits, where 565 has red from
    // bit 11 and six bits of green.
    EXPECT_EQ(got.ddpfPixelFormat.dwRBitMask, 0x7C00u);
    EXPECT_EQ(got.ddpfPixelFormat.dwGBitMask, 0x03E0u);
}

TEST_F(DDrawTest, PrimaryFlipsWithItsBackBuffer) {
    FullScreen();
    DDSURFACEDESC d = Desc(0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = Make(d);
    IDirectDrawSurface* again = nullptr;
    // One primary may exist at a time, so a second request fails while the first is still held.
    EXPECT_EQ(dd_->CreateSurface(&d, &again, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);

    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    ASSERT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    EXPECT_EQ(back->Release(), 1u);  // the chain keeps it
    EXPECT_EQ(PlatPrimarySurface(), primary);

    SurfaceSetPixel(back, 3, 2, 0x1234);
    // Starts the driven clock at 1000 with a step of 20, so a single presented frame reads as
    // 1020.
    PlatClockUseDriven(1000, 20);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(timeGetTime(), 1020u);  // the flip presented a frame
    PlatClockUseReal();
    // The flip swaps the pixels and not the objects: primary is still the front surface and now
    // shows what was drawn into back.
    EXPECT_EQ(PlatPrimaryPixel(3, 2), 0x1234u);
    EXPECT_EQ(SurfacePixel(back, 3, 2), 0u);  // the old front is behind now
    RasterSurface r;
    ASSERT_TRUE(PlatPrimaryPixels(r));
    EXPECT_EQ(r.Width, 640);
    EXPECT_EQ(r.Format, RASTER_FMT_RGB565);
    // A flip has to be asked of the front surface; the back buffer can't start one.
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);

    EXPECT_EQ(primary->Release(), 0u);  // takes the back buffer with it
    EXPECT_EQ(PlatPrimarySurface(), nullptr);
    // With the primary gone there are no pixels to hand out, and the call says so by returning
    // false.
    EXPECT_FALSE(PlatPrimaryPixels(r));
}

TEST_F(DDrawTest, LockGivesPitchAndRectangle) {
    IDirectDrawSurface* s = Make(Desc(5, 3, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY));
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = 60;
    // The size field is checked before anything is locked, so a wrong value leaves the surface
    // free for the next Lock.
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_INVALIDPARAMS);
    d.dwSize = 108;
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(d.lPitch, 12);  // 10 bytes rounded up to whole words
    EXPECT_EQ(d.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY, DDSCAPS_SYSTEMMEMORY);
    uint8_t* base = static_cast<uint8_t*>(d.lpSurface);
    // A copy, so that the refused second Lock has a structure of its own to work on and d keeps
    // the first result.
    DDSURFACEDESC d2 = d;
    EXPECT_EQ(s->Lock(nullptr, &d2, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    RECT r{2, 1, 4, 3};
    ASSERT_EQ(s->Lock(&r, &d, 0, nullptr), DD_OK);
    // Column 2 of row 1: one pitch of 12 bytes, then two pixels of two bytes.
    EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface), base + 12 + 4);
    s->Unlock(nullptr);
    // Right and bottom are exclusive. Bottom 3 just fits the height, but right 6 passes the width
    // of 5.
    RECT out{2, 1, 6, 3};
    EXPECT_EQ(s->Lock(&out, &d, 0, nullptr), DDERR_INVALIDRECT);
    s->Release();
}

TEST_F(DDrawTest, BltFillsAndCopies) {
    IDirectDrawSurface* a = Make(Desc(8, 8, DDSCAPS_OFFSCREENPLAIN));
    IDirectDrawSurface* b = Make(Desc(8, 8, DDSCAPS_OFFSCREENPLAIN));
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0xABCD;
    // Covers two pixels, (1, 1) and (2, 1), because the right and bottom edges are left out. The
    // neighbours at x 3 and y 2 must stay 0.
    RECT part{1, 1, 3, 2};
    ASSERT_EQ(a->Blt(&part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    EXPECT_EQ(SurfacePixel(a, 1, 1), 0xABCD);
    EXPECT_EQ(SurfacePixel(a, 2, 1), 0xABCD);
    EXPECT_EQ(SurfacePixel(a, 3, 1), 0);
    EXPECT_EQ(SurfacePixel(a, 1, 2), 0);
    RECT bad{-1, 0, 3, 3};
    EXPECT_EQ(a->Blt(&bad, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_INVALIDRECT);
    // Null rectangles stand for the whole surface on both sides.
    ASSERT_EQ(b->Blt(nullptr, a, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(SurfacePixel(b, 2, 1), 0xABCD);
    // Stretched: a 2 x 1 source onto 4 x 2.
    RECT dst{4, 4, 8, 6};
    ASSERT_EQ(b->Blt(&dst, a, &part, 0, nullptr), DD_OK);
    // The last pixel of the target lies 3 across and 1 down in it. Halved, that is column 1 of the
    // source part, which is pixel (2, 1) of a.
    EXPECT_EQ(SurfacePixel(b, 7, 5), 0xABCD);
    // Within one surface.
    RECT src{0, 0, 4, 4};
    RECT moved{1, 1, 5, 5};
    // Source and target overlap. A plain copy from the top left would overwrite (1, 1) with the 0
    // from (0, 0) before reading it, and (2, 2) would end up 0. The two filled pixels must arrive
    // whole at (2, 2) and (3, 2).
    ASSERT_EQ(a->Blt(&moved, a, &src, 0, nullptr), DD_OK);
    EXPECT_EQ(SurfacePixel(a, 2, 2), 0xABCD);
    EXPECT_EQ(SurfacePixel(a, 3, 2), 0xABCD);
    a->Release();
    b->Release();
}

TEST_F(DDrawTest, BltFastKeysAndRefusesRectanglesOutside) {
    IDirectDrawSurface* dst = Make(Desc(4, 4, DDSCAPS_OFFSCREENPLAIN));
    IDirectDrawSurface* src = Make(Desc(2, 2, DDSCAPS_OFFSCREENPLAIN));
    SurfaceSetPixel(src, 0, 0, 7);
    SurfaceSetPixel(src, 1, 0, 9);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // The background is 5 so that an untouched pixel can be told from a copied 0.
    fx.dwFillColor = 5;
    dst->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);

    // Asking for a keyed copy from a surface without a key is an error, not a plain copy.
    EXPECT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY), DDERR_NOCOLORKEY);
    // Low and high are both 0, so the key matches just the value 0, which the lower row of src
    // still holds.
    DDCOLORKEY key{0, 0};
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    DDCOLORKEY back{};
    ASSERT_EQ(src->GetColorKey(DDCKEY_SRCBLT, &back), DD_OK);
    EXPECT_EQ(back.dwColorSpaceHighValue, 0u);
    // At (2, 2) the 2 x 2 source exactly reaches the edge of the 4 x 4 target, which is still
    // allowed.
    ASSERT_EQ(dst->BltFast(2, 2, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(SurfacePixel(dst, 2, 2), 7);
    EXPECT_EQ(SurfacePixel(dst, 3, 2), 9);
    EXPECT_EQ(SurfacePixel(dst, 2, 3), 5);  // keyed pixel leaves the destination alone
    ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    // Without the key the 0 is copied like any other value and replaces the 5.
    EXPECT_EQ(SurfacePixel(dst, 0, 1), 0);

    RECT srcPart{1, 0, 3, 1};
    struct Case {
        DWORD x, y;
        RECT* rect;
    } cases[] = {{3, 0, nullptr}, {0, 3, nullptr}, {0, 0, &srcPart}, {0xFFFFFFFFu, 0, nullptr}};
    // BltFast refuses what doesn't fit and does not clip. In turn the cases pass the right edge,
    // the bottom edge and the source's own width. In the last, x plus the width of 2 wraps to 1 in
    // 32 bits, so a bounds test that added them that way would let it through.
    for (const Case& c : cases)
        EXPECT_EQ(dst->BltFast(c.x, c.y, src, c.rect, 0), DDERR_INVALIDRECT) << c.x << "," << c.y;
    dst->Release();
    src->Release();
}

TEST_F(DDrawTest, PixelFormatsAndPalettes) {
    // Each row gives a pixel format, the expected result of creating it and the raster format it
    // maps to. RASTER_FMT_NONE with DD_OK means the surface can be created although no raster
    // format matches it.
    struct Case {
        DWORD flags, bits, r, g, b, a;
        HRESULT result;
        RasterFormat raster;
    } cases[] = {
        {DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F, 0, DD_OK, RASTER_FMT_RGB565},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, DD_OK, RASTER_FMT_ARGB1555},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, DD_OK, RASTER_FMT_ARGB4444},
        {DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, DD_OK, RASTER_FMT_NONE},
        {DDPF_RGB, 8, 0xE0, 0x1C, 0x03, 0, DD_OK, RASTER_FMT_NONE},
        {DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0, DD_OK, RASTER_FMT_PAL8},
        {DDPF_PALETTEINDEXED4, 4, 0, 0, 0, 0, DD_OK, RASTER_FMT_PAL4},
        {DDPF_RGB, 16, 0x1F800, 0x07E0, 0x001F, 0, DDERR_INVALIDPIXELFORMAT, RASTER_FMT_NONE},  // mask too wide
        {DDPF_RGB, 16, 0xF800, 0x0FE0, 0x001F, 0, DDERR_INVALIDPIXELFORMAT, RASTER_FMT_NONE},   // overlap
        {DDPF_RGB, 12, 0xF00, 0xF0, 0xF, 0, DDERR_INVALIDPIXELFORMAT, RASTER_FMT_NONE},
        {0, 16, 0, 0, 0, 0, DDERR_INVALIDPIXELFORMAT, RASTER_FMT_NONE},
    };
    for (const Case& c : cases) {
        DDSURFACEDESC d = Format(3, 2, c.flags, c.bits, c.r, c.g, c.b, c.a);
        IDirectDrawSurface* s = nullptr;
        ASSERT_EQ(dd_->CreateSurface(&d, &s, nullptr), c.result) << c.flags << " " << c.bits;
        // A refused format leaves s null, and there is nothing to inspect or release.
        if (!s) continue;
        RasterSurface r;
        ASSERT_EQ(s->GetRaster(r), DD_OK);
        EXPECT_EQ(r.Format, c.raster);
        // The width of 3 makes the padding matter: 3 bytes at 8 bits become 4, and 6 bytes at 16
        // bits become 8.
        EXPECT_EQ(r.Pitch % 4, 0);
        s->Release();
    }

    PALETTEENTRY entries[256] = {};
    entries[3] = {10, 20, 30, 0};
    IDirectDrawPalette *pal8 = nullptr, *pal4 = nullptr;
    ASSERT_EQ(dd_->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256 | DDPCAPS_INITIALIZE, entries, &pal8, nullptr), DD_OK);
    ASSERT_EQ(dd_->CreatePalette(DDPCAPS_4BIT | DDPCAPS_INITIALIZE, entries, &pal4, nullptr), DD_OK);
    IDirectDrawSurface* s8 = Make(Format(4, 4, DDPF_PALETTEINDEXED8, 8, 0, 0, 0, 0));
    IDirectDrawSurface* s4 = Make(Format(5, 4, DDPF_PALETTEINDEXED4, 4, 0, 0, 0, 0));
    IDirectDrawSurface* rgb = Make(Desc(4, 4, DDSCAPS_OFFSCREENPLAIN));
    // The palette's depth must match the surface's: a 4-bit palette does not go on an 8-bit
    // surface, and an RGB surface takes none at all.
    EXPECT_EQ(s8->SetPalette(pal4), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(rgb->SetPalette(pal8), DDERR_NOTPALETTIZED);
    ASSERT_EQ(s8->SetPalette(pal8), DD_OK);
    ASSERT_EQ(s4->SetPalette(pal4), DD_OK);
    EXPECT_EQ(pal8->Release(), 1u);  // the surface holds it
    RasterSurface r;
    ASSERT_EQ(s8->GetRaster(r), DD_OK);
    ASSERT_EQ(r.PaletteSize, 256);
    // Entry 3 is 10, 20, 30 with a zero in the fourth byte, yet the raster palette has alpha 0xFF:
    // colours are handed over as opaque.
    EXPECT_EQ(r.Palette[3], 0xFF0A141Eu);
    IDirectDrawPalette* got = nullptr;
    ASSERT_EQ(s8->GetPalette(&got), DD_OK);
    PALETTEENTRY e{};
    ASSERT_EQ(got->GetEntries(0, 3, 1, &e), DD_OK);
    EXPECT_EQ(e.peBlue, 30);
    // Entries 250 to 259 would run past the 256 the palette has.
    EXPECT_EQ(got->GetEntries(0, 250, 10, entries), DDERR_INVALIDPARAMS);
    got->Release();
    ASSERT_EQ(s4->GetRaster(r), DD_OK);
    EXPECT_EQ(r.Pitch, 4);  // three bytes of nibbles, rounded up
    // By now the surface holds the last reference to pal8, so the palette goes with it. pal4 is
    // still ours and is released separately.
    s8->Release();
    s4->Release();
    rgb->Release();
    pal4->Release();
}

TEST_F(DDrawTest, LostSurfacesRefuseWorkUntilRestored) {
    IDirectDrawSurface* s = Make(Desc(4, 4, DDSCAPS_OFFSCREENPLAIN));
    IDirectDrawSurface* other = Make(Desc(4, 4, DDSCAPS_OFFSCREENPLAIN));
    // Marks one surface as lost; the check on other shows that its neighbour is not affected.
    PlatDDrawLoseSurface(s);
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(other->IsLost(), DD_OK);
    DDSURFACEDESC d;
    d.dwSize = sizeof d;
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    // A lost source stops the blit too, although the target is intact.
    EXPECT_EQ(other->BltFast(0, 0, s, nullptr, 0), DDERR_SURFACELOST);
    ASSERT_EQ(s->Restore(), DD_OK);
    EXPECT_EQ(s->IsLost(), DD_OK);
    // This form loses every surface at once, including the one just restored. A lost surface can
    // still be released, as below.
    PlatDDrawLoseSurfaces();
    EXPECT_EQ(other->IsLost(), DDERR_SURFACELOST);
    s->Release();
    other->Release();
}

TEST_F(DDrawTest, ZBufferAttachesAndForcedReleaseInAnyOrder) {
    FullScreen();
    DDSURFACEDESC pd = Desc(0, 0, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
    pd.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    pd.dwBackBufferCount = 1;
    IDirectDrawSurface* primary = Make(pd);
    DDSCAPS bc{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* back = nullptr;
    // This reference to back is not given up by hand. The primary's end has to take the back
    // buffer down regardless, or TearDown would count it as a leak.
    ASSERT_EQ(primary->GetAttachedSurface(&bc, &back), DD_OK);
    DDSURFACEDESC zd = Desc(640, 480, DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY);
    zd.dwFlags |= DDSD_ZBUFFERBITDEPTH;
    // A depth of 8 bits is refused. The same description passes with 16 and gives a Z16 raster.
    zd.dwZBufferBitDepth = 8;
    IDirectDrawSurface* z = nullptr;
    EXPECT_EQ(dd_->CreateSurface(&zd, &z, nullptr), DDERR_INVALIDPIXELFORMAT);
    zd.dwZBufferBitDepth = 16;
    z = Make(zd);
    ASSERT_EQ(back->AddAttachedSurface(z), DD_OK);
    EXPECT_EQ(back->AddAttachedSurface(z), DDERR_SURFACEALREADYATTACHED);
    DDSCAPS zc{DDSCAPS_ZBUFFER};
    IDirectDrawSurface* found = nullptr;
    // Adds a reference to z on top of the one from Make, which is why the closing code releases in
    // a loop until the count reads 0.
    ASSERT_EQ(back->GetAttachedSurface(&zc, &found), DD_OK);
    EXPECT_EQ(found, z);
    RasterSurface r;
    ASSERT_EQ(z->GetRaster(r), DD_OK);
    EXPECT_EQ(r.Format, RASTER_FMT_Z16);
    // The 3D device's close: z-buffer first, down to 0, then the primary.
    while (z->Release() != 0) {
    }
    // z was released to 0 while attached to back, so freeing the back buffer here must cope with a
    // z-buffer that has already gone.
    while (primary->Release() != 0) {
    }
}

TEST_F(DDrawTest, InjectedFailuresAndSecondaryDrivers) {
    // Arms one failure for the next create, which must also leave the output null.
    PlatDDrawFailNext(DDFAIL_CREATE, DDERR_NODIRECTDRAWHW);
    IDirectDraw* other = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DDERR_NODIRECTDRAWHW);
    EXPECT_EQ(other, nullptr);
    ASSERT_EQ(DirectDrawCreate(nullptr, &other, nullptr), DD_OK);  // one shot only
    other->Release();

    // The returned GUID is what picks this driver later. It gets blitting but no 3D, so its caps
    // can be told from those of the default device.
    const GUID* flat = PlatDDrawAddDriver("flat", DDCAPS_BLT);
    PlatDDrawAddDriver("three", DDCAPS_BLT | DDCAPS_3D);
    struct Seen {
        int count = 0;
        bool defaultFirst = false;
        std::vector<GUID> ids;
    } seen;
    DirectDrawEnumerate(
        [](GUID* id, LPSTR, LPSTR, void* ctx) -> BOOL {
            auto* s = static_cast<Seen*>(ctx);
            // The default driver is reported first and has a null id, so it adds nothing to ids;
            // the two added drivers make the size 2.
            if (s->count++ == 0) s->defaultFirst = id == nullptr;
            if (id) s->ids.push_back(*id);
            return TRUE;
        },
        &seen);
    EXPECT_TRUE(seen.defaultFirst);
    ASSERT_EQ(seen.ids.size(), 2u);
    // A copy, because DirectDrawCreate takes a non-const pointer and the id is altered further
    // down.
    GUID id = *flat;
    ASSERT_EQ(DirectDrawCreate(&id, &other, nullptr), DD_OK);
    DDCAPS drv{}, hel{};
    drv.dwSize = hel.dwSize = sizeof(DDCAPS);
    ASSERT_EQ(other->GetCaps(&drv, &hel), DD_OK);
    EXPECT_EQ(drv.dwCaps & DDCAPS_3D, 0u);
    other->Release();
    // Flipping the low 16 bits gives an id that no driver has, and the create must refuse it
    // instead of falling back to the default.
    id.Data1 ^= 0xFFFF;
    EXPECT_EQ(DirectDrawCreate(&id, &other, nullptr), DDERR_INVALIDDIRECTDRAWGUID);

    // dd_ was created with a null id, so these are the default device's caps, with 3D and source
    // colour keying. The second structure may be null when it isn't wanted.
    ASSERT_EQ(dd_->GetCaps(&drv, nullptr), DD_OK);
    EXPECT_TRUE(drv.dwCaps & DDCAPS_3D);
    EXPECT_TRUE(drv.dwCaps & DDCAPS_COLORKEY);
    EXPECT_TRUE(drv.dwCKeyCaps & DDCKEYCAPS_SRCBLT);
}

}  // namespace
