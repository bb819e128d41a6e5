/*
 * Checks the plain-text PPM pictures that ScreenshotWrite makes from DirectDraw surfaces in
 * several pixel formats, and how it fails. The fixture brings up the 2D mode in a temporary
 * directory; a test fills a surface, takes the shot and reads the file back. Failures come in two
 * kinds: a fatal report, which Shot catches and returns as text, and an errno value returned by
 * the writer, for which the tests call it directly.
 */
#include "engine/screenshot.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        PlatDDrawReset();
        Graph2DReset();
        PlatSetExitHook(ThrowingExit);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        LanguageIndex = 1;
        ::mkdir("data", 0755);
        ::mkdir("data/Tab_Err", 0755);
        // Entry i reads as ten times i, so the "texture code 60" looked for in the failure test is
        // the sixth text of this table.
        std::vector<std::string> codes;
        for (int i = 1; i <= 10; ++i) codes.push_back("texture code " + std::to_string(i * 10));
        ASSERT_TRUE(ErrorTableWrite("data/Tab_Err/err9000.eng", codes));
        ASSERT_EQ(Graph2DInit(PlatMainWindow()), 1);
    }
    // The exit hook and DataRoot are global and would otherwise carry over into later tests.
    void TearDown() override {
        Graph2DReset();
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        DataRoot[0] = 0;
    }
    // Makes an off-screen surface with any channel layout; dwFlags names the fields of the
    // description that are filled in. The creation is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    IDirectDrawSurface* Surface(DWORD w, DWORD h, DWORD pfFlags, DWORD bits, DWORD r, DWORD g, DWORD b) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
        d.ddpfPixelFormat.dwFlags = pfFlags;
        d.ddpfPixelFormat.dwRGBBitCount = bits;
        d.ddpfPixelFormat.dwRBitMask = r;
        d.ddpfPixelFormat.dwGBitMask = g;
        d.ddpfPixelFormat.dwBBitMask = b;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(DDraw2D->CreateSurface(&d, &s, nullptr), DD_OK);
        Graph2DSurfaceRegister(s, "shot");
        return s;
    }
    // The colour is a raw pixel in the surface's own layout: white is 0xFFFF in 5-6-5 but 0x7FFF
    // in 5-5-5.
    static void Fill(IDirectDrawSurface* s, uint32_t colour) { FillSurface2D(SurfaceInt{s}, colour); }
    std::string Shot(const char* name, IDirectDrawSurface* s) {
        return FatalReport([&] { ScreenshotWrite(DDraw2D, name, s); });
    }
    TempDir dir_;
};

TEST_F(Screenshot, TheScreenAsPlainText) {
    // What the 2D mode shows: a 5-6-5 screen with one pixel of each channel.
    Fill(Surf2DRender, 0xFFFF);
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    ASSERT_EQ(Surf2DRender->Lock(nullptr, &d, 0, nullptr), DD_OK);
    const uint16_t first[3] = {0x0800, 0x0020, 0x0001};  // the smallest step of red, green, blue
    std::memcpy(d.lpSurface, first, sizeof first);
    Surf2DRender->Unlock(nullptr);
    // The shot is taken from the primary surface, so the drawn pixels must be flipped there first.
    Graph2DFlip();
    ASSERT_EQ(Shot("sshot00.ppm", Surf2DPrimary), "<none>");

    const std::string text = ReadFile(dir_.file("sshot00.ppm"));
    std::istringstream in(text);
    std::string magic, comment, size, max;
    std::getline(in, magic);
    std::getline(in, comment);
    std::getline(in, size);
    std::getline(in, max);
    EXPECT_EQ(magic, "P3");
    EXPECT_EQ(comment[0], '#');
    EXPECT_EQ(size, "640 480");
    EXPECT_EQ(max, "255");
    std::string line;
    int lines = 0;
    std::getline(in, line);
    // Channels are shifted up to 8 bits with the low bits left zero: one step of red or blue gives
    // 8, one of green 4, and full white gives 248 252 248, not 255. The 42 characters cover the
    // three set pixels and two white ones.
    EXPECT_EQ(line.substr(0, 42), "8 0 0 0 4 0 0 0 8 248 252 248 248 252 248 ");
    do {
        ++lines;
        int values = 0, v;
        std::istringstream ls(line);
        while (ls >> v) {
            // Every second value of a triple is green, with 6 bits and so a multiple of 4; the
            // 5-bit red and blue are multiples of 8.
            ASSERT_EQ(v % (values % 3 == 1 ? 4 : 8), 0) << line;
            ++values;
        }
        // Eight pixels of three values to a line, hence 640 * 480 / 8 = 38400 lines in all.
        ASSERT_EQ(values, 24) << "line " << lines;
    } while (std::getline(in, line) && !line.empty());
    EXPECT_EQ(lines, 38400);
    EXPECT_EQ(text.substr(text.size() - 3), " \n\n");  // last sample line, then the trailer
}

TEST_F(Screenshot, WhiteIn555AndLinesAcrossRows) {
    IDirectDrawSurface* s = Surface(3, 3, DDPF_RGB, 16, 0x7C00, 0x03E0, 0x001F);
    Fill(s, 0x7FFF);
    ASSERT_EQ(Shot("odd.ppm", s), "<none>");
    const std::string text = ReadFile(dir_.file("odd.ppm"));
    std::string w = "248 248 248 ";
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += w;
    // Lines are filled without regard to rows: the nine pixels of a 3 x 3 picture make one line of
    // eight and one of a single pixel. The closing newline ends that short line; after a full
    // line, as in the test above, it shows as an empty one.
    EXPECT_EQ(text.substr(text.find("3 3\n255\n") + 8), eight + "\n" + w + "\n");

    IDirectDrawSurface* s32 = Surface(1, 1, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF);
    Fill(s32, 0x123456);
    ASSERT_EQ(Shot("deep.ppm", s32), "<none>");
    // 0x12, 0x34 and 0x56 in decimal; 8-bit channels pass through unchanged.
    EXPECT_NE(ReadFile(dir_.file("deep.ppm")).find("1 1\n255\n18 52 86 \n"), std::string::npos);

    // Channels wider than 8 bits are scaled down, not lost.
    IDirectDrawSurface* wide = Surface(1, 1, DDPF_RGB, 32, 0x3FF00000, 0x000FFC00, 0x000003FF);
    // Red is 1023 of 1023 and gives 255; green is 512, and 512 * 255 / 1023 truncates to 127,
    // where dropping two bits would give 128; blue is 1 and falls to 0.
    Fill(wide, 0x3FF00000u | 0x200u << 10 | 0x001u);
    ASSERT_EQ(Shot("wide.ppm", wide), "<none>");
    EXPECT_NE(ReadFile(dir_.file("wide.ppm")).find("1 1\n255\n255 127 0 \n"), std::string::npos)
        << ReadFile(dir_.file("wide.ppm"));
}

TEST_F(Screenshot, Failures) {
    std::string log = Shot("nofolder/sshot01.ppm", Surf2DPrimary);
    EXPECT_NE(log.find("\nfp!=NULL\nscreenshot.cpp\nat line "), std::string::npos) << log;
    EXPECT_NE(log.find("can not write to file nofolder/sshot01.ppm"), std::string::npos) << log;

    IDirectDrawSurface* pal = Surface(4, 4, DDPF_PALETTEINDEXED8, 8, 0, 0, 0);
    log = Shot("pal.ppm", pal);
    EXPECT_NE(log.find("texture code 60"), std::string::npos) << log;
    // A picture that could not be made leaves no file, not its header alone.
    EXPECT_FALSE(std::filesystem::exists(dir_.file("pal.ppm")));
    // Nor does one the disk has no room for; an older picture of the name
    // stays as it was.
    WriteFile(dir_.file("full.ppm"), "an older picture");
    // Counts the directory's entries, so that a leftover under any name would show.
    auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator{});
    };
    const auto before = entries();
    // 100 bytes are far too few for a 640 x 480 picture, so the write breaks off part way.
    const int full = WithFileSizeLimit(100, [] { return ScreenshotWrite(DDraw2D, "full.ppm", Surf2DPrimary); });
    EXPECT_EQ(full, EFBIG);
    EXPECT_EQ(ReadFile(dir_.file("full.ppm")), "an older picture");
    EXPECT_EQ(entries(), before) << "a temporary was left behind";
    DDSURFACEDESC d;
    d.dwSize = sizeof d;
    EXPECT_EQ(pal->Lock(nullptr, &d, 0, nullptr), DD_OK);  // left unlocked by the report
    pal->Unlock(nullptr);

    // Packed 24-bit pixels are refused with the same report as palette ones.
    IDirectDrawSurface* s24 = Surface(2, 2, DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF);
    EXPECT_NE(Shot("deep.ppm", s24).find("texture code 60"), std::string::npos);

    // Makes the next Lock fail, to reach the writer's path for a surface it cannot read.
    PlatDDrawFailNext(DDFAIL_LOCK, DDERR_SURFACEBUSY);
    log = Shot("busy.ppm", Surf2DPrimary);
    EXPECT_NE(log.find("DirectDraw Error"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(dir_.file("busy.ppm")), "");

    // A shot is written when the writer says so: a full disk is its error,
    // not a file of that name.
    EXPECT_EQ(ScreenshotWrite(DDraw2D, "/dev/full", Surf2DPrimary), ENOSPC);
    // One pixel makes a file of a few bytes, which buffered output may hold until it is flushed or
    // closed, so an error that appears only then must be returned too. The last call writes the
    // same surface to an ordinary file and gets 0.
    IDirectDrawSurface* tiny = Surface(1, 1, DDPF_RGB, 16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(ScreenshotWrite(DDraw2D, "/dev/full", tiny), ENOSPC);
    EXPECT_EQ(ScreenshotWrite(DDraw2D, "whole.ppm", tiny), 0);
}

}  // namespace
