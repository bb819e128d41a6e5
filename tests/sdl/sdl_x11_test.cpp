// The SDL backend on a real X server (a private Xvfb): what the window shows,
// taken from outside the program with the server's own image request, is the
// primary surface; the game closed from outside ends with exit code 0.
// Skipped where Xvfb or Xlib are missing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "input/Totinput.h"
#include "sdl/sdl_fixture.h"
#include "sdl/x11_helper.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

extern char** environ;

namespace {
bool SkipWithoutX(std::string& why) {
#if !QUENOR_HAVE_SDL || !QUENOR_HAVE_X11
    why = "built without SDL or Xlib";
    return true;
#else
    why.clear();
    return false;
#endif
}

// Takes the window's picture from the X server (window: its id, or 0 for
// the whole display): raw RGB bytes, and a PPM beside the build for a person
// to look at.
bool Screenshot(const std::string& display, unsigned long window, const std::string& ppm, std::string& rgb) {
    const XPicture pic = XPhotograph(display, window, 60000);
    if (pic.Rgb.empty()) {
        ADD_FAILURE() << pic.Why;
        return false;
    }
    pic.WritePpm(ppm);
    rgb = pic.Rgb;
    return true;
}
}  // namespace

class SdlX11 : public SdlTest {
protected:
    void PointerFollowsTheSystemPointer(bool windowed);
    // The game on the server's display, in a window or full screen (the
    // exclusive level asks for it), showing the test picture through a flip.
    void ShowTestPicture(const XvfbServer& server, bool windowed, FlipChain& chain) {
        ::setenv("DISPLAY", server.display().c_str(), 1);
        Start(windowed, "x11");
        ASSERT_TRUE(chain.Make(GameWindow()));
        KeepLoadedLibraries();
        DrawTestPicture(chain.back, false);
        ASSERT_EQ(chain.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    }
};

TEST_F(SdlX11, TheWindowShowsThePrimarySurface) {
    std::string why;
    if (SkipWithoutX(why)) GTEST_SKIP() << why;
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    TempDir dir;
    FlipChain chain;
    ASSERT_NO_FATAL_FAILURE(ShowTestPicture(server, /*windowed=*/true, chain));
    DrainMessages();  // the window's exposure redraws it
    const unsigned long xid = XFindWindowByTitle(server.display(), "Quenor test");
    ASSERT_NE(xid, 0u);
    std::string rgb;
    ASSERT_TRUE(Screenshot(server.display(), xid, BinaryDir() + "/sdl_x11_window.ppm", rgb));
    ASSERT_EQ(rgb.size(), size_t(640 * 480 * 3));
    std::vector<uint32_t> shown(640 * 480);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] =
            uint32_t(uint8_t(rgb[3 * i])) << 16 | uint32_t(uint8_t(rgb[3 * i + 1])) << 8 | uint8_t(rgb[3 * i + 2]);
    std::string first;
    EXPECT_EQ(CountMismatches(shown, 640, 480, false, first), 0) << first;
    TearDown();
    ::unsetenv("DISPLAY");
}

// The game's pointer stands where the system's pointer is, scaled to the
// picture, after absolute moves (xdotool's, as a tablet, a touch screen or a
// virtual machine's pointer moves) and after a relative one: in a window
// twice the picture's size, whose point (x, y) is the picture's (x / 2,
// y / 2), and in the full screen, whose picture fills the 1600 x 1200
// display, 2.5 times its size.
void SdlX11::PointerFollowsTheSystemPointer(bool windowed) {
    XvfbServer server("1600x1200x24");  // room for the window
    if (server.display().empty()) GTEST_SKIP() << server.why();
    TempDir dir;
    FlipChain chain;
    ASSERT_NO_FATAL_FAILURE(ShowTestPicture(server, windowed, chain));
    ShowCursor(FALSE);  // as the game hides it
#if QUENOR_HAVE_SDL
    if (windowed) SDL_SetWindowSize(PlatSdlWindow(), 1280, 960);
    EXPECT_EQ(PlatSdlFullscreen(), !windowed);
#endif
    DrainMessages();
    const unsigned long xid = XFindWindowByTitle(server.display(), "Quenor test");
    ASSERT_NE(xid, 0u);
    InputInitParams params = {nullptr, nullptr, 640, 480};
    ASSERT_GT(TotInputInit(1, &params), 0);
    int32_t mouse = -1;
    for (int32_t i = 0; i < TotInputChannelCount(); ++i)
        if (vTotInpChn[i].Kind == 3) mouse = i;
    ASSERT_GE(mouse, 0);
    TotInputEnable(mouse, 1);
    TotInputSetChannelMode(mouse, INPUT_MODE_MENU);
    // The pointer where the server has it after the command, a few frames on.
    auto moved = [&](const std::string& command, int32_t x, int32_t y) {
        const std::string run = "DISPLAY=" + server.display() + " xdotool " + command;
        ASSERT_EQ(RunBounded(run.c_str()), 0) << run;
        for (int k = 0; k < 20; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            DrainMessages();
            TotInputUpdate();
            if (TotInputCurrent[mouse].X == x && TotInputCurrent[mouse].Y == y) break;
        }
        EXPECT_EQ(TotInputCurrent[mouse].X, x) << command;
        EXPECT_EQ(TotInputCurrent[mouse].Y, y) << command;
    };
    // Window points to the picture's: halved in the window, by 2.5 in the
    // full screen.
    const auto p = [&](int v) { return windowed ? v / 2 : v * 2 / 5; };
    auto to = [&](int x, int y) {
        return "mousemove --window " + std::to_string(xid) + " " + std::to_string(x) + " " + std::to_string(y);
    };
    moved(to(200, 100), p(200), p(100));
    moved(to(1000, 700), p(1000), p(700));
    moved("mousemove_relative -- -400 -200", p(600), p(500));
    moved(to(1100, 810), p(1100), p(810));
    TotInputShutdown();
    TearDown();
    ::unsetenv("DISPLAY");
}

TEST_F(SdlX11, InAWindowThePointerStandsWhereTheSystemPointerIs) {
    std::string why;
    if (SkipWithoutX(why)) GTEST_SKIP() << why;
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    PointerFollowsTheSystemPointer(/*windowed=*/true);
}

TEST_F(SdlX11, InTheFullScreenThePointerStandsWhereTheSystemPointerIs) {
    std::string why;
    if (SkipWithoutX(why)) GTEST_SKIP() << why;
    if (!HaveProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    PointerFollowsTheSystemPointer(/*windowed=*/false);
}

// The full screen on an X server without a window manager, which nobody
// honours: the window itself covers the display, and the picture fills it
// (1.6 times its size on 1024 x 768); Alt+Enter gives the window back with the
// picture whole, and the full screen again.
TEST_F(SdlX11, TheFullScreenWithoutAWindowManagerShowsThePictureWhole) {
    std::string why;
    if (SkipWithoutX(why)) GTEST_SKIP() << why;
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    TempDir dir;
    FlipChain chain;
    ASSERT_NO_FATAL_FAILURE(ShowTestPicture(server, /*windowed=*/false, chain));
    DrainMessages();
    // What a window shows (0: the whole display), w x h, as 0xRRGGBB.
    auto look = [&](unsigned long window, int w, int h, const char* ppm) {
        std::string rgb;
        std::vector<uint32_t> shown;
        EXPECT_TRUE(Screenshot(server.display(), window, BinaryDir() + "/" + ppm, rgb));
        if (rgb.size() != size_t(w) * size_t(h) * 3) {
            ADD_FAILURE() << ppm << ": " << rgb.size() / 3 << " pixels";
            return shown;
        }
        shown.resize(size_t(w) * size_t(h));
        for (size_t i = 0; i < shown.size(); ++i)
            shown[i] =
                uint32_t(uint8_t(rgb[3 * i])) << 16 | uint32_t(uint8_t(rgb[3 * i + 1])) << 8 | uint8_t(rgb[3 * i + 2]);
        return shown;
    };
    // The picture's pixels read from a display it fills 1.6 times: each at
    // the middle of the block it became.
    auto sample = [](const std::vector<uint32_t>& all, int allW) {
        std::vector<uint32_t> part;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                part.push_back(all[size_t((2 * y + 1) * 8 / 10) * size_t(allW) + size_t((2 * x + 1) * 8 / 10)]);
        return part;
    };
    const unsigned long xid = XFindWindowByTitle(server.display(), "Quenor test");
    ASSERT_NE(xid, 0u);
    auto windowSize = [&] {
        int w = 0, h = 0;
        EXPECT_TRUE(XWindowSize(server.display(), xid, w, h));
        return std::pair{w, h};
    };
    auto fullScreen = [&](const char* ppm) {
        EXPECT_TRUE(PlatSdlFullscreen());
        EXPECT_EQ(windowSize(), std::pair(1024, 768));
        const std::vector<uint32_t> display = look(0, 1024, 768, ppm);
        if (display.empty()) return;
        std::string first;
        EXPECT_EQ(CountMismatches(sample(display, 1024), 640, 480, false, first), 0) << first;
    };
    auto altEnter = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(PlatSdlWindow());
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        e.key.keysym.mod = KMOD_LALT;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        DrainMessages();
    };
    fullScreen("sdl_x11_fullscreen.ppm");
    altEnter();
    EXPECT_FALSE(PlatSdlFullscreen());
    EXPECT_EQ(windowSize(), std::pair(640, 480));
    const std::vector<uint32_t> window = look(xid, 640, 480, "sdl_x11_windowed.ppm");
    std::string first;
    EXPECT_EQ(CountMismatches(window, 640, 480, false, first), 0) << first;
    altEnter();
    fullScreen("sdl_x11_fullscreen_again.ppm");
    TearDown();
    ::unsetenv("DISPLAY");
}

TEST(SdlX11Program, ClosedFromOutsideItEndsWithExitCodeZero) {
    std::string why;
    if (SkipWithoutX(why)) GTEST_SKIP() << why;
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(WriteDefaultData(dir));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    const std::string quenor = BinaryDir() + "/quenor";
    const std::string displayVar = "DISPLAY=" + server.display();
    const std::string registryVar = std::string("QUENOR_REGISTRY=") + ::getenv("QUENOR_REGISTRY");
    std::vector<std::string> envs = {
        displayVar,          registryVar, "QUENOR_DEBUG=1", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0",
        "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string a0 = quenor, a1 = "--backend", a2 = "sdl", a3 = "--windowed";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, quenor.c_str(), &fa, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);

    // Close it as soon as its window is there (the game's first screen shows
    // for about half a second at the display's rate).
    int status = 0;
    bool exited = false;
    const unsigned long xid = XWaitForWindowTitled(
        server.display(), "Quenor Demo 1.0",
        [&] {
            exited = ::waitpid(pid, &status, WNOHANG) == pid;
            return !exited;
        },
        20000);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ASSERT_FALSE(exited) << "the game ended before its window appeared:\n" << ReadFile("out.txt");
    if (xid) {
        EXPECT_TRUE(XAskWindowToClose(server.display(), xid));
    }
    if (!exited) {
        const double left = std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
        status = WaitChild(pid, std::max(left, 0.0), "the game after its window was closed");
        exited = status != -1;
    }
    const std::string out = ReadFile("out.txt");
    ASSERT_TRUE(exited) << "the game did not end after its window was closed:\n" << out;
    ASSERT_NE(xid, 0u) << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("SDL: window closed by the user"), std::string::npos) << out;
    EXPECT_EQ(out.find("StartScreen Leave"), std::string::npos) << "the close came too late to test it:\n" << out;
}
