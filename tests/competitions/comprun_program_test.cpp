// The comprun program itself: input it cannot read is refused before a run,
// and the default data tree it writes for a run never outlives it, however
// the run ends.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

// Starts comprun with args and TMPDIR at tmp; its process id.
pid_t StartCompRun(const std::string& tmp, std::vector<std::string> args) {
    args.insert(args.begin(), BinaryDir() + "/comprun");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TMPDIR", tmp.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

int WaitStatus(pid_t pid) { return pid < 0 ? -1 : WaitChild(pid, 300, "comprun"); }

bool Empty(const std::string& dir) { return fs::is_empty(dir); }

}  // namespace

TEST(CompRunProgram, AFolderGivenAsAnInputFileIsRefused) {
    TempDir dir;
    const std::string tmp = dir.file("tmp"), folder = dir.file("folder");
    fs::create_directories(tmp);
    fs::create_directories(folder);
    const std::vector<std::string> cases[] = {
        {"--load", folder}, {"--results", folder}, {"--match", "engine:" + folder}};
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> all = {"--kind", "league", "--size", "4"};
        all.insert(all.end(), args.begin(), args.end());
        const int status = WaitStatus(StartCompRun(tmp, all));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_TRUE(Empty(tmp));
    }
}

// A run that aborts once its data tree is written takes the tree with it.
TEST(CompRunProgram, AnAbortedRunLeavesNoDataTree) {
    TempDir dir;
    const std::string tmp = dir.file("tmp");
    fs::create_directories(tmp);
    const pid_t pid = StartCompRun(tmp, {"--kind", "league", "--size", "20"});
    // The tree is written once the databases are there.
    bool written = false;
    for (int i = 0; i < 1200 && !written; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(tmp, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->path().filename() == "teamtact.txt") written = true;
    }
    ASSERT_TRUE(written) << "no data tree under " << tmp;
    // The process that writes and reads the tree: comprun's own child, when
    // it runs the competition in one.
    pid_t runner = pid;
    const std::string children =
        ReadFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    if (!children.empty()) runner = pid_t(std::stol(children));
    ASSERT_EQ(::kill(runner, SIGABRT), 0);
    const int status = WaitStatus(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
    EXPECT_TRUE(Empty(tmp));
}
