// The game on the SDL backend: the whole program on the dummy driver, and a
// close that comes while it is still loading.
#include <sys/wait.h>

#include <string>

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "engine/winmain.h"
#include "game/gamemain.h"
#include "platform/headless.h"
#include "sdl/sdl_fixture.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {
int RunQuenor(const std::string& env, const std::string& args, std::string& output) {
    std::string cmd = env + " " + BinaryDir() + "/quenor " + args + " > out.txt 2>&1";
    int rc = RunBounded(cmd.c_str());
    output = ReadFile("out.txt");
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
}  // namespace

TEST(SdlProgram, RunsOnTheDummyDriverAndRefusesWhatItCannotDo) {
#if !QUENOR_HAVE_SDL
    GTEST_SKIP() << "built without SDL";
#endif
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(WriteDefaultData(dir));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    std::string out;
    const std::string dummy = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(RunQuenor(dummy, "--backend sdl --frames 10 --step 16", out), 0) << out;
    EXPECT_EQ(RunQuenor(dummy + " QUENOR_BACKEND=sdl", "--windowed --frames 10", out), 0) << out;
    // No display at all: said plainly, no window, exit code 1.
    EXPECT_EQ(RunQuenor("SDL_VIDEODRIVER=no-such-driver DISPLAY= WAYLAND_DISPLAY=", "--backend sdl --frames 10", out),
              1);
    EXPECT_NE(out.find("quenor: cannot open a display for the SDL backend"), std::string::npos) << out;
    // Whatever sound device the machine has or lacks, only the game speaks
    // of it (a machine without a card got eight lines of the sound library
    // before the game's own).
    EXPECT_EQ(RunQuenor("env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=dummy", "--backend sdl --frames 5 --step 16", out), 0)
        << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
    // A display variable that names no server: with no backend chosen the
    // game says so in one line and runs headless; asked for a window, it
    // ends with an error naming the display.
    const std::string dead =
        "env -u SDL_VIDEODRIVER QUENOR_BACKEND= DISPLAY=:7913 WAYLAND_DISPLAY= SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(RunQuenor(dead, "--frames 5 --step 16", out), 0) << out;
    size_t said = 0;
    for (size_t at = out.find("quenor: "); at != std::string::npos; at = out.find("quenor: ", at + 1)) {
        const std::string line = out.substr(at, out.find('\n', at) - at);
        EXPECT_NE(line.find("\":7913\""), std::string::npos) << line;
        EXPECT_NE(line.find("running headless"), std::string::npos) << line;
        ++said;
    }
    EXPECT_EQ(said, 1u) << out;
    EXPECT_EQ(RunQuenor(dead, "--backend sdl --frames 5", out), 1) << out;
    EXPECT_NE(out.find("quenor: cannot "), std::string::npos) << out;
    EXPECT_NE(out.find("\":7913\" ($DISPLAY)"), std::string::npos) << out;
    // Unknown backends are command-line errors.
    EXPECT_EQ(RunQuenor("", "--backend vga --frames 1", out), 2);
    EXPECT_NE(out.find("unknown backend: \"vga\""), std::string::npos) << out;
    EXPECT_EQ(RunQuenor("QUENOR_BACKEND=vga", "--frames 1", out), 2);
    EXPECT_NE(out.find("QUENOR_BACKEND"), std::string::npos) << out;
    EXPECT_EQ(RunQuenor("", "--backend", out), 2);
    // The command line wins over the environment.
    EXPECT_EQ(RunQuenor("QUENOR_BACKEND=sdl SDL_VIDEODRIVER=no-such-driver", "--backend headless --frames 5", out), 0)
        << out;
}

class SdlGame : public SdlTest {};

TEST_F(SdlGame, AWindowClosedWhileLoadingEndsTheGameThroughItsQuitPath) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(WriteDefaultData(dir));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    Start(/*windowed=*/true);
    ScreenStackReset();
    PlatDebugClear();
    PlatHeadless().FrameLimit = -1;
    // The user closes the window before the game has one: the close waits
    // for it and reaches the game at its first look at the queue.
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    static InstanceObj inst;
    EXPECT_EQ(WinMain(&inst, nullptr, nullptr, SW_SHOWDEFAULT), 1);
    const std::string& out = PlatDebugCapture();
    EXPECT_NE(out.find("SDL: window closed by the user"), std::string::npos) << out;
    EXPECT_EQ(out.find("StartScreen Enter"), std::string::npos) << "the game ran on after the close:\n" << out;
    // An orderly shut-down: the sound system (started before the close) is
    // down and the music disc closed.
    EXPECT_EQ(SndIsStarted(), 0) << "no orderly shut-down:\n" << out;
    EXPECT_EQ(CdIsOpen(), 0);
    EXPECT_FALSE(IsWindow(MainWnd));
    EXPECT_FALSE(SDL_GetWindowFlags(PlatSdlWindow()) & SDL_WINDOW_SHOWN);
    // The 2D mode's start-up frames were shown on the way.
    EXPECT_GE(PlatSdlPresentCount(), 2);
}
