// Helpers shared by the tests.
#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

// Waits at most `seconds` for the child `pid` (the leader of its own process
// group, as RunBounded makes it, or a lone forked child) to end: its wait
// status, or -1 when it did not end in time. A child that outlives its
// deadline is killed with its group and reaped within a further deadline,
// and standard error names what was waited for (the caller fails on the -1):
// a hung child never outlives its test, nor hangs the run. The wait sleeps
// on the child's pidfd, so an ending child is taken at once and costs no
// polling. (No Google Test call here: benchmarks share this header.)
namespace testutil_detail {
// Sleeps until `pid` has ended or `until`; true once it can be reaped.
inline bool SleepUntilEnded(int pidfd, pid_t pid, std::chrono::steady_clock::time_point until) {
    using Clock = std::chrono::steady_clock;
    auto nap = std::chrono::milliseconds(1);
    for (;;) {
        siginfo_t info{};
        const int r = ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        // Ended, or no child of ours to wait for (the caller's waitpid says which).
        if ((r == 0 && info.si_pid == pid) || (r < 0 && errno != EINTR)) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        if (pidfd >= 0) {
            struct pollfd p {
                pidfd, POLLIN, 0
            };
            ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        } else {
            // No pidfd (an old kernel): look again after a growing nap.
            std::this_thread::sleep_for(std::min(nap, std::chrono::milliseconds(left)));
            if (nap < std::chrono::milliseconds(20)) nap *= 2;
        }
    }
}
}  // namespace testutil_detail

inline int WaitChild(pid_t pid, double seconds, const std::string& what) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = [](double s) {
        return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    bool ended = testutil_detail::SleepUntilEnded(pidfd, pid, deadline(seconds));
    const bool killed = !ended;
    if (killed) {
        ::kill(-pid, SIGKILL);
        ::kill(pid, SIGKILL);
        // A killed process ends once the kernel lets it go; one stuck in the
        // kernel for longer is left behind, said, rather than waited for.
        ended = testutil_detail::SleepUntilEnded(pidfd, pid, deadline(30));
        std::fprintf(stderr, "%s did not end within %g s and was killed%s\n", what.c_str(), seconds,
                     ended ? "" : "; it was not reaped within 30 s more");
    }
    if (pidfd >= 0) ::close(pidfd);
    if (!ended) return -1;
    int status = 0;
    pid_t r;
    while ((r = ::waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r != pid) {
        std::fprintf(stderr, "lost %s (pid %d): %s\n", what.c_str(), int(pid),
                     r < 0 ? std::strerror(errno) : "not ended");
        return -1;
    }
    return killed ? -1 : status;
}

// Starts `sh -c cmd` in a process group of its own, spawned, not forked: a
// fork copied the whole sanitizer-built test process for each command. The
// child's number, or -1 when it could not start.
inline pid_t SpawnShell(const std::string& cmd) {
    std::fflush(nullptr);
    posix_spawnattr_t attr;
    if (::posix_spawnattr_init(&attr) != 0) return -1;
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attr, 0);
    const char* argv[] = {"sh", "-c", cmd.c_str(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, "/bin/sh", nullptr, &attr, const_cast<char* const*>(argv), environ);
    ::posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

// A process number that is no process: that of a child that has ended.
inline pid_t GonePid() {
    const pid_t pid = SpawnShell("exit 0");
    if (pid > 0) WaitChild(pid, 60, "a child that ends at once");
    return pid;
}

// Gives a file the mark the atomic writer gives its temporaries (the name
// of platform/platfile.h's PLAT_TEMP_MARK), as a writer killed before its
// rename leaves it; false where the file system keeps no such attributes.
inline bool MarkAsWritersTemporary(const std::string& path) {
    return ::setxattr(path.c_str(), "user.quenor.temporary", "1", 1, 0) == 0;
}

// std::system with a deadline: the command runs under /bin/sh in a process
// group of its own, which is killed whole when it outlives `seconds`
// (standard error then names the command). Its wait status as std::system's,
// -1 when it could not run or was killed.
inline int RunBounded(const std::string& cmd, double seconds = 300) {
    const pid_t pid = SpawnShell(cmd);
    if (pid < 0) return -1;
    return WaitChild(pid, seconds, "the command `" + cmd + "`");
}

// Runs body with room for no file past `bytes` (RLIMIT_FSIZE, its signal
// ignored), as a disk that fills up fails a write; lifted again after.
template <class Body>
auto WithFileSizeLimit(rlim_t bytes, Body body) -> decltype(body()) {
    struct rlimit saved;
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) ADD_FAILURE() << "no file size limit to set";
    struct rlimit small = saved;
    small.rlim_cur = bytes;
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ADD_FAILURE() << "the file size limit was not set";
    struct Lift {
        rlimit limit;
        ~Lift() {
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_DFL);
        }
    } lift{saved};
    return body();
}

// A fresh temporary folder; the test's working directory moves into it while
// the object lives, so files the program writes beside itself land there.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/quenor_test_XXXXXX";
        char* p = ::mkdtemp(tmpl);
        // Without a folder of its own the test stops: falling back on /tmp
        // would have the destructor remove every other program's files.
        if (!p) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = p;
        char cwd[4096];
        old_ = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        if (::chdir(path_.c_str()) != 0) std::abort();
    }
    ~TempDir() {
        if (::chdir(old_.c_str()) != 0) std::abort();
        // In this process; only a tree a test left unwritable (a folder
        // without its write bit) takes a shell to open it up first.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (ec && RunBounded("chmod -R u+rwx '" + path_ + "'; rm -rf '" + path_ + "'") != 0)
            std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_;
};

// Texts and numbers joined through a stream: GCC 12's optimiser warns
// falsely (-Wstringop-overflow, -Warray-bounds) of the copies that "text" +
// std::string inlines, wherever it sees the lengths.
template <class... Parts>
std::string Joined(const Parts&... parts) {
    std::ostringstream s;
    (s << ... << parts);
    return s.str();
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary);
    f << data;
}

// The build folder (for the programs the tests start).
inline std::string BinaryDir() {
#ifdef QUENOR_BINARY_DIR
    return QUENOR_BINARY_DIR;
#else
    const char* d = std::getenv("QUENOR_BINARY_DIR");
    return d ? d : ".";
#endif
}

// A temporary folder that lives as long as the test program: made and filled
// on first use, removed when the program ends, and only by the process that
// made it. A death test's child leaves through the same exit handlers and
// would otherwise take the folder from every test after it.
inline const std::string& ProgramTree(const char* prefix, const std::function<void(const std::string&)>& fill) {
    struct Tree {
        std::string dir;
        pid_t owner = ::getpid();
        ~Tree() {
            std::error_code ec;
            if (!dir.empty() && ::getpid() == owner) std::filesystem::remove_all(dir, ec);
        }
    };
    // One folder per prefix; the map lives until exit like the folders.
    static std::map<std::string, Tree> trees;
    Tree& tree = trees[prefix];
    if (tree.dir.empty()) {
        std::string tmpl = std::string("/tmp/") + prefix + "_XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        tree.dir = tmpl;
        fill(tree.dir);
    }
    return tree.dir;
}

// The game's default data, one tree per test program (its tests may write
// into it, as the game writes its flags): under CTest a copy of the tree its
// "default_data" entry wrote once for every program (QUENOR_TEST_DATA; mkdata
// takes seconds under the sanitizers, a copy a tenth of one), otherwise
// written by mkdata.
inline const std::string& DefaultDataTree() {
    return ProgramTree("quenor_data", [](const std::string& dir) {
        namespace fs = std::filesystem;
        const char* shared = std::getenv("QUENOR_TEST_DATA");
        std::error_code ec;
        if (shared && *shared && fs::is_regular_file(std::string(shared) + "/data/models/anim.dat", ec)) {
            fs::copy(shared, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
            if (!ec) return;
            std::fprintf(stderr, "cannot copy the default data from %s: %s\n", shared, ec.message().c_str());
            std::abort();
        }
        if (RunBounded(BinaryDir() + "/mkdata '" + dir + "' > /dev/null") != 0) {
            std::fprintf(stderr, "mkdata failed\n");
            std::abort();
        }
    });
}

// The default data written into dest (made when missing), for a test that
// changes its tree: a copy of the program's one mkdata tree, which is the
// same whatever folder it is written to, at a fraction of mkdata's time.
inline bool CopyDefaultData(const std::string& dest) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dest, ec);
    if (ec) return false;
    fs::copy(DefaultDataTree(), dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}
