// The film pages run by the game's main loop: the animation page and the
// film-then-match page, over a page below that pushes them.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/setgraph2D_internal.h"
#include "game/gamemain.h"
#include "ui2d/ui2d_fixture.h"

#include "engine/screen.h"
#include "frontend/frontend.h"
#include "input/Totinput.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/smack.h"
#include "present/myviewer.h"
#include "support/pass_probe.h"
#include "support/registry_fixture.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/control_rows.h"
#include "ui2d/push_button.h"
#include "ui2d/smack_func.h"
#include "ui2d/ui2d_internal.h"
#include "ui2d/video_pages.h"

namespace {

std::vector<uint16_t> Screen() {
    std::vector<uint16_t> s;
    s.reserve(640 * 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) s.push_back(uint16_t(PlatPrimaryPixel(x, y)));
    return s;
}
uint16_t At(const std::vector<uint16_t>& s, int x, int y) { return s[size_t(y) * 640 + size_t(x)]; }

// The page below: shows its picture and, on its second frame, pushes the
// page under test with the film chosen. Its resume reloads everything, as
// a menu page rebuilds itself when it is current again.
struct Below {
    static inline SurfaceInt picture{};
    static inline ScreenRecord* push = nullptr;
    static inline int32_t video = 0;
    static inline int frames = 0, loads = 0;
    static inline std::function<void()> onResume;
    static void Load() {
        if (!DDraw2D) Graph2DInit(MainWnd);
        MenuMouseChannel = SetDeviceInput(640, 480, 0);
        LoadBitmap2D("page.ppm", &picture, -1);
        ++loads;
    }
    static void Resume() {
        if (onResume) onResume();
        Load();
    }
    static void Run() {
        if (++frames == 2 && push) {
            AnimPageVideo = video;
            ScreenPush(push);
            return;
        }
        SurfaceInt render{Surf2DRender, 640, 480};
        BlitRect(0, 0, 640, 480, picture, &render);
        Graph2DFlip();
    }
};
ScreenRecord BelowPage = {-1, Below::Run, Below::Load, nullptr, Below::Resume, nullptr};

LRESULT PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

constexpr uint32_t kPicture = 0x3060C0;

// Film frame n: pixel (x, y) has palette entry (x + y + n) % 60 + 1.
uint16_t FilmColour(int k) {
    // Entry k: red k * 4, green 255 - k, blue 0, in 5-6-5.
    return uint16_t((((k * 4) & 0xFF) >> 3) << 11 | ((255 - k) >> 2) << 5);
}
uint16_t FilmPixel(int x, int y, int n) { return FilmColour((x + y + n) % 60 + 1); }

// The match is not these tests': in its place a screen that plays four
// frames and returns to the page that started it.
int32_t gMatchFrames = 0;
void QuickMatchRun() {
    if (++gMatchFrames >= 4) ScreenReturnTo(ViewerReturnScreen);
}
void QuickMatchEnter() { gMatchFrames = 0; }

class VideoPageTest : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        viewer_ = MatchViewerScreen;
        MatchViewerScreen = {-1, QuickMatchRun, QuickMatchEnter, nullptr, nullptr, nullptr};
        if (!SmackAvailable()) GTEST_SKIP() << "this build plays no films";
        std::snprintf(VideoRoot, sizeof VideoRoot, "%s", DataRoot);
        ::mkdir("data/animation", 0755);
        Solid("page.ppm", 640, 480, kPicture);
        ScreenStackReset();
        MatchViewerReset();
        Below::picture = SurfaceInt{};
        Below::push = nullptr;
        Below::frames = Below::loads = 0;
        Below::onResume = nullptr;
        ViewerReturnScreen = &BelowPage;
        VideoEnded = 0;
        savedW_ = ScreenWidth, savedH_ = ScreenHeight;
        ScreenWidth = 800, ScreenHeight = 600;
    }
    void TearDown() override {
        MatchViewerScreen = viewer_;
        ScreenWidth = savedW_, ScreenHeight = savedH_;
        ViewerReturnScreen = nullptr;
        VideoRoot[0] = 0;
        EXPECT_EQ(VideoHandle, nullptr);
        EXPECT_EQ(VideoMode, 0);
        Ui2DTest::TearDown();
    }
    // frames x frames of w x h, 100 ms each, under the video's name.
    void Film(const char* name, uint32_t w, uint32_t h, uint32_t frames) {
        std::vector<uint8_t> pix(size_t(w) * h * frames), pal(768);
        for (uint32_t n = 0; n < frames; ++n)
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) pix[(size_t(n) * h + y) * w + x] = uint8_t((x + y + n) % 60 + 1);
        for (int k = 0; k < 256; ++k) pal[k * 3] = uint8_t(k * 4), pal[k * 3 + 1] = uint8_t(255 - k);
        const std::string path = dir_.file(std::string("data/animation/") + name + ".smk");
        ASSERT_TRUE(SmackWriteFilm(path.c_str(), w, h, frames, 100, pal.data(), pix.data()));
    }
    // Runs the main loop for `frames` passes over the page below, which
    // pushes `page` with `video`; `each` looks at every pass.
    void Run(ScreenRecord* page, int32_t video, int frames, const std::string& script,
             const std::function<void()>& each) {
        Below::push = page;
        Below::video = video;
        Below::frames = Below::loads = 0;
        Loop(&BelowPage, frames, script, each);
    }
    // The main loop from `first` for `frames` passes, with a new main window
    // (a finished loop leaves the quit message posted).
    void Loop(ScreenRecord* first, int frames, const std::string& script, const std::function<void()>& each) {
        PlatWindowsReset();
        WNDCLASS wc{};
        wc.lpfnWndProc = PageProc;
        wc.lpszClassName = "Ui2DVideoPage";
        RegisterClass(&wc);
        MainWnd = CreateWindowEx(0, "Ui2DVideoPage", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        TotInputShutdown();
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n" + script, error)) << error;
        ScreenSetFirst(first);
        probe_.each = each;
        PlatSetBackend(&probe_);
        PlatHeadless().FrameLimit = frames;
        PlatHeadless().FrameStepMs = 16;
        PlatApplyHeadless();
        EXPECT_EQ(MainLoop(), 1);
        PlatSetBackend(nullptr);
        PlatHeadless() = HeadlessOptions{};
        PlatClockUseReal();
        PlatInputScriptClear();
        ScreenStackReset();
    }
    // The screens current after each pass, repeats dropped.
    std::vector<ScreenRecord*> screens_;
    void NoteScreen() {
        if (screens_.empty() || screens_.back() != CurScreen) screens_.push_back(CurScreen);
    }
    PassProbe probe_;
    int32_t savedW_ = 0, savedH_ = 0;
    ScreenRecord viewer_{};
};

TEST_F(VideoPageTest, WithoutItsFilmAPageEndsOnItsFirstFrame) {
    struct Case {
        ScreenRecord* page;
        std::vector<ScreenRecord*> screens;
    } cases[] = {{&AnimPageScreen, {&BelowPage, &AnimPageScreen, &BelowPage}},
                 {&VideoMatchScreen, {&BelowPage, &VideoMatchScreen, &MatchViewerScreen, &BelowPage}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page == &AnimPageScreen ? "animation page" : "film page");
        screens_.clear();
        int pagePasses = 0;
        Run(c.page, 4, 20, "", [&] {
            NoteScreen();
            pagePasses += CurScreen == c.page;
        });
        EXPECT_EQ(screens_, c.screens);
        EXPECT_EQ(pagePasses, 1) << "the page ran one frame";
        EXPECT_EQ(Below::loads, 2);
        EXPECT_NE(PlatDebugCapture().find("airport.smk"), std::string::npos);
    }
}

TEST_F(VideoPageTest, WithNoMatchNamedTheFilmPageReturnsToThePageBelow) {
    // The match viewer names itself from its header; in a program without
    // the match the name stays null.
    ASSERT_EQ(VideoMatchNext, &MatchViewerScreen);
    VideoMatchNext = nullptr;
    Run(&VideoMatchScreen, 4, 20, "", [&] { NoteScreen(); });
    VideoMatchNext = &MatchViewerScreen;
    EXPECT_EQ(screens_, (std::vector<ScreenRecord*>{&BelowPage, &VideoMatchScreen, &BelowPage}));
}

TEST_F(VideoPageTest, CreditsPlayCentredAtNormalSizeAndOtherFilmsDoubledFromTheCorner) {
    Film("credits", 64, 48, 4);
    Film("park", 32, 24, 4);
    struct Case {
        ScreenRecord* page;
        int32_t video;
        int w, h;
        bool doubled;
        int left, top;
    } cases[] = {{&AnimPageScreen, 7, 64, 48, false, 320 - 32, 240 - 24},
                 {&AnimPageScreen, 2, 32, 24, true, 0, 0},
                 {&VideoMatchScreen, 7, 64, 48, true, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "video " << c.video);
        std::vector<uint16_t> shot;
        // The animation page is ended by a click well after its first frame.
        Run(c.page, c.video, 40, "20 mouse down 0\n21 mouse up 0\n", [&] {
            if (shot.empty() && VideoHandle && VideoHandle->CurrentFrame == 1) shot = Screen();
        });
        ASSERT_FALSE(shot.empty());
        const int step = c.doubled ? 2 : 1;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int sx = c.left + step * x, sy = c.top + step * y;
                ASSERT_EQ(At(shot, sx, sy), FilmPixel(x, y, 0)) << x << "," << y;
                if (c.doubled) {
                    ASSERT_EQ(At(shot, sx + 1, sy), FilmPixel(x, y, 0)) << x << "," << y;
                    ASSERT_EQ(At(shot, sx, sy + 1), 0) << "odd line " << sy + 1;
                }
            }
        // Nothing beside the film.
        EXPECT_EQ(At(shot, c.left + step * c.w, c.top), 0);
        EXPECT_EQ(At(shot, c.left, c.top + step * c.h), 0);
        if (c.left > 0) {
            EXPECT_EQ(At(shot, c.left - 1, c.top), 0);
        }
    }
}

TEST_F(VideoPageTest, AClickOrEscapeEndsTheAnimationPage) {
    Film("park", 32, 24, 4);
    struct Case {
        const char* name;
        const char* script;
    } cases[] = {{"click", "30 mouse down 0\n31 mouse up 0\n"}, {"escape", "30 key down ESCAPE\n31 key up ESCAPE\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screens_.clear();
        std::vector<uint16_t> front, back;
        int looped = 0, shownBefore = -1;
        // What both buffers show when the page below comes back, before it
        // draws anything.
        Below::onResume = [&] {
            front = Screen();
            back.clear();
            for (int y = 0; y < 480; y += 7)
                for (int x = 0; x < 640; x += 5) back.push_back(SurfacePixel(Surf2DBack, x, y));
        };
        std::vector<uint16_t> last;
        bool pictureBack = false;
        Run(&AnimPageScreen, 2, 40, c.script, [&] {
            NoteScreen();
            pictureBack = Below::picture.p != nullptr;
            // The film repeats: 4 frames every 8 passes before the click.
            const int shown = VideoHandle ? VideoHandle->CurrentFrame : -1;
            if (shown == 0 && shownBefore != 0) ++looped;
            shownBefore = shown;
            last = Screen();
        });
        EXPECT_EQ(screens_, (std::vector<ScreenRecord*>{&BelowPage, &AnimPageScreen, &BelowPage}));
        EXPECT_GT(looped, 1);
        ASSERT_EQ(front.size(), size_t(640 * 480));
        EXPECT_EQ(std::count(front.begin(), front.end(), 0), 640 * 480);
        EXPECT_EQ(std::count(back.begin(), back.end(), 0), long(back.size()));
        // The page below has its picture again.
        EXPECT_EQ(Below::loads, 2);
        EXPECT_TRUE(pictureBack);
        EXPECT_EQ(At(last, 320, 240), At(last, 0, 0));
        EXPECT_NE(At(last, 0, 0), 0);
    }
}

TEST_F(VideoPageTest, TheFilmPageHandsTheDisplayToTheMatchAtItsSize) {
    Film("park", 32, 24, 4);
    // The pointer is pushed far to the bottom right all the time: its
    // channel keeps it inside the screen size it was made for.
    std::string script;
    for (int f = 1; f < 30; ++f) script += std::to_string(f) + " mouse move 3000 3000\n";
    bool seen = false;
    IDirectDraw2* ddraw = nullptr;
    DWORD modeW = 0, modeH = 0;
    int32_t mouseX = 0, mouseY = 0;
    int matchPasses = 0;
    Run(&VideoMatchScreen, 2, 40, script, [&] {
        NoteScreen();
        if (CurScreen != &MatchViewerScreen) return;
        if (++matchPasses == 2) {
            seen = true;
            ddraw = DDraw2D;
            IDirectDraw* dd = nullptr;
            ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
            DDSURFACEDESC d{};
            d.dwSize = sizeof d;
            EXPECT_EQ(dd->GetDisplayMode(&d), DD_OK);
            modeW = d.dwWidth, modeH = d.dwHeight;
            dd->Release();
        }
        // Read on the match's last frame: the pointer has moved by then.
        GetMousePosition(&mouseX, &mouseY, MenuMouseChannel);
    });
    EXPECT_EQ(screens_, (std::vector<ScreenRecord*>{&BelowPage, &VideoMatchScreen, &MatchViewerScreen, &BelowPage}));
    ASSERT_TRUE(seen);
    EXPECT_EQ(ddraw, nullptr);
    EXPECT_EQ(modeW, 800u);
    EXPECT_EQ(modeH, 600u);
    EXPECT_EQ(mouseX, 799);
    EXPECT_EQ(mouseY, 599);
    EXPECT_EQ(Below::loads, 2);
}

// The road from a menu page to a match and back, on the default data: a
// page with a picture and buttons starts the park film and the match.
struct GamePage {
    static inline SurfaceInt back{};
    static inline ControlRow rows[2];
    static inline PushControl buttons[2];
    static inline int frames = 0;
    static inline bool resumed = false;
    static inline std::vector<uint16_t> before, after;
    static void Load();
    static void Resume() {
        resumed = true;
        Load();
    }
    static void Run();
};
ScreenRecord GamePageRecord = {-1, GamePage::Run, GamePage::Load, nullptr, GamePage::Resume, nullptr};

void GamePage::Load() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    MenuMouseChannel = SetDeviceInput(640, 480, 0);
    std::memset(rows, 0, sizeof rows);
    LoadBitmap2D("logoquenor.ppm", &back, -1);
    ReadPixelFormat(&back);
    PushControlsLoadAll();
    for (int i = 0; i < 2; ++i) {
        ScreenRect r{67, 118 + 64 * i, 0, 0, 0, 0, 0, 0};
        PushControlSet(1 + i, 1, &buttons[i], &r, &back, 0, 0);
        rows[i] = ControlRow{&buttons[i], nullptr, 0, 1000 + i, r, {}};
    }
    MenuResetHover();
    MenuPressState = 0;
}

void GamePage::Run() {
    ++frames;
    if (frames == 3 && !resumed) {
        MenuFreeControls(rows, 2);
        ViewerReturnScreen = &GamePageRecord;
        AnimPageVideo = 2;
        ScreenPush(&VideoMatchScreen);
        return;
    }
    SurfaceInt render{Surf2DRender, 640, 480};
    BlitRect(0, 0, 640, 480, back, &render);
    Graph2DFlip();
    if (frames == 2) before = Screen();
    if (resumed && after.empty()) after = Screen();
}

TEST_F(VideoPageTest, ThePageBeforeAMatchPlaysTheParkFilmAndComesBackAfterTheMatch) {
    TestRegistry reg(dir_);
    ASSERT_TRUE(CopyDefaultData(dir_.path()));
    GamePage::frames = 0;
    GamePage::resumed = false;
    GamePage::before.clear();
    GamePage::after.clear();
    // The park film: a bar an eighth of the width wide moves right in 19
    // steps along the bottom; doubled, its row 225 is screen line 450.
    const uint16_t bar = uint16_t((240 >> 3) << 11 | (200 >> 2) << 5);
    const uint16_t ground = uint16_t((96 >> 3) << 11 | (40 >> 2) << 5 | (24 >> 3));
    std::vector<int> barAt;
    bool oddLinesClear = true, doubled = true, corner = true;
    Loop(&GamePageRecord, 80, "", [&] {
        NoteScreen();
        if (CurScreen != &VideoMatchScreen || !VideoHandle || VideoHandle->CurrentFrame == 0) return;
        int x = 0;
        while (x < 640 && PlatPrimaryPixel(x, 450) != bar) ++x;
        if (barAt.empty() || barAt.back() != x) barAt.push_back(x);
        oddLinesClear = oddLinesClear && PlatPrimaryPixel(x, 451) == 0;
        doubled = doubled && x < 639 && PlatPrimaryPixel(x + 1, 450) == bar;
        corner = corner && PlatPrimaryPixel(0, 0) == ground && PlatPrimaryPixel(1, 0) == ground;
    });

    std::vector<int> expected;
    // Frames 0-17 are seen: the step that shows frame 18 makes the last frame
    // the next one, which ends the film, and the page blacks the screen for
    // the match in the same pass.
    for (int f = 0; f < 18; ++f) expected.push_back(2 * (f * (320 - 40) / 19));
    EXPECT_EQ(barAt, expected);
    EXPECT_TRUE(oddLinesClear);
    EXPECT_TRUE(doubled);
    EXPECT_TRUE(corner);
    EXPECT_EQ(screens_,
              (std::vector<ScreenRecord*>{&GamePageRecord, &VideoMatchScreen, &MatchViewerScreen, &GamePageRecord}));
    // Back with its picture and its buttons, as before the film.
    ASSERT_EQ(GamePage::before.size(), size_t(640 * 480));
    ASSERT_EQ(GamePage::after.size(), size_t(640 * 480));
    EXPECT_TRUE(GamePage::before == GamePage::after);
    EXPECT_LT(std::count(GamePage::after.begin(), GamePage::after.end(), 0), 640 * 480) << "not a blank screen";
}

}  // namespace
