// The 2D fades on the render surface, and what closing the 2D mode does to
// the pictures of the pages.
#include "ui2d/ui2d_fixture.h"

#include "engine/timer.h"
#include "ui2d/ui2d_internal.h"

namespace {

class Ui2DFade : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        Open();
        // Every source pixel tells where it came from, and none is black.
        Picture("back.ppm", 640, 480,
                [](int x, int y) { return uint32_t((x % 32) * 8) << 16 | uint32_t((y % 64) * 4) << 8 | 0xF8u; });
        LoadBitmap2D("back.ppm", &back_, -1);
        FillSurface2D(SurfaceInt{Surf2DRender}, 0);
    }
    void TearDown() override {
        ReleaseSurface2D(&back_);
        Ui2DTest::TearDown();
    }
    uint16_t Src(int x, int y) { return SurfacePixel(back_.p, x, y); }
    uint16_t Out(int x, int y) { return SurfacePixel(Surf2DRender, x, y); }
    // Which of a grid of screen points show the source (1) or black (0).
    std::string Coverage() {
        std::string s;
        for (int y = 10; y < 480; y += 40) {
            for (int x = 10; x < 640; x += 40) s += Out(x, y) == Src(x, y) ? '#' : (Out(x, y) == 0 ? '.' : '?');
            s += '\n';
        }
        return s;
    }
    SurfaceInt back_{};
};

TEST_F(Ui2DFade, PatternsAtHalfWay) {
    FadeState = 1;
    Fade2DStart(&back_, 0);
    Fade2DStep(0.42f);  // q = 0.5
    // The cross: 160..480 x 0..480 and 0..640 x 120..360.
    struct Point {
        int x, y;
        bool shown;
    } cross[] = {{160, 0, true},   {479, 479, true}, {159, 119, false}, {480, 119, false}, {0, 120, true},
                 {639, 359, true}, {0, 360, false},  {639, 479, false}, {320, 240, true}};
    for (const Point& p : cross) EXPECT_EQ(Out(p.x, p.y) == Src(p.x, p.y), p.shown) << p.x << "," << p.y;

    // Slide from the bottom right: the top-left quarter at (320, 240).
    FillSurface2D(SurfaceInt{Surf2DRender}, 0);
    Fade2DStart(&back_, 1);
    Fade2DStep(0.42f);
    EXPECT_EQ(Out(320, 240), Src(0, 0));
    EXPECT_EQ(Out(639, 479), Src(319, 239));
    EXPECT_EQ(Out(319, 479), 0);
    EXPECT_EQ(Out(639, 239), 0);

    // From the bottom left: (0, 240)-(320, 480) in place.
    FillSurface2D(SurfaceInt{Surf2DRender}, 0);
    Fade2DRestart(&back_, 2);
    Fade2DStep(0.42f);
    EXPECT_EQ(Out(0, 240), Src(0, 240));
    EXPECT_EQ(Out(319, 479), Src(319, 479));
    EXPECT_EQ(Out(320, 479), 0);
    EXPECT_EQ(Out(0, 239), 0);
}

TEST_F(Ui2DFade, AFadeInShowsAtMostEightCrossesThenTheWholePicture) {
    Fade2DStart(&back_, 0);
    FadeInStart(500.0f);
    FrameMs = 16.0f;
    std::vector<std::string> partial;
    std::string last;
    for (int frame = 0; frame < 100 && !FadeInDone(); ++frame) {
        // Paint the frame black: the step must draw everything it shows.
        FillSurface2D(SurfaceInt{Surf2DRender}, 0);
        FadeUpdate();
        last = Coverage();
        if (FadeInDone()) break;
        if (last.find('.') != std::string::npos && (partial.empty() || partial.back() != last)) partial.push_back(last);
        if (last.find('.') == std::string::npos) {
            EXPECT_EQ(last.find('?'), std::string::npos);
        }
    }
    ASSERT_EQ(FadeInDone(), 1);
    EXPECT_LE(partial.size(), 8u);
    EXPECT_GE(partial.size(), 6u);
    // The frame the fade ends draws nothing more (the frames before drew the
    // whole picture).
    EXPECT_EQ(last.find('#'), std::string::npos) << last;
    FillSurface2D(SurfaceInt{Surf2DRender}, 0);
    FadeState = 1;
    Fade2DStep(0.8f);
    EXPECT_EQ(Coverage().find('.'), std::string::npos);
}

TEST_F(Ui2DFade, AFadeOutEndsBlackAndBlackensTheSource) {
    Fade2DStart(&back_, 0);
    FadeOutStart(500.0f);
    FrameMs = 100.0f;
    FillSurface2D(SurfaceInt{Surf2DRender}, 0x1111);
    FadeUpdate();  // level 0.8: q 0.9, the cross of 0.1 drawn back
    EXPECT_EQ(Out(320, 240), Src(320, 240));
    EXPECT_EQ(Out(0, 0), 0x1111);
    while (FadeState != 0) FadeUpdate();
    EXPECT_EQ(Src(0, 0), 0);
    EXPECT_EQ(Src(639, 479), 0);
    EXPECT_EQ(Out(0, 0), 0);
    EXPECT_EQ(Out(320, 240), 0);
    FadeReset();
}

TEST_F(Ui2DFade, ClosingTheModeForgetsPagePicturesBanksAndTheFadeSource) {
    for (const char* name : {"blup.ppm", "bldown.ppm", "blupsm.ppm", "blupst.ppm", "bldwst.ppm", "blupcal.ppm",
                             "blupres.ppm", "push_64.ppo", "push_64g.ppo", "push_32.ppo", "push_32g.ppo", "row_big.ppo",
                             "row_sm.ppo", "row_st.ppo", "row_cal.ppo", "row_res.ppo"})
        Solid(name, 4, 4, 0x808080);
    LoadBlearSurfaces();
    LoadOpacityMaps();
    Fade2DStart(&back_, 0);
    SurfaceInt made = Make(4, 4, 0);  // not remembered, released with the table
    (void)made;

    Graph2DRelease();
    EXPECT_EQ(back_.p, nullptr);
    EXPECT_EQ(back_.width, 640);
    EXPECT_EQ(Fade2DSource, nullptr);
    EXPECT_EQ(BlearSurfaces[0].p, nullptr);
    EXPECT_EQ(Opacity_Map_Surfaces[8].p, nullptr);
    EXPECT_EQ(Surf2DTotal, 0);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), baseline_);
    FadeState = 1;
    Fade2DStep(0.5f);  // no source: nothing to draw, nothing touched
    FadeState = 0;

    // The page resumes in a new mode: its record loads afresh.
    Open();
    LoadBitmap2D("back.ppm", &back_, -1);
    ASSERT_NE(back_.p, nullptr);
    EXPECT_EQ(Surf2DTotal, 3);
    EXPECT_GE(Graph2DSurfaceIndex(&back_), 0);
}

}  // namespace
