// Helpers shared by the tests.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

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
// deadline is killed with its group, and standard error names what was
// waited for (the caller fails on the -1): a hung child never outlives its
// test, nor hangs the run. (No Google Test call here: benchmarks share
// this header.)
inline int WaitChild(pid_t pid, double seconds, const std::string& what) {
    using Clock = std::chrono::steady_clock;
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto nap = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) {
            std::fprintf(stderr, "lost %s (pid %d): %s\n", what.c_str(), int(pid), std::strerror(errno));
            return -1;
        }
        if (Clock::now() >= until) break;
        std::this_thread::sleep_for(nap);
        if (nap < std::chrono::milliseconds(20)) nap *= 2;
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::fprintf(stderr, "%s did not end within %g s and was killed\n", what.c_str(), seconds);
    return -1;
}

// A process number that is no process: that of a child that has ended.
inline pid_t GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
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
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::setpgid(0, 0);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // whichever of the two runs first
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
        std::string cmd = "rm -rf '" + path_ + "'";
        if (RunBounded(cmd) != 0) std::fprintf(stderr, "could not remove %s\n", path_.c_str());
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
