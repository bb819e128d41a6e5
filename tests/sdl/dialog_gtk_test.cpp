// The dialog host's GTK backend on a private X server: the host's test dialog
// driven by a script whose steps wait for the test (a gate), its windows
// found and photographed from outside (the pictures stay in the build folder
// for a person to look at). Skipped where GTK, Xvfb or Xlib are missing.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/platfile.h"
#include "platform/strres.h"
#include "sdl/x11_helper.h"
#include "setup/setup.h"
#include "setup/setup_internal.h"
#include "support/testutil.h"
#include "tables/tables_internal.h"

#if QUENOR_HAVE_X11
#include <X11/Xlib.h>
#endif
#if QUENOR_HAVE_GTK
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#endif

extern char** environ;

namespace {

// The longest a test waits for a window or a step of the other program: far
// more than either takes on a loaded machine, and still an end.
constexpr int kWaitMs = 60000;

// Takes a window's picture once it shows (0: the whole screen) and keeps it
// in the build folder for a person to look at; why when there is none.
std::string Photograph(const std::string& display, unsigned long window, const std::string& name) {
    const XPicture pic = XPhotograph(display, window, kWaitMs);
    if (pic.Rgb.empty()) return pic.Why;
    if (!pic.WritePpm(BinaryDir() + "/" + name + ".ppm")) return "cannot write " + name + ".ppm";
    return "";
}

// The gate of a program started with one (QUENOR_DIALOG_GATE): lets its
// scripted actions go, one byte each, and waits for the program to have
// taken them and shown what they did.
class Gate {
public:
    explicit Gate(std::string file) : file_(std::move(file)) { WriteFile(file_, ""); }
    const std::string& file() const { return file_; }
    void Let(int actions = 1) {
        let_ += actions;
        WriteFile(file_, std::string(static_cast<size_t>(let_), '.'));
    }
    // Whether the program reached the gate after its first `actions`
    // within the wait, while running() holds.
    bool Taken(int actions, const std::function<bool()>& running) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (running() && std::chrono::steady_clock::now() < until) {
            const std::string done = ReadFile(file_ + ".done");
            if (!done.empty() && std::atoi(done.c_str()) >= actions) return true;
            ::usleep(5 * 1000);
        }
        return false;
    }

private:
    std::string file_;
    int let_ = 0;
};

// Starts `program` on the server with the GTK backend, a script and, unless
// `gate` is empty, a gate before each scripted action; its process id (the
// leader of a process group of its own, killed whole if it hangs).
pid_t StartOnGtk(const std::string& program, const std::string& script, const std::string& display,
                 const std::string& gate) {
    std::vector<std::string> args = {program, "--backend", "gtk", "--script", script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("DISPLAY", display.c_str(), 1);
    if (!gate.empty()) ::setenv("QUENOR_DIALOG_GATE", gate.c_str(), 1);
    // GTK's own caches are still allocated when a program ends.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ) != 0) pid = 0;
    posix_spawnattr_destroy(&attr);
    ::unsetenv("QUENOR_DIALOG_GATE");
    return pid;
}

// The program's exit code; -1 when it did not end normally within two
// minutes (it is then killed, and the test fails saying so).
int ExitCode(pid_t pid) {
    const int status = WaitChild(pid, 120, "the dialog program");
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

#define SKIP_WITHOUT_DISPLAY(server) \
    XvfbServer server;               \
    if (server.display().empty()) GTEST_SKIP() << server.why()
}  // namespace

TEST(DialogGtk, TheEditorsMenuAndChooser) {
#if !QUENOR_HAVE_GTK || !QUENOR_HAVE_X11
    GTEST_SKIP() << "built without GTK or Xlib";
#endif
    SKIP_WITHOUT_DISPLAY(server);
    TempDir dir;
    WriteFile(dir.file("script"), "menu 210\npress 703\nmenu 106\n");
    Gate gate(dir.file("gate"));
    pid_t pid = StartOnGtk(BinaryDir() + "/quenor_tables", dir.file("script"), server.display(), gate.file());
    ASSERT_NE(pid, 0);
    auto running = [&] { return ::waitpid(pid, nullptr, WNOHANG) == 0; };
    unsigned long main =
        XWaitForWindowTitled(server.display(), "Main Error & Men\xF9 Create Program", running, kWaitMs);
    EXPECT_NE(main, 0u) << "the main window never appeared";
    gate.Let();  // the menu opens the chooser
    EXPECT_TRUE(gate.Taken(1, running)) << "the chooser never opened";
    // The chooser has no title: the whole screen shows it over the main window.
    EXPECT_EQ(Photograph(server.display(), 0, "gtk_editor"), "");
    gate.Let(2);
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
    Gate gate(dir.file("gate"));
    pid_t pid = StartOnGtk(BinaryDir() + "/quenor_dialog_test", dir.file("script"), server.display(), gate.file());
    ASSERT_NE(pid, 0);
    auto running = [&] { return ::waitpid(pid, nullptr, WNOHANG) == 0; };

    unsigned long dialog = XWaitForWindowTitled(server.display(), "Dialog host test", running, kWaitMs);
    EXPECT_NE(dialog, 0u) << "the test dialog never appeared";
    if (dialog) {
        int w = 0, h = 0;
        EXPECT_TRUE(XWindowSize(server.display(), dialog, w, h));
        // The template is 220 x 170 dialog units, wider than high in any font.
        EXPECT_GT(w, h);
        EXPECT_GT(h, 170);
    }
    gate.Let();  // the field is set
    EXPECT_TRUE(gate.Taken(1, running)) << "the field was never set";
    if (dialog) {
        EXPECT_EQ(Photograph(server.display(), dialog, "gtk_dialog"), "");
    }
    gate.Let();  // the button opens the message box, which waits for its answer
    EXPECT_TRUE(gate.Taken(2, running)) << "the message box never waited for its answer";
    unsigned long box = XWaitForWindowTitled(server.display(), "Test box", running, kWaitMs);
    EXPECT_NE(box, 0u) << "the message box never appeared";
    if (box) {
        EXPECT_EQ(Photograph(server.display(), box, "gtk_box"), "");
    }
    gate.Let(2);  // the box is answered; the next button opens the file chooser
    EXPECT_TRUE(gate.Taken(4, running)) << "the file chooser never waited for its answer";
    unsigned long chooser = XWaitForWindowTitled(server.display(), "Open a File", running, kWaitMs);
    EXPECT_NE(chooser, 0u) << "the file chooser never appeared";
    if (chooser) {
        EXPECT_EQ(Photograph(server.display(), chooser, "gtk_chooser"), "");
    }
    gate.Let(2);  // the chooser is cancelled, the dialog closed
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
    Gate gate(dir.file("gate"));
    pid_t pid = StartOnGtk(BinaryDir() + "/quenor_setup", dir.file("script"), server.display(), gate.file());
    ::unsetenv("QUENOR_REGISTRY");
    ::unsetenv("QUENOR_WINDIR");
    ASSERT_NE(pid, 0);
    auto running = [&] { return ::waitpid(pid, nullptr, WNOHANG) == 0; };
    // The launcher (untitled) is shown before the script's first step.
    EXPECT_TRUE(gate.Taken(0, running)) << "the launcher never reached its first step";
    EXPECT_EQ(Photograph(server.display(), 0, "gtk_launcher"), "");
    gate.Let();  // Exit
    EXPECT_EQ(ExitCode(pid), 0);
    EXPECT_EQ(ReadFile(dir.file("registry")), registry);
}

namespace {
// Runs `body` in a child process on `display` with the GTK backend started;
// its exit code (the faults it counted), 255 when GTK could not start.
int OnGtk(const std::string& display, const std::function<int(DialogBackend*)>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("DISPLAY", display.c_str(), 1);
        std::string error;
        DialogBackend* gtk = PlatCreateGtkDialogBackend(error);
        if (!gtk) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ::_exit(255);
        }
        PlatSetDialogBackend(gtk);
        int faults = body(gtk);
        std::fflush(nullptr);
        ::_exit(faults > 254 ? 254 : faults);
    }
    if (pid < 0) return -1;
    const int status = WaitChild(pid, 120, "the GTK test's child");
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

INT_PTR NoProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Lets GTK lay out and draw what changed (a frame or two).
void Settle(DialogBackend* gtk) {
    for (int i = 0; i < 20; ++i) {
        gtk->Idle(false);
        ::usleep(5 * 1000);
    }
}

bool Meets(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Each control in its template rectangle, whole text, no two overlapping
// (a group box frames others); a picture beside the tests. The faults.
int CheckDialog(DialogBackend* gtk, HWND dlg, const std::string& name) {
    int faults = 0;
    Settle(gtk);
    auto fault = [&](const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), what.c_str());
        ++faults;
    };
    const std::vector<PlatControlPlace> places = gtk->Layout(dlg);
    if (places.empty()) fault("no control was laid out");
    for (const PlatControlPlace& p : places) {
        const std::string id = "control " + std::to_string(GetDlgCtrlID(p.Ctl));
        const RECT& r = p.Place;
        const RECT& t = p.Template;
        if (r.left != t.left || r.top != t.top || r.right != t.right || r.bottom != t.bottom)
            fault(id + " lies at " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                  ", not in its template's " + std::to_string(t.left) + "," + std::to_string(t.top) + " " +
                  std::to_string(t.right - t.left) + "x" + std::to_string(t.bottom - t.top));
        if (p.NeedW > r.right - r.left || p.NeedH > r.bottom - r.top)
            fault(id + " needs " + std::to_string(p.NeedW) + "x" + std::to_string(p.NeedH) + " for its text, has " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    }
    for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (places[i].Kind == DlgCtl::GroupBox || places[j].Kind == DlgCtl::GroupBox) continue;
            if (Meets(places[i].Place, places[j].Place))
                fault("controls " + std::to_string(GetDlgCtrlID(places[i].Ctl)) + " and " +
                      std::to_string(GetDlgCtrlID(places[j].Ctl)) + " overlap");
        }
    if (!gtk->Photograph(dlg, BinaryDir() + "/gtk_" + name + ".png")) fault("no picture");
    return faults;
}
}  // namespace

TEST(DialogGtk, EveryTemplateIsLaidOutToItsText) {
#if !QUENOR_HAVE_GTK
    GTEST_SKIP() << "built without GTK";
#endif
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    const int faults = OnGtk(server.display(), [](DialogBackend* gtk) {
        int n = 0;
        std::string error;
        // The launcher's two dialogs in English and in Italian.
        if (!PlatSetResources(&SetupResources(), error)) return 254;
        struct Label {
            int Id, Offset;
        };
        const std::vector<Label> install = {{5001, 0}, {5002, 4}, {5003, 14}, {5004, 2}, {5005, 3}, {5006, 5}};
        const std::vector<Label> launcher = {{5001, 6}, {5006, 15}, {5002, 1}, {5003, 2}, {5004, 3}, {5005, 5}};
        for (int base : {100, 200}) {
            LanguageBase = base;
            for (int id : {116, 117}) {
                HWND dlg = CreateDialog(nullptr, MAKEINTRESOURCE(id), nullptr, NoProc);
                for (const Label& l : id == 116 ? install : launcher) SetDlgItemText(dlg, l.Id, SetupText(l.Offset));
                if (id == 117) {
                    for (const char* mode : SetupModeTexts)
                        SendDlgItemMessage(dlg, 1002, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mode));
                    SendDlgItemMessage(dlg, 1002, CB_SETCURSEL, 2, 0);
                }
                n += CheckDialog(gtk, dlg, "setup_" + std::to_string(id) + (base == 100 ? "_en" : "_it"));
                EndDialog(dlg, 0);
            }
        }
        // The editor's templates, their fields holding the longest texts they show.
        if (!PlatSetResources(&TablesResources(), error)) return 254;
        for (const DlgTemplate& t : TablesResources().Dialogs) {
            HWND dlg = CreateDialog(nullptr, t.Name ? t.Name : MAKEINTRESOURCE(t.Id), nullptr, NoProc);
            SetDlgItemText(dlg, 611, "999");
            SetDlgItemText(dlg, 612, "64000");
            SetDlgItemText(dlg, 613, TablesKindName(TABLE_KIND_MENU));
            for (int l = 0; l < TABLE_LANGUAGES; ++l) {
                char label[30];
                LoadString(nullptr, static_cast<UINT>(1001 + l), label, sizeof label);
                SetDlgItemText(dlg, 1101 + l, label);
                SetDlgItemText(dlg, 215 + l, std::string(TABLE_TEXT_MAX, 'W').c_str());
            }
            for (const char* n : {"1000", "2000", "64000"})
                SendDlgItemMessage(dlg, 614, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n));
            SetDlgItemText(dlg, 1024, "/home/user/quenor/data/Tab_Menu\\men64000");
            SetDlgItemText(dlg, 1027, "250");
            SetDlgItemText(dlg, 1029, "50");
            n += CheckDialog(gtk, dlg, "tables_" + (t.Name ? std::string(t.Name) : std::to_string(t.Id)));
            EndDialog(dlg, 0);
        }
        return n;
    });
    EXPECT_EQ(faults, 0) << "the faults are listed above";
}

TEST(DialogGtk, TheKeyboardReachesTheDialog) {
#if !QUENOR_HAVE_GTK
    GTEST_SKIP() << "built without GTK";
#else
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    const int faults = OnGtk(server.display(), [](DialogBackend* gtk) {
        std::string error;
        if (!PlatSetResources(&TablesResources(), error)) return 254;
        int n = 0;
        // The command a key posts to the dialog, or -1.
        auto command = [&](HWND dlg, unsigned key) {
            Settle(gtk);
            gtk->PressKey(dlg, key);
            // A focused button shows itself pressed a moment before it clicks.
            for (int i = 0; i < 4; ++i) Settle(gtk);
            MSG m{};
            while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
                if (m.message == WM_COMMAND && m.hwnd == dlg) return static_cast<int>(LOWORD(m.wParam));
            return -1;
        };
        struct Case {
            LPCSTR Template;
            unsigned Key;
            int Command;
        } cases[] = {
            {"AboutBox", GDK_KEY_Return, IDOK},  // the default button
            {"AboutBox", GDK_KEY_Escape, IDCANCEL},
            {MAKEINTRESOURCE(203), GDK_KEY_Return, 701},       // the chooser's default "&Ok"
            {MAKEINTRESOURCE(203), GDK_KEY_Escape, IDCANCEL},  // which the chooser ignores
        };
        for (const Case& c : cases) {
            HWND dlg = CreateDialog(nullptr, c.Template, nullptr, NoProc);
            // A focused field does not take Enter for itself.
            SetDlgItemText(dlg, 614, "2000");
            const int got = command(dlg, c.Key);
            if (got != c.Command) {
                std::fprintf(stderr, "key %u posted %d, not %d\n", c.Key, got, c.Command);
                ++n;
            }
            EndDialog(dlg, 0);
        }
        return n;
    });
    EXPECT_EQ(faults, 0) << "the faults are listed above";
#endif
}

#if QUENOR_HAVE_GTK
namespace {
int gMenuCommand = -1;
LRESULT MenuProc(HWND wnd, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND) gMenuCommand = static_cast<int>(LOWORD(w));
    return DefWindowProc(wnd, m, w, l);
}
// The first command item below a widget (its submenus too).
GtkWidget* FirstCommandItem(GtkWidget* w) {
    if (GTK_IS_MENU_ITEM(w)) {
        if (g_object_get_data(G_OBJECT(w), "quenor-id")) return w;
        if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w)))
            if (GtkWidget* found = FirstCommandItem(sub)) return found;
    }
    if (!GTK_IS_CONTAINER(w)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(w));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FirstCommandItem(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}
}  // namespace
#endif

// A menu item chosen with the mouse posts its command on the button's
// release, and no event need follow it: the program's wait for a message
// takes the command at once, as after the keyboard's Return (which a key's
// release follows), not when some later event wakes it. A timer a second on
// stands for that later event.
TEST(DialogGtk, AMenuItemChosenWithTheMouseReachesTheProgramAtOnce) {
#if !QUENOR_HAVE_GTK
    GTEST_SKIP() << "built without GTK";
#else
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    const int faults = OnGtk(server.display(), [](DialogBackend* gtk) {
        std::string error;
        if (!PlatSetResources(&TablesResources(), error)) return 254;
        WNDCLASS wc{};
        wc.lpfnWndProc = MenuProc;
        wc.lpszMenuName = "About2";
        wc.lpszClassName = "MenuClick";
        if (!RegisterClass(&wc)) return 253;
        HWND wnd = CreateWindowEx(0, "MenuClick", "Menu click", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        if (!wnd) return 252;
        Settle(gtk);
        GtkWidget* item = nullptr;
        GList* tops = gtk_window_list_toplevels();
        for (GList* t = tops; t && !item; t = t->next) item = FirstCommandItem(GTK_WIDGET(t->data));
        g_list_free(tops);
        if (!item) return 251;
        const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "quenor-id"));
        // Chosen inside the events the wait drains first, as the release is.
        g_idle_add(
            +[](gpointer m) -> gboolean {
                gtk_menu_item_activate(GTK_MENU_ITEM(m));
                return G_SOURCE_REMOVE;
            },
            item);
        static bool later = false;
        g_timeout_add(
            1000,
            +[](gpointer) -> gboolean {
                later = true;
                return G_SOURCE_REMOVE;
            },
            nullptr);
        // The wait for a message, as the programs' GetMessage waits.
        MSG m{};
        while (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) gtk->Idle(true);
        int n = 0;
        if (m.message != WM_COMMAND || LOWORD(m.wParam) != id) {
            std::fprintf(stderr, "the wait answered message %u, not the command %d\n", m.message, id);
            ++n;
        }
        if (later) {
            std::fprintf(stderr, "the command came only with a later event\n");
            ++n;
        }
        DispatchMessage(&m);
        if (gMenuCommand != id) ++n;
        DestroyWindow(wnd);
        return n;
    });
    EXPECT_EQ(faults, 0) << "the faults are listed above";
#endif
}

TEST(DialogGtk, OnlyTheModesTheScreenCanShowAreOffered) {
#if !QUENOR_HAVE_GTK
    GTEST_SKIP() << "built without GTK";
#endif
    XvfbServer server("640x480x24");
    if (server.display().empty()) GTEST_SKIP() << server.why();
    const int faults = OnGtk(server.display(), [](DialogBackend*) {
        int n = 0;
        const int32_t best = SetupTestResolutions(nullptr);
        if (best != 0) ++n;
        if (!ResolutionModes[0].Usable || ResolutionModes[1].Usable || ResolutionModes[2].Usable) ++n;
        return n;
    });
    EXPECT_EQ(faults, 0) << "a mode larger than the 640 x 480 screen passed the test";
}

namespace {
std::string Record(const std::string& text, size_t size = 250) {
    std::string r = text;
    r.resize(size, '\0');
    return r;
}

// Runs a side program on GTK under `script` at full speed, in the current
// folder; its exit code.
int RunOnGtk(const std::string& program, const std::string& script, const std::string& display) {
    WriteFile("gtk.script", script);
    pid_t pid = StartOnGtk(BinaryDir() + "/" + program, "gtk.script", display, "");
    return pid == 0 ? -1 : ExitCode(pid);
}
}  // namespace

TEST(DialogGtk, BothProgramsEndToEnd) {
#if !QUENOR_HAVE_GTK
    GTEST_SKIP() << "built without GTK";
#endif
    XvfbServer server;
    if (server.display().empty()) GTEST_SKIP() << server.why();
    TempDir dir;
    // The editor: a table of three codes in two languages, searched,
    // converted to 50-byte records and back, then deleted.
    const std::string eng = dir.file("err1000.eng");
    EXPECT_EQ(RunOnGtk("quenor_tables",
                       "menu 210\nset 614 1000\npress 701\ndialog 201\n"
                       "set 215 uno\nset 216 one\npress 701\npress 702\n"
                       "set 215 due\nset 216 two\npress 701\npress 702\n"
                       "set 215 tre\nset 216 three\npress 701\npress 702\nexpect 611 4\npress 703\n"
                       "menu 211\npress 701\ndialog 202\nset 611 2\npress 701\nexpect 216 two\npress 703\n"
                       "menu 40012\npress 1022\nfile " +
                           eng +
                           "\nset 1027 250\nset 1029 50\npress 1\n"
                           "menu 40012\npress 1022\nfile " +
                           eng +
                           "\nset 1027 250\nset 1029 50\npress 1\nanswer ok\npress 2\n"
                           "menu 40012\npress 1022\nfile " +
                           eng + "\nset 1027 50\nset 1029 250\npress 1\nmenu 106\n",
                       server.display()),
              0);
    EXPECT_EQ(ReadFile(dir.file("err1000.ita")), Record("uno") + Record("due") + Record("tre"));
    EXPECT_EQ(ReadFile(eng), Record("one") + Record("two") + Record("three"));
    EXPECT_EQ(ReadFile(dir.file("err1000.spa")), Record("") + Record("") + Record(""));
    EXPECT_EQ(RunOnGtk("quenor_tables", "menu 40010\nset 614 1000\npress 701\ndialog 102\npress 1\nmenu 106\n",
                       server.display()),
              0);
    EXPECT_FALSE(PlatFileExists(eng.c_str()));
    EXPECT_EQ(ReadFile(dir.file("error.dat")), "");

    // The launcher: install, then play from the game's folder.
    ::setenv("QUENOR_REGISTRY", dir.file("registry").c_str(), 1);
    ::setenv("QUENOR_WINDIR", dir.file("windows").c_str(), 1);
    EXPECT_EQ(RunOnGtk("quenor_setup", "dialog 116\npress 5001\nanswer ok\n", server.display()), 0);
    EXPECT_FALSE(ReadFile(dir.file("windows/kolt.ini")).empty());
    WriteFile(dir.file("registry"),
              "quenor registry 1\n"
              "key HKEY_LOCAL_MACHINE\\SOFTWARE\\Brasswick\\Quenor Demo\\1.00.1\n"
              "sz Path=/games/quenor\n"
              "sz File=/nowhere/quenor\n"
              "sz ChooseRes=0\n");
    const std::string before = ReadFile(dir.file("registry"));
    // Without the game's data here Play refuses and changes nothing.
    EXPECT_EQ(RunOnGtk("quenor_setup", "dialog 117\npress 5001\nanswer ok\npress 5005\n", server.display()), 0);
    EXPECT_EQ(ReadFile(dir.file("registry")), before);
    ASSERT_EQ(RunBounded("mkdir -p data/sounds && touch data/sounds/sndscntb.slt"), 0);
    EXPECT_EQ(RunOnGtk("quenor_setup", "dialog 117\npress 5001\n", server.display()), 0);
    const std::string after = ReadFile(dir.file("registry"));
    ::unsetenv("QUENOR_REGISTRY");
    ::unsetenv("QUENOR_WINDIR");
    EXPECT_NE(after.find("sz Path=" + dir.path() + "\n"), std::string::npos) << after;
    EXPECT_NE(after.find("sz Resolution=0\n"), std::string::npos) << after;
}
