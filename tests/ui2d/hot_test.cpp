// Hot buttons and selectable areas.
#include "ui2d/ui2d_fixture.h"

#include "ui2d/push_hot.h"
#include "ui2d/selectable_area.h"

namespace {

// Opens the 2D mode and writes small solid pictures under the names the banks load, so expected
// pixels can be worked out by hand. The banks themselves are left to each test, since both tests
// first check what happens without them.
class Ui2DHot : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        Open();
        // The kind 0 pictures are 300 x 40 and the other bars 200 x 30, so a button's rectangle
        // also shows which picture it was made from.
        Solid("blup.ppm", 300, 40, 0xF80000);
        Solid("bldown.ppm", 300, 40, 0x0000F8);
        for (const char* name : {"blupsm.ppm", "blupst.ppm", "bldwst.ppm", "blupcal.ppm", "blupres.ppm"})
            Solid(name, 200, 30, 0xF8F8F8);
        for (const char* name : {"push_64.ppo", "push_64g.ppo", "push_32.ppo", "push_32g.ppo", "row_big.ppo",
                                 "row_sm.ppo", "row_st.ppo", "row_cal.ppo", "row_res.ppo"})
            Solid(name, 300, 40, 0x808080);
        Solid("Areateam.ppm", 20, 10, 0x0000F8);
        page_ = SurfaceInt{Surf2DRender, 640, 480};
        FillSurface2D(page_, 0x07E0);  // green
    }
    SurfaceInt page_{};
};

TEST_F(Ui2DHot, HotButtonsBlendTheirBarsIntoThePage) {
    // This has to run before LoadBlearSurfaces: with the bank still empty, creating a button must
    // report the failed check and log the unloaded mask.
    EXPECT_NE(Report([] {
                  PushHot early;
                  ScreenRect r{388, 149, 0, 0, 0, 0, 0, 0};
                  SurfaceInt page{Surf2DRender, 640, 480};
                  PushHotCreate(0, 1, &early, &r, &page);
              }).find("BlearSurfaces[num_item].p!=NULL"),
              std::string::npos);
    EXPECT_NE(ReadFile("errore.log").find("The file Up Blear mask is not loaded"), std::string::npos);
    LoadBlearSurfaces();
    LoadOpacityMaps();
    // Counted once the banks are in, so later differences come only from the buttons and the extra
    // surface made here.
    const int32_t total = Surf2DTotal;

    PushHot hot;
    ScreenRect rect{388, 149, 0, 0, 0, 0, 0, 0};
    SurfaceInt target{};  // no surface: the render surface is used, and given back
    PushHotCreate(0, 1, &hot, &rect, &target);
    EXPECT_EQ(target.p, Surf2DRender);
    // The rectangle comes in as a centre: 388 - 300 / 2 = 238 and 149 - 40 / 2 = 129. Right and
    // bottom are exclusive, and the picture's size is written back into rect.
    EXPECT_EQ((std::vector<int>{hot.left, hot.top, hot.right, hot.bottom, rect.width, rect.height}),
              (std::vector<int>{238, 129, 538, 169, 300, 40}));
    EXPECT_EQ(Surf2DTotal, total + 2);
    // Half-grey map: red 248 x 128 >> 8 = 124 over the page's green 252,
    // which keeps 126.
    const uint16_t unlit = 15 << 11 | 31 << 5, lit = 31 << 5 | 15;
    // In 565 pixels 124 >> 3 gives 15 and 126 >> 2 gives 31; the lit image has its 15 in blue
    // instead of red.
    EXPECT_EQ(SurfacePixel(hot.first.p, 0, 0), unlit);
    EXPECT_EQ(SurfacePixel(hot.second.p, 299, 39), lit);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 238, 129), 0x07E0);  // the page itself is only read

    PushHotDraw(&hot, nullptr, 1, 0);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 238, 129), lit);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 537, 168), lit);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 538, 168), 0x07E0);
    SurfaceInt other = Make(640, 480, 0);
    PushHotDraw(&hot, &other, 0, 0);
    EXPECT_EQ(SurfacePixel(other.p, 300, 150), unlit);
    PushHotDraw(&hot, &other, 2, 0);  // no such image
    PushHotSetActive(&hot, 0);
    // Blackened first, so a draw by the inactive button would show.
    FillSurface2D(other, 0);
    PushHotDraw(&hot, &other, 0, 0);
    EXPECT_EQ(SurfacePixel(other.p, 300, 150), 0);
    PushHotToggle(&hot);
    EXPECT_EQ(hot.active, 1);
    PushHotFree(&hot);
    EXPECT_EQ(hot.first.p, nullptr);
    // Both button images are gone; the one extra surface is other, still held.
    EXPECT_EQ(Surf2DTotal, total + 1);
    ReleaseSurface2D(&other);

    // Near the corner the button is pushed inside with its full size; a
    // single-image kind has no lit image.
    rect = ScreenRect{10, 10, 0, 0, 0, 0, 0, 0};
    // Centred on (10, 10), a 200 x 30 bar would start at (-90, -5), so it is moved to (0, 0)
    // rather than clipped.
    PushHotCreate(3, 1, &hot, &rect, &page_);
    EXPECT_EQ((std::vector<int>{hot.left, hot.top, hot.right, hot.bottom}), (std::vector<int>{0, 0, 200, 30}));
    EXPECT_NE(hot.spare.p, nullptr);
    EXPECT_EQ(hot.second.p, nullptr);
    FillSurface2D(page_, 0);
    // Image 1 is the missing second one, so the black page must stay black; image 0 then draws.
    PushHotDraw(&hot, &page_, 1, 0);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 5, 5), 0);
    PushHotDraw(&hot, &page_, 0, 0);
    EXPECT_NE(SurfacePixel(Surf2DRender, 5, 5), 0);
    PushHotFree(&hot);

    // Kinds without images: the record only.
    for (int kind : {1, 2, 5, -4}) {
        // Set afresh on each round because PushHotCreate writes to the rectangle.
        rect = ScreenRect{100, 100, 0, 0, 0, 0, 0, 0};
        PushHotCreate(kind, 7, &hot, &rect, &page_);
        EXPECT_EQ(hot.active, 7);
        EXPECT_EQ(hot.cx, 100);
        // Of these kinds only -4 gets images; the count after the loop shows that PushHotFree
        // released them too.
        EXPECT_EQ(hot.first.p == nullptr && hot.second.p == nullptr && hot.spare.p == nullptr, kind != -4) << kind;
        PushHotDraw(&hot, &page_, 0, 0);
        PushHotFree(&hot);
    }
    EXPECT_EQ(Surf2DTotal, total);
}

TEST_F(Ui2DHot, AreasSwapTheSelectedPictureAndTheSavedPage) {
    const std::string missing = Report([] {
        AreaControl a;
        ScreenRect r{100, 100, 0, 0, 0, 0, 0, 0};
        SurfaceInt page{Surf2DRender, 640, 480};
        AreaCreate(0, 1, &a, &r, &page);
    });
    EXPECT_NE(missing.find("Area_SelectedSurfaces[num_item].p!=NULL"), std::string::npos) << missing;
    AreaLoadBank();
    AreaLoadBank();
    const int32_t total = Surf2DTotal;
    // A red mark placed before AreaCreate becomes part of the page it saves, which tells a
    // restored background from a plain green fill.
    SurfaceSetPixel(Surf2DRender, 95, 97, 0xF800);

    AreaControl area;
    ScreenRect rect{100, 100, 0, 0, 0, 0, 0, 0};
    AreaCreate(3, 1, &area, &rect, &page_);
    // The 20 x 10 picture centred on (100, 100) covers 90 to 110 by 95 to 105, with the far edges
    // exclusive.
    EXPECT_EQ((std::vector<int>{area.left, area.top, area.right, area.bottom, area.showing}),
              (std::vector<int>{90, 95, 110, 105, 1}));
    // With showing at 1 the toggle draws the selected picture and clears the flag; the next call
    // puts the saved page back and sets it again.
    AreaDrawToggle(&area, &page_);
    EXPECT_EQ(area.showing, 0);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 95, 97), 0x001F);
    AreaDrawToggle(&area, nullptr);
    EXPECT_EQ(area.showing, 1);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 95, 97), 0xF800);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 90, 95), 0x07E0);
    AreaShowSelected(&area, &page_);
    // (109, 104) is the last pixel inside the area, so the copy reaches its far corner.
    EXPECT_EQ(SurfacePixel(Surf2DRender, 109, 104), 0x001F);
    AreaShowBackground(&area, &page_);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 109, 104), 0x07E0);

    // Inactive: nothing drawn, the flag unchanged.
    AreaSetActive(&area, 0);
    AreaDrawToggle(&area, &page_);
    AreaShowSelected(&area, &page_);
    EXPECT_EQ(area.showing, 1);
    // Still the red mark: either call would have turned it blue had it drawn.
    EXPECT_EQ(SurfacePixel(Surf2DRender, 95, 97), 0xF800);
    AreaToggleActive(&area);
    EXPECT_EQ(area.active, 1);

    AreaFree(&area);
    // Freeing the area gives back its own surface but leaves the shared bank loaded, which
    // AreaFreeBank then releases.
    EXPECT_EQ(Surf2DTotal, total);
    AreaFreeBank();
    EXPECT_EQ(Surf2DTotal, total - 1);
}

}  // namespace
