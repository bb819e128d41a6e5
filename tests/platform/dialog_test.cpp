// The dialog host on its headless backend: the host's test program driven by
// dialog scripts, and the system calls of the side programs.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/inputscript.h"
#include "platform/win32_internal.h"
#include "support/dialog_run.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {

class DialogHost : public ::testing::Test {
protected:
    void SetUp() override { DialogHostStart(); }
    void TearDown() override { DialogHostStop(); }
    // Runs the test program under `script`; the exit code of a failed step,
    // or 0 when the program quit.
    int Run(const std::string& script) {
        return RunDialogScript(
            script, [] { PlatDialogTestProgram(nullptr); }, &out_);
    }
    std::string out_;
};

std::string LogText() {
    std::string all;
    for (const std::string& l : PlatDialogLog()) all += l + "\n";
    return all;
}

}  // namespace

TEST_F(DialogHost, ScriptStepsDriveTheDialog) {
    const std::string longPath = "press 11\nfile /" + std::string(300, 'x') + "\nexpect 60 no file\n";
    struct Case {
        const char* Script;
        int Exit;
        const char* InOutput;  // in the printed dialog, or empty
        const char* InLog;     // in the host's log, or empty
    } cases[] = {
        // Typing, checking, picking; the script ending prints the controls.
        {"set 20 hello there\ncheck 30 1\npick 40 2000\n", 0, "20 edit \"hello there\"", ""},
        {"pick 40 #2\nexpect 40 3000\n", 0, "[1000|2000|*3000]", ""},
        {"check 30 1\n", 0, "30 check \"Check me\" checked", ""},
        // The script is UTF-8, the programs' texts Latin-1: one byte for
        // "ù", "?" for what Latin-1 lacks; the printed dialog is UTF-8 again.
        {"set 20 Men\xC3\xB9 \xE2\x82\xAC\nexpect 20 Men\xC3\xB9 ?\n", 0, "20 edit \"Men\xC3\xB9 ?\"", ""},
        // Boxes: an answer, and the default without one.
        {"press 10\nanswer no\nexpect 60 no\n", 0, "", "-> 7"},
        {"press 10\nexpect 60 yes\n", 0, "", "-> 6"},
        // The file dialog: a path, a cancel, a path too long for the buffer.
        {"press 11\nfile /data/men2000.eng\nexpect 60 /data/men2000.eng\n", 0, "", "-> /data/men2000.eng"},
        {"press 11\nfile cancel\nexpect 60 no file\n", 0, "", "-> cancel"},
        {longPath.c_str(), 0, "", "too long"},
        // Close is the cancel command: this dialog ignores it and stays.
        {"close\ndialog TestDialog\n", 0, "dialog TestDialog", ""},
        // A quit inside a nested dialog ends both and reaches the main loop.
        {"press 12\ndialog TestDialog\npress 13\n", 0, "test dialog ended: 0", ""},
        // OK ends the dialog with 1.
        {"press 1\n", 0, "test dialog ended: 1", ""},
        // Failed steps: a disabled or absent button, a wrong expectation, a
        // greyed menu item, an answer nobody waits for.
        {"press 14\n", 2, "", ""},
        {"press 999\n", 2, "", ""},
        {"expect 60 something\n", 2, "", ""},
        {"enabled 14 1\n", 2, "", ""},
        {"dialog OtherDialog\n", 2, "", ""},
        {"press 1\nmenu 103\n", 2, "", ""},
        {"answer yes\n", 2, "", ""},
        {"pick 40 4000\n", 2, "", ""},
        {"press 10\nanswer ok\n", 2, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        TearDown();
        SetUp();
        EXPECT_EQ(Run(c.Script), c.Exit);
        if (*c.InOutput) {
            EXPECT_NE(out_.find(c.InOutput), std::string::npos) << out_;
        }
        if (*c.InLog) {
            EXPECT_NE(LogText().find(c.InLog), std::string::npos) << LogText();
        }
    }
}

TEST_F(DialogHost, BadScriptLinesAreRefusedWithTheirLine) {
    for (const char* bad : {"bogus 1\n", "press\n", "check 30 2\n", "answer maybe\n", "set\n", "close now\n"}) {
        std::string error;
        EXPECT_FALSE(PlatDialogScriptLoadText(std::string("# comment\n") + bad, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// The side programs read their script as the game reads its input script:
// a pipe would wait for ever, a device read for ever (or as nothing), a
// folder would pass for an empty script, and a file larger than any script
// would take minutes and the memory; each is refused with its reason.
TEST_F(DialogHost, AScriptIsARegularFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    ::mkdir("folder", 0755);
    // A zero device of the test's own, else a link to the system's (read,
    // never written).
    if (::mknod("zero", S_IFCHR | 0644, makedev(1, 5)) != 0) {
        ASSERT_EQ(::symlink("/dev/zero", "zero"), 0);
    }
    ASSERT_EQ(::symlink("zero", "to-zero"), 0);
    // Sparse: a gibibyte of zero bytes, and one byte past the largest script.
    WriteFile("huge", "");
    ASSERT_EQ(::truncate("huge", off_t(1) << 30), 0);
    WriteFile("over", std::string(PLAT_SCRIPT_MAX_BYTES + 1, '\n'));
    const struct {
        const char* path;
        const char* said;
    } cases[] = {{"pipe", "not a regular file"},
                 {"zero", "not a regular file"},
                 {"to-zero", "not a regular file"},
                 {"folder", "a folder, not a file"},
                 {"missing", "No such file or directory"},
                 {"huge", "1073741824 bytes, larger than any script (at most 1048576)"},
                 {"over", "1048577 bytes, larger than any script (at most 1048576)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(PlatDialogScriptLoad(c.path, error));
        EXPECT_EQ(error.rfind(std::string("cannot read the script \"") + c.path + "\": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
    }
    // A script of the largest size is taken.
    std::string script = "press 1\n";
    script.resize(PLAT_SCRIPT_MAX_BYTES, '\n');
    WriteFile("script.txt", script);
    std::string error;
    EXPECT_TRUE(PlatDialogScriptLoad("script.txt", error)) << error;
    PlatDialogScriptLoadText("", error);
}

TEST_F(DialogHost, ControlsKeepTheirDataAndCutTextsAtTheBuffer) {
    std::string error;
    ASSERT_TRUE(PlatDialogScriptLoadText("", error));
    static const PlatResources res = [] {
        PlatResources r;
        r.Dialogs.push_back(DlgTemplate{7,
                                        nullptr,
                                        "T",
                                        "Helv",
                                        8,
                                        100,
                                        50,
                                        {{DlgCtl::Edit, "", 215, 0, 0, 50, 12},
                                         {DlgCtl::ComboBox, "", 614, 0, 14, 50, 40},
                                         {DlgCtl::Button, "&Save", 702, 0, 30, 40, 14, WS_DISABLED}}});
        return r;
    }();
    ASSERT_TRUE(PlatSetResources(&res, error)) << error;
    HWND dlg =
        CreateDialog(nullptr, MAKEINTRESOURCE(7), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
    ASSERT_NE(dlg, nullptr);
    SetDlgItemText(dlg, 215, "abcdefgh");
    char buf[5];
    EXPECT_EQ(GetDlgItemText(dlg, 215, buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "abcd");
    struct IntCase {
        const char* Text;
        UINT Value;
        BOOL Ok;
    } ints[] = {{"12", 12, TRUE}, {"12x", 0, FALSE}, {"", 0, FALSE}, {"65000", 65000, TRUE}, {"99999999999", 0, FALSE}};
    for (const IntCase& c : ints) {
        SetDlgItemText(dlg, 215, c.Text);
        BOOL ok = -1;
        EXPECT_EQ(GetDlgItemInt(dlg, 215, &ok, FALSE), c.Value) << c.Text;
        EXPECT_EQ(ok, c.Ok) << c.Text;
    }
    for (const char* s : {"1000", "2000"}) SendDlgItemMessage(dlg, 614, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendDlgItemMessage(dlg, 614, CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessage(dlg, 614, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, 702)));
    EnableWindow(GetDlgItem(dlg, 702), TRUE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 702)));
    EXPECT_TRUE(EndDialog(dlg, 0));
    EXPECT_FALSE(IsWindow(dlg));
}

TEST_F(DialogHost, ATemplateRepeatingAControlIdIsRefused) {
    static const PlatResources res = [] {
        PlatResources r;
        r.Dialogs.push_back(
            DlgTemplate{203,
                        nullptr,
                        nullptr,
                        "Helv",
                        8,
                        100,
                        50,
                        {{DlgCtl::Edit, "", 614, 0, 0, 50, 12}, {DlgCtl::Button, "x", 614, 0, 14, 50, 12}}});
        return r;
    }();
    std::string error;
    EXPECT_FALSE(PlatSetResources(&res, error));
    EXPECT_NE(error.find("614"), std::string::npos) << error;
}

TEST_F(DialogHost, StartingProgramsRunsOnlyTheGame) {
    TempDir dir;
    EXPECT_EQ(WinExec("setup.exe", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("charmap.exe", SW_SHOW), 2u);
    EXPECT_EQ(PlatExecLog().back(), "charmap.exe");
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    std::string game = BinaryDir() + "/quenor";
    EXPECT_GT(WinExec((game + " --backend headless --frames 5").c_str(), SW_SHOW), 31u);
    EXPECT_EQ(PlatExecWaitAll(), 0);
    EXPECT_EQ(WinExec("quenor_nothere/quenor --frames 5", SW_SHOW), 2u);
}

TEST_F(DialogHost, SystemCallsOfTheSidePrograms) {
    TempDir dir;
    struct LangCase {
        const char* Lang;
        WORD Primary;
    } langs[] = {{"de_DE.UTF-8", 7}, {"es_ES", 10}, {"fr_FR", 12}, {"it_IT", 16}, {"en_GB", 9}, {"C", 9}};
    const char* saved = std::getenv("LANG");
    std::string savedLang = saved ? saved : "";
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    for (const LangCase& c : langs) {
        ::setenv("LANG", c.Lang, 1);
        EXPECT_EQ(GetSystemDefaultLangID() & 0x3FF, c.Primary) << c.Lang;
    }
    ::setenv("LC_ALL", "it_IT", 1);
    EXPECT_EQ(GetSystemDefaultLangID() & 0x3FF, 16);
    ::unsetenv("LC_ALL");
    if (saved) ::setenv("LANG", savedLang.c_str(), 1);
    else ::unsetenv("LANG");

    ::setenv("QUENOR_WINDIR", dir.file("win/dir").c_str(), 1);
    char win[260];
    EXPECT_EQ(GetWindowsDirectory(win, sizeof win), dir.file("win/dir").size());
    struct stat st;
    EXPECT_EQ(::stat(win, &st), 0);
    char tiny[4];
    EXPECT_EQ(GetWindowsDirectory(tiny, sizeof tiny), dir.file("win/dir").size() + 1);
    ::unsetenv("QUENOR_WINDIR");

    WriteFile(dir.file("a.new"), "new");
    WriteFile(dir.file("a.dat"), "old");
    EXPECT_FALSE(MoveFileA("a.new", "a.dat"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileEx("a.new", "a.dat", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadFile(dir.file("a.dat")), "new");
    EXPECT_TRUE(DeleteFile("a.dat"));
    EXPECT_FALSE(DeleteFile("a.dat"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(PlatUtf8ToLatin1("Men\xC3\xB9 \xE2\x82\xAC \xFF \xC0\x80"), "Men\xF9 ? ? ??");
    EXPECT_EQ(PlatLatin1ToUtf8("Men\xF9"), "Men\xC3\xB9");
    char text[128];
    EXPECT_GT(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, text, sizeof text, nullptr),
              0u);
    EXPECT_NE(std::string(text).find("cannot find the file"), std::string::npos);
}

namespace {
// A backend that notes which dialogs it was asked to make and to show.
struct NotingBackend : DialogBackend {
    std::vector<std::string> Notes;
    static std::string Name(HWND h) { return std::to_string(PlatFindWindow(h)->Template->Id); }
    void Idle(bool) override {
        HWND top = PlatTopDialog();
        EndDialog(top, 1);
        PostMessage(top, WM_COMMAND, 0, 0);  // wakes the dialog's loop
    }
    void DialogCreated(HWND h) override { Notes.push_back("made " + Name(h)); }
    void DialogShown(HWND h) override { Notes.push_back("shown " + Name(h)); }
    int MessageBox(HWND, const std::string&, const std::string&, UINT) override { return IDOK; }
    bool OpenFile(const OPENFILENAMEA&, std::string&) override { return false; }
};
}  // namespace

TEST_F(DialogHost, ADialogShowsOnceItsStartUpIsDoneAndAMenuCheckMakesACheckItem) {
    static const PlatResources res = [] {
        PlatResources r;
        for (int id : {1, 2, 3}) r.Dialogs.push_back(DlgTemplate{id, nullptr, "T", "Helv", 8, 100, 50, {}});
        r.Menus.push_back(MenuDef{"M", {{"&File", 0, 0, {{"Error", 111, 0, {}}, {"Menu", 112, 0, {}}}}}});
        return r;
    }();
    std::string error;
    ASSERT_TRUE(PlatSetResources(&res, error)) << error;
    NotingBackend notes;
    PlatSetDialogBackend(&notes);
    PlatSetIdleHook([](bool) { PlatGetDialogBackend()->Idle(true); });
    // Dialog 1 opens dialog 2 from its start-up, and dialog 3, which ends in
    // its own start-up and is never shown.
    DialogBox(nullptr, MAKEINTRESOURCE(1), nullptr, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg != WM_INITDIALOG) return FALSE;
        DialogBox(nullptr, MAKEINTRESOURCE(2), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; });
        DialogBox(nullptr, MAKEINTRESOURCE(3), nullptr, [](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
            if (m == WM_INITDIALOG) EndDialog(d, 0);
            return FALSE;
        });
        return TRUE;
    });
    PlatSetIdleHook(nullptr);
    PlatSetDialogBackend(nullptr);
    EXPECT_EQ(notes.Notes, (std::vector<std::string>{"made 1", "made 2", "shown 2", "made 3", "shown 1"}));

    HMENU menu = LoadMenu(nullptr, "M");
    CheckMenuItem(menu, 111, MF_BYCOMMAND | MF_CHECKED);
    for (const MenuObjItem* item : PlatMenuItems(menu)) {
        MenuItemView v = PlatMenuItemView(item);
        if (v.Id == 111 || v.Id == 112) {
            EXPECT_EQ(v.Checkable, v.Id == 111) << v.Id;
        }
    }
}
