// The text-table editor run headless: its menu and dialogs driven by dialog
// scripts, checked against the bytes of the files it writes.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"
#include "platform/platfile.h"
#include "platform/win32_internal.h"
#include "support/dialog_run.h"
#include "support/no_hang.h"
#include "support/testutil.h"
#include "tables/tables.h"
#include "ui2d/menu_util.h"

namespace {

std::string Record(const std::string& text, size_t size = TABLE_RECORD) {
    std::string r = text;
    r.resize(size, '\0');
    return r;
}

std::string IndexBytes(std::initializer_list<int32_t> numbers) {
    std::string out;
    for (int32_t n : numbers)
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((n >> (8 * b)) & 0xFF));
    return out;
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        TablesReset();
        PlatDebugClear();
        DialogHostStart();
    }
    void TearDown() override {
        DialogHostStop();
        TablesReset();
    }
    // Runs the editor under `script`: 0 when it quit, else a failed step's code.
    int Run(const std::string& script) {
        // Each run is a new start of the program on the same files.
        TearDown();
        SetUp();
        return RunDialogScript(
            script, [] { TablesWinMain(nullptr, nullptr, nullptr, SW_SHOW); }, &out_);
    }
    // A table of `codes` codes in six languages, written as the editor writes them.
    void MakeTable(const char* stem, int number, int codes) {
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            std::string data;
            for (int c = 1; c <= codes; ++c) data += Record(Joined("t", number, "-", c, "-", TableLanguageSuffix[l]));
            WriteFile(File(stem, number, l), data);
        }
    }
    std::string File(const char* stem, int number, int lang) const {
        return dir_.file(std::string(stem) + std::to_string(number) + "." + TableLanguageSuffix[lang]);
    }
    bool Logged(const std::string& what) const {
        for (const std::string& l : PlatDialogLog())
            if (l.find(what) != std::string::npos) return true;
        return false;
    }
    TempDir dir_;
    std::string out_;
};

// Runs `body` in a child process that a folder without write permission
// really refuses (root writes anywhere: the child becomes "nobody"); its
// exit code, 77 when it could not drop root.
int WithoutRoot(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        ::_exit(body());
    }
    if (pid < 0) return -1;
    const int status = WaitChild(pid, 120, "the editor's child without root");
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The working folder, where the editor keeps its tables.
std::string CurrentFolder() {
    char cwd[4096] = "";
    return ::getcwd(cwd, sizeof cwd) ? cwd : "";
}

const char* kSixTexts = "set 215 uno\nset 216 one\nset 217 un\nset 218 eins\nset 219 een\nset 220 uno es\n";

}  // namespace

TEST_F(Editor, StartsOnErrorTablesAndTheMenuSwitchesKind) {
    EXPECT_EQ(Run("menu 112\n"), 0);
    HWND main = PlatMainWindow();
    char title[80];
    GetWindowText(main, title, sizeof title);
    EXPECT_STREQ(title, "Main Error & Men\xF9 Create Program");
    HMENU menu = GetMenu(main);
    EXPECT_EQ(GetMenuState(menu, 111, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(GetMenuState(menu, 112, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(TableKind, TABLE_KIND_MENU);
    EXPECT_EQ(Run("menu 3\ndialog AboutBox\npress 1\nmenu 3\npress 2\n"), 0);
    EXPECT_EQ(GetMenuState(GetMenu(PlatMainWindow()), 111, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(Run("menu 4\n"), 2);  // greyed
}

TEST_F(Editor, TheChooser) {
    WriteFile(dir_.file("error.dat"), IndexBytes({1000, 2000, 3000}) + "\x05");
    EXPECT_EQ(Run("menu 210\ndialog 203\nexpect 1101 Scegli la tabella (italiano)\n"
                  "expect 1102 Scegli la tabella (inglese)\nexpect 1104 Scegli la tabella (tedesco)\n"),
              0);
    EXPECT_NE(out_.find("614 combo \"\" [1000|2000|3000]"), std::string::npos) << out_;
    // The chooser says where it looked, and what it found there.
    EXPECT_NE(out_.find("3 tables listed in " + CurrentFolder() + "/error.dat"), std::string::npos) << out_;
    // The program quit while the chooser waited: nothing was chosen or made.
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000, 2000, 3000}) + "\x05");
    EXPECT_FALSE(PlatFileExists(dir_.file("err0.ita").c_str()));
    // Outside 1–64999 the chooser asks again; an empty field is table 1000.
    EXPECT_EQ(Run("menu 210\nset 614 65000\npress 701\ndialog 203\nset 614 0\npress 701\ndialog 203\n"
                  "set 614\npress 701\ndialog 201\nexpect 612 1000\npress 703\n"),
              0);
    EXPECT_TRUE(Logged("beep"));
    // Table 1000 was created; the index already lists it, once.
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000, 2000, 3000}) + "\x05");
    // Escape does not end the chooser; Close does, and nothing is created.
    EXPECT_EQ(Run("menu 210\nset 614 4000\nclose\ndialog 203\npress 703\n"), 0);
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000, 2000, 3000}) + "\x05");
    // Without an index (a folder that holds no menu table) it says so and why,
    // and how the first table is made.
    EXPECT_EQ(Run("menu 112\nmenu 210\ndialog 203\n"), 0);
    EXPECT_NE(out_.find("No Men\xC3\xB9 table here: " + CurrentFolder() + "/menu.dat: "), std::string::npos) << out_;
    EXPECT_NE(out_.find("New Code makes one: type its number (1-64999) and press Ok."), std::string::npos) << out_;
}

TEST_F(Editor, NewCodeOnATableThatDoesNotExist) {
    EXPECT_EQ(Run("menu 210\nset 614 5000\npress 701\ndialog 201\nexpect 611 1\nexpect 612 5000\nexpect 613 Error\n"
                  "enabled 702 0\nenabled 411 0\n" +
                  std::string(kSixTexts) +
                  "press 701\nenabled 702 1\nexpect 613 1\npress 702\nexpect 611 2\n"
                  "expect 215 \nenabled 702 0\npress 703\n"),
              0);
    // The chooser lists the new table in the index it makes, and the
    // creation does not list it again.
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({5000}));
    EXPECT_EQ(ReadFile(File("err", 5000, 0)), Record("uno"));
    EXPECT_EQ(ReadFile(File("err", 5000, 3)), Record("eins"));
    EXPECT_EQ(ReadFile(File("err", 5000, 5)), Record("uno es"));
}

TEST_F(Editor, NewCodeRefusesARepeatedTextOfTheSameLanguage) {
    MakeTable("err", 1000, 4);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    // Code 4's English text in the English field: refused, fields emptied.
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\nexpect 611 5\nset 216 t1000-4-eng\npress 701\n"
                  "expect 613 0\nexpect 216 \nenabled 702 0\n"
                  // The same text in the Italian field is new there.
                  "set 215 t1000-4-eng\npress 701\nexpect 613 1\nenabled 702 1\npress 702\nexpect 611 6\n"
                  // Six empty fields: Ok enables Save, Save stores nothing.
                  "press 701\nenabled 702 1\npress 702\nexpect 611 6\npress 703\n"),
              0);
    EXPECT_EQ(ReadFile(File("err", 1000, 0)).size(), 5u * TABLE_RECORD);
    EXPECT_EQ(ReadFile(File("err", 1000, 0)).substr(4 * TABLE_RECORD), Record("t1000-4-eng"));
    EXPECT_EQ(ReadFile(File("err", 1000, 1)).substr(4 * TABLE_RECORD), Record(""));
}

TEST_F(Editor, ModifyRewritesTheShownCodeInPlace) {
    MakeTable("err", 1000, 8);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    const std::string ita = ReadFile(File("err", 1000, 0));
    // It opens on the next free code, blank; + and - step from the code shown.
    std::string steps =
        "menu 212\npress 701\ndialog 204\nexpect 611 9\nexpect 216 \npress 412\nexpect 611 8\n"
        "expect 216 t1000-8-eng\npress 411\npress 411\nexpect 611 10\nexpect 216 \n";
    for (int i = 0; i < 4; ++i) steps += "press 412\n";
    EXPECT_EQ(Run(steps + "expect 611 6\nexpect 216 t1000-6-eng\npress 701\nenabled 702 1\n"
                          "set 217 changed\npress 701\npress 702\npress 703\n"),
              0);
    std::string fra = ReadFile(File("err", 1000, 2));
    EXPECT_EQ(fra.substr(5 * TABLE_RECORD, TABLE_RECORD), Record("changed"));
    EXPECT_EQ(fra.substr(4 * TABLE_RECORD, TABLE_RECORD), Record("t1000-5-fra"));
    EXPECT_EQ(ReadFile(File("err", 1000, 0)).substr(6 * TABLE_RECORD), ita.substr(6 * TABLE_RECORD));
    // Six emptied fields empty the code.
    steps = "menu 212\npress 701\npress 412\npress 412\npress 412\nexpect 611 6\nexpect 216 t1000-6-eng\n";
    for (int l = 0; l < TABLE_LANGUAGES; ++l) steps += "set " + std::to_string(215 + l) + "\n";
    TablesReset();
    EXPECT_EQ(Run(steps + "press 701\npress 702\npress 703\n"), 0);
    EXPECT_EQ(ReadFile(File("err", 1000, 1)).substr(5 * TABLE_RECORD, TABLE_RECORD), Record(""));
}

TEST_F(Editor, SearchShowsTheFilesAsTheyAre) {
    MakeTable("men", 2000, 3);
    WriteFile(dir_.file("menu.dat"), IndexBytes({2000}));
    EXPECT_EQ(Run("menu 112\nmenu 211\nset 614 2000\npress 701\ndialog 202\nexpect 613 Men\xC3\xB9\n"
                  // - and + step from the code shown, a typed one too.
                  "set 611 2\npress 412\nexpect 611 1\nexpect 216 t2000-1-eng\nset 611 2\npress 411\n"
                  "expect 611 3\nexpect 216 t2000-3-eng\n"
                  "set 611 x\npress 701\nexpect 611 1\nenabled 611 0\nexpect 216 t2000-1-eng\n"
                  "press 411\nexpect 611 2\nenabled 611 1\npress 412\npress 412\nexpect 611 1\n"
                  "set 611 5000\npress 701\nexpect 611 999\nexpect 215 \npress 411\nexpect 611 999\npress 703\n"),
              0);
    // A table the index does not list ends the dialog, with a word.
    EXPECT_EQ(Run("menu 112\nmenu 211\nset 614 7000\npress 701\nanswer ok\nmenu 106\n"), 0);
    EXPECT_TRUE(Logged("Table 7000 is not in menu.dat."));
}

TEST_F(Editor, DeleteATable) {
    MakeTable("err", 2000, 1);
    MakeTable("err", 3000, 1);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000, 2000, 3000, 2000}));
    // An emptied field and OK do nothing; Cancel does nothing.
    EXPECT_EQ(Run("menu 40010\nset 614 2000\npress 701\ndialog 102\nset 1024\npress 1\ndialog 102\npress 2\n"), 0);
    EXPECT_EQ(ReadFile(File("err", 2000, 0)), Record("t2000-1-ita"));
    EXPECT_EQ(Run("menu 40010\nset 614 2000\npress 701\npress 1\n"), 0);
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_FALSE(PlatFileExists(File("err", 2000, l).c_str()));
    EXPECT_TRUE(PlatFileExists(File("err", 3000, 0).c_str()));
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000, 3000}));
    EXPECT_FALSE(PlatFileExists(dir_.file("error.new").c_str()));
}

TEST_F(Editor, ConvertRecordSizes) {
    MakeTable("men", 2000, 2);
    std::string eng = Record(std::string(60, 'e')) + Record("short") + "incomplete";
    WriteFile(File("men", 2000, 1), eng);
    EXPECT_EQ(Run("menu 40012\ndialog 103\npress 1022\nfile " + File("men", 2000, 1) +
                  "\nset 1027 250\nset 1029 50\npress 1\n"),
              0);
    EXPECT_EQ(ReadFile(File("men", 2000, 0)), Record("t2000-1-ita", 50) + Record("t2000-2-ita", 50));
    EXPECT_EQ(ReadFile(File("men", 2000, 1)), Record(std::string(48, 'e'), 50) + Record("short", 50));
    EXPECT_FALSE(PlatFileExists(dir_.file("myfile.tmp").c_str()));
    EXPECT_NE(PlatDebugCapture().find("Num obj Scritti"), std::string::npos);
    // A size outside 3–65535 is refused in a box and the dialog stays; a
    // cancelled pick empties the field and OK converts nothing.
    EXPECT_EQ(Run("menu 40012\npress 1022\nfile " + File("men", 2000, 1) +
                  "\nset 1027 50\nset 1029 1\npress 1\nanswer ok\ndialog 103\n"
                  "press 1022\nfile cancel\nexpect 1025 \nset 1029 250\npress 1\n"),
              0);
    EXPECT_TRUE(Logged("Record size must be 3 to 65535."));
    EXPECT_EQ(ReadFile(File("men", 2000, 1)).size(), 100u);
    // 50 back to 250 keeps the texts and zeroes the tails.
    EXPECT_EQ(Run("menu 40012\npress 1022\nfile " + File("men", 2000, 4) + "\nset 1027 50\nset 1029 250\npress 1\n"),
              0);
    EXPECT_EQ(ReadFile(File("men", 2000, 4)), Record("t2000-1-ola") + Record("t2000-2-ola"));
}

TEST_F(Editor, EndToEndAMenuTableForTheGame) {
    // The editor works in the data tree's menu folder, as a user would run it.
    const std::string folder = dir_.file("data/Tab_Menu");
    ASSERT_EQ(RunBounded(("mkdir -p '" + folder + "'").c_str()), 0);
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    const int code =
        Run("menu 112\nmenu 210\npress 701\n"
            "set 215 Gioca\nset 216 Play\nset 217 Jouer\nset 218 Spielen\nset 219 Spelen\nset 220 Jugar\n"
            "press 701\npress 702\n"
            "set 215 Opzioni\nset 216 Options\nset 217 Param\xC3\xA8tres\nset 218 Optionen\nset 219 Opties\n"
            "set 220 Opciones\npress 701\npress 702\n"
            "set 216 Play\npress 701\nenabled 702 0\n"
            "set 215 Esci\nset 216 Quit\nset 217 Quitter\nset 218 Beenden\nset 219 Stoppen\nset 220 Salir\n"
            "press 701\npress 702\npress 703\n"
            "menu 212\npress 701\npress 412\npress 412\nset 216 Settings\npress 701\npress 702\npress 703\n"
            "menu 40012\npress 1022\nfile " +
            folder + "/men1000.eng\nset 1027 250\nset 1029 50\npress 1\nmenu 106\n");
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    EXPECT_EQ(code, 0);
    // The game's menu reader takes the converted 50-byte records.
    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
    const int16_t savedLanguage = LanguageIndex;
    char text[MENU_TEXT_BYTES];
    struct Case {
        int16_t Language;
        const char* Items[3];
    } cases[] = {{1, {"Play", "Settings", "Quit"}},
                 {3, {"Spielen", "Optionen", "Beenden"}},
                 {2, {"Jouer", "Param\xE8tres", "Quitter"}}};
    for (const Case& c : cases) {
        LanguageIndex = c.Language;
        LoadMenuTable(0, 1000);
        for (int item = 1; item <= 3; ++item) {
            MenuText(item, 1000, text);
            EXPECT_STREQ(text, c.Items[item - 1]) << "language " << c.Language << " item " << item;
        }
        MenuText(4, 1000, text);
        EXPECT_STREQ(text, "");
    }
    LanguageIndex = savedLanguage;
    MenuTableReset();
    DataRoot[0] = 0;
}

TEST_F(Editor, ADialogHoldsTheWindowUntilItEnds) {
    MakeTable("err", 1000, 2);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    // Search from the menu while New Code is open: the menu cannot be reached.
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\nmenu 211\n"), 2);
    EXPECT_FALSE(IsWindowEnabled(PlatMainWindow()));
    // Once New Code is closed the window and its menu are back.
    EXPECT_EQ(Run("menu 210\npress 701\n" + std::string(kSixTexts) +
                  "press 701\npress 702\npress 703\nmenu 211\npress 701\ndialog 202\nset 611 3\npress 701\n"
                  "expect 216 one\npress 703\n"),
              0);
    EXPECT_TRUE(IsWindowEnabled(PlatMainWindow()));
    EXPECT_EQ(ReadFile(File("err", 1000, 1)).substr(2 * TABLE_RECORD), Record("one"));
}

TEST_F(Editor, ConvertNeverDestroysATable) {
    MakeTable("men", 2000, 3);
    auto files = [&] {
        std::string all;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) all += ReadFile(File("men", 2000, l)) + "|";
        return all;
    };
    auto convert = [&](int lang, const char* from, const char* to, bool refused) {
        return Run("menu 40012\npress 1022\nfile " + File("men", 2000, lang) + "\nset 1027 " + from + "\nset 1029 " +
                   to + "\npress 1\n" + (refused ? "answer ok\ndialog 103\npress 2\n" : ""));
    };
    const std::string at250 = files();
    // 50 over records of 250 would cut three codes into fifteen.
    EXPECT_EQ(convert(1, "50", "250", true), 0);
    EXPECT_TRUE(Logged("men2000.ita already holds records of 250 bytes (750 bytes, present record size 50, new 250)"));
    EXPECT_TRUE(files() == at250);
    EXPECT_EQ(convert(1, "250", "50", false), 0);
    const std::string at50 = files();
    EXPECT_EQ(ReadFile(File("men", 2000, 3)),
              Record("t2000-1-ted", 50) + Record("t2000-2-ted", 50) + Record("t2000-3-ted", 50));
    // 250 over records of 50 a second time would empty every file.
    EXPECT_EQ(convert(2, "250", "50", true), 0);
    EXPECT_TRUE(Logged("men2000.ita holds no whole record of 250 bytes (150 bytes, present record size 250, new 50)"));
    EXPECT_TRUE(files() == at50);
    // A size that cuts the texts apart.
    EXPECT_EQ(convert(0, "10", "250", true), 0);
    EXPECT_TRUE(Logged("men2000.ita is not made of records of 10 bytes"));
    EXPECT_TRUE(files() == at50);
    // Back to 250: the table reads as it was.
    EXPECT_EQ(convert(5, "50", "250", false), 0);
    EXPECT_TRUE(files() == at250);
    EXPECT_FALSE(PlatFileExists(dir_.file("myfile.tmp").c_str()));
}

// The disk fills up while a table is written (the last record of the
// Italian file is partial, as in tables cut by hand): the box says so and
// every file stays byte for byte as it was.
TEST_F(Editor, AFailedWriteIsReportedAndTheFilesStayAsTheyWere) {
    MakeTable("err", 1000, 3);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    auto files = [&] {
        std::string all;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) all += ReadFile(File("err", 1000, l)) + "|";
        return all;
    };
    const std::string before = files();
    // A file is written whole beside itself: a disk with room for less than
    // one whole file fails every write.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 3 * TABLE_RECORD - 50;
    ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int newCode =
        Run("menu 210\npress 701\ndialog 201\n" + std::string(kSixTexts) +
            "press 701\npress 702\nanswer ok\nexpect 611 4\nexpect 215 uno\nexpect 220 uno es\npress 703\n");
    const bool newLogged = Logged("err1000.ita: File too large");
    // Modify: the box, the typed text kept, the record as it was.
    const int modify =
        Run("menu 212\npress 701\ndialog 204\npress 412\npress 412\nset 215 cambiato\npress 701\npress 702\n"
            "answer ok\nexpect 215 cambiato\nexpect 613 1\npress 703\n");
    const bool modifyLogged = Logged("err1000.ita: File too large");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(newCode, 0);
    EXPECT_TRUE(newLogged);
    EXPECT_EQ(modify, 0);
    EXPECT_TRUE(modifyLogged);
    EXPECT_TRUE(files() == before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator{}),
              TABLE_LANGUAGES + 1)
        << "a temporary was left behind";
}

// Convert DB reads its files as the game does: a pipe is refused at once
// (it would wait for a writer for ever), and so is a device that would read
// without end; nothing is converted.
TEST_F(Editor, ConvertRefusesWhatIsNoFile) {
    NoHang guard;
    MakeTable("men", 2000, 2);
    ASSERT_EQ(::unlink(File("men", 2000, 1).c_str()), 0);
    ASSERT_EQ(::mkfifo(File("men", 2000, 1).c_str(), 0644), 0);
    const std::string ita = ReadFile(File("men", 2000, 0));
    auto convert = [&](int lang) {
        return Run("menu 40012\npress 1022\nfile " + File("men", 2000, lang) +
                   "\nset 1027 250\nset 1029 50\npress 1\nanswer ok\ndialog 103\npress 2\n");
    };
    EXPECT_EQ(convert(0), 0);
    EXPECT_TRUE(Logged("men2000.eng: not a regular file (a pipe, device or socket)"));
    EXPECT_EQ(ReadFile(File("men", 2000, 0)), ita);
    // A link to a zero device of the test's own.
    ASSERT_EQ(::unlink(File("men", 2000, 1).c_str()), 0);
    if (::mknod(dir_.file("zero").c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0) GTEST_SKIP() << "cannot make a device";
    ASSERT_EQ(::symlink(dir_.file("zero").c_str(), File("men", 2000, 1).c_str()), 0);
    EXPECT_EQ(convert(1), 0);
    EXPECT_TRUE(Logged("men2000.eng: not a regular file (a pipe, device or socket)"));
    EXPECT_EQ(ReadFile(File("men", 2000, 0)), ita);
}

// Modify Code and Search on an index that cannot name the table say why,
// as the other refusals do, instead of closing without a word.
TEST_F(Editor, AnIndexThatNamesNoTableIsSaid) {
    NoHang guard;
    MakeTable("err", 1000, 2);
    const std::string index = dir_.file("error.dat");
    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a pipe", [&] { ::mkfifo(index.c_str(), 0644); }, "error.dat: not a regular file"},
        {"a folder", [&] { ::mkdir(index.c_str(), 0755); }, "error.dat: Is a directory"},
        {"a loop", [&] { ::symlink("error.dat", index.c_str()); }, "error.dat: Too many levels of symbolic links"},
        {"empty", [&] { WriteFile(index, ""); }, "error.dat holds no table number (0 bytes)"},
        {"3 bytes", [&] { WriteFile(index, "abc"); }, "error.dat holds no table number (3 bytes)"},
        {"another table", [&] { WriteFile(index, IndexBytes({2000})); }, "Table 1000 is not in error.dat."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(index);
        c.make();
        for (const char* menu : {"menu 212\n", "menu 211\n"}) {
            EXPECT_EQ(Run(std::string(menu) + "press 701\nanswer ok\nmenu 106\n"), 0) << out_;
            EXPECT_TRUE(Logged("The table cannot be opened."));
            EXPECT_TRUE(Logged(c.said));
        }
    }
}

TEST_F(Editor, AReadOnlyTableSetIsBrowsedAndWritingItIsRefused) {
    MakeTable("err", 1000, 3);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    const int code = WithoutRoot([&] {
        // Search reads: chosen and shown, nothing made.
        if (Run("menu 211\npress 701\ndialog 202\nset 611 2\npress 701\nexpect 216 t1000-2-eng\npress 703\nmenu "
                "106\n") != 0)
            return 1;
        // New Code on a new table: the box names the file; nothing is made.
        if (Run("menu 210\nset 614 5000\npress 701\nanswer ok\nmenu 106\n") != 0) return 2;
        if (!Logged("err5000.ita: Permission denied")) return 3;
        // New Code on table 1000: it cannot be opened for writing.
        if (Run("menu 210\npress 701\nanswer ok\nmenu 106\n") != 0) return 4;
        if (!Logged("err1000.ita: Permission denied")) return 5;
        return 0;
    });
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    if (code == 77) GTEST_SKIP() << "cannot run without root's rights here";
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(PlatFileExists(File("err", 5000, 0).c_str()));
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000}));
}

TEST_F(Editor, PathsLongerThanTheBuffersAndMissingFolders) {
    // Convert: a path the field cannot hold, and a table whose folder is missing.
    const std::string longPath = "/" + std::string(300, 'd') + "/men2000.eng";
    EXPECT_EQ(Run("menu 40012\nset 1025 " + longPath +
                  "\nset 1027 250\nset 1029 50\npress 1\nanswer ok\n"
                  "set 1025 /nowhere/men2000.eng\npress 1\nanswer ok\ndialog 103\npress 2\n"),
              0);
    EXPECT_TRUE(Logged("The path is longer than 259 characters."));
    EXPECT_TRUE(Logged("/nowhere/men2000.eng: no file of this table exists."));
    // Delete in a folder whose path is longer than the dialog's buffer: the
    // table's own files go, nothing is looked for elsewhere.
    std::string deep = dir_.path();
    for (int i = 0; i < 6; ++i) deep.append(1, '/').append(60, char('a' + i));
    ASSERT_EQ(RunBounded(("mkdir -p '" + deep + "'").c_str()), 0);
    ASSERT_EQ(::chdir(deep.c_str()), 0);
    for (int l = 0; l < TABLE_LANGUAGES; ++l) WriteFile(deep + "/err2000." + TableLanguageSuffix[l], Record("t"));
    WriteFile(deep + "/error.dat", IndexBytes({2000}));
    const int code = Run("menu 40010\nset 614 2000\npress 701\npress 1\nmenu 106\n");
    ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
    EXPECT_EQ(code, 0);
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        EXPECT_FALSE(PlatFileExists((deep + "/err2000." + TableLanguageSuffix[l]).c_str()));
    EXPECT_EQ(ReadFile(deep + "/error.dat"), "");
}

// Delete Table rewrites the index before it deletes anything: an index that
// cannot be written (here a disk with no room for it) keeps the table whole
// and says why. New Code on a new table whose index cannot be written leaves
// none of its six files behind.
TEST_F(Editor, ATableIsNeverDeletedOrMadeWithoutItsIndex) {
    MakeTable("err", 2000, 1);
    const std::string index = dir_.file("error.dat");
    WriteFile(index, IndexBytes({1000, 2000}));
    const int code = WithFileSizeLimit(
        1, [&] { return Run("menu 40010\nset 614 2000\npress 701\npress 1\nanswer ok\nmenu 106\n"); });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(Logged("The table was not deleted: its index cannot be written."));
    EXPECT_TRUE(Logged("error.dat: File too large"));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_TRUE(PlatFileExists(File("err", 2000, l).c_str())) << l;
    EXPECT_EQ(ReadFile(index), IndexBytes({1000, 2000}));

    std::filesystem::remove(index);
    ASSERT_EQ(::mkdir(index.c_str(), 0755), 0);
    EXPECT_EQ(Run("menu 210\nset 614 5000\npress 701\nanswer ok\nmenu 106\n"), 0);
    EXPECT_TRUE(Logged("error.dat: Is a directory"));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_FALSE(PlatFileExists(File("err", 5000, l).c_str())) << l;
}

// Convert DB takes no more than a table of the present record size holds
// (a thousand codes), and a language file that is a broken link is named
// with its reason, not passed by as a missing language.
TEST_F(Editor, ConvertIsBoundedByATableAndNamesBrokenLinks) {
    NoHang guard;
    MakeTable("men", 2000, 2);
    const std::string ita = ReadFile(File("men", 2000, 0));
    auto convert = [&] {
        return Run("menu 40012\npress 1022\nfile " + File("men", 2000, 1) +
                   "\nset 1027 250\nset 1029 50\npress 1\nanswer ok\ndialog 103\npress 2\n");
    };
    const std::string fra = File("men", 2000, 2);
    WriteFile(fra, std::string(1000 * TABLE_RECORD, '\0'));
    EXPECT_EQ(convert(), 0);
    EXPECT_TRUE(Logged("men2000.fra: 250000 bytes, larger than any table of 250-byte records (at most 249999)"));
    EXPECT_EQ(ReadFile(File("men", 2000, 0)), ita);
    const struct {
        const char* what;
        std::string target;
        const char* said;
    } links[] = {{"dangling", dir_.file("gone/men2000.fra"), "men2000.fra: a link to a missing file"},
                 {"a loop", fra, "men2000.fra: Too many levels of symbolic links"}};
    for (const auto& c : links) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(fra);
        ASSERT_EQ(::symlink(c.target.c_str(), fra.c_str()), 0);
        EXPECT_EQ(convert(), 0);
        EXPECT_TRUE(Logged(c.said));
        EXPECT_EQ(ReadFile(File("men", 2000, 0)), ita);
    }
}

// Convert DB converts a table whole or not at all: a disk that fills up at
// a later file, or a language the user made read-only, leaves all six byte
// for byte as they were, and the box names the file that stopped it; once
// there is room, one conversion converts each file once. The converted
// files keep their modes.
TEST_F(Editor, ConvertIsAllTheTablesFilesOrNone) {
    std::vector<std::string> at50;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::string data;
        const int codes = l == 3 ? 10 : 1;  // men2000.ted: the largest, converted after the first three
        for (int c = 1; c <= codes; ++c) data += Record(Joined("m", c, TableLanguageSuffix[l]), 50);
        WriteFile(File("men", 2000, l), data);
        at50.push_back(data);
    }
    ASSERT_EQ(::chmod(File("men", 2000, 0).c_str(), 0600), 0);
    auto files = [&] {
        std::vector<std::string> all;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) all.push_back(ReadFile(File("men", 2000, l)));
        return all;
    };
    auto convert = [&](bool refused) {
        return Run("menu 40012\npress 1022\nfile " + File("men", 2000, 1) + "\nset 1027 50\nset 1029 250\npress 1\n" +
                   (refused ? "answer ok\ndialog 103\npress 2\n" : ""));
    };
    auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator{});
    };
    // Room for a converted file of one record (250 bytes), not of ten.
    const int full = WithFileSizeLimit(1000, [&] { return convert(true); });
    EXPECT_EQ(full, 0);
    EXPECT_TRUE(Logged("men2000.ted: File too large; no file of the table changed"));
    EXPECT_TRUE(files() == at50);
    EXPECT_EQ(entries(), TABLE_LANGUAGES) << "a temporary was left behind";
    // A language made read-only by its user (root writes it all the same).
    ASSERT_EQ(::chmod(File("men", 2000, 4).c_str(), 0444), 0);
    EXPECT_EQ(convert(true), 0);
    EXPECT_TRUE(Logged("men2000.ola: read-only (no write permission), kept as it is; no file of the table changed"));
    EXPECT_TRUE(files() == at50);
    ASSERT_EQ(::chmod(File("men", 2000, 4).c_str(), 0644), 0);
    // With room, each file is converted once, and keeps its mode.
    EXPECT_EQ(convert(false), 0);
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::string want;
        for (size_t at = 0; at < at50[l].size(); at += 50) want += Record(at50[l].substr(at, 50).c_str());
        EXPECT_TRUE(ReadFile(File("men", 2000, l)) == want) << l;
    }
    struct stat st;
    ASSERT_EQ(::stat(File("men", 2000, 0).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ReadFile(File("men", 2000, 3)).size(), 10u * TABLE_RECORD);
    // Asked again, the converted table is refused as one that holds 250-byte
    // records already.
    EXPECT_EQ(convert(true), 0);
    EXPECT_TRUE(Logged("already holds records of 250 bytes"));
}

// Convert DB stopped between its renames (the editor killed) leaves its
// journal and the temporaries: the next meeting with the table, a Convert
// DB or an open of the table, finishes the conversion, so every file holds
// one record size and every record its own text; Convert DB asked again
// then refuses the table as converted. A table left part converted without
// a journal (by an older editor) is refused as such, and two language names
// that are one file (a link) convert it once.
TEST_F(Editor, ConvertStoppedAtAnyRenameIsWholeAtTheNextMeeting) {
    const struct {
        int stop;           // the rename the editor stops before (0: none)
        bool open;          // met by an open of the table, not by Convert DB
        const char* mixed;  // a language already converted, without a journal
        bool link;          // men2000.spa is a link to men2000.eng
    } cases[] = {{1, false, nullptr, false}, {2, false, nullptr, false}, {4, false, nullptr, false},
                 {6, false, nullptr, false}, {3, true, nullptr, false},  {0, false, "eng", false},
                 {0, false, nullptr, true},  {5, false, nullptr, true}};
    auto convert = [&](const char* answers) {
        return Run("menu 40012\npress 1022\nfile " + File("men", 2000, 1) + "\nset 1027 50\nset 1029 250\npress 1\n" +
                   answers);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stop) + (c.open ? " open" : "") + (c.mixed ? " mixed" : "") +
                     (c.link ? " link" : ""));
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directory(dir_.path());
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        std::vector<std::string> want;
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            std::string at50, at250;
            for (int code = 1; code <= 100; ++code) {
                const std::string text = std::to_string(code) + TableLanguageSuffix[l];
                at50 += Record(text, 50);
                at250 += Record(text, 250);
            }
            const bool converted = c.mixed && std::string(c.mixed) == TableLanguageSuffix[l];
            WriteFile(File("men", 2000, l), converted ? at250 : at50);
            want.push_back(at250);
        }
        if (c.link) {
            ASSERT_EQ(::unlink(File("men", 2000, 5).c_str()), 0);
            ASSERT_EQ(::symlink("men2000.eng", File("men", 2000, 5).c_str()), 0);
            want[5] = want[1];
        }
        PlatCommitStopAt(c.stop);
        EXPECT_EQ(convert(c.stop    ? "answer ok\ndialog 103\npress 2\n"
                          : c.mixed ? "answer ok\ndialog 103\npress 2\n"
                                    : ""),
                  0);
        PlatCommitStopAt(0);
        if (c.mixed) {
            EXPECT_TRUE(Logged("the table is converted in part: " + File("men", 2000, 1) +
                               " already holds records of 250 bytes, " + File("men", 2000, 0) + ", "));
            EXPECT_TRUE(Logged(File("men", 2000, 5) + " of 50."));
            EXPECT_EQ(ReadFile(File("men", 2000, 1)), want[1]);
            EXPECT_EQ(ReadFile(File("men", 2000, 0)).size(), 5000u) << "nothing was converted";
            continue;
        }
        if (c.stop) {
            EXPECT_TRUE(PlatFileExists(dir_.file("men2000.cvt").c_str())) << "the journal stays";
            EXPECT_TRUE(Logged(c.stop == 1 ? "The table was converted in part.\n\nconverted: none yet"
                                           : "The table was converted in part.\n\nconverted: " + File("men", 2000, 0)));
            EXPECT_TRUE(Logged("the next opening of the table finishes the conversion"));
            if (c.open) {
                TableKind = TABLE_KIND_MENU;
                TableNumber = 2000;
                EXPECT_EQ(TablesOpenLanguageFiles(TABLES_READ), 1);
                TablesCloseAll();
            } else {
                EXPECT_EQ(convert("answer ok\nanswer ok\ndialog 103\npress 2\n"), 0);
                EXPECT_TRUE(Logged("A conversion of this table had stopped before its end; finished:"));
                EXPECT_TRUE(Logged("men2000.ita already holds records of 250 bytes"));
            }
        }
        for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_TRUE(ReadFile(File("men", 2000, l)) == want[l]) << l;
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator{}),
            TABLE_LANGUAGES)
            << "a temporary or the journal stayed";
    }
}

// New Code goes through the table's journal: stopped between its renames
// (a killed editor), the code is in some languages only until the next
// opening finishes it, which a box says. A journal that cannot be finished
// (one of the earlier version, naming whole paths outside the folder) is
// kept with every file as it is, a box says why, and the table is not
// written while it is there.
TEST_F(Editor, NewCodeIsInAllSixLanguagesOrNone) {
    MakeTable("err", 1000, 4);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    const std::string newCode = "menu 210\npress 701\ndialog 201\n" + std::string(kSixTexts) + "press 701\npress 702\n";
    PlatCommitStopAt(3);
    const int stopped = Run(newCode + "answer ok\npress 703\n");
    PlatCommitStopAt(0);
    EXPECT_EQ(stopped, 0);
    EXPECT_TRUE(Logged("written: " + File("err", 1000, 0).substr(dir_.path().size() + 1)));
    EXPECT_TRUE(Logged("the next opening of the table finishes the change"));
    EXPECT_EQ(ReadFile(File("err", 1000, 0)).size(), 5u * TABLE_RECORD);
    EXPECT_EQ(ReadFile(File("err", 1000, 2)).size(), 4u * TABLE_RECORD) << "the stop came before the French";
    // The next opening finishes it and says so.
    EXPECT_EQ(Run("menu 210\npress 701\nanswer ok\ndialog 201\nexpect 611 6\npress 703\n"), 0);
    EXPECT_TRUE(Logged("A write of this table's codes had stopped before its end; finished: err1000.fra, "));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_EQ(ReadFile(File("err", 1000, l)).size(), 5u * TABLE_RECORD) << l;
    EXPECT_EQ(ReadFile(File("err", 1000, 3)).substr(4 * TABLE_RECORD), Record("eins"));
    EXPECT_FALSE(PlatFileExists(dir_.file("err1000.cvt").c_str()));

    // An earlier version's journal naming files outside the folder.
    ASSERT_EQ(::mkdir(dir_.file("home").c_str(), 0755), 0);
    WriteFile(dir_.file("home/thesis.txt"), "my thesis");
    const std::string old =
        std::string("quenor renames 1\n") + dir_.file("home/thesis.txt") + '\0' + File("err", 1000, 2) + '\0';
    WriteFile(dir_.file("err1000.cvt"), old);
    std::vector<std::string> before;
    for (int l = 0; l < TABLE_LANGUAGES; ++l) before.push_back(ReadFile(File("err", 1000, l)));
    // Left as it is (No), the table is not written while it is there.
    const std::string sixth = std::string("set 215 sei\nset 216 six\n") + "press 701\npress 702\n";
    EXPECT_EQ(Run("menu 210\npress 701\nanswer no\ndialog 201\n" + sixth + "answer ok\npress 703\n"), 0);
    EXPECT_TRUE(
        Logged("its journal does not prove it: a journal of an earlier version, which names no size or checksum "
               "of its temporaries: nothing it lists is proven; kept as it is, nothing renamed. The change is not "
               "finished."));
    EXPECT_TRUE(Logged("It cannot be undone either: its journal does not prove it"));
    EXPECT_TRUE(
        Logged("the journal of an earlier change is still there (unfinished); nothing was written. The editor asks "
               "what to do with that change when the table is opened, once each time the editor is started"));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_EQ(ReadFile(File("err", 1000, l)), before[l]) << l;
    EXPECT_EQ(ReadFile(dir_.file("home/thesis.txt")), "my thesis");
    EXPECT_EQ(ReadFile(dir_.file("err1000.cvt")), old);
    // Set aside (Yes), it is moved whole beside the table, and the code is
    // written.
    EXPECT_EQ(Run("menu 210\npress 701\nanswer yes\nanswer ok\ndialog 201\n" + sixth + "press 703\n"), 0);
    EXPECT_TRUE(Logged("set aside in " + dir_.file("err1000.cvt.aside") +
                       ": the journal and the change's temporaries; the table's files stay as they stood."));
    EXPECT_EQ(ReadFile(dir_.file("err1000.cvt.aside/err1000.cvt")), old);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("err1000.cvt")));
    EXPECT_EQ(ReadFile(File("err", 1000, 1)).substr(5 * TABLE_RECORD), Record("six"));
    EXPECT_EQ(ReadFile(dir_.file("home/thesis.txt")), "my thesis");
}

// New Code whose index refuses the table takes back only what it made: a
// language file that is a link to a file still to be made keeps its link,
// and the file made where it led goes. Delete Table whose files cannot be
// deleted once the index no longer lists the table says which stayed.
TEST_F(Editor, NewCodeAndDeleteUndoOnlyWhatTheyDid) {
    const std::string index = dir_.file("error.dat");
    ASSERT_EQ(::mkdir(index.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir_.file("elsewhere").c_str(), 0755), 0);
    const std::string eng = File("err", 5000, 1);
    ASSERT_EQ(::symlink(dir_.file("elsewhere/made.eng").c_str(), eng.c_str()), 0);
    EXPECT_EQ(Run("menu 210\nset 614 5000\npress 701\nanswer ok\nmenu 106\n"), 0);
    EXPECT_TRUE(Logged("error.dat: Is a directory"));
    struct stat st;
    ASSERT_EQ(::lstat(eng.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the user's link was removed";
    EXPECT_FALSE(std::filesystem::exists(dir_.file("elsewhere/made.eng")));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        if (l != 1) {
            EXPECT_FALSE(PlatFileExists(File("err", 5000, l).c_str())) << l;
        }
    }
    std::filesystem::remove(eng);
    std::filesystem::remove(index);

    // The index lives in a folder of its own through a link; the table's
    // folder takes no change.
    MakeTable("err", 2000, 1);
    ASSERT_EQ(::chmod(dir_.file("elsewhere").c_str(), 0777), 0);
    WriteFile(dir_.file("elsewhere/error.dat"), IndexBytes({1000, 2000}));
    ASSERT_EQ(::chmod(dir_.file("elsewhere/error.dat").c_str(), 0666), 0);
    ASSERT_EQ(::symlink(dir_.file("elsewhere/error.dat").c_str(), index.c_str()), 0);
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0555), 0);
    const int code = WithoutRoot([&] {
        if (Run("menu 40010\nset 614 2000\npress 701\npress 1\nanswer ok\nmenu 106\n") != 0) return 1;
        if (!Logged("The table was taken out of its index, but its files stay:\n")) return 2;
        if (!Logged("err2000.cvt: Permission denied; no file changed")) return 3;
        return 0;
    });
    ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
    if (code == 77) GTEST_SKIP() << "cannot run without root's rights here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFile(index), IndexBytes({1000}));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_TRUE(PlatFileExists(File("err", 2000, l).c_str())) << l;
}

namespace {

// Every entry of a folder and what it holds (a link as where it leads, any
// other node by its kind), to compare a folder byte for byte.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = e.path().string().substr(folder.size());
        if (e.is_symlink()) all[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file()) all[name] = ReadFile(e.path().string());
        else all[name] = e.is_directory() ? "<folder>" : "<node>";
    }
    return all;
}

}  // namespace

// A New Code stopped between its renames, then its journal damaged or
// replaced: New Code tried again deletes nothing (the temporaries holding
// the change stay, byte for byte, whatever stands at the journal's name),
// and the next opening offers a way out. Nothing proves the change, so it
// is neither finished nor undone: Yes moves the journal, the temporaries
// and the copies of the replaced files aside, never deleting any, and the
// table stays as it stood.
TEST_F(Editor, AJournalThatCannotBeReadLosesNothingAndHasAWayOut) {
    const std::string newCode = "menu 210\npress 701\n";
    const std::string sixth = std::string(kSixTexts) + "press 701\npress 702\n";
    const struct {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"one byte",
         [](const std::string& j) {
             std::string t = ReadFile(j);
             t[0] = 'J';
             WriteFile(j, t);
         }},
        {"empty", [](const std::string& j) { WriteFile(j, ""); }},
        {"a folder",
         [](const std::string& j) {
             std::filesystem::remove(j);
             std::filesystem::create_directory(j);
         }},
        {"a pipe",
         [](const std::string& j) {
             std::filesystem::remove(j);
             ::mkfifo(j.c_str(), 0644);
         }},
    };
    const pid_t gone = GonePid();
    ASSERT_GT(gone, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directory(dir_.path());
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        MakeTable("err", 1000, 4);
        WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
        PlatCommitStopAt(3);
        EXPECT_EQ(Run(newCode + "dialog 201\n" + sixth + "answer ok\npress 703\n"), 0);
        PlatCommitStopAt(0);
        // The temporaries as a killed editor leaves them: of a process gone.
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            const std::string name = e.path().filename().string();
            const size_t at = name.find(".tmp" + std::to_string(::getpid()) + ".");
            if (at != std::string::npos)
                std::filesystem::rename(e.path(), dir_.file(name.substr(0, at) + ".tmp" + std::to_string(gone) +
                                                            name.substr(name.rfind('.'))));
        }
        c.damage(dir_.file("err1000.cvt"));
        const auto before = FolderBytes(dir_.path());
        ASSERT_EQ(before.size(), 6u + 1 + 1 + 4 + 6) << "the journal, 4 temporaries and 6 copies";
        // Left as it is (Cancel), the next New Code is refused, and deletes
        // nothing.
        EXPECT_EQ(Run(newCode + "answer no\ndialog 201\nset 215 sei\npress 701\npress 702\nanswer ok\npress 703\n"), 0);
        EXPECT_TRUE(Logged("It cannot be undone either: its journal does not prove it"));
        EXPECT_FALSE(Logged("Yes: undo"));
        EXPECT_TRUE(Logged("the journal of an earlier change is still there"));
        EXPECT_TRUE(FolderBytes(dir_.path()) == before);
    }
    // Set aside (Yes): everything the change left is moved, nothing is
    // finished from what no record proves, and the table stays as it stood.
    const auto before = FolderBytes(dir_.path());
    EXPECT_EQ(Run(newCode + "answer yes\nanswer ok\ndialog 201\nexpect 611 6\npress 703\n"), 0);
    EXPECT_TRUE(Logged("set aside in " + dir_.file("err1000.cvt.aside") +
                       ": the journal and the change's temporaries; the table's files stay as they stood."));
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        EXPECT_EQ(ReadFile(File("err", 1000, l)), before.at("/" + File("err", 1000, l).substr(dir_.path().size() + 1)))
            << l;
    struct stat st;
    EXPECT_EQ(::lstat(dir_.file("err1000.cvt.aside/err1000.cvt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was moved, not removed";
    const auto after = FolderBytes(dir_.path());
    EXPECT_EQ(after.size(), before.size() + 1) << "something was deleted";
    for (const auto& [name, bytes] : before) {
        const std::string base = name.substr(1);
        const bool there = after.count(name) ? after.at(name) == bytes
                                             : after.count("/err1000.cvt.aside/" + base) &&
                                                   after.at("/err1000.cvt.aside/" + base) == bytes;
        EXPECT_TRUE(there) << name;
    }
}

// The editor opens a table for New Code and Modify Code only when every
// record is a text padded with zeros to 250 bytes: a table of another
// record size (Convert DB's 50), of two sizes (a conversion stopped by an
// earlier version), or with bytes after a text is refused in words that
// say what to give Convert DB, and nothing changes.
TEST_F(Editor, OnlyATableOfTheEditorsOwnRecordsIsEdited) {
    const struct {
        const char* what;
        std::function<std::string(int l, int c)> record;
        int codes;
        const char* said;
    } cases[] = {
        {"two sizes", [](int l, int c) { return Record(Joined("m", c, TableLanguageSuffix[l]), l == 0 ? 250 : 50); },
         20,
         "men2000.eng record 1 is no text padded with zeros to 250 bytes: the table men2000 is not made of records "
         "of one size (men2000.ita holds records of 250 bytes and men2000.eng of 50): no record size reads it whole"},
        {"converted to 50", [](int l, int c) { return Record(Joined("m", c, TableLanguageSuffix[l]), 50); }, 20,
         "men2000.ita record 1 is no text padded with zeros to 250 bytes: the table men2000 holds records of 50 "
         "bytes. The editor writes 250-byte records only: convert the table first with Convert DB, present record "
         "size 50, new record size 250"},
        {"bytes after a text",
         [](int l, int c) {
             std::string r = Record(Joined("m", c, TableLanguageSuffix[l]));
             if (c == 7 && l == 2) r[200] = 'Z';
             return r;
         },
         8, "men2000.fra record 7 is no text padded with zeros to 250 bytes"},
        {"a small table converted to 50",
         [](int l, int c) { return Record(Joined("m", c, TableLanguageSuffix[l]), 50); }, 3,
         "men2000.ita is 150 bytes, not whole records of 250: the table men2000 holds records of 50 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            std::string data;
            for (int code = 1; code <= c.codes; ++code) data += c.record(l, code);
            WriteFile(File("men", 2000, l), data);
        }
        WriteFile(dir_.file("menu.dat"), IndexBytes({2000}));
        const auto before = FolderBytes(dir_.path());
        for (const char* menu : {"210", "212"}) {
            EXPECT_EQ(Run(std::string("menu 112\nmenu ") + menu + "\nset 614 2000\npress 701\nanswer ok\nmenu 106\n"),
                      0);
            EXPECT_TRUE(Logged(std::string("The table cannot be edited.\n\n") + c.said)) << menu;
            EXPECT_TRUE(FolderBytes(dir_.path()) == before) << menu;
        }
    }
    // Converted back as the words say, the table is edited and keeps every
    // code.
    EXPECT_EQ(Run("menu 40012\npress 1022\nfile " + File("men", 2000, 0) +
                  "\nset 1027 50\nset 1029 250\npress 1\nmenu 112\nmenu 210\nset 614 2000\npress 701\ndialog "
                  "201\nexpect 611 4\n" +
                  std::string(kSixTexts) + "press 701\npress 702\npress 703\n"),
              0);
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::string want;
        for (int code = 1; code <= 3; ++code) want += Record(Joined("m", code, TableLanguageSuffix[l]));
        EXPECT_EQ(ReadFile(File("men", 2000, l)).substr(0, want.size()), want) << l;
        EXPECT_EQ(ReadFile(File("men", 2000, l)).size(), 4u * TABLE_RECORD) << l;
    }
}

// Delete Table after a stopped New Code: its box names the table with one
// separator; it says what the stopped change left, deletes that with the
// table, and a new table of that number then works. In a folder without
// an index it makes none.
TEST_F(Editor, DeleteTableTakesWhatAStoppedChangeLeft) {
    MakeTable("err", 1000, 4);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    PlatCommitStopAt(3);
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\n" + std::string(kSixTexts) +
                  "press 701\npress 702\nanswer ok\npress 703\n"),
              0);
    PlatCommitStopAt(0);
    ASSERT_TRUE(PlatFileExists(dir_.file("err1000.cvt").c_str()));
    EXPECT_EQ(Run("menu 40010\nset 614 1000\npress 701\ndialog 102\nexpect 1024 " + CurrentFolder() +
                  "/err1000\npress 1\nanswer ok\n"),
              0);
    EXPECT_TRUE(
        Logged("A change of this table stopped before its end and left these files, which are deleted with "
               "the table:\nerr1000.cvt\nerr1000.eng.keep"));
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), "");
    EXPECT_TRUE(FolderBytes(dir_.path()).size() == 1) << "only the index stays";
    // A new table 1000 is made and listed once.
    EXPECT_EQ(Run("menu 210\nset 614 1000\npress 701\ndialog 201\nexpect 611 1\n" + std::string(kSixTexts) +
                  "press 701\npress 702\npress 703\n"),
              0);
    EXPECT_EQ(ReadFile(File("err", 1000, 3)), Record("eins"));
    EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000}));
    // Without an index, a deletion makes none.
    std::filesystem::remove(dir_.file("error.dat"));
    EXPECT_EQ(Run("menu 40010\nset 614 1000\npress 701\ndialog 102\npress 1\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("error.dat")));
    EXPECT_TRUE(FolderBytes(dir_.path()).empty());
}

// Delete Table is one change of the index and the six files: stopped
// half-way (killed), the next opening of the table finishes it whole; when
// a file changed since the stop, nothing proves the rest, and Yes undoes it
// whole from the copies the deletion kept: the table listed again, every
// file as it was.
TEST_F(Editor, AStoppedDeleteTableIsFinishedOrUndoneWhole) {
    const std::string remove = "menu 40010\nset 614 1000\npress 701\ndialog 102\npress 1\n";
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        std::filesystem::remove_all(dir_.path());
        std::filesystem::create_directory(dir_.path());
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        MakeTable("err", 1000, 3);
        WriteFile(dir_.file("error.dat"), IndexBytes({1000, 2000}));
        const auto before = FolderBytes(dir_.path());
        PlatCommitStopAt(4);  // the index, Italian and English gone; French waits
        EXPECT_EQ(Run(remove + "answer ok\n"), 0);
        PlatCommitStopAt(0);
        EXPECT_TRUE(Logged("The table was taken out of its index, but its files stay:"));
        EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({2000}));
        EXPECT_FALSE(PlatFileExists(File("err", 1000, 0).c_str()));
        EXPECT_TRUE(PlatFileExists(File("err", 1000, 2).c_str()));
        if (!changed) {
            // New Code of that number finishes the deletion first, then
            // makes the table new and lists it once.
            EXPECT_EQ(Run("menu 210\nset 614 1000\npress 701\nanswer ok\ndialog 201\nexpect 611 1\npress 703\n"), 0);
            EXPECT_TRUE(Logged("A deletion of this table had stopped before its end; finished: err1000.fra, "));
            EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({2000, 1000}));
            for (int l = 0; l < TABLE_LANGUAGES; ++l) EXPECT_EQ(ReadFile(File("err", 1000, l)), "") << l;
            EXPECT_EQ(FolderBytes(dir_.path()).size(), 7u) << "a copy or the journal stayed";
            continue;
        }
        WriteFile(File("err", 1000, 2), Record("the user's French"));
        EXPECT_EQ(
            Run("menu 210\nset 614 1000\npress 701\nanswer yes\nanswer ok\ndialog 201\nexpect 611 4\npress 703\n"), 0);
        EXPECT_TRUE(Logged("Yes: undo the change"));
        EXPECT_TRUE(
            Logged("; the change is undone: error.dat, err1000.ita, err1000.eng hold again what they held "
                   "before it"));
        EXPECT_EQ(ReadFile(dir_.file("error.dat")), IndexBytes({1000, 2000}));
        for (int l = 0; l < TABLE_LANGUAGES; ++l) {
            if (l == 2) continue;
            EXPECT_EQ(ReadFile(File("err", 1000, l)),
                      before.at(Joined("/", File("err", 1000, l).substr(dir_.path().size() + 1))))
                << l;
        }
        EXPECT_EQ(ReadFile(File("err", 1000, 2)), Record("the user's French"));
    }
}

// A Convert DB stopped half-way whose temporary was then damaged: its
// journal proves neither the change nor its end, so Yes undoes it from the
// copies the conversion kept: every language back at 50-byte records
// exactly, the converted files and the temporaries in the folder set aside.
TEST_F(Editor, NoOnAStoppedConvertDBPutsTheTableBackWhole) {
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        std::string data;
        for (int c = 1; c <= 3; ++c) data += Record(Joined("m", c, TableLanguageSuffix[l]), 50);
        WriteFile(File("men", 2000, l), data);
    }
    WriteFile(dir_.file("menu.dat"), IndexBytes({2000}));
    const auto before = FolderBytes(dir_.path());
    PlatCommitStopAt(3);
    EXPECT_EQ(Run("menu 40012\npress 1022\nfile " + File("men", 2000, 0) +
                  "\nset 1027 50\nset 1029 250\npress 1\nanswer ok\npress 2\n"),
              0);
    PlatCommitStopAt(0);
    EXPECT_EQ(ReadFile(File("men", 2000, 1)).size(), 3u * TABLE_RECORD) << "English was converted before the stop";
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
        if (PlatTempOwner(e.path().filename().string(), "men2000.spa") > 0) WriteFile(e.path().string(), "cut");
    EXPECT_EQ(Run("menu 112\nmenu 210\nset 614 2000\npress 701\nanswer yes\nanswer ok\nanswer ok\nmenu 106\n"), 0);
    EXPECT_TRUE(Logged("men2000.spa.tmp"));
    EXPECT_TRUE(Logged("Yes: undo the change"));
    EXPECT_TRUE(
        Logged("; the change is undone: men2000.ita, men2000.eng hold again what they held before it, and "
               "what it had written there is in that folder too."));
    for (int l = 0; l < TABLE_LANGUAGES; ++l)
        EXPECT_EQ(ReadFile(File("men", 2000, l)),
                  before.at(Joined("/", File("men", 2000, l).substr(dir_.path().size() + 1))))
            << l;
    EXPECT_EQ(ReadFile(dir_.file("men2000.cvt.aside/men2000.eng")).size(), 3u * TABLE_RECORD);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("men2000.cvt")));
}

// A language file that is a link to another name in its folder: a New Code
// stopped between its renames names the link's target in its journal, and
// the next opening finishes it. An opening also clears strays.
TEST_F(Editor, AStoppedChangeThroughALinkIsFinished) {
    MakeTable("err", 1000, 4);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    std::filesystem::rename(File("err", 1000, 1), dir_.file("eng.txt"));
    ASSERT_EQ(::symlink("eng.txt", File("err", 1000, 1).c_str()), 0);
    PlatCommitStopAt(1);
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\n" + std::string(kSixTexts) +
                  "press 701\npress 702\nanswer ok\npress 703\n"),
              0);
    PlatCommitStopAt(0);
    EXPECT_NE(ReadFile(dir_.file("err1000.cvt")).find("/eng.txt/"), std::string::npos);
    EXPECT_EQ(Run("menu 210\npress 701\nanswer ok\ndialog 201\nexpect 611 6\npress 703\n"), 0);
    EXPECT_TRUE(Logged("A write of this table's codes had stopped before its end; finished: err1000.ita, eng.txt, "));
    EXPECT_EQ(ReadFile(dir_.file("eng.txt")).substr(4 * TABLE_RECORD), Record("one"));
    EXPECT_EQ(std::filesystem::read_symlink(File("err", 1000, 1)).string(), "eng.txt");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("err1000.cvt")));
    // A killed writer's temporary that no journal lists goes at the next
    // opening, though nothing is written; a user's file named like one stays.
    const pid_t gone = GonePid();
    ASSERT_GT(gone, 0);
    const std::string stray = dir_.file("eng.txt.tmp" + std::to_string(gone) + ".1");
    WriteFile(stray, "stray");
    ASSERT_EQ(::setxattr(stray.c_str(), PLAT_TEMP_MARK, "1", 1, 0), 0);
    WriteFile(dir_.file("err1000.ita.tmp20240101"), "mine");
    const auto before = ReadFile(File("err", 1000, 0));
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\npress 703\n"), 0);
    EXPECT_FALSE(std::filesystem::exists(stray));
    EXPECT_EQ(ReadFile(dir_.file("err1000.ita.tmp20240101")), "mine");
    EXPECT_EQ(ReadFile(File("err", 1000, 0)), before);
}

// Two editors of one table: while another program holds the table's lock,
// New Code waits a bounded time and then refuses in words (naming the
// folder), writing nothing; a table another program wrote since it was
// read is merged, never written over unasked.
TEST_F(Editor, TwoEditorsNeverWriteOneTableAtOnce) {
    NoHang guard(30);
    MakeTable("err", 1000, 4);
    WriteFile(dir_.file("error.dat"), IndexBytes({1000}));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // Holds the lock until told, or 10 s at most.
        PlatJournalLock lock(dir_.file("err1000.cvt"));
        const char c = lock.held() ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1) ::_exit(1);
        pollfd told{done[0], POLLIN, 0};
        ::poll(&told, 1, 10000);
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, '1');
    const auto before = FolderBytes(dir_.path());
    const int wait = PlatJournalLockWait();
    PlatJournalLockWaitSet(100);
    EXPECT_EQ(Run("menu 210\npress 701\ndialog 201\n" + std::string(kSixTexts) +
                  "press 701\npress 702\nanswer ok\npress 703\n"),
              0);
    PlatJournalLockWaitSet(wait);
    EXPECT_EQ(::write(done[1], "x", 1), 1);
    EXPECT_GE(WaitChild(other, 60, "the other editor's lock holder"), 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_TRUE(Logged(std::filesystem::canonical(dir_.path()).string() +
                       ": another program (a table editor, the game or comprun) is changing files there; waited 0.1 s "
                       "for it; nothing was written"));
    EXPECT_TRUE(FolderBytes(dir_.path()) == before);

    // Another program wrote the table between this editor's reading and its
    // save: read, merged and written under the lock, its codes stay. A new
    // code it took meanwhile sends this one to the next free code, said.
    auto write = [this](int32_t code, int lang, const char* text) {
        std::string f = ReadFile(File("err", 1000, lang));
        f.resize(std::max(f.size(), size_t(code) * TABLE_RECORD), '\0');
        f.replace(size_t(code - 1) * TABLE_RECORD, TABLE_RECORD, Record(text));
        ASSERT_TRUE(PlatFileWriteAtomic(File("err", 1000, lang).c_str(), f.data(), f.size()));
    };
    auto load = [] {
        TableKind = TABLE_KIND_ERROR;
        TableNumber = 1000;
        ASSERT_EQ(TablesOpenLanguageFiles(TABLES_OPEN), 1);
        NextCode = TablesLoadEntries(TABLE_KIND_ERROR);
    };
    const std::string unchanged = ReadFile(File("err", 1000, 0));
    EXPECT_EQ(RunDialogScript(
                  "answer ok\n",
                  [&] {
                      load();
                      for (int l = 0; l < TABLE_LANGUAGES; ++l) write(5, l, "theirs");
                      for (int l = 0; l < TABLE_LANGUAGES; ++l) std::strcpy(EntryTable[5][l], "mine");
                      EXPECT_EQ(TablesAppendEntry(TABLE_KIND_ERROR, 5), 6) << TablesFailure();
                      EXPECT_EQ(NextCode, 6);
                      TablesCloseAll();
                  },
                  &out_),
              0);
    EXPECT_TRUE(Logged("Code 5 was taken meanwhile by another program: these texts are saved as code 6."));
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        const std::string f = ReadFile(File("err", 1000, l));
        EXPECT_EQ(f.substr(4 * TABLE_RECORD), Record("theirs") + Record("mine")) << l;
    }
    // A code another program changed is written over only when asked, the
    // question naming both texts; a code it changed beside stays.
    for (const char* answer : {"no", "yes"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(RunDialogScript(
                      std::string("answer ") + answer + "\n",
                      [&] {
                          load();
                          write(1, 1, (std::string("other's ") + answer).c_str());
                          write(2, 3, "other's two");
                          char before[TABLE_LANGUAGES][TABLE_RECORD];
                          std::memcpy(before, EntryTable[1], sizeof before);
                          std::strcpy(EntryTable[1][1], "my one");
                          if (!TablesModifyEntry(TABLE_KIND_ERROR, 1, before)) std::puts(TablesFailure().c_str());
                          TablesCloseAll();
                      },
                      &out_),
                  0);
        EXPECT_TRUE(
            Logged("Code 1 of table 1000 was changed by another program since this editor read it:\nEnglish: "
                   "on disk \"other's " +
                   std::string(answer) + "\", yours \"my one\""));
        EXPECT_EQ(ReadFile(File("err", 1000, 1)).substr(0, TABLE_RECORD),
                  Record(std::string(answer) == "yes" ? "my one" : "other's no"));
        EXPECT_EQ(ReadFile(File("err", 1000, 3)).substr(TABLE_RECORD, TABLE_RECORD), Record("other's two"));
        EXPECT_EQ(ReadFile(File("err", 1000, 0)),
                  unchanged.substr(0, 4 * TABLE_RECORD) + Record("theirs") + Record("mine"));
    }
}
