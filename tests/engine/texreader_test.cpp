/*
 * Writes small PPM files into a temporary directory, loads them through TextureReadPPM or
 * Bitmap2DLoad, and checks either the resulting surface or the fatal report that ended the load.
 * The fixture makes a fresh DirectDraw object and an error table for each test, so a report can be
 * matched by its code. Surfaces read as textures are gathered in made_ and released in TearDown,
 * while bitmaps belong to the 2D table. Expected pixels are raw surface values in the requested
 * layout.
 */
#include "engine/texreader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/ppm.h"
#include "engine/setgraph2D.h"
#include "engine/setgraph2D_internal.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/surface_desc.h"
#include "support/testutil.h"

namespace {

const DDSURFACEDESC k565 = SurfaceDescRgb(16, 0xF800, 0x07E0, 0x001F, 0);
const DDSURFACEDESC k1555 = SurfaceDescRgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
const DDSURFACEDESC k4444 = SurfaceDescRgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000);

class TextureReader : public ::testing::Test {
protected:
    void SetUp() override {
        PlatDDrawReset();
        Graph2DReset();
        PlatDebugClear();
        // A fatal error would otherwise end the whole test process; with this hook it comes back
        // as an exception that the helpers can catch.
        PlatSetExitHook(ThrowingExit);
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&dd_));
        first->Release();
        // Texture error messages that name their code, so reports can be told apart.
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        LanguageIndex = 1;
        ::mkdir("data", 0755);
        ::mkdir("data/Tab_Err", 0755);
        std::vector<std::string> codes;
        // Entry i carries its number times ten, so the fifth reads "texture code 50", the text the
        // tests look for when a file is refused.
        for (int i = 1; i <= 10; ++i) codes.push_back("texture code " + std::to_string(i * 10));
        ASSERT_TRUE(ErrorTableWrite("data/Tab_Err/err9000.eng", codes));
    }
    void TearDown() override {
        // Each surface gives back the one reference its load returned, before dd_ is released and
        // the platform state is reset.
        for (IDirectDrawSurface* s : made_) s->Release();
        Graph2DReset();
        dd_->Release();
        PlatSetExitHook(nullptr);
        PlatDDrawReset();
        DataRoot[0] = 0;
    }
    // Joins with a backslash, the Windows form, while dir_.file() gives the host's own path. The
    // reports checked below quote one or the other.
    std::string Path(const std::string& name) { return dir_.path() + "\\" + name; }
    void Write(const std::string& name, int w, int h, const std::vector<uint8_t>& rgb, bool scrambled = false) {
        WriteFile(dir_.file(name), PpmEncode(w, h, rgb.data(), scrambled));
    }
    IDirectDrawSurface* Load(const std::string& name, const DDSURFACEDESC& fmt) {
        IDirectDrawSurface* s = TextureReadPPM(dd_, Path(name).c_str(), &fmt, DDSCAPS_SYSTEMMEMORY);
        made_.push_back(s);
        return s;
    }
    // The report a load ends in ("<none>" when it returned).
    std::string Report(const std::string& name, const DDSURFACEDESC& fmt, bool bitmap = false) {
        return FatalReport([&] {
            IDirectDrawSurface* s = bitmap ? Bitmap2DLoad(dd_, Path(name).c_str(), &fmt, DDSCAPS_SYSTEMMEMORY)
                                           : TextureReadPPM(dd_, Path(name).c_str(), &fmt, DDSCAPS_SYSTEMMEMORY);
            // A bitmap load can return null without any report, as for an absent file, so only
            // real surfaces are kept for release.
            if (s) made_.push_back(s);
        });
    }
    static std::vector<uint32_t> Pixels(IDirectDrawSurface* s) {
        DDSURFACEDESC d;
        std::memset(&d, 0, sizeof d);
        d.dwSize = sizeof d;
        EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
        std::vector<uint32_t> out;
        const DWORD bits = d.ddpfPixelFormat.dwRGBBitCount;
        for (DWORD y = 0; y < d.dwHeight; ++y) {
            const uint8_t* row = static_cast<uint8_t*>(d.lpSurface) + d.lPitch * y;
            for (DWORD x = 0; x < d.dwWidth; ++x) {
                uint32_t v = 0;
                // Two 4-bit pixels share a byte, with the even x in the low half: 0x10 gives 0 for
                // x = 0 and 1 for x = 1. Other depths copy whole bytes into the zeroed v, so at 16
                // bits x = 3 starts at byte 6.
                if (bits == 4) v = (x & 1) ? row[x / 2] >> 4 : row[x / 2] & 15;
                else std::memcpy(&v, row + x * bits / 8, bits / 8);
                out.push_back(v);
            }
        }
        s->Unlock(nullptr);
        return out;
    }

    TempDir dir_;
    IDirectDraw2* dd_ = nullptr;
    std::vector<IDirectDrawSurface*> made_;
};

// An 8-bit register has 255 states besides zero, so meeting the start again after exactly 255
// steps proves that each was visited once. The limit of 1000 ends the loop if the start does not
// come back.
TEST_F(TextureReader, ScramblingRegisterRunsItsFullCycle) {
    uint8_t s = LFSR8_START;
    int steps = 0;
    do {
        s = LfsrStep8(s);
        ++steps;
        ASSERT_NE(s, 0);
    } while (s != LFSR8_START && steps < 1000);
    EXPECT_EQ(steps, 255);
    // The register shifts right and mixes in the taps when a set bit falls out: 0x01 leaves just
    // the taps, while 0x02 simply becomes 0x01.
    EXPECT_EQ(LfsrStep8(0x01), LFSR8_TAPS);
    EXPECT_EQ(LfsrStep8(0x02), 0x01);
}

// The wanted values fit a whole-number division of each byte by 255 / channel maximum: 8 for five
// bits, 4 for six, 17 for four, 36 for three. In 565, the bytes 255, 128, 7 give 31, 32, 0, which
// is 0xFC00. In 4444 the 128 gives 7, where a plain shift would give 8.
TEST_F(TextureReader, ConvertsIntoEveryRgbLayout) {
    const std::vector<uint8_t> rgb = {255, 128, 7, 0, 0, 0, 16, 17, 255};
    Write("plain.ppm", 3, 1, rgb);
    Write("mixed.ppm", 3, 1, rgb, true);
    struct Case {
        DDSURFACEDESC fmt;
        std::vector<uint32_t> want;
    } cases[] = {
        {k565, {0xFC00, 0, 0x109F}},
        {k1555, {0x7E00, 0, 0x085F}},  // no marker: alpha stays clear
        {k4444, {0x0F70, 0, 0x001F}},
        {SurfaceDescRgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), {0xFF8007, 0, 0x1011FF}},
        {SurfaceDescRgb(8, 0xE0, 0x1C, 0x03, 0), {0xEC, 0, 0x03}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pixels(Load("plain.ppm", c.fmt)), c.want);
        EXPECT_EQ(Pixels(Load("mixed.ppm", c.fmt)), c.want);  // scrambled reads the same
    }
    // Load() passes only the system memory bit, so the reader must have added the texture bit
    // itself. Other bits are masked off.
    DDSCAPS caps{};
    made_.back()->GetCaps(&caps);
    EXPECT_EQ(caps.dwCaps & (DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY), DDSCAPS_TEXTURE | DDSCAPS_SYSTEMMEMORY);
}

TEST_F(TextureReader, HeaderLines) {
    WriteFile(dir_.file("crlf.ppm"), std::string("P6\r\n1 1\n255\n") + std::string(3, 'x'));
    WriteFile(dir_.file("p3.ppm"), "P3\n1 1\n255\n1 2 3\n");
    for (const char* name : {"crlf.ppm", "p3.ppm"}) {
        const std::string log = Report(name, k565);
        EXPECT_NE(log.find("\nfp==NULL\ntexreader.cpp\nat line "), std::string::npos) << log;
        EXPECT_NE(log.find("file corrupt: " + Path(name)), std::string::npos) << log;
    }
    // A file that does not open is named in the host's form, with the
    // system's reason when it is there but cannot be read.
    struct Unopened {
        const char* name;
        std::function<bool()> make;
        const char* reason;
    } unopened[] = {
        {"absent.ppm", [] { return true; }, ""},
        {"folder.ppm", [this] { return ::mkdir(dir_.file("folder.ppm").c_str(), 0755) == 0; }, ": Is a directory"},
        // Root reads whatever the modes say: the case needs another user.
        {"locked.ppm",
         [this] {
             Write("locked.ppm", 1, 1, {1, 2, 3});
             return ::geteuid() != 0 && ::chmod(dir_.file("locked.ppm").c_str(), 0) == 0;
         },
         ": Permission denied"},
    };
    for (const Unopened& u : unopened) {
        if (!u.make()) {
            std::printf("skipped %s: it cannot be made unreadable here\n", u.name);
            continue;
        }
        const std::string log = Report(u.name, k565);
        // Compares from the last match to the end of the log, so nothing may follow the reason or,
        // for an absent file, the name.
        const size_t at = log.rfind("can not find file: ");
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.substr(at), "can not find file: " + dir_.file(u.name) + u.reason);
    }

    // Comments before the size are skipped; one after it takes the place of
    // the maximum value, which then reads as pixel bytes. A maximum of 15
    // scales nothing.
    WriteFile(dir_.file("comments.ppm"), std::string("P6\n# one\n# two\n1 1\n15\n") + std::string("\xF8\x00\x00", 3));
    EXPECT_EQ(Pixels(Load("comments.ppm", k565)), std::vector<uint32_t>{0xF800});
    // The pixels start at the text 255: '2', '5', '5' are 50, 53, 53 and become 6, 13, 6, or
    // 0x31A6. The newline with 8 and 4 makes the second pixel, 0x0840, and one byte is left over.
    WriteFile(dir_.file("late.ppm"), "P6\n2 1\n# late\n255\n\x08\x04\x08");
    EXPECT_EQ(Pixels(Load("late.ppm", k565)), (std::vector<uint32_t>{(('2' / 8) << 11) | (('5' / 4) << 5) | ('5' / 8),
                                                                     (('\n' / 8) << 11) | (8 / 4 << 5) | (4 / 8)}));
}

// In these rows a marker counts only behind a leading underscore or digit, in either letter case.
// T makes black transparent: in 1555 white gets the alpha bit, 0xFFFF, and black stays 0. Without
// the marker white is 0x7FFF.
TEST_F(TextureReader, NameMarkers) {
    const std::vector<uint8_t> rgb = {0, 0, 0, 255, 255, 255};
    struct Case {
        const char* name;
        bool black;
    } cases[] = {
        {"_Tleaf.ppm", true},
        {"3tleaf.ppm", true},
        {"Tleaf.ppm", false},
        {"_Xleaf.ppm", false},
    };
    for (const Case& c : cases) {
        Write(c.name, 2, 1, rgb);
        EXPECT_EQ(Pixels(Load(c.name, k1555)), (std::vector<uint32_t>{0, c.black ? 0xFFFFu : 0x7FFFu})) << c.name;
        EXPECT_EQ(Pixels(Load(c.name, k565)), (std::vector<uint32_t>{0, 0xFFFF})) << c.name;  // no alpha bits
    }
    // Opacity from the companion's red byte; a scrambled companion beside a
    // plain image and the reverse.
    Write("_Obush.ppm", 2, 1, {10, 20, 30, 40, 50, 60});
    // The companion has the same name with the leading underscore changed to A. Its green and blue
    // bytes must not show in the result.
    Write("AObush.ppm", 2, 1, {255, 1, 2, 16, 3, 4}, true);
    Write("_Ograss.ppm", 2, 1, {10, 20, 30, 40, 50, 60}, true);
    Write("AOgrass.ppm", 2, 1, {255, 1, 2, 16, 3, 4});
    // Alpha is 255 / 17 = 15 and 16 / 17 = 0, so the pixels are 0xF011 and 0x0223. The second
    // keeps its colour although its alpha is 0.
    const std::vector<uint32_t> want = {0xF000 | (10 / 17) << 8 | (20 / 17) << 4 | (30 / 17),
                                        0x0000 | (40 / 17) << 8 | (50 / 17) << 4 | (60 / 17)};
    EXPECT_EQ(Pixels(Load("_Obush.ppm", k4444)), want);
    EXPECT_EQ(Pixels(Load("_Ograss.ppm", k4444)), want);
    Write("_Olone.ppm", 1, 1, {9, 9, 9});
    EXPECT_EQ(Pixels(Load("_Olone.ppm", k4444)), std::vector<uint32_t>{0});  // no companion: no alpha, no report

    // Both images hold two pixels in six bytes, so only a comparison of width and height can tell
    // them apart.
    Write("_Obad.ppm", 2, 1, {1, 2, 3, 4, 5, 6});
    Write("AObad.ppm", 1, 2, {1, 2, 3, 4, 5, 6});
    std::string log = Report("_Obad.ppm", k4444);
    EXPECT_NE(log.find("(dwWidtha==dwWidth)&&(dwHeighta==dwHeight)"), std::string::npos) << log;
    EXPECT_NE(log.find("Wrong Dimensions of Transparency Map: " + Path("AObad.ppm")), std::string::npos) << log;
    WriteFile(dir_.file("AObad.ppm"), "P5\n2 1\n255\n");
    log = Report("_Obad.ppm", k4444);
    EXPECT_NE(log.find("texture code 50"), std::string::npos) << log;
}

// Colours get palette indices in the order they first appear, so the first row reads 0, 1, 2 and
// the second 2, 1, 0.
TEST_F(TextureReader, PalettizedTargets) {
    // 4 bits, odd width: the last pixel of a row sits in the low nibble.
    Write("four.ppm", 3, 2, {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 3, 2, 2, 2, 1, 1, 1});
    IDirectDrawSurface* s = Load("four.ppm", SurfaceDescPal(DDPF_PALETTEINDEXED4));
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    const uint8_t* bytes = static_cast<uint8_t*>(d.lpSurface);
    // Index 0 in the low half and 1 in the high half make 0x10. The third pixel leaves the high
    // half of its byte at 0, giving 0x02.
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[d.lPitch], 0x12);
    EXPECT_EQ(bytes[d.lPitch + 1], 0x00);
    s->Unlock(nullptr);
    IDirectDrawPalette* pal = nullptr;
    ASSERT_EQ(s->GetPalette(&pal), DD_OK);
    DWORD caps = 0;
    pal->GetCaps(&caps);
    EXPECT_TRUE(caps & DDPCAPS_4BIT);
    PALETTEENTRY e[16];
    pal->GetEntries(0, 0, 16, e);
    EXPECT_EQ(e[2].peRed, 3);
    EXPECT_EQ(e[2].peFlags, 0);
    EXPECT_EQ(e[3].peFlags, D3DPAL_RESERVED);
    pal->Release();

    // 300 colours into 256 entries: the last entry ends as the last new colour.
    std::vector<uint8_t> rgb;
    // Red and green together hold i, so all 300 colours differ: 299 is stored as 43 and 1.
    for (int i = 0; i < 300; ++i) rgb.insert(rgb.end(), {uint8_t(i & 255), uint8_t(i >> 8), 7});
    Write("many.ppm", 300, 1, rgb);
    s = Load("many.ppm", SurfaceDescPal(DDPF_PALETTEINDEXED8));
    const std::vector<uint32_t> px = Pixels(s);
    EXPECT_EQ(px[254], 254u);
    // Indices 0 to 254 are used once each, and the 45 pixels from 255 on share the last one.
    for (int i = 255; i < 300; ++i) EXPECT_EQ(px[size_t(i)], 255u);
    ASSERT_EQ(s->GetPalette(&pal), DD_OK);
    PALETTEENTRY last{};
    pal->GetEntries(0, 255, 1, &last);
    EXPECT_EQ(last.peRed, 299 & 255);
    EXPECT_EQ(last.peGreen, 1);
    EXPECT_EQ(last.peFlags, 0);
    pal->Release();
}

TEST_F(TextureReader, BadInputIsRefusedOrReported) {
    // A 2 by 2 image needs 2 * 2 * 3 = 12 bytes, so exact.ppm loads and short.ppm, one byte less,
    // is refused.
    const std::string pixels(12, '\x80');
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    } cases[] = {
        {"empty.ppm", "", true},
        {"nosize.ppm", "P6\n", true},
        {"nomax.ppm", "P6\n2 2\n", true},
        {"huge.ppm", "P6\n5000 5000\n255\n" + pixels, true},
        {"overflow.ppm", "P6\n99999999999 1\n255\n" + pixels, true},
        {"negative.ppm", "P6\n-2 2\n255\n" + pixels, true},
        {"zero.ppm", "P6\n0 2\n255\n" + pixels, true},
        {"letters.ppm", "P6\ntwo 2\n255\n" + pixels, true},
        {"onefield.ppm", "P6\n2\n255\n" + pixels, true},
        {"zeromax.ppm", "P6\n2 2\n0\n" + pixels, true},
        {"negmax.ppm", "P6\n2 2\n-255\n" + pixels, true},
        {"short.ppm", "P6\n2 2\n255\n" + pixels.substr(0, 11), true},
        {"oversized.ppm", "P6\n4096 4096\n255\n" + pixels, true},
        {"exact.ppm", "P6\n2 2\n255\n" + pixels, false},
    };
    // Counted once before the loop, so exact.ppm has to stay the last row: its surface is kept in
    // made_ and would raise the count for a refused row after it.
    const int32_t live = PlatDDrawLiveSurfaces();
    for (const Case& c : cases) {
        WriteFile(dir_.file(c.name), c.bytes);
        const std::string log = Report(c.name, k565);
        if (c.refused) {
            EXPECT_NE(log.find("file corrupt:"), std::string::npos) << c.name << ": " << log;
            EXPECT_NE(Report(c.name, k565, true).find("texture code 50"), std::string::npos) << c.name;
            EXPECT_EQ(PlatDDrawLiveSurfaces(), live) << c.name;  // refused before any surface
        } else {
            EXPECT_EQ(log, "<none>") << c.name;
        }
    }
    // A companion that cannot hold its pixels is refused as well.
    Write("_Ohalf.ppm", 2, 1, {255, 255, 255, 255, 255, 255});
    WriteFile(dir_.file("AOhalf.ppm"), "P6\n2 1\n255\n\xFF\xFF\xFF\xFF");
    EXPECT_NE(Report("_Ohalf.ppm", k4444).find("texture code 50"), std::string::npos);
}

// Arms one failure at a time in the DirectDraw layer and checks which report the load ends in. The
// last row gets its report from the 24-bit layout instead.
TEST_F(TextureReader, FailuresOfTheSurfaceAndPalette) {
    Write("img.ppm", 2, 2, std::vector<uint8_t>(12, 100));
    struct Case {
        DDrawFailPoint point;
        DDSURFACEDESC fmt;
        const char* report;
    } cases[] = {
        {DDFAIL_CREATESURFACE, k565, "DirectDraw Error"},
        {DDFAIL_LOCK, k565, "DirectDraw Error"},
        {DDFAIL_CREATEPALETTE, SurfaceDescPal(DDPF_PALETTEINDEXED8), "texture code 80"},
        {DDFAIL_SETPALETTE, SurfaceDescPal(DDPF_PALETTEINDEXED8), "texture code 90"},
        {DDFAIL_COUNT, SurfaceDescRgb(24, 0xFF0000, 0xFF00, 0xFF, 0), "texture code 60"},
    };
    // When Lock or a palette step fails, the surface already exists, so an unchanged count shows
    // that it was released on that path too.
    const int32_t live = PlatDDrawLiveSurfaces();
    for (const Case& c : cases) {
        PlatDDrawFailNext(c.point, DDERR_GENERIC);
        EXPECT_NE(Report("img.ppm", c.fmt).find(c.report), std::string::npos) << c.report;
        EXPECT_EQ(PlatDDrawLiveSurfaces(), live) << c.report;  // nothing left behind
    }
}

TEST_F(TextureReader, BitmapsGoIntoTheTwoDimensionalTable) {
    Write("_Tpanel.ppm", 2, 1, {0, 0, 0, 255, 255, 255});
    // A missing bitmap gives null where a missing texture is fatal. The second call goes through
    // Report() to show that nothing was reported.
    EXPECT_EQ(Bitmap2DLoad(dd_, Path("nothere.ppm").c_str(), &k1555, DDSCAPS_SYSTEMMEMORY), nullptr);
    EXPECT_EQ(Report("nothere.ppm", k1555, true), "<none>");
    Write("x.ppm", 1, 1, {1, 2, 3}, true);
    EXPECT_NE(Report("x.ppm", k565, true).find("texture code 50"), std::string::npos);  // no scrambled bitmaps
    EXPECT_EQ(NSurfaces2D, 0);

    // Called directly and not through Load(), which would put the surface in made_ and release it
    // a second time.
    IDirectDrawSurface* s = Bitmap2DLoad(dd_, Path("_Tpanel.ppm").c_str(), &k1555, DDSCAPS_SYSTEMMEMORY);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(NSurfaces2D, 1);
    EXPECT_EQ(Surf2DTotal, 0);  // the caller counts it
    EXPECT_EQ(Surf2DTable[0], s);
    EXPECT_STREQ(Surf2DInfo[0].Name, "");
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{0, 0x7FFF}));  // no markers for bitmaps
    DDSCAPS caps{};
    s->GetCaps(&caps);
    EXPECT_TRUE(caps.dwCaps & DDSCAPS_OFFSCREENPLAIN);
    // Graph2DReset in TearDown releases it with the table.
}

}  // namespace
