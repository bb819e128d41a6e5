// The dialog host's GTK backend on a private X server: the host's test dialog
// driven by a paced script, its windows found and photographed from outside
// (the pictures stay in the build folder for a person to look at).
// Skipped where GTK, Xvfb, import or Xlib are missing.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "sdl/x11_helper.h"
#include "support/testutil.h"

#if QUENOR_HAVE_X11
#include <X11/Xlib.h>
#endif

extern char** environ;

namespace {
bool WindowSize(const std::string& display, unsigned long window, int& w, int& h) {
#if QUENOR_HAVE_X11
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XWindowAttributes a{};
    bool ok = XGetWindowAttributes(d, window, &a) != 0;
    w = a.width;
    h = a.height;
    XCloseDisplay(d);
    return ok;
#else
    (void)display, (void)window, (void)w, (void)h;
    return false;
#endif
}

// A window found at its creation may not be mapped yet: try a few times.
bool Photograph(const std::string& display, unsigned long window, const std::string& png) {
    std::string cmd = "import -display " + display + " -window " + std::to_string(window) + " " + png + " 2>/dev/null";
    for (int i = 0; i < 20; ++i) {
        if (std::system(cmd.c_str()) == 0 && !ReadFile(png).empty()) return true;
        ::usleep(100 * 1000);
    }
    return false;
}
}  // namespace

namespace {
// Starts `program` on the server with a paced script; its process id.
pid_t StartPaced(const std::string& program, const std::string& script, const std::string& display, int paceMs) {
    std::vector<std::string> args = {program, "--backend", "gtk", "--script", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QUENOR_DIALOG_PACE_MS", std::to_string(paceMs).c_str(), 1);
    // GTK's own caches are still allocated when a program ends.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid = 0;
    ::unsetenv("QUENOR_DIALOG_PACE_MS");
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

#define SKIP_WITHOUT_DISPLAY(server)                                                  \
    if (!HaveProgram("import")) GTEST_SKIP() << "ImageMagick's import is not installed"; \
    XvfbServer server;                                                                \
    if (server.display().empty()) GTEST_SKIP() << server.why()
}  // namespace

TEST(DialogGtk, TheEditorsMenuAndChooser) {
#if !QUENOR_HAVE_GTK || !QUENOR_HAVE_X11
    GTEST_SKIP() << "built without GTK or Xlib";
#endif
    SKIP_WITHOUT_DISPLAY(server);
    TempDir dir;
    WriteFile(dir.file("script"), "menu 210\npress 703\nmenu 106\n");
    pid_t pid = StartPaced(BinaryDir() + "/quenor_tables", dir.file("script"), server.display(), 2500);
    ASSERT_NE(pid, 0);
    auto running = [&] { return ::waitpid(pid, nullptr, WNOHANG) == 0; };
    unsigned long main = XWaitForWindowTitled(server.display(), "Main Error & Men\xF9 Create Program", running, 20000);
    ASSERT_NE(main, 0u) << "the main window never appeared";
    ::usleep(3000 * 1000);  // the chooser opens one pace after the start
    // The chooser has no title: the whole screen shows it over the main window.
    EXPECT_EQ(std::system(("import -display " + server.display() + " -window root " + BinaryDir() + "/gtk_editor.png").c_str()), 0);
    EXPECT_EQ(ExitCode(pid), 0);
}

TEST(DialogGtk, TheTestDialogOnARealDisplay) {
#if !QUENOR_HAVE_GTK || !QUENOR_HAVE_X11
    GTEST_SKIP() << "built without GTK or Xlib";
#endif
    SKIP_WITHOUT_DISPLAY(server);
    TempDir dir;
    WriteFile(dir.file("script"),
              "set 20 typed by the script\n"
              "press 10\n"
              "answer yes\n"
              "press 11\n"
              "file cancel\n"
              "press 1\n");
    const std::string program = BinaryDir() + "/quenor_dialog_test";
    pid_t pid = StartPaced(program, dir.file("script"), server.display(), 1500);
    ASSERT_NE(pid, 0);
    auto running = [&] { return ::waitpid(pid, nullptr, WNOHANG) == 0; };

    unsigned long dialog = XWaitForWindowTitled(server.display(), "Dialog host test", running, 20000);
    ASSERT_NE(dialog, 0u) << "the test dialog never appeared";
    int w = 0, h = 0;
    ASSERT_TRUE(WindowSize(server.display(), dialog, w, h));
    // The template is 220 x 170 dialog units of 1.5 x 1.625 pixels.
    EXPECT_EQ(w, PlatDluToPixelsX(220));
    EXPECT_EQ(h, PlatDluToPixelsY(170));
    ::usleep(2200 * 1000);  // the field is set one pace after the dialog shows
    EXPECT_TRUE(Photograph(server.display(), dialog, BinaryDir() + "/gtk_dialog.png"));

    unsigned long box = XWaitForWindowTitled(server.display(), "Test box", running, 20000);
    EXPECT_NE(box, 0u) << "the message box never appeared";
    if (box) EXPECT_TRUE(Photograph(server.display(), box, BinaryDir() + "/gtk_box.png"));
    unsigned long chooser = XWaitForWindowTitled(server.display(), "Open a File", running, 20000);
    EXPECT_NE(chooser, 0u) << "the file chooser never appeared";
    if (chooser) EXPECT_TRUE(Photograph(server.display(), chooser, BinaryDir() + "/gtk_chooser.png"));

    EXPECT_EQ(ExitCode(pid), 0);
}

TEST(DialogGtk, TheLauncherOnARealDisplay) {
#if !QUENOR_HAVE_GTK || !QUENOR_HAVE_X11
    GTEST_SKIP() << "built without GTK or Xlib";
#endif
    SKIP_WITHOUT_DISPLAY(server);
    TempDir dir;
    const std::string registry =
        "quenor registry 1\n"
        "key HKEY_LOCAL_MACHINE\\SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1\n"
        "sz Path=/games/quenor\n"
        "sz File=quenor\n"
        "sz ChooseRes=2\n"
        "sz Resolution=1\n";
    WriteFile(dir.file("registry"), registry);
    WriteFile(dir.file("script"), "press 5005\n");
    ::setenv("QUENOR_REGISTRY", dir.file("registry").c_str(), 1);
    ::setenv("QUENOR_WINDIR", dir.file("windows").c_str(), 1);
    // Exit comes one pace after the start; the launcher (untitled) shows at once.
    pid_t pid = StartPaced(BinaryDir() + "/quenor_setup", dir.file("script"), server.display(), 5000);
    ::unsetenv("QUENOR_REGISTRY");
    ::unsetenv("QUENOR_WINDIR");
    ASSERT_NE(pid, 0);
    ::usleep(3500 * 1000);
    const std::string png = BinaryDir() + "/gtk_launcher.png";
    EXPECT_EQ(std::system(("import -display " + server.display() + " -window root " + png).c_str()), 0);
    EXPECT_FALSE(ReadFile(png).empty());
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(ReadFile(dir.file("registry")), registry);
}
