#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/fatal.h"
#include "platform/win32.h"
#include "support/exit_hook.h"
#include "support/testutil.h"

TEST(FatalReportDeathTest, ReportsAndExitsWithOne) {
    struct Case {
        const char* message;
        const char* detail;
        const char* log;
    };
    const Case cases[] = {
        {nullptr, nullptr, "\np!=NULL\nconv\nat line 120"},
        {"Out Of Memory", "palla.AGT", "\np!=NULL\nconv\nat line 120\nOut Of Memory palla.AGT"},
        {"Fatal Error!", nullptr, "\np!=NULL\nconv\nat line 120\nFatal Error! (null)"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        EXPECT_EXIT(FatalError("p!=NULL", "conv", 120, c.message, c.detail), ::testing::ExitedWithCode(1),
                    "errore.log reads");
        EXPECT_EQ(ReadFile(dir.file("errore.log")), c.log);
    }
}

TEST(FatalReportDeathTest, SecondReportOverwritesTheLog) {
    TempDir dir;
    EXPECT_EXIT(FatalError("a_very_long_expression_text!=0", "x", 1, "m", "d"), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(FatalError("b", "y", 2, nullptr, nullptr), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(ReadFile(dir.file("errore.log")), "\nb\ny\nat line 2");
}

TEST(FatalReportDeathTest, ErrorLogAndExitWritesTheTextAndStartsTheViewer) {
    TempDir dir;
    EXPECT_EXIT({ ErrorLogAndExit("Error 5000\nsomething"); }, ::testing::ExitedWithCode(1),
                "errore.log reads:Error 5000");
    EXPECT_EQ(ReadFile(dir.file("errore.log")), "Error 5000\nsomething");
}

TEST(FatalReport, GoesThroughTheExitHookAndRecordsTheViewerCommand) {
    TempDir dir;
    PlatSetExitHook(ThrowingExit);
    try {
        FatalError("x", "y", 3, nullptr, nullptr);
    } catch (const Exited& e) {
        const int code = e.code;
        EXPECT_EQ(code, 1);
    }
    PlatSetExitHook(nullptr);
    ASSERT_FALSE(PlatExecLog().empty());
    EXPECT_EQ(PlatExecLog().back(), "quenor_error.exe /error.log");
}

namespace {
struct Outcome {
    int code = -1;  // the child's exit code; 77 when its set-up could not be made
    std::string err;
};

// Makes the working folder and what lies in it read-only for this process
// alone: a private read-only bind of it as root (who ignores permissions),
// else the modes.
bool ReadOnlyHere() {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return false;
    if (::geteuid() != 0) {
        ::chmod("errore.log", 0444);
        return ::chmod(cwd, 0555) == 0;
    }
    // The bind covers the folder's path: enter it again to stand on it.
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(cwd, cwd, nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, cwd, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 && ::chdir(cwd) == 0;
}

// Runs f in a child process in the current folder, read-only when asked;
// answers its exit code and what it wrote on standard error.
Outcome InChild(bool readOnly, const std::function<void()>& f) {
    char name[] = "/tmp/quenor_fatal_err_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fd, 2);
        if (readOnly && !ReadOnlyHere()) ::_exit(77);
        f();
        ::_exit(0);
    }
    const int status = pid < 0 ? -1 : WaitChild(pid, 120, "the fatal report's child");
    ::close(fd);
    Outcome o{WIFEXITED(status) ? WEXITSTATUS(status) : 128, ReadFile(name)};
    std::remove(name);
    return o;
}
}  // namespace

// Today's report reaches the user whatever became of the log: a folder in
// its place, a full disk, a working folder without write permission, or an
// old read-only log that must not be shown as today's error.
TEST(FatalReport, ReachesTheUserWhenTheLogCannotBeWritten) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in the log's place", [] { ::mkdir("errore.log", 0755); }, false, "Is a directory"},
        {"a full disk", [] { (void)::symlink("/dev/full", "errore.log"); }, false, "No space left on device"},
        {"a folder without write permission", [] {}, true, ""},
        {"a stale log in a read-only folder", [] { WriteFile("errore.log", "\nold!=NULL\nold\nat line 1"); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare();
        const Outcome o = InChild(c.readOnly, [] { FatalError("p!=NULL", "conv", 120, "Out Of Memory", "x.agt"); });
        ::chmod(dir.path().c_str(), 0755);
        if (o.code == 77) {
            std::printf("skipped \"%s\": the folder cannot be made read-only here\n", c.name);
            continue;
        }
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find("\np!=NULL\nconv\nat line 120\nOut Of Memory x.agt\n"), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(std::string("errore.log could not be written: ") + c.reason), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find("old!=NULL"), std::string::npos) << o.err;
    }
}
