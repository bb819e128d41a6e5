// The platform's backends are libraries of their own that only the programs
// using them link. This test program links neither window backend: asking
// for one is a clear failure, never a crash, and a window the game chose
// itself runs headless. Each program loads the system libraries of its own
// backends only.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/smack.h"

namespace {

// The environment variables a test changes, put back as they were.
class SavedEnv {
public:
    explicit SavedEnv(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            saved_.push_back({n, v ? v : "", v != nullptr});
        }
    }
    ~SavedEnv() {
        for (const Var& v : saved_) {
            if (v.had) ::setenv(v.name, v.value.c_str(), 1);
            else ::unsetenv(v.name);
        }
    }

private:
    struct Var {
        const char* name;
        std::string value;
        bool had;
    };
    std::vector<Var> saved_;
};

bool ParseBackend(std::vector<std::string> args, std::string& error, std::string& notice) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int argc = int(args.size());
    return PlatParseBackendArgs(argc, argv.data(), error, notice);
}

// The libraries a program asks the loader for (its NEEDED entries).
std::string NeededLibraries(const std::string& program) {
    std::string out;
    if (FILE* p = ::popen(("timeout -k 5 120 readelf -d '" + program + "' 2>&1").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            if (std::string line = buf; line.find("(NEEDED)") != std::string::npos) out += line;
        ::pclose(p);
    }
    return out;
}

}  // namespace

TEST(PlatBackendsNotLinked, AWindowOrDialogsAskedForAreRefusedAndAChosenWindowRunsHeadless) {
    SavedEnv env{"DISPLAY", "WAYLAND_DISPLAY", "QUENOR_BACKEND", "QUENOR_DIALOG_BACKEND"};
    ::unsetenv("QUENOR_BACKEND");
    ::unsetenv("QUENOR_DIALOG_BACKEND");
    ::unsetenv("WAYLAND_DISPLAY");
    std::string error, notice;

    ::unsetenv("DISPLAY");
    ASSERT_TRUE(ParseBackend({"quenor", "--backend", "sdl"}, error, notice)) << error;
    EXPECT_FALSE(PlatStartBackend(error, notice));
    EXPECT_EQ(error, "this program was built without the SDL backend");
    EXPECT_EQ(PlatGetBackend(), nullptr);

    // The game chose the window for a display: it runs as it does where
    // there is none, and says why.
    ::setenv("DISPLAY", ":0", 1);
    ASSERT_TRUE(ParseBackend({"quenor"}, error, notice)) << error;
    ASSERT_EQ(PlatBackendChosen(), PlatBackendKind::Sdl);
    error.clear();
    EXPECT_TRUE(PlatStartBackend(error, notice)) << error;
    EXPECT_EQ(PlatBackendChosen(), PlatBackendKind::Headless);
    EXPECT_EQ(notice.rfind("this program was built without the SDL backend: running headless", 0), 0u) << notice;
    EXPECT_EQ(PlatGetBackend(), nullptr);
    PlatStopBackend();
    ASSERT_TRUE(ParseBackend({"quenor", "--backend", "headless"}, error, notice)) << error;

    std::string d0 = "quenor_setup", d1 = "--backend", d2 = "gtk";
    char* dialogArgs[] = {d0.data(), d1.data(), d2.data(), nullptr};
    int argc = 3;
    ASSERT_TRUE(PlatParseDialogArgs(argc, dialogArgs, error)) << error;
    bool scriptError = true;
    EXPECT_FALSE(PlatStartDialogHost(error, &scriptError));
    EXPECT_FALSE(scriptError);
    EXPECT_EQ(error, "this program was built without the GTK dialog backend");
    PlatDialogReset();
}

// The tools and the dialog programs start without loading the window
// system's or the films' libraries they never use, and the game starts
// without the films' (its film module, which needs them, is loaded at the
// first film). Under the sanitizers a program asks for every library on its
// link line, so this reads the links themselves.
TEST(PlatBackendsLinked, EachProgramLoadsOnlyItsOwnBackendsLibraries) {
    const struct {
        const char* program;
        bool sdl, gtk, films;
    } programs[] = {
        {"quenor", true, false, false},          {"quenor_setup", false, true, false},
        {"quenor_tables", false, true, false},   {"mkdata", false, false, true},
        {"comprun", false, false, true},         {"matchrun", false, false, false},
        {"quenor_films.so", false, false, true},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        const std::string path = std::string(QUENOR_BINARY_DIR) + "/" + p.program;
        // The module is built where FFmpeg is found, as this program's codec is.
        if (std::string(p.program) == "quenor_films.so" && !SmackAvailable()) continue;
        const std::string needed = NeededLibraries(path);
        ASSERT_NE(needed.find("libc.so"), std::string::npos) << "readelf read nothing: " << needed;
        auto loads = [&](const char* library) { return needed.find(library) != std::string::npos; };
        EXPECT_TRUE(p.sdl || !loads("libSDL2")) << needed;
        EXPECT_TRUE(p.gtk || !loads("libgtk-3")) << needed;
        // This test program links the film codec: the build has FFmpeg's
        // libraries when it decodes films.
        EXPECT_EQ(loads("libavcodec"), p.films && SmackAvailable()) << needed;
    }
}

// The dialog programs carry no film code, however the build batches its
// files: a film call they never make must not ride in with a file they use.
TEST(PlatBackendsLinked, TheDialogProgramsHoldNoFilmCode) {
    for (const char* program : {"quenor_setup", "quenor_tables"}) {
        std::string symbols;
        const std::string cmd =
            "timeout -k 5 120 nm -C --defined-only '" + std::string(QUENOR_BINARY_DIR) + "/" + program + "' 2>&1";
        if (FILE* p = ::popen(cmd.c_str(), "r")) {
            char buf[1024];
            while (std::fgets(buf, sizeof buf, p)) symbols += buf;
            ::pclose(p);
        }
        ASSERT_NE(symbols.find(" main"), std::string::npos) << program << ": nm read nothing";
        EXPECT_EQ(symbols.find(" Smack"), std::string::npos) << program << " holds film code";
    }
}
