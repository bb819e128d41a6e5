// Software blends and the two mask banks.
#include "ui2d/ui2d_fixture.h"
#include "ui2d/ui2d_internal.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;  // 248, 252, 248 expanded

uint16_t Red5(uint16_t p) { return p >> 11; }

TEST_F(Ui2DTest, BlendsMixByOpacityOrByMap) {
    Open();
    const uint16_t grey = PackRGB(248, 248, 248);
    struct Case {
        const char* name;
        int opacity;  // >= 0: uniform blend at this opacity; -1: through the map
        uint16_t background, source, map;
        uint16_t want;
    } cases[] = {
        // 248 x 38 >> 7 = 73 -> 9; green 252 x 38 >> 7 = 74 -> 18.
        {"30 % white over black", 30, 0, kWhite, 0, uint16_t(9 << 11 | 18 << 5 | 9)},
        {"opacity 0 keeps", 0, 0x1234, kWhite, 0, 0x1234},
        {"opacity 100 copies", 100, 0x1234, 0xABCD, 0, 0xABCD},
        {"past 100 copies", 250, 0x1234, 0xABCD, 0, 0xABCD},
        // 248 x 248 >> 8 = 240 -> 30; green 252 x 252 >> 8 = 248 -> 62.
        {"white through a white map over black", -1, 0, kWhite, kWhite, uint16_t(30 << 11 | 62 << 5 | 30)},
        // 248 + (-248 x 248 >> 8) = 7 -> 0: the shift rounds down.
        {"black through a white map over white", -1, grey, 0, kWhite, 0},
        {"a black map gives the background", -1, 0x1234, 0xF81F, 0, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceInt bg = Make(8, 8, c.background);
        if (c.opacity >= 0) {
            SurfaceInt src = Make(8, 8, c.source);
            BlendOpacityMap(2, 2, 6, 6, &bg, 0, 0, 0, 0, &src, BlendTint{255, 255, 255, uint16_t(c.opacity)});
            EXPECT_EQ(SurfacePixel(bg.p, 2, 2), c.want);
            EXPECT_EQ(SurfacePixel(bg.p, 5, 5), c.want);
            EXPECT_EQ(SurfacePixel(bg.p, 6, 6), c.background);  // outside the rectangle
            EXPECT_EQ(SurfacePixel(src.p, 2, 2), c.source);
            ReleaseSurface2D(&src);
        } else {
            // Targets and map are images of the rectangle at its corner; the
            // background is only read.
            SurfaceInt t1 = Make(4, 4, c.source), t2 = Make(4, 4, c.source), t3 = Make(4, 4, c.source);
            SurfaceInt map = Make(4, 4, c.map);
            BlendOpacityMapAlt(2, 2, 6, 6, &bg, 0, 0, 0, 0, &t1, &map);
            EXPECT_EQ(SurfacePixel(t1.p, 0, 0), c.want);
            EXPECT_EQ(SurfacePixel(t1.p, 3, 3), c.want);
            BlendSurfaceMasked(2, 2, 6, 6, &bg, 0, 0, 0, 0, &t1, &t2, &map);
            EXPECT_EQ(SurfacePixel(t2.p, 3, 0), c.want);
            t1 = SurfaceInt{t1.p, 4, 4};
            FillSurface2D(t1, c.source);
            FillSurface2D(t2, c.source);
            BlendSurfaceMasked3(2, 2, 6, 6, &bg, 0, 0, 0, 0, &t1, &t2, &t3, &map);
            for (SurfaceInt* t : {&t1, &t2, &t3}) EXPECT_EQ(SurfacePixel(t->p, 1, 2), c.want);
            EXPECT_EQ(SurfacePixel(bg.p, 2, 2), c.background);
            for (SurfaceInt* s : {&t1, &t2, &t3, &map}) ReleaseSurface2D(s);
        }
        ReleaseSurface2D(&bg);
    }
}

TEST_F(Ui2DTest, BlendsTouchOnlyWhatTheyMay) {
    Open();
    SurfaceInt bg = Make(8, 8, 0);
    SurfaceInt src = Make(8, 8, kWhite);
    SurfaceInt target = Make(4, 4, kWhite);
    SurfaceInt map = Make(4, 4, kWhite);
    const BlendTint half{0, 0, 0, 50};

    // An empty or inverted rectangle locks nothing: the failure waits for
    // the next lock.
    for (int right : {2, 1}) {
        PlatDDrawFailNext(DDFAIL_LOCK, DDERR_SURFACEBUSY);
        BlendOpacityMap(2, 2, right, 6, &bg, 0, 0, 0, 0, &src, half);
        BlendOpacityMapAlt(2, 2, 6, 2, &bg, 0, 0, 0, 0, &target, &map);
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        EXPECT_EQ(bg.p->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    }
    EXPECT_EQ(SurfacePixel(bg.p, 2, 2), 0);
    EXPECT_EQ(SurfacePixel(target.p, 0, 0), kWhite);

    // A surface that cannot be locked is not written.
    PlatDDrawFailNext(DDFAIL_LOCK, DDERR_SURFACEBUSY);
    BlendOpacityMapAlt(2, 2, 6, 6, &bg, 0, 0, 0, 0, &target, &map);
    EXPECT_EQ(SurfacePixel(target.p, 0, 0), kWhite);

    // A rectangle larger than the target, the map or the background: only
    // pixels inside every image are blended (the rest of the rectangle has
    // no memory behind it).
    BlendOpacityMapAlt(6, 6, 14, 14, &bg, 0, 0, 0, 0, &target, &map);
    EXPECT_EQ(Red5(SurfacePixel(target.p, 0, 0)), 30);  // over black background pixels
    EXPECT_EQ(SurfacePixel(target.p, 2, 2), kWhite);    // beyond the 8 x 8 background
    // The uniform blend reads its source at the background's coordinates
    // and walks only where both exist.
    SurfaceInt small = Make(4, 4, kWhite);
    BlendOpacityMap(-3, -3, 700, 500, &bg, 0, 0, 0, 0, &small, BlendTint{0, 0, 0, 100});
    EXPECT_EQ(SurfacePixel(bg.p, 3, 3), kWhite);
    EXPECT_EQ(SurfacePixel(bg.p, 4, 4), 0);

    // A background that is not 16-bit is left alone.
    DDSURFACEDESC d32;
    std::memset(&d32, 0, sizeof d32);
    d32.dwSize = sizeof d32;
    d32.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d32.dwWidth = d32.dwHeight = 8;
    d32.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    d32.ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, {32}, 0xFF0000, 0xFF00, 0xFF, {0}};
    IDirectDrawSurface* s32 = nullptr;
    ASSERT_EQ(DDraw2D->CreateSurface(&d32, &s32, nullptr), DD_OK);
    SurfaceInt wide{s32, 8, 8};
    BlendOpacityMap(0, 0, 8, 8, &wide, 0, 0, 0, 0, &src, BlendTint{0, 0, 0, 100});
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    ASSERT_EQ(s32->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    uint32_t first;
    std::memcpy(&first, d.lpSurface, 4);
    s32->Unlock(nullptr);
    EXPECT_EQ(first, 0u);
    s32->Release();

    for (SurfaceInt* s : {&bg, &src, &target, &map, &small}) ReleaseSurface2D(s);
}

class Ui2DBanks : public Ui2DTest {
protected:
    void WriteBanks() {
        for (const char* name :
             {"blup.ppm", "bldown.ppm", "blupsm.ppm", "blupst.ppm", "bldwst.ppm", "blupcal.ppm", "blupres.ppm"})
            Solid(name, 6, 2, 0xFFFFFF);
        for (const char* name : {"push_64.ppo", "push_64g.ppo", "push_32.ppo", "push_32g.ppo", "row_big.ppo",
                                 "row_sm.ppo", "row_st.ppo", "row_cal.ppo", "row_res.ppo"})
            Solid(name, 4, 4, 0x808080);
    }
};

TEST_F(Ui2DBanks, BanksLoadOnceOutsideThePageTableAndFreeAgain) {
    Open();
    WriteBanks();
    const int32_t total = Surf2DTotal, listed = NSurfaces2D, live = PlatDDrawLiveSurfaces();
    LoadBlearSurfaces();
    LoadBlearSurfaces();
    EXPECT_EQ(Surf2DTotal, total + 7);
    EXPECT_EQ(NSurfaces2D, listed);          // owned by the bank, not the page
    EXPECT_EQ(BlearSurfaces[2].p, nullptr);  // named, never loaded
    EXPECT_EQ(BlearSurfaces[0].width, 6);
    DDCOLORKEY key{9, 9};
    EXPECT_EQ(BlearSurfaces[1].p->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
    EXPECT_EQ(key.dwColorSpaceHighValue, 0u);
    EXPECT_EQ(BlearSurfaces[0].p->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);

    LoadOpacityMaps();
    EXPECT_EQ(Surf2DTotal, total + 16);
    FreeOpacityMaps();
    EXPECT_EQ(Opacity_Map_Surfaces[8].p, nullptr);
    EXPECT_EQ(Opacity_Map_Surfaces[8].width, 4);  // sizes stay
    EXPECT_EQ(Surf2DTotal, total + 7);
    LoadOpacityMaps();
    EXPECT_NE(Opacity_Map_Surfaces[8].p, nullptr);
    EXPECT_EQ(Surf2DTotal, total + 16);

    // The uniform blend with a blurred image: 0 and 1 only.
    SurfaceInt bg = Make(8, 8, 0);
    for (int k : {2, 3, -1}) BlendBlearUniform(0, 0, 8, 8, &bg, k, BlendTint{0, 0, 0, 100});
    EXPECT_EQ(SurfacePixel(bg.p, 0, 0), 0);
    BlendBlearUniform(0, 0, 8, 8, &bg, 0, BlendTint{0, 0, 0, 100});
    EXPECT_EQ(SurfacePixel(bg.p, 5, 1), kWhite);
    EXPECT_EQ(SurfacePixel(bg.p, 6, 1), 0);  // beyond the 6 x 2 image
    ReleaseSurface2D(&bg);

    FreeBlearSurfaces();
    FreeOpacityMaps();
    EXPECT_EQ(Surf2DTotal, total);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), live);
}

TEST_F(Ui2DBanks, AMissingBankImageIsFatal) {
    Open();
    WriteBanks();
    std::remove("data/bitmap_2d/blupst.ppm");
    std::remove("data/bitmap_2d/row_sm.ppo");
    std::string report = Report(LoadBlearSurfaces);
    EXPECT_NE(report.find("BlearSurfaces[Value].p!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("I can not load blearsurface " + dir_.path() + "/data/bitmap_2d/blupst.ppm"),
              std::string::npos)
        << report;
    report = Report(LoadOpacityMaps);
    EXPECT_NE(report.find("Opacity_Map_Surfaces[Value].p!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("I can not load opacity map surface"), std::string::npos) << report;
    EXPECT_NE(report.find("row_sm.ppo"), std::string::npos) << report;
}

}  // namespace
