/*
 * Checks what a 2D game's DirectDraw and window calls do to a real SDL window and its output. Most
 * tests start the backend through the shared fixture, make the game's window, then act either
 * through DirectDraw or by pushing raw SDL events. Pushed events take effect when DrainMessages
 * pumps the queue, so checks on them come after that call. What was shown is judged by the rise of
 * a running present count and by reading the output pixels back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdl/sdl_fixture.h"

// The smaller of the two ratios outW/w and outH/h sets the scale, and fractions are dropped. For
// 800x600 in 400x200 the height limits: 800 * 200 / 600 gives 266, and the left border is (400 -
// 266) / 2 = 67. In a 1x1 window the height would come to 0 and is held at 1, while a zero size on
// input gives an all-zero rectangle.
TEST(SdlFitPicture, TheLargestSizeWithThePicturesShapeCentred) {
    struct Case {
        int w, h, outW, outH;
        PlatRect want;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},        // the window of the mode
        {640, 480, 1280, 960, {0, 0, 1280, 960}},      // twice
        {640, 480, 1024, 768, {0, 0, 1024, 768}},      // 1.6 times: the display filled
        {640, 480, 1920, 1080, {240, 0, 1440, 1080}},  // 2.25 times, borders at the sides
        {640, 480, 1300, 1000, {0, 12, 1300, 975}},    // 2.03 times: the width limits
        {800, 600, 1024, 768, {0, 0, 1024, 768}},      // 1.28 times
        {640, 480, 320, 480, {0, 120, 320, 240}},      // too narrow: scaled down by the width
        {800, 600, 400, 200, {67, 0, 266, 200}},       // too low: scaled down by the height
        {1024, 768, 1, 1, {0, 0, 1, 1}},               // tiny window: never an empty picture
        {640, 480, 0, 480, {0, 0, 0, 0}},              // minimised
        {0, 0, 640, 480, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const PlatRect r = PlatFitPicture(c.w, c.h, c.outW, c.outH);
        EXPECT_EQ(r, c.want) << c.w << "x" << c.h << " in " << c.outW << "x" << c.outH << ": got " << r.x << "," << r.y
                             << " " << r.w << "x" << r.h;
    }
}

class SdlDisplay : public SdlTest {};

TEST_F(SdlDisplay, EveryFlipShowsThePrimaryInBothSixteenBitFormats) {
    for (bool is555 : {false, true}) {
        SCOPED_TRACE(is555 ? "5-5-5" : "5-6-5");
        Start(/*windowed=*/true);
        // Set after Start, which resets the DirectDraw layer, and before Make creates the
        // surfaces.
        PlatDDrawUse555(is555);
        HWND wnd = GameWindow();
        FlipChain chain;
        ASSERT_TRUE(chain.Make(wnd));
        DrawTestPicture(chain.back, is555);
        // Taken just before the flip, because starting up and making the chain may already have
        // presented something.
        const int before = PlatSdlPresentCount();
        ASSERT_EQ(chain.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(PlatSdlPresentCount(), before + 1);
        std::vector<uint32_t> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(PlatSdlReadOutput(rgb, w, h));
        std::string first;
        // Channels may differ by up to 8, which a wrongly chosen format far exceeds: full red in
        // 5-5-5 is 0x7C00, which read as 5-6-5 is red 15 and green 32, or about 123 and 129 of
        // 255.
        EXPECT_EQ(CountMismatches(rgb, w, h, is555, first), 0) << first;
        // Called by hand so the next format starts from a stopped backend. The framework calls it
        // again after the test, so it has to bear running twice in a row.
        TearDown();
    }
}

TEST_F(SdlDisplay, BlitsToThePrimaryShowOnceWhenTheQueueRunsDry) {
    Start(true);
    GameWindow();
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &primary, nullptr), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // Full red in 5-6-5: 31 << 11.
    fx.dwFillColor = 0xF800;
    const int before = PlatSdlPresentCount();
    // Four touching 10x10 squares cover x 0 to 39, since the right and bottom edges of a RECT are
    // exclusive.
    for (LONG i = 0; i < 4; ++i) {
        RECT r{i * 10, 0, i * 10 + 10, 10};
        ASSERT_EQ(primary->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    }
    EXPECT_EQ(PlatSdlPresentCount(), before);
    // Finding the queue empty is what presents, so the four fills cost one present instead of
    // four.
    DrainMessages();
    EXPECT_EQ(PlatSdlPresentCount(), before + 1);
    DrainMessages();
    EXPECT_EQ(PlatSdlPresentCount(), before + 1);  // nothing new: nothing shown again
    std::vector<uint32_t> rgb;
    int w = 0, h = 0;
    ASSERT_TRUE(PlatSdlReadOutput(rgb, w, h));
    // Pixel (5, 0) lies in the first square and (5, 20) below all of them. The mask drops the top
    // byte, which is not part of the colour.
    EXPECT_EQ(rgb[5] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(rgb[size_t(w) * 20 + 5] & 0xFFFFFF, 0u);
    primary->Release();
    dd->Release();
}

TEST_F(SdlDisplay, ExclusiveLevelAsksForTheFullScreenAndAltEnterToggles) {
    Start(/*windowed=*/false);
    HWND wnd = GameWindow();
    // Asking for full screen at start is not enough; the switch comes with the exclusive level
    // that Make sets.
    EXPECT_FALSE(PlatSdlFullscreen());
    FlipChain chain;
    ASSERT_TRUE(chain.Make(wnd));
    EXPECT_TRUE(PlatSdlFullscreen());
    EXPECT_TRUE(SDL_GetWindowFlags(PlatSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP);

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(PlatSdlWindow());
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    // SDL copies the event into its queue, so the same struct can be pushed again below with just
    // the modifier changed.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    DrainMessages();
    EXPECT_FALSE(PlatSdlFullscreen());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    DrainMessages();
    EXPECT_TRUE(PlatSdlFullscreen());
    // Enter alone is the game's key, not a switch.
    e.key.keysym.mod = KMOD_NONE;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    DrainMessages();
    EXPECT_TRUE(PlatSdlFullscreen());
}

TEST_F(SdlDisplay, ModeChangesResizeTheWindowAndUnsupportedModesAreRefused) {
    Start(true);
    HWND wnd = GameWindow();
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    ASSERT_EQ(dd->SetCooperativeLevel(wnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    EXPECT_FALSE(PlatSdlFullscreen());  // windowed on request
    ASSERT_EQ(dd->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
    int w = 0, h = 0;
    SDL_GetWindowSize(PlatSdlWindow(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(dd->SetDisplayMode(1280, 1024, 16, 0, 0), DDERR_INVALIDMODE);
    // The size was accepted above, so here the depth alone is refused.
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 32, 0, 0), DDERR_INVALIDMODE);
    SDL_GetWindowSize(PlatSdlWindow(), &w, &h);
    EXPECT_EQ(w, 800);
    dd->Release();
}

TEST_F(SdlDisplay, ShowCursorHidesAndShowsTheSystemCursor) {
    Start(true);
    GameWindow();
    // ShowCursor returns the new value of a counter that starts at 0, and the cursor is visible
    // while it is zero or more. Two hides therefore need two shows: -1, -2, -1, 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(PlatSdlCursorShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(PlatSdlCursorShown());  // the count is still below zero
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(PlatSdlCursorShown());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlDisplay, ClosingTheWindowGoesThroughTheGamesOwnDestroyAndQuit) {
    Start(true);
    HWND wnd = GameWindow();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(PlatSdlWindow());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The close event becomes WM_CLOSE, whose default handling destroys the window; the recording
    // procedure answers WM_DESTROY with PostQuitMessage, and the resulting WM_QUIT makes this
    // return true.
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(SdlMessages(), (std::vector<std::string>{"WM_CLOSE 0", "WM_DESTROY 0"}));
    EXPECT_FALSE(IsWindow(wnd));
    // The SDL window outlives the game's window and is merely hidden, so its flags can still be
    // read.
    EXPECT_FALSE(SDL_GetWindowFlags(PlatSdlWindow()) & SDL_WINDOW_SHOWN);
    // Frames drawn after the window went are not shown, and nothing breaks.
    RasterSurface none;
    const int before = PlatSdlPresentCount();
    uint16_t px[4] = {};
    none.Bits = px;
    // Pitch is in bytes: two 16-bit pixels a row.
    none.Pitch = 4;
    none.Width = 2;
    none.Height = 2;
    none.Format = RASTER_FMT_RGB565;
    PlatPresentSurfaceNow(none);
    EXPECT_EQ(PlatSdlPresentCount(), before);
}

TEST_F(SdlDisplay, FocusReachesTheGameAsActivationAndLosesSurfacesInFullScreen) {
    for (bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "window" : "full screen");
        Start(windowed);
        HWND wnd = GameWindow();
        FlipChain chain;
        ASSERT_TRUE(chain.Make(wnd));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(PlatSdlWindow());
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        DrainMessages();
        EXPECT_EQ(chain.primary->IsLost(), windowed ? DD_OK : DDERR_SURFACELOST);
        // A flip on a lost primary has to report the loss as well, since a game may learn of it
        // from there and not from IsLost.
        EXPECT_EQ(chain.primary->Flip(nullptr, DDFLIP_WAIT), windowed ? DD_OK : DDERR_SURFACELOST);
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        DrainMessages();
        // Start clears the record, so each round sees its own four messages. The order counts: the
        // application message precedes the window's, both when leaving and when returning.
        EXPECT_EQ(SdlMessages(),
                  (std::vector<std::string>{"WM_ACTIVATEAPP 0", "WM_ACTIVATE 0", "WM_ACTIVATEAPP 1", "WM_ACTIVATE 1"}));
        // The game restores what was lost, as after any loss, and shows again.
        EXPECT_EQ(chain.primary->Restore(), DD_OK);
        EXPECT_EQ(chain.back->Restore(), DD_OK);
        const int before = PlatSdlPresentCount();
        EXPECT_EQ(chain.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        EXPECT_EQ(PlatSdlPresentCount(), before + 1);
        TearDown();
    }
}

TEST_F(SdlDisplay, NoDisplayIsAClearFailureThatLeavesTheHeadlessBackend) {
#if !QUENOR_HAVE_SDL
    GTEST_SKIP() << "built without SDL";
#endif
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    std::string error;
    // Calls the backend directly because the fixture's Start would overwrite the driver name and
    // assert success.
    EXPECT_FALSE(PlatSdlStart(SdlOptions{}, error));
    EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
    EXPECT_EQ(PlatGetBackend(), nullptr);
    EXPECT_FALSE(PlatSdlActive());
    // A later start on a working driver is not hindered.
    Start(true);
    // Start put the dummy driver back in the environment, so the bad name does not carry over.
    EXPECT_TRUE(PlatSdlActive());
}
