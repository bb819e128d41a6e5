// The tests' own bounded waits: a command's status comes back as
// std::system's, and a child that outlives its deadline is killed with
// everything it started and reaped, so that no test waits without bound.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/testutil.h"

namespace {

// Whether process `pid` is gone or only a zombie (killed, waiting for
// whoever adopted it to reap it).
bool ProcessEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(BoundedWait, ACommandsStatusAndADeadlineKillsItsWholeGroupAndReapsIt) {
    TempDir dir;
    EXPECT_EQ(RunBounded("exit 0"), 0);
    const int status = RunBounded("exit 3");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    // A shell whose own child outlives it by far: both are killed at the
    // deadline, and the wait gives up on it as a failure.
    EXPECT_EQ(RunBounded("sleep 60 & echo $! > grandchild; wait", 0.5), -1);
    pid_t grandchild = 0;
    std::ifstream(dir.file("grandchild")) >> grandchild;
    ASSERT_GT(grandchild, 0);
    for (int tries = 0; tries < 200 && !ProcessEnded(grandchild); ++tries) ::usleep(10000);
    EXPECT_TRUE(ProcessEnded(grandchild)) << "the command's own child outlived its deadline";
}

TEST(BoundedWait, ALoneForkedChildPastItsDeadlineIsKilledAndReaped) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::signal(SIGTERM, SIG_IGN);
        ::pause();
        ::_exit(0);
    }
    EXPECT_EQ(WaitChild(pid, 0.2, "a child that never ends"), -1);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, WNOHANG), -1) << "the killed child was left unreaped";
    EXPECT_EQ(errno, ECHILD);
    // A child that ends in time gives its status.
    const pid_t quick = ::fork();
    ASSERT_GE(quick, 0);
    if (quick == 0) ::_exit(7);
    status = WaitChild(quick, 60, "a child that ends at once");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
