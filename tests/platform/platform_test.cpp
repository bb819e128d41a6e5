#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "support/no_hang.h"
#include "support/testutil.h"

TEST(PlatFile, WindowsPathsResolveCaseInsensitively) {
    TempDir dir;
    ::mkdir("Data", 0755);
    ::mkdir("Data/Models", 0755);
    WriteFile("Data/Models/palla.AGT", "ball");
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {dir.path() + "\\data\\models\\PALLA.agt", true},
        {"c:" + dir.path() + "\\DATA\\models\\palla.AGT", true},
        {"data\\\\models\\palla.agt", true},
        {dir.path() + "\\data\\models\\missing.agt", false},
        {dir.path() + "\\data\\models", false},  // a folder is not a data file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FILE* f = PlatFileOpen(c.path.c_str(), "rb");
        EXPECT_EQ(f != nullptr, c.found);
        if (f) {
            char buf[8] = {};
            EXPECT_EQ(std::fread(buf, 1, 4, f), 4u);
            EXPECT_STREQ(buf, "ball");
            std::fclose(f);
        }
    }
    EXPECT_EQ(PlatFileOpen(nullptr, "rb"), nullptr);
}

TEST(PlatFile, NewFilesAreCreatedInTheMatchingFolder) {
    TempDir dir;
    ::mkdir("Save", 0755);
    FILE* f = PlatFileOpen("save\\NEW.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(ReadFile("Save/NEW.dat"), "");
}

// Only regular files open, and links to them: a pipe in a file's place
// would block an open (or the first read) for ever, a device is no file of
// ours to read. Each is refused at once with its reason. An output opened
// only to write may be a character device.
TEST(PlatFile, OnlyRegularFilesOpen) {
    TempDir dir;
    NoHang guard;
    ASSERT_EQ(::mkfifo("Pipe.dat", 0644), 0);
    WriteFile("real.dat", "12345");
    ASSERT_EQ(::symlink("real.dat", "link.dat"), 0);
    ASSERT_EQ(::symlink("Pipe.dat", "pipelink.dat"), 0);
    ASSERT_EQ(::symlink("/dev/zero", "zero.dat"), 0);
    const std::vector<std::pair<const char*, std::vector<const char*>>> refused = {
        {"pipe.dat", {"rb", "r", "wb", "ab", "r+b"}},
        {"pipelink.dat", {"rb", "wb", "a+b"}},
        {"zero.dat", {"rb", "r"}},
    };
    for (const auto& [path, modes] : refused)
        for (const char* mode : modes) {
            SCOPED_TRACE(std::string(path) + " " + mode);
            EXPECT_EQ(PlatFileOpen(path, mode), nullptr);
            EXPECT_EQ(PlatFileOpenError(), PLAT_ENOTREG);
            EXPECT_NE(PlatFileOpenDetail(path).find(": not a regular file"), std::string::npos)
                << PlatFileOpenDetail(path);
        }
    std::string text = "x";
    EXPECT_EQ(PlatFileReadAll("Pipe.dat", text), PLAT_ENOTREG);
    EXPECT_EQ(text, "");
    EXPECT_EQ(PlatErrorText(PLAT_ENOTREG), "not a regular file (a pipe, device or socket)");
    EXPECT_EQ(PlatFileReadAll("zero.dat", text), PLAT_ENOTREG);
    struct stat st;
    ASSERT_EQ(::stat("Pipe.dat", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "a refused write open leaves what is there";
    // A stream that writes may be a device that never waits (a full disk's
    // stand-in, /dev/full, or /dev/null); a failed open leaves its reason in
    // errno too, as fopen does.
    for (const char* mode : {"wb", "ab", "r+b", "w+b"}) {
        FILE* out = PlatFileOpen("/dev/null", mode);
        EXPECT_NE(out, nullptr) << mode;
        if (out) std::fclose(out);
    }
    // A regular file and a link to one open in every mode as fopen opens them.
    EXPECT_EQ(PlatFileReadAll("link.dat", text), 0);
    EXPECT_EQ(text, "12345");
    FILE* f = PlatFileOpen("LINK.dat", "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("6", f);
    std::fclose(f);
    f = PlatFileOpen("real.dat", "r+b");
    ASSERT_NE(f, nullptr);
    std::fputs("a", f);
    std::fclose(f);
    EXPECT_EQ(ReadFile("real.dat"), "a23456");
    f = PlatFileOpen("real.dat", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PlatFileOpenError(), 0);
    std::fputs("w", f);
    std::fclose(f);
    EXPECT_EQ(ReadFile("real.dat"), "w");
    EXPECT_EQ(PlatFileOpen("missing.dat", "rb"), nullptr);
    EXPECT_EQ(PlatFileOpenError(), ENOENT);
    errno = 0;
    FILE* none = PlatFileOpen("zero.dat", "rb");
    const int why = errno;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(why, PLAT_ENOTREG);
}

TEST(PlatClock, DrivenClockWrapsAsAThirtyTwoBitCount) {
    PlatClockUseDriven(0xFFFFFFF0u, 0x20);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    PlatClockStep();
    EXPECT_EQ(timeGetTime(), 0x10u);
    PlatClockUseReal();
    EXPECT_GE(timeGetTime(), 1000u);
}

// With no choice made the game goes where the player is: the SDL window on
// a display, else headless with one line that says so and how to end the
// run. A choice, in the environment or on the command line, is kept as made.
TEST(PlatBackendChoice, ADisplayGetsTheWindowAndNoneIsSaid) {
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    } env[] = {{"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}, {"QUENOR_BACKEND", "", false}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
    struct Case {
        const char *display, *wayland, *chosen, *arg;
        PlatBackendKind kind;
        bool said;
    } cases[] = {
        {":0", "", "", nullptr, PlatBackendKind::Sdl, false},
        {"", "wayland-0", "", nullptr, PlatBackendKind::Sdl, false},
        {"", "", "", nullptr, PlatBackendKind::Headless, true},
        {":0", "", "", "headless", PlatBackendKind::Headless, false},
        {"", "", "sdl", nullptr, PlatBackendKind::Sdl, false},
        {"", "", "", "sdl", PlatBackendKind::Sdl, false},
        {":0", "", "headless", nullptr, PlatBackendKind::Headless, false},  // left chosen for what follows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display) + "|" + c.wayland + "|" + c.chosen + "|" + (c.arg ? c.arg : "-"));
        ::setenv("DISPLAY", c.display, 1);
        ::setenv("WAYLAND_DISPLAY", c.wayland, 1);
        ::setenv("QUENOR_BACKEND", c.chosen, 1);
        std::string a0 = "quenor", a1 = "--backend", a2 = c.arg ? c.arg : "", a3 = "--frames";
        char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), nullptr};
        char* noChoice[] = {a0.data(), a3.data(), nullptr};
        char** args = c.arg ? argv : noChoice;
        int argc = c.arg ? 4 : 2;
        std::string error, notice;
        ASSERT_TRUE(PlatParseBackendArgs(argc, args, error, notice)) << error;
        EXPECT_EQ(PlatBackendChosen(), c.kind);
        EXPECT_EQ(argc, 2);
        EXPECT_STREQ(args[1], "--frames");
        EXPECT_EQ(!notice.empty(), c.said) << notice;
        if (c.said) {
            EXPECT_NE(notice.find("headless"), std::string::npos) << notice;
            EXPECT_NE(notice.find("--frames N"), std::string::npos) << notice;
            EXPECT_EQ(notice.find('\n'), std::string::npos) << notice;
        }
    }
    for (const Env& e : env) {
        if (e.had) ::setenv(e.name, e.saved.c_str(), 1);
        else ::unsetenv(e.name);
    }
}

TEST(GameRandom, FollowsTheClassicSequence) {
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
    EXPECT_EQ(GameRand(), 18467);
    EXPECT_EQ(GameRand(), 6334);
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
}

// The one reset leaves the layer as a fresh process finds it, whatever the
// session before it changed.
TEST(PlatformReset, ReturnsTheLayerToItsStartUpState) {
    GameSrand(1);
    const int32_t firstDraw = GameRand();
    ShowCursor(FALSE);
    OutputDebugString("left over");
    PlatClockUseDriven(5000, 40);
    PlatHeadless().FrameLimit = 3;
    PlatHeadless().FrameStepMs = 40;
    PlatFrameBoundary();
    GameSrand(99);

    PlatformReset();

    EXPECT_EQ(PlatCursorCount(), 0);
    EXPECT_EQ(PlatDebugCapture(), "");
    EXPECT_FALSE(PlatClockIsDriven());
    EXPECT_EQ(PlatHeadless().FrameLimit, -1);
    EXPECT_EQ(PlatHeadless().FrameStepMs, 0);
    EXPECT_EQ(PlatFrameCount(), 0);
    EXPECT_EQ(GameRand(), firstDraw);
}
