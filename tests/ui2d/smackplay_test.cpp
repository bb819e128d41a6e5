/*
 * Plays small films, written on the spot, into 16-bit DirectDraw surfaces and reads the result
 * back pixel by pixel. A test makes a target and a film, opens a handle on both, drives it by
 * jumping, stepping or playing, and compares pixels with the colour expected for a frame. After
 * frame n, counted from 0, has been drawn, CurrentFrame is n + 1. The fixture owns the surfaces,
 * while the tests close their handles. VideoEnded, DataRoot and VideoRoot are shared globals: the
 * fixture clears the first, the path test the other two.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/ddraw.h"
#include "platform/mmsystem.h"
#include "platform/smack.h"
#include "platform/win32.h"
#include "support/testutil.h"
#include "ui2d/menu_util.h"
#include "ui2d/smack_func.h"

namespace {

// Frame n of a fixture film has pixel (x, y) = colour (x + y + n) % 60 + 1,
// so the top-left pixel names the frame.
std::vector<uint8_t> FilmPixels(uint32_t w, uint32_t h, uint32_t frames) {
    std::vector<uint8_t> pix(size_t(w) * h * frames);
    // Frames lie one after another, rows from the top, one byte a pixel. The values run from 1 to
    // 60 and never use 0; at (0, 0) the films here, of 50 frames at most, do not reach the wrap.
    for (uint32_t n = 0; n < frames; ++n)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) pix[(size_t(n) * h + y) * w + x] = uint8_t((x + y + n) % 60 + 1);
    return pix;
}

// Entry k: red k * 4 (five bits keep k / 2), green 255 - k, blue 0.
std::vector<uint8_t> FilmPalette() {
    std::vector<uint8_t> pal(768);
    for (int k = 0; k < 256; ++k) pal[k * 3] = uint8_t(k * 4), pal[k * 3 + 1] = uint8_t(255 - k);
    return pal;
}

uint16_t Colour565(int k) {
    // The low bits are dropped. Entry 49: red 196 >> 3 = 24, green 206 >> 2 = 51, blue 0, giving
    // 0xC660. Entry 48 gives the same value, so neighbouring frames can look alike at one pixel;
    // CurrentFrame tells them apart.
    auto pal = FilmPalette();
    return uint16_t(((pal[k * 3] >> 3) << 11) | ((pal[k * 3 + 1] >> 2) << 5) | (pal[k * 3 + 2] >> 3));
}

class SmackPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SmackAvailable()) GTEST_SKIP() << "this build plays no films";
        PlatDDrawReset();
        PlatDebugClear();
        PlatClockUseDriven(1000, 0);
        VideoEnded = 0;
        IDirectDraw* first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        dd_ = first;
        ASSERT_EQ(dd_->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_NOWINDOWCHANGES), DD_OK);
        // The exclusive level has to be set before the mode change. The 16 bits matter: surfaces
        // made without a pixel format take that of the display, and Peek and Poke work on
        // uint16_t.
        ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    }
    void TearDown() override {
        for (auto* s : surfaces_) s->Release();
        // dd_ is null when SetUp skipped the test, because TearDown runs all the same.
        if (dd_) dd_->Release();
        PlatDDrawReset();
        PlatClockUseReal();
    }
    // The surface belongs to the fixture, which releases it in TearDown; the SurfaceInt handed out
    // only carries the pointer.
    SurfaceInt Surface(DWORD w, DWORD h, uint16_t fill) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = w;
        d.dwHeight = h;
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        IDirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        surfaces_.push_back(s);
        for (DWORD y = 0; y < h; ++y)
            for (DWORD x = 0; x < w; ++x) Poke(s, x, y, fill);
        SurfaceInt si;
        si.p = s;
        si.width = int32_t(w);
        si.height = int32_t(h);
        return si;
    }
    static uint16_t Peek(IDirectDrawSurface* s, DWORD x, DWORD y) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        // lPitch counts bytes and may exceed twice the width, so the row offset is added before
        // the cast to 16-bit pixels.
        uint16_t v = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch)[x];
        s->Unlock(nullptr);
        return v;
    }
    static void Poke(IDirectDrawSurface* s, DWORD x, DWORD y, uint16_t v) {
        DDSURFACEDESC d{};
        d.dwSize = sizeof d;
        ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch)[x] = v;
        s->Unlock(nullptr);
    }
    static std::vector<uint16_t> Snapshot(IDirectDrawSurface* s, DWORD w, DWORD h) {
        std::vector<uint16_t> out;
        for (DWORD y = 0; y < h; ++y)
            for (DWORD x = 0; x < w; ++x) out.push_back(Peek(s, x, y));
        return out;
    }
    std::string Film(const char* name, uint32_t w, uint32_t h, uint32_t frames) {
        std::string path = dir_.file(name);
        auto pix = FilmPixels(w, h, frames);
        auto pal = FilmPalette();
        EXPECT_TRUE(SmackWriteFilm(path.c_str(), w, h, frames, 100, pal.data(), pix.data()));
        return path;
    }
    SmackHandle* Open(const std::string& path, SurfaceInt target, uint32_t flags, int cx = 0, int cy = 0) {
        ScreenRect r{};
        r.cx = cx;
        r.cy = cy;
        return SmackPlayerOpen(path.c_str(), target.p, &r, 0, flags);
    }
    TempDir dir_;
    IDirectDraw* dd_ = nullptr;
    std::vector<IDirectDrawSurface*> surfaces_;
};

TEST_F(SmackPlayerTest, VideoPathsTakeTheirRoot) {
    // Neither root exists, so each open fails and the path it tried shows up in the debug text.
    // Numbers 16 and 11 use DataRoot, 3 and 0 use VideoRoot.
    std::snprintf(DataRoot, sizeof DataRoot, "/nowhere/data_root");
    std::snprintf(VideoRoot, sizeof VideoRoot, "/nowhere/video_root");
    SurfaceInt s = Surface(16, 16, 0);
    struct Case {
        int video;
        const char* path;
    } cases[] = {{16, "/nowhere/data_root\\data\\animation\\quenor1.smk"},
                 {11, "/nowhere/data_root\\data\\animation\\televis.smk"},
                 {3, "/nowhere/video_root\\data\\animation\\city.smk"},
                 {0, "/nowhere/video_root\\data\\animation\\intro.smk"}};
    for (const Case& c : cases) {
        PlatDebugClear();
        ScreenRect r{};
        EXPECT_EQ(SmackPlayerOpenAnim(c.video, 0, SMACKBLIT1X, &r, &s), nullptr);
        EXPECT_NE(PlatDebugCapture().find(c.path), std::string::npos) << PlatDebugCapture();
    }
    // SetUp does not clear these globals, so later tests would inherit the roots.
    DataRoot[0] = 0;
    VideoRoot[0] = 0;
}

TEST_F(SmackPlayerTest, GotoShowsTheFrameBeforeTheTarget) {
    std::string path = Film("f.smk", 8, 6, 50);
    // 0x1234 has blue bits and film colours have none, so a pixel that still reads 0x1234 was not
    // drawn.
    SurfaceInt s = Surface(16, 12, 0x1234);
    SmackHandle* h = Open(path, s, SMACKBLIT1X);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Tag, kSmackHandleTag);
    EXPECT_EQ(h->X, 0);
    EXPECT_EQ(h->TargetFrame, -1);
    // Past the end of 50 frames the target counts as 49, and the frame drawn is the one before it:
    // number 48, whose top-left entry is 48 + 1.
    h->TargetFrame = 1000;
    SmackPlayerGoto(h);
    EXPECT_EQ(Peek(s.p, 0, 0), Colour565(48 + 1));
    EXPECT_EQ(h->CurrentFrame, 49);
    EXPECT_EQ(Peek(s.p, 8, 0), 0x1234) << "nothing right of the film";
    // Target 0 rewinds without drawing.
    h->TargetFrame = 0;
    SmackPlayerGoto(h);
    EXPECT_EQ(h->Smack->FrameNum, 0u);
    EXPECT_EQ(Peek(s.p, 0, 0), Colour565(48 + 1));
    SmackPlayerShowFrame(h);
    EXPECT_EQ(Peek(s.p, 0, 0), Colour565(0 + 1));
    SmackPlayerClose(h);
}

TEST_F(SmackPlayerTest, PanelJumpEqualsPlayingAndDisabledPanelIgnoresRequests) {
    std::string path = Film("f.smk", 8, 6, 50);
    SurfaceInt a = Surface(8, 6, 0), b = Surface(8, 6, 0);
    SmackHandle* jump = Open(path, a, SMACKBLIT1X);
    SmackHandle* play = Open(path, b, SMACKBLIT1X);
    ASSERT_TRUE(jump && play);
    SmackPlayerShowFrameAt(30, jump);
    // The target is one past the frame wanted, 31 for frame 30, while SmackPlayerShowFrameAt takes
    // the frame itself. Both end at CurrentFrame 31.
    play->TargetFrame = 31;
    SmackPlayerPlayTo(play);
    EXPECT_EQ(jump->CurrentFrame, play->CurrentFrame);
    EXPECT_EQ(Snapshot(a.p, 8, 6), Snapshot(b.p, 8, 6));
    EXPECT_EQ(Peek(a.p, 0, 0), Colour565(30 + 1));

    SmackPlayerEnable(jump, 0);
    SmackPlayerShowFrameAt(5, jump);
    EXPECT_EQ(Peek(a.p, 0, 0), Colour565(30 + 1));
    EXPECT_EQ(jump->CurrentFrame, 31);
    SmackPlayerToggle(jump);
    SmackPlayerShowChecked(jump, 5);
    EXPECT_EQ(Peek(a.p, 0, 0), Colour565(5 + 1));
    SmackPlayerClose(jump);
    SmackPlayerClose(play);
}

TEST_F(SmackPlayerTest, StepRaisesVideoEndedWhenTheLastFrameIsNext) {
    std::string path = Film("f.smk", 4, 4, 5);
    SurfaceInt s = Surface(4, 4, 0);
    SmackHandle* h = Open(path, s, SMACKBLIT1X);
    ASSERT_NE(h, nullptr);
    // Three steps draw frames 0 to 2. The fourth draws frame 3 and raises the flag, with frame 4,
    // the last of five, still to come.
    for (int i = 0; i < 3; ++i) {
        SmackPlayerStep(h);
        EXPECT_EQ(VideoEnded, 0) << i;
    }
    SmackPlayerStep(h);
    EXPECT_EQ(VideoEnded, 1);
    EXPECT_EQ(Peek(s.p, 0, 0), Colour565(3 + 1));
    SmackPlayerClose(h);
}

TEST_F(SmackPlayerTest, LostTargetIsRestoredAndDrawn) {
    std::string path = Film("f.smk", 4, 4, 5);
    SurfaceInt s = Surface(4, 4, 0x1234);
    SmackHandle* h = Open(path, s, SMACKBLIT1X);
    ASSERT_NE(h, nullptr);
    PlatDDrawLoseSurface(s.p);
    // Showing a frame must restore the surface first and then draw: pixel (3, 3) of frame 0 is
    // entry 3 + 3 + 0 + 1 = 7.
    SmackPlayerShowFrame(h);
    EXPECT_EQ(s.p->IsLost(), DD_OK);
    EXPECT_EQ(Peek(s.p, 3, 3), Colour565(6 + 1));
    SmackPlayerClose(h);
}

TEST_F(SmackPlayerTest, DoubledFilmDrawsEveryOtherLineAndLargeFilmsAreCut) {
    std::string path = Film("f.smk", 6, 4, 3);
    SurfaceInt s = Surface(16, 10, 0x1234);
    SmackHandle* h = Open(path, s, SMACKBLIT2XINTERLACE);
    ASSERT_NE(h, nullptr);
    SmackPlayerShowFrame(h);
    for (DWORD y = 0; y < 4; ++y)
        for (DWORD x = 0; x < 6; ++x) {
            uint16_t c = Colour565(int((x + y) % 60 + 1));
            EXPECT_EQ(Peek(s.p, 2 * x, 2 * y), c);
            EXPECT_EQ(Peek(s.p, 2 * x + 1, 2 * y), c);
            EXPECT_EQ(Peek(s.p, 2 * x, 2 * y + 1), 0x1234) << "odd line " << 2 * y + 1;
        }
    EXPECT_EQ(Peek(s.p, 12, 0), 0x1234);
    SmackPlayerClose(h);

    // Larger than the target, at normal size and doubled: cut at its edges.
    for (uint32_t flags : {SMACKBLIT1X, SMACKBLIT2XINTERLACE}) {
        std::string big = Film("big.smk", 40, 30, 2);
        SurfaceInt t = Surface(10, 7, 0x1234);
        SmackHandle* b = Open(big, t, flags);
        ASSERT_NE(b, nullptr);
        SmackPlayerShowFrame(b);
        DWORD step = flags == SMACKBLIT1X ? 1 : 2;
        // The last column is 9 and the last line, 6, is even. At normal size that is film pixel
        // (9, 6), entry 16; doubled it is (4, 3), entry 8.
        EXPECT_EQ(Peek(t.p, 9, 6 - (6 % step)), Colour565(int((9 / step + 6 / step) % 60 + 1)));
        SmackPlayerClose(b);
    }
}

TEST_F(SmackPlayerTest, UnplayableFilmsOpenAsNull) {
    SurfaceInt s = Surface(8, 8, 0);
    WriteFile(dir_.file("junk.smk"), std::string(100, 'x'));
    EXPECT_EQ(Open(dir_.file("junk.smk"), s, SMACKBLIT1X), nullptr);
    EXPECT_EQ(Open(dir_.file("missing.smk"), s, SMACKBLIT1X), nullptr);
    ScreenRect r{};
    EXPECT_EQ(SmackPlayerOpen(nullptr, s.p, &r, 0, SMACKBLIT1X), nullptr);
    // Null and closed handles are ignored by every call.
    SmackPlayerShowFrame(nullptr);
    // There is nothing to compare: the test holds if the calls return.
    SmackPlayerStep(nullptr);
    SmackPlayerShowFrameAt(3, nullptr);
    SmackPlayerClose(nullptr);
}

}  // namespace
