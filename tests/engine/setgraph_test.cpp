/*
 * Opens the 3D mode on made-up device profiles and checks which device and z-buffer depth it
 * picks, where it renders, what reaches the primary and what stays alive after release. Drawing
 * tests open the mode, send ready-transformed vertices to D3DDevice2, flip, and read single pixels
 * back with PlatPrimaryPixel. The choice rule is also run alone through D3DDeviceChoose on lists
 * of profiles. The mode lives in globals, so a test that opens it several times calls
 * Graph3DRelease before the next open.
 */
#include "engine/setgraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "device3d_fixture.h"
#include "engine/setgraph_internal.h"
#include "engine/tmdict_internal.h"
#include "platform/raster.h"

namespace {

// Shifts the first GUID field by id, so devices made from one template can be told apart; zDepths
// is a DDBD_* mask and may hold several depths.
D3DDeviceProfile Hardware(uint32_t id, uint32_t zDepths = DDBD_16) {
    D3DDeviceProfile p = D3DProfileHardware();
    p.Guid.Data1 += id;
    p.Hardware.dwDeviceZBufferBitDepth = zDepths;
    return p;
}

// Paints every triangle's bounding box in one 16-bit value, so a frame drawn
// through the device can be found on the screen.
class BoxSink : public RasterSink {
public:
    explicit BoxSink(uint16_t value) : value_(value) {}
    // Covers the box of the three corners, cut to the target, with the right and bottom edges left
    // out. DrawTriangle's corners (100,100), (300,100) and (100,300) paint 100 to 299 both ways,
    // so (150,150) is painted and (50,50) is not.
    void Triangle(const RasterTarget& t, const RasterState&, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        const int x0 = std::max(t.X0, int(std::min({a.Sx, b.Sx, c.Sx})));
        const int x1 = std::min(t.X1, int(std::max({a.Sx, b.Sx, c.Sx})));
        const int y0 = std::max(t.Y0, int(std::min({a.Sy, b.Sy, c.Sy})));
        const int y1 = std::min(t.Y1, int(std::max({a.Sy, b.Sy, c.Sy})));
        // The cut to the target keeps every write inside it, and a box wholly outside makes the
        // ranges empty. The offset of 2 * x takes two bytes per pixel, so the target must be
        // 16-bit.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                std::memcpy(static_cast<uint8_t*>(t.Colour->Bits) + y * t.Colour->Pitch + 2 * x, &value_, 2);
    }

private:
    uint16_t value_;
};

// Opens and closes its own scene, so it must not be called between BeginScene and EndScene. The
// vertices are already in screen coordinates.
void DrawTriangle() {
    const D3DTLVERTEX v[3] = {{100, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {300, 100, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0},
                              {100, 300, 0.5f, 1, 0xFFFFFFFF, 0, 0, 0}};
    const uint16_t idx[3] = {0, 1, 2};
    // Without culling the winding of the vertices cannot make the triangle vanish.
    ASSERT_EQ(D3DDevice2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
    ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
    ASSERT_EQ(D3DDevice2->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 3, idx, 3, D3DDP_WAIT), D3D_OK);
    ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
}

using Graph3DTest = Device3DTest;

}  // namespace

TEST_F(Graph3DTest, SoftwareDeviceRendersIntoItsOwnSurfaceWithASystemMemoryZBuffer) {
    Open();
    EXPECT_EQ(Dev3DSoftware, 1);
    EXPECT_EQ(Dev3DHardware, 0);
    EXPECT_EQ(CapColourKey, 1);
    EXPECT_EQ(CapSquareTextures, 0);
    EXPECT_EQ(CapAlphaBlend, 1);
    EXPECT_EQ(ZBufferDepth, 16u);
    ASSERT_NE(RenderSurface, BackBuffer);
    // Direct3D's software devices draw in system memory, so both the render surface and the
    // z-buffer have to be there.
    EXPECT_TRUE(Desc(RenderSurface).ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    const DDSURFACEDESC z = Desc(ZBuffer);
    EXPECT_TRUE(z.ddsCaps.dwCaps & DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(z.dwZBufferBitDepth, 16u);
    // Primary, render surface and z-buffer are in the dictionary.
    ASSERT_EQ(NSurfaces, 3);
    EXPECT_EQ(SurfaceDictSurfaces[0], PrimarySurface);
    EXPECT_EQ(SurfaceDictSurfaces[1], RenderSurface);
    EXPECT_EQ(SurfaceDictSurfaces[2], ZBuffer);
    EXPECT_NE(D3DRM2, nullptr);

    D3DVIEWPORT2 vp{};
    vp.dwSize = sizeof vp;
    ASSERT_EQ(Viewport3D2->GetViewport2(&vp), D3D_OK);
    EXPECT_EQ(vp.dwX, 0u);
    EXPECT_EQ(vp.dwY, 0u);
    EXPECT_EQ(vp.dwWidth, 640u);
    EXPECT_EQ(vp.dwHeight, 480u);
    EXPECT_FLOAT_EQ(vp.dvClipX, -1.0f);
    // The clip volume keeps the screen's shape: 480 / 640 = 0.75, so y runs from 0.75 down to
    // -0.75, a height of 1.5, against a width of 2.
    EXPECT_FLOAT_EQ(vp.dvClipY, 0.75f);
    EXPECT_FLOAT_EQ(vp.dvClipWidth, 2.0f);
    EXPECT_FLOAT_EQ(vp.dvClipHeight, 1.5f);
    EXPECT_FLOAT_EQ(vp.dvMinZ, 0.0f);
    EXPECT_FLOAT_EQ(vp.dvMaxZ, 1.0f);
    IDirect3DViewport2* current = nullptr;
    ASSERT_EQ(D3DDevice2->GetCurrentViewport(&current), D3D_OK);
    EXPECT_EQ(current, Viewport3D2);
    // GetCurrentViewport hands out a counted reference, which has to be given back or the viewport
    // outlives the mode.
    current->Release();
}

TEST_F(Graph3DTest, AHardwareDeviceIsPreferredAndRendersIntoTheBackBuffer) {
    // The software device is listed first, so picking the hardware one cannot come from list
    // order.
    Open({D3DProfileRGB(), D3DProfileHardware()});
    EXPECT_EQ(Dev3DHardware, 1);
    EXPECT_EQ(Dev3DSoftware, 0);
    EXPECT_EQ(RenderSurface, BackBuffer);
    EXPECT_TRUE(Desc(ZBuffer).ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    // One entry fewer than with the software device, whose render surface is an entry of its own;
    // here the target is the back buffer.
    ASSERT_EQ(NSurfaces, 2);
    EXPECT_EQ(SurfaceDictEntries[0].VideoMemory, 1);
    EXPECT_EQ(SurfaceDictEntries[1].VideoMemory, 1);
    EXPECT_TRUE(*D3DDeviceList.HardwareId == IID_IDirect3DHALDevice);
}

TEST_F(Graph3DTest, TheDeviceChoiceRule) {
    D3DDeviceProfile square = Hardware(1);
    square.Hardware.dpcTriCaps.dwTextureCaps |= D3DPTEXTURECAPS_SQUAREONLY;
    D3DDeviceProfile noTextures = Hardware(2);
    // Assigned rather than or-ed, so the template's other texture capabilities are gone.
    noTextures.Hardware.dpcTriCaps.dwTextureCaps = D3DPTEXTURECAPS_PERSPECTIVE;
    D3DDeviceProfile rgb2 = D3DProfileRGB();
    // A different GUID is what lets the "last one wins" case tell the two RGB devices apart.
    rgb2.Guid.Data1 += 7;
    D3DDeviceProfile flatOnly = D3DProfileRGB();
    // Changed in the emulation capabilities, since this is a software device; flat shading alone
    // is not enough to qualify.
    flatOnly.Emulation.dpcTriCaps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB;

    // Profiles stand in enumeration order. chosen is the answer of D3DDeviceChoose, and the fields
    // after it are compared only when that is not 0.
    const struct {
        const char* what;
        std::vector<D3DDeviceProfile> profiles;
        int32_t chosen;
        GUID id;
        uint32_t zDepth;
        int32_t square;
    } cases[] = {
        {"a device failing only the z test is skipped", {Hardware(1, DDBD_8), Hardware(2)}, 1, Hardware(2).Guid, 16, 0},
        {"the first qualifying hardware device wins", {Hardware(1), Hardware(2)}, 1, Hardware(1).Guid, 16, 0},
        {"24 bits only", {Hardware(1, DDBD_24)}, 1, Hardware(1).Guid, 24, 0},
        {"32 bits only", {Hardware(1, DDBD_32)}, 1, Hardware(1).Guid, 32, 0},
        {"24 and 32 bits", {Hardware(1, DDBD_24 | DDBD_32)}, 1, Hardware(1).Guid, 24, 0},
        {"square textures only", {square}, 1, square.Guid, 16, 1},
        {"a hardware device without texture kinds is refused",
         {noTextures, D3DProfileRGB()},
         1,
         IID_IDirect3DRGBDevice,
         16,
         0},
        {"the last qualifying software device wins", {D3DProfileRGB(), rgb2}, 1, rgb2.Guid, 16, 0},
        {"no device draws the game", {flatOnly}, 0, {}, 16, 0},
    };
    // D3D and the driver capabilities are filled in by hand because the choice runs here without
    // Graph3DInit.
    ASSERT_EQ(Direct3DCreate(nullptr, &D3D), D3D_OK);
    DDrawDriverCaps.dwSize = sizeof DDrawDriverCaps;
    DDrawDriverCaps.dwCaps = DDCAPS_3D | DDCAPS_COLORKEY;
    DDrawDriverCaps.dwCKeyCaps = DDCKEYCAPS_SRCBLT;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        D3DSetDeviceProfiles(c.profiles.data(), int(c.profiles.size()));
        // Restores the starting values, so a depth of 32 or the square flag from one case cannot
        // pass for the result of the next.
        Dev3DHardware = Dev3DSoftware = 0;
        ZBufferDepth = 16;
        CapSquareTextures = 0;
        ASSERT_EQ(D3DDeviceChoose(), c.chosen);
        if (!c.chosen) continue;
        // The list keeps one id for each kind of device, and Dev3DHardware tells which of them was
        // taken.
        const GUID* id = Dev3DHardware ? D3DDeviceList.HardwareId : D3DDeviceList.SoftwareId;
        ASSERT_NE(id, nullptr);
        EXPECT_TRUE(*id == c.id);
        EXPECT_EQ(ZBufferDepth, c.zDepth);
        EXPECT_EQ(CapSquareTextures, c.square);
    }
    D3D->Release();
    D3D = nullptr;
}

// A flat square over the middle of the screen at one depth.
void DrawSquare(float z, D3DCOLOR colour) {
    // Needs an open scene, unlike DrawTriangle. The square spans 200 to 440 by 150 to 330, so it
    // covers the sampled pixel (320,240) and leaves column 10 untouched.
    const D3DTLVERTEX v[4] = {{200, 150, z, 1, colour, 0, 0, 0},
                              {440, 150, z, 1, colour, 0, 0, 0},
                              {200, 330, z, 1, colour, 0, 0, 0},
                              {440, 330, z, 1, colour, 0, 0, 0}};
    // Two triangles sharing the diagonal from corner 1 to corner 2, both wound the same way.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(D3DDevice2->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DVT_TLVERTEX, v, 4, idx, 6, D3DDP_WAIT), D3D_OK);
}

TEST_F(Graph3DTest, EveryListedDepthIsMadeAndTestsDepth) {
    // Where several depths are offered the smallest usable one is expected: 24 of 24 and 32, 16 of
    // 16 and 32. A device with 8 bits only gives way to the software one.
    const struct {
        const char* what;
        std::vector<D3DDeviceProfile> profiles;
        uint32_t depth;
    } cases[] = {
        {"16 bits only", {Hardware(1, DDBD_16)}, 16},
        {"24 bits only", {Hardware(1, DDBD_24)}, 24},
        {"32 bits only", {Hardware(1, DDBD_32)}, 32},
        {"24 and 32 bits", {Hardware(1, DDBD_24 | DDBD_32)}, 24},
        {"16 and 32 bits", {Hardware(1, DDBD_16 | DDBD_32)}, 16},
        {"8 bits only: the software device instead", {Hardware(1, DDBD_8), D3DProfileRGB()}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.profiles);
        ASSERT_NE(ZBuffer, nullptr);
        EXPECT_EQ(ZBufferDepth, c.depth);
        const DDSURFACEDESC zd = Desc(ZBuffer);
        EXPECT_EQ(zd.dwZBufferBitDepth, c.depth);
        EXPECT_EQ(zd.ddpfPixelFormat.dwZBufferBitDepth, c.depth);

        D3DRECT all{0, 0, 640, 480};
        ASSERT_EQ(Viewport3D->Clear(1, &all, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), D3D_OK);
        ASSERT_EQ(D3DDevice2->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), D3D_OK);
        ASSERT_EQ(D3DDevice2->SetRenderState(D3DRENDERSTATE_ZENABLE, 1), D3D_OK);
        ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
        // Drawing the near square first matters: without a depth test the later green one would
        // cover it and the pixel would not be red.
        DrawSquare(0.25f, 0xFFFF0000);  // near, first
        DrawSquare(0.75f, 0xFF00FF00);  // far, second: hidden
        ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
        Graph3DFlip();
        EXPECT_EQ(PlatPrimaryPixel(320, 240), 0xF800u);

        // The z-buffer's memory holds the near depth in its own width.
        DDSURFACEDESC lock;
        std::memset(&lock, 0, sizeof lock);
        lock.dwSize = sizeof lock;
        ASSERT_EQ(ZBuffer->Lock(nullptr, &lock, DDLOCK_WAIT, nullptr), DD_OK);
        const uint8_t* row = static_cast<const uint8_t*>(lock.lpSurface) + lock.lPitch * 240;
        // Both start at 0 because only depth / 8 bytes are copied, for example 3 of the 4 at 24
        // bits; the unused byte has to be zero.
        uint32_t near = 0, far = 0;
        std::memcpy(&near, row + 320 * (c.depth / 8), c.depth / 8);
        std::memcpy(&far, row + 10 * (c.depth / 8), c.depth / 8);
        // The largest stored depth, 65535 at 16 bits, so 0.25 is stored near 16384 and the cleared
        // background gives exactly 1. A double holds the 32-bit maximum without rounding.
        const double top = std::ldexp(1.0, int(c.depth)) - 1;
        EXPECT_NEAR(near / top, 0.25, 0.01);
        EXPECT_EQ(far / top, 1.0);
        // A depth written through the memory is what the next frame tests against.
        std::memset(const_cast<uint8_t*>(row) + 320 * (c.depth / 8), 0, c.depth / 8);
        // The surface must be unlocked before the device can use it as a z-buffer again.
        ASSERT_EQ(ZBuffer->Unlock(nullptr), DD_OK);
        // There is no clear before this frame, since it tests against the depths left in memory.
        // At 0.1 the blue square beats the stored 0.25 everywhere except the one pixel set to 0.
        ASSERT_EQ(D3DDevice2->BeginScene(), D3D_OK);
        DrawSquare(0.1f, 0xFF0000FF);
        ASSERT_EQ(D3DDevice2->EndScene(), D3D_OK);
        Graph3DFlip();
        EXPECT_NE(PlatPrimaryPixel(320, 240), 0x001Fu);  // 0 is nearer than anything
        EXPECT_EQ(PlatPrimaryPixel(321, 240), 0x001Fu);
        Graph3DRelease();
    }
}

TEST_F(Graph3DTest, ADeviceWithNoDepthTheLayerDrawsIsNotOpened) {
    D3DDeviceProfile eight = Hardware(1, DDBD_8);
    D3DSetDeviceProfiles(&eight, 1);
    EXPECT_EQ(Graph3DInit(PlatMainWindow()), 0);
    EXPECT_NE(PlatDebugCapture().find("no 3D device"), std::string::npos) << PlatDebugCapture();
    // A refused open still needs the release, which must cope with a mode that was only partly set
    // up.
    Graph3DRelease();
}

TEST_F(Graph3DTest, WithoutAUsableDeviceInitAnswersZeroAndReleaseLeavesNothing) {
    D3DDeviceProfile flatOnly = D3DProfileRGB();
    flatOnly.Emulation.dpcTriCaps.dwShadeCaps = D3DPSHADECAPS_COLORFLATRGB;
    D3DSetDeviceProfiles(&flatOnly, 1);
    EXPECT_EQ(Graph3DInit(PlatMainWindow()), 0);
    Graph3DRelease();
    EXPECT_EQ(DDraw3D, nullptr);
}

TEST_F(Graph3DTest, TheFirstSecondaryDriverWithThreeDIsUsed) {
    const DWORD plain = DDCAPS_BLT | DDCAPS_COLORKEY;
    const DWORD threeD = DDCAPS_3D | DDCAPS_BLT | DDCAPS_COLORKEY | DDCAPS_BLTCOLORFILL;
    // The board without 3D is added first, so simply taking the first secondary driver would give
    // the wrong capabilities.
    PlatDDrawAddDriver("2D only", plain);
    PlatDDrawAddDriver("3D board", threeD);
    Open();
    EXPECT_EQ(DDrawDriverCaps.dwCaps, threeD);
    Graph3DRelease();

    // A secondary driver without 3D is released and the display driver used.
    PlatDDrawReset();
    PlatDDrawAddDriver("2D only", plain);
    Open();
    EXPECT_NE(DDrawDriverCaps.dwCaps, plain);
    EXPECT_TRUE(DDrawDriverCaps.dwCaps & DDCAPS_3D);
}

TEST_F(Graph3DTest, AFrameDrawnAndFlippedShowsOnThePrimary) {
    const uint16_t red = 0xF800;
    BoxSink sink(red);
    // The sink replaces the rasterizer and lives on this stack frame, so it is taken out again
    // before the test returns.
    RasterSetSink(&sink);
    // The software frame has to travel from its own render surface to the screen, while the
    // hardware one starts in the back buffer; both must end up the same.
    for (bool hardware : {false, true}) {
        SCOPED_TRACE(hardware ? "hardware" : "software");
        Open({hardware ? D3DProfileHardware() : D3DProfileRGB()});
        EXPECT_EQ(PlatPrimaryPixel(150, 150), 0u);  // cleared when opened
        DrawTriangle();
        Graph3DFlip();
        EXPECT_EQ(PlatPrimaryPixel(150, 150), red);
        EXPECT_EQ(PlatPrimaryPixel(50, 50), 0u);
        Graph3DRelease();
    }
    RasterSetSink(nullptr);
}

TEST_F(Graph3DTest, ASurfaceLossDuringTheFlipIsRestoredNotReported) {
    const uint16_t green = 0x07E0;
    BoxSink sink(green);
    RasterSetSink(&sink);
    Open();
    PlatDDrawLoseSurfaces();
    Graph3DFlip();  // must not end the program
    // Restoring has to reach the whole dictionary, the render surface and z-buffer included, not
    // just the primary.
    for (int32_t i = 0; i < NSurfaces; ++i) EXPECT_EQ(SurfaceDictSurfaces[i]->IsLost(), DD_OK) << i;
    // A restored surface does not get its old contents back, so the frame is drawn anew before its
    // pixel is checked.
    DrawTriangle();
    Graph3DFlip();
    EXPECT_EQ(PlatPrimaryPixel(150, 150), green);
    RasterSetSink(nullptr);
}

TEST_F(Graph3DTest, ReleaseLeavesNoLiveObject) {
    Open();
    Texture("grass.ppm");
    IDirectDrawSurface* s = nullptr;
    IDirect3DTexture2* t = nullptr;
    EXPECT_NE(TextureDictAdd("grass.ppm", &s, &t), 0u);
    MaterialDictAdd(0xFF808080u, 0, 0, 0, 0, 0, 0, 0);
    char name[] = "grass.bmp";
    void* placeholder = nullptr;
    EXPECT_EQ(TextureNameConvert(name, nullptr, &placeholder), 0);
    // The placeholder comes with a reference owned by the caller; keeping it would leave a
    // retained-mode object alive below.
    static_cast<IDirect3DRMTexture*>(placeholder)->Release();

    // The scene's textures and materials go first, as the 3D screens leave.
    TexturesFreeAll();
    MaterialsFreeAll();
    Graph3DRelease();
    // Surfaces, Direct3D objects and retained-mode objects are counted apart, so a leak in one
    // does not hide behind the others.
    EXPECT_EQ(PlatDDrawLiveSurfaces(), surfaces_);
    EXPECT_EQ(D3DLiveObjects(), 0);
    EXPECT_EQ(PlatD3DRMLiveObjects(), 0);
    EXPECT_EQ(DDraw3D, nullptr);
    EXPECT_EQ(D3DDevice2, nullptr);
    EXPECT_EQ(NSurfaces, 0);

    // Textures left in the dictionary are forced away with their surfaces
    // and forgotten, so a later free does not touch them.
    Open();
    // This time the texture is still registered when the mode is released.
    EXPECT_NE(TextureDictAdd("grass.ppm", &s, &t), 0u);
    Graph3DRelease();
    EXPECT_EQ(PlatDDrawLiveSurfaces(), surfaces_);
    EXPECT_EQ(NText, 0);
    // With NText at 0 there is nothing to walk; a stale entry would be released a second time
    // here.
    TexturesFreeAll();
}
