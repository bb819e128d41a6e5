/*
 * Checks how offered texture formats are sorted into the main, palettized and alpha slots, and
 * what TextureLoad makes of an image in a chosen slot's format. The slot rules are driven directly
 * through TextureFormatEnum and TextureFormatsFill with made-up offers, then once more through a
 * real device set-up. The loading tests open a device first, because the slots they pass on are
 * filled at that point.
 */
#include "engine/texture.h"

#include <gtest/gtest.h>

#include "device3d_fixture.h"
#include "engine/setgraph_internal.h"
#include "engine/texture_internal.h"
#include "support/surface_desc.h"

namespace {

const DDSURFACEDESC kTex565 = SurfaceDescRgb(16, 0xF800, 0x07E0, 0x001F);
const DDSURFACEDESC k555 = SurfaceDescRgb(16, 0x7C00, 0x03E0, 0x001F);
// Has the same masks as k555 and differs only in its bit count of 15.
const DDSURFACEDESC k15 = SurfaceDescRgb(15, 0x7C00, 0x03E0, 0x001F);
const DDSURFACEDESC k888 = SurfaceDescRgb(32, 0xFF0000, 0x00FF00, 0x0000FF);
const DDSURFACEDESC kTex1555 = SurfaceDescRgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
const DDSURFACEDESC kTex4444 = SurfaceDescRgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
const DDSURFACEDESC k8888 = SurfaceDescRgb(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000);
const DDSURFACEDESC kPal8 = SurfaceDescPal(DDPF_PALETTEINDEXED8);
const DDSURFACEDESC kPal4 = SurfaceDescPal(DDPF_PALETTEINDEXED4);

// Compares only the pixel format: flags, bit count and masks. Size, caps and the other fields of
// the description may differ.
bool SameFormat(const TextureFormatSlot& slot, const DDSURFACEDESC& d) {
    const DDPIXELFORMAT& a = slot.Desc.ddpfPixelFormat;
    const DDPIXELFORMAT& b = d.ddpfPixelFormat;
    return a.dwFlags == b.dwFlags && a.dwRGBBitCount == b.dwRGBBitCount && a.dwRBitMask == b.dwRBitMask &&
           a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask && a.dwRGBAlphaBitMask == b.dwRGBAlphaBitMask;
}

// Runs the slot choice over offered formats with a render target of the
// given layout, as the device set-up does.
int32_t Choose(const std::vector<DDSURFACEDESC>& offered, const DDSURFACEDESC& target) {
    TextureReset();
    // The target has to be in place before the first offer, since the choice among 16-bit formats
    // depends on it.
    RenderSurfaceDesc = target;
    // The state passes from one offer to the next and stays -1 when nothing is offered.
    int32_t state = -1;
    for (DDSURFACEDESC d : offered) EXPECT_EQ(TextureFormatEnum(&d, &state), DDENUMRET_OK);
    TextureFormatsFill(state);
    return state;
}

using TextureTest = Device3DTest;

}  // namespace

// A slot that gets no offer of its own falls back: the 4-bit palette slot to the 8-bit one if
// there is one, and otherwise to the main format. A single alpha format fills both alpha slots.
// With 555 offered before 565, a 565 target moves the main slot to 565, while a 555 target keeps
// the first offer.
TEST_F(TextureTest, FormatSlotsAreChosenByThePreferenceRules) {
    const struct {
        const char* what;
        std::vector<DDSURFACEDESC> offered;
        DDSURFACEDESC target;
        DDSURFACEDESC main, pal8, pal4, alpha1, alpha;
        int32_t alphaBlend;
    } cases[] = {
        {"16 bits like the target beat 32", {k888, kTex565}, kTex565, kTex565, kTex565, kTex565, kTex565, kTex565, 0},
        {"565 after 555 only when the target is 565",
         {k555, kTex565},
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         0},
        {"555 stays when the target is 555", {k555, kTex565}, k555, k555, k555, k555, k555, k555, 0},
        {"15 bits count as 16", {k888, k15}, kTex565, k15, k15, k15, k15, k15, 0},
        {"RGB main after a palettized first offer",
         {kPal8, kPal4, kTex565},
         kTex565,
         kTex565,
         kPal8,
         kPal4,
         kTex565,
         kTex565,
         0},
        {"alpha formats never reach the main slot",
         {kTex1555, kTex4444, kTex565},
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         kTex1555,
         kTex4444,
         1},
        {"a 16-bit alpha format beats a 32-bit one",
         {kTex565, k8888, kTex4444},
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         kTex4444,
         kTex4444,
         1},
        {"one alpha format serves both",
         {kTex565, kTex4444},
         kTex565,
         kTex565,
         kTex565,
         kTex565,
         kTex4444,
         kTex4444,
         1},
        {"a second palettized offer is left out",
         {kTex565, kPal8, kPal8},
         kTex565,
         kTex565,
         kPal8,
         kPal8,
         kTex565,
         kTex565,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each row, because filling the slots clears it when no alpha format was
        // offered and the next row must not inherit that.
        CapAlphaBlend = 1;
        Choose(c.offered, c.target);
        EXPECT_TRUE(SameFormat(TexFormatMain, c.main));
        EXPECT_TRUE(SameFormat(TexFormatPal8, c.pal8));
        EXPECT_TRUE(SameFormat(TexFormatPal4, c.pal4));
        EXPECT_TRUE(SameFormat(TexFormatAlpha1, c.alpha1));
        EXPECT_TRUE(SameFormat(TexFormatAlpha, c.alpha));
        EXPECT_EQ(CapAlphaBlend, c.alphaBlend);
    }
    // An RGB offer alone leaves the state at 1, and a palettized one after it makes it 2.
    EXPECT_EQ(Choose({k15}, kTex565), 1);
    // The 15-bit offer is stored as 16 bits, with five red bits counted from the mask 0x7C00.
    EXPECT_EQ(TexFormatMain.BitCount, 16);
    EXPECT_EQ(TexFormatMain.RedBits, 5);
    EXPECT_EQ(Choose({kTex565, kPal8}, kTex565), 2);
    EXPECT_EQ(TexFormatPal8.PaletteBits, 8);
    EXPECT_EQ(Choose({}, kTex565), -1);
}

TEST_F(TextureTest, TheDeviceSlotsFollowTheDisplayLayout) {
    Open();
    EXPECT_TRUE(SameFormat(TexFormatMain, kTex565));
    EXPECT_TRUE(SameFormat(TexFormatAlpha1, kTex1555));
    EXPECT_TRUE(SameFormat(TexFormatAlpha, kTex4444));
    EXPECT_TRUE(TexFormatPal8.Desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED8);
    EXPECT_TRUE(TexFormatPal4.Desc.ddpfPixelFormat.dwFlags & DDPF_PALETTEINDEXED4);
    EXPECT_EQ(CapAlphaBlend, 1);
    // The slots are chosen while the device is set up, so a change of display layout shows only
    // after the device is released and opened again.
    Graph3DRelease();

    PlatDDrawUse555(true);
    Open();
    EXPECT_TRUE(SameFormat(TexFormatMain, k555));
}

// The square sizes fit the largest power of two whose square does not exceed the pixel count: 256
// * 32 = 8192, 64 * 64 = 4096 fits and 128 * 128 = 16384 does not. Without the square limit the
// size is kept.
TEST_F(TextureTest, SquareOnlyDevicesGetSquareTextures) {
    Open();
    const struct {
        int w, h;
        int32_t square;
        DWORD outW, outH;
    } cases[] = {
        {256, 32, 1, 64, 64}, {128, 64, 1, 64, 64}, {32, 256, 1, 64, 64}, {32, 32, 1, 32, 32}, {256, 32, 0, 256, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Pattern("t.ppm", c.w, c.h, [](int x, int) { return x < 8 ? 0xFF0000u : 0x0000FFu; });
        // Overrides what Open() found, so one device can serve both kinds of row.
        CapSquareTextures = c.square;
        IDirect3DTexture* t = nullptr;
        IDirectDrawSurface* s = nullptr;
        int32_t video = -1;
        const std::string path = TextureDir + std::string("t.ppm");
        ASSERT_EQ(TextureLoad(path.c_str(), &TexFormatMain.Desc, &t, &s, &video), 1);
        ASSERT_NE(s, nullptr);
        const DDSURFACEDESC d = Desc(s);
        EXPECT_EQ(d.dwWidth, c.outW);
        EXPECT_EQ(d.dwHeight, c.outH);
        EXPECT_TRUE(d.ddsCaps.dwCaps & DDSCAPS_TEXTURE);
        EXPECT_EQ(video, 0);  // the software device keeps textures in system memory
        t->Release();
        // A count of 0 after the texture interface is gone shows that the load left no further
        // reference behind.
        EXPECT_EQ(s->Release(), 0u);
    }
}

TEST_F(TextureTest, HardwareTexturesAreInVideoMemory) {
    Open({D3DProfileHardware()});
    Texture("t.ppm");
    IDirect3DTexture* t = nullptr;
    IDirectDrawSurface* s = nullptr;
    int32_t video = -1;
    const std::string path = TextureDir + std::string("t.ppm");
    // The surface is asked for in the palettized slot's format, so a palette has to come with it.
    TextureLoad(path.c_str(), &TexFormatPal8.Desc, &t, &s, &video);
    EXPECT_EQ(video, 1);
    // A palettized texture gets its palette with the image's colours.
    IDirectDrawPalette* p = nullptr;
    ASSERT_EQ(s->GetPalette(&p), DD_OK);
    PALETTEENTRY e{};
    p->GetEntries(0, 0, 1, &e);
    EXPECT_EQ(e.peRed, 0x40);
    EXPECT_EQ(e.peBlue, 0xE0);
    p->Release();
    t->Release();
    s->Release();
}

TEST_F(TextureTest, AMissingTextureEndsTheProgram) {
    Open();
    IDirect3DTexture* t = nullptr;
    IDirectDrawSurface* s = nullptr;
    int32_t video = 0;
    const std::string path = TextureDir + std::string("absent.ppm");
    // The fatal exit arrives as an exception through the exit hook, and the log must name the
    // file.
    EXPECT_THROW(TextureLoad(path.c_str(), &TexFormatMain.Desc, &t, &s, &video), Exited);
    EXPECT_NE(Log().find("absent.ppm"), std::string::npos);
}
