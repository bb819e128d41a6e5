// Page pictures, rectangles and pixel formats.
#include "ui2d/ui2d_fixture.h"

namespace {

// White comes back from unpacking as 31 x 8 = 248, or 63 x 4 = 252 for a six-bit green, because
// the low bits lost in packing are not filled in again.
TEST_F(Ui2DTest, PixelFormatsPackAndUnpackTheDisplaysChannels) {
    struct Case {
        bool use555;
        uint16_t white;
        uint16_t green;  // unpacked green of white
    } cases[] = {{false, 0xFFFF, 252}, {true, 0x7FFF, 248}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use555 ? "5-5-5" : "5-6-5");
        Open(c.use555);
        EXPECT_EQ(PackRGB(255, 255, 255), c.white);
        EXPECT_EQ(PackRGB(7, 0, 7), 0);  // below one step of a 5-bit channel
        // 8 >> 3 is 1, the lowest red step; red starts at bit 11 in 5-6-5 and at bit 10 in 5-5-5.
        EXPECT_EQ(PackRGB(8, 0, 0), c.use555 ? 0x0400 : 0x0800);
        uint16_t rgb[3];
        UnpackRGB(rgb, c.white);
        EXPECT_EQ(rgb[0], 248);
        EXPECT_EQ(rgb[1], c.green);
        EXPECT_EQ(rgb[2], 248);
        Graph2DReset();
    }
    // Before any format is read nothing packs (and nothing divides by zero).
    MenuUtilReset();
    EXPECT_EQ(PackRGB(255, 255, 255), 0);
}

TEST(Ui2DRect, CentreClampPushesInAtTheTopLeftAndCutsAtTheBottomRight) {
    struct Case {
        int cx, cy, w, h, left, top, right, bottom;
    } cases[] = {
        {10, 10, 40, 30, 0, 0, 40, 30},
        {630, 470, 40, 30, 610, 455, 640, 480},
        {388, 149, 300, 40, 238, 129, 538, 169},
        {320, 240, 640, 480, 0, 0, 640, 480},
    };
    // The first case would start at 10 - 20 = -10; it moves to 0 and keeps its width, so right is
    // 40. The second starts at 610 and would end at 650; it is cut at 640 and ends up 30 wide
    // instead of 40.
    for (const Case& c : cases) {
        // The edges start at -1, which no case expects, so an edge left unwritten fails the
        // comparison.
        ScreenRect r{c.cx, c.cy, c.w, c.h, -1, -1, -1, -1};
        RectCentreClamp(&r);
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}),
                  (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << c.cx << "," << c.cy;
    }
    ScreenRect r{0, 0, 100, 50, 9, 9, 9, 9};
    RectCentreScreen(&r);
    // Left is (640 - 100) / 2 = 270 and top (480 - 50) / 2 = 215. Right and bottom come back as 0,
    // not 370 and 265, so they cannot serve as the far edges.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{270, 215, 0, 0}));
}

TEST_F(Ui2DTest, LoadBitmapMakesAPictureAndReloadsItInPlace) {
    Open();
    Picture("pic.ppm", 4, 2, [](int x, int) { return x == 0 ? 0x000000u : 0xFFFFFFu; });
    SurfaceInt pic{};
    const int32_t total = Surf2DTotal;
    LoadBitmap2D("pic.ppm", &pic, -1);
    ASSERT_NE(pic.p, nullptr);
    EXPECT_EQ(pic.width, 4);
    EXPECT_EQ(pic.height, 2);
    EXPECT_EQ(Surf2DTotal, total + 1);
    EXPECT_GE(Graph2DSurfaceIndex(&pic), 0);
    EXPECT_EQ(SurfacePixel(pic.p, 0, 0), 0);
    EXPECT_EQ(SurfacePixel(pic.p, 3, 1), 0xFFFF);
    EXPECT_EQ(SurfaceByteSize(pic), 4 * 2 * 2);
    EXPECT_EQ(SurfaceByteSize(SurfaceInt{}), 0);
    DDCOLORKEY key;
    EXPECT_EQ(pic.p->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);  // -1: no key

    // A reload refills the same surface and keeps the count; key 0 makes
    // black transparent when the picture is drawn.
    IDirectDrawSurface* first = pic.p;
    Picture("pic.ppm", 4, 2, [](int x, int) { return x == 0 ? 0x000000u : 0xF80000u; });
    LoadBitmap2D("pic.ppm", &pic, 0);
    EXPECT_EQ(pic.p, first);
    EXPECT_EQ(Surf2DTotal, total + 1);
    EXPECT_EQ(SurfacePixel(pic.p, 3, 1), 0xF800);
    // A blue ground tells a skipped pixel from a drawn black one: the picture's black column 0
    // must leave it showing at x = 10, and x = 14 lies just past the four columns.
    FillSurface2D(SurfaceInt{Surf2DRender}, 0x001F);
    ReloadBitmap2D(10, 20, pic);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 10, 20), 0x001F);  // black kept out
    EXPECT_EQ(SurfacePixel(Surf2DRender, 11, 20), 0xF800);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 14, 20), 0x001F);

    // A missing file on reload changes nothing and reports nothing.
    std::remove("data/bitmap_2d/pic.ppm");
    EXPECT_EQ(Report([&] { LoadBitmap2D("pic.ppm", &pic, -1); }), "<none>");
    EXPECT_EQ(pic.p, first);
    EXPECT_EQ(SurfacePixel(pic.p, 3, 1), 0xF800);

    ReleaseSurface2D(&pic);
    EXPECT_EQ(pic.p, nullptr);
    EXPECT_EQ(Surf2DTotal, total);
    ReleaseSurface2D(&pic);  // already empty: nothing
    EXPECT_EQ(Surf2DTotal, total);
}

TEST_F(Ui2DTest, AReloadWritesOnlyTheOverlapOfFileAndSurface) {
    Open();
    Solid("pic.ppm", 3, 2, 0x0000F8);
    SurfaceInt pic{};
    LoadBitmap2D("pic.ppm", &pic, -1);
    // Larger: each file row is read at its own length, the surface keeps its size.
    Picture("pic.ppm", 5, 3, [](int x, int y) { return y == 1 && x == 0 ? 0xF80000u : 0xF8F8F8u; });
    LoadBitmap2D("pic.ppm", &pic, -1);
    EXPECT_EQ(pic.width, 3);
    // If rows were read at the surface's three pixels instead of the file's five, this spot would
    // get the fourth pixel of row 0, which is grey, and not the red that starts row 1.
    EXPECT_EQ(SurfacePixel(pic.p, 0, 1), 0xF800);
    EXPECT_EQ(SurfacePixel(pic.p, 2, 1), PackRGB(0xF8, 0xF8, 0xF8));
    // Smaller: what the file lacks stays as it was.
    Solid("pic.ppm", 1, 1, 0x00FC00);
    LoadBitmap2D("pic.ppm", &pic, -1);
    EXPECT_EQ(SurfacePixel(pic.p, 0, 0), 0x07E0);
    // The 1 x 1 file reaches only pixel 0,0, so the red from the 5 x 3 load must still be here.
    EXPECT_EQ(SurfacePixel(pic.p, 0, 1), 0xF800);
    ReleaseSurface2D(&pic);
}

TEST_F(Ui2DTest, MissingAndDamagedPicturesAreReported) {
    Open();
    SurfaceInt pic{};
    std::string report = Report([&] { LoadBitmap2D("none.ppm", &pic, -1); });
    EXPECT_NE(report.find("(lpSurfaceInt->p)!=NULL"), std::string::npos) << report;
    EXPECT_NE(report.find("file not found : " + dir_.path() + "/data/bitmap_2d/none.ppm"), std::string::npos) << report;

    // The last entry has a complete header but needs 2 x 2 x 3 = 12 bytes of pixels and brings
    // four; the others already go wrong before that.
    const char* damaged[] = {
        "P3\n1 1\n255\nabc",
        "P6",
        "P6\n0 1\n255\nabc",
        "P6\n-1 1\n255\nabc",
        "P6\n5000 1\n255\n",
        "P6\n# only\n",
        "P6\n1\n255\nabc",
        "P6\n2 2\n255\n\xF8\xF8\xF8\xF8",  // fewer pixels than announced
    };
    for (const char* bytes : damaged) {
        WriteFile("data/bitmap_2d/bad.ppm", bytes);
        SurfaceInt bad{};
        report = Report([&] { LoadBitmap2D("bad.ppm", &bad, -1); });
        EXPECT_NE(report.find("texture code 50"), std::string::npos) << bytes << "\n" << report;
        // The same file as a reload of a good picture.
        Solid("good.ppm", 1, 1, 0xFFFFFF);
        // The intact file must load first, so that the second load finds a surface in good and
        // takes the reload path. Damage is reported there too, while a reload of a missing file
        // stays silent.
        SurfaceInt good{};
        LoadBitmap2D("good.ppm", &good, -1);
        WriteFile("data/bitmap_2d/good.ppm", bytes);
        report = Report([&] { LoadBitmap2D("good.ppm", &good, -1); });
        EXPECT_NE(report.find("texture code 50"), std::string::npos) << bytes << "\n" << report;
        ReleaseSurface2D(&good);
    }
}

TEST_F(Ui2DTest, CreatedSurfacesAreCountedAndDrawnByRectangle) {
    Open();
    const int32_t total = Surf2DTotal, listed = NSurfaces2D;
    SurfaceInt a = Make(8, 4, 0xF800);
    EXPECT_EQ(a.width, 8);
    EXPECT_EQ(a.height, 4);
    EXPECT_EQ(Surf2DTotal, total + 1);
    EXPECT_EQ(NSurfaces2D, listed + 1);
    SurfaceInt b = Make(8, 4, 0);
    // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 2 are copied, so x = 1 and x =
    // 5 keep the black of b.
    BlitRect(2, 1, 5, 3, a, &b);
    EXPECT_EQ(SurfacePixel(b.p, 2, 1), 0xF800);
    EXPECT_EQ(SurfacePixel(b.p, 4, 2), 0xF800);
    EXPECT_EQ(SurfacePixel(b.p, 5, 2), 0);
    EXPECT_EQ(SurfacePixel(b.p, 1, 1), 0);
    FillSurface2D(b, 0x12345678);  // the low 16 bits
    EXPECT_EQ(SurfacePixel(b.p, 7, 3), 0x5678);

    PlatDebugClear();
    DebugSurfaceCount();
    char line[120];
    // a and b are both still alive, so each counter must print two above its start, with a
    // difference of 0.
    std::snprintf(line, sizeof line, "numero di superfici ancora in memoria Total: %d NSurfaces %d differenza : 0\n",
                  total + 2, listed + 2);
    EXPECT_NE(PlatDebugCapture().find(line), std::string::npos) << PlatDebugCapture();
    ReleaseSurface2D(&a);
    ReleaseSurface2D(&b);
    EXPECT_EQ(Surf2DTotal, total);
    EXPECT_EQ(NSurfaces2D, listed);
}

}  // namespace
