// Shared by the fuzz targets: each target hands one input to one reader the
// way the game reads it. A fatal report is an outcome, not a crash: the exit
// hook throws, the target catches it and puts the reader's state back.
// Anything else (a sanitizer report, an allocation larger than the input can
// justify, a block or object left alive) is a finding.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platfile.h"
#include "platform/win32.h"

struct FuzzExit {
    int code;
};

// Once per process: a private working folder (reports write "errore.log"
// into it; give the fuzzer absolute paths), the throwing exit hook and a
// registry file of its own.
inline const std::string& FuzzHome() {
    static const std::string home = [] {
        // Kept outside the string: the folder is removed at exit, after the
        // string itself is gone.
        // Under TMPDIR when set: a long run is then safe from a cleaner of /tmp.
        static char dir[512];
        const char* tmp = std::getenv("TMPDIR");
        std::snprintf(dir, sizeof dir, "%s/quenor_fuzz_XXXXXX", tmp && tmp[0] ? tmp : "/tmp");
        if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        ::setenv("QUENOR_REGISTRY", (std::string(dir) + "/registry").c_str(), 1);
        PlatSetExitHook([](int code) { throw FuzzExit{code}; });
        // The readers and writers are what is fuzzed, not the disk: a sync
        // per input cut a run to a few dozen inputs a second.
        PlatFileSyncSet(false);
        return std::string(dir);
    }();
    return home;
}

// Runs fn; false when it ended in a fatal report.
template <typename F>
bool FuzzRun(F&& fn) {
    bool ok = true;
    try {
        fn();
    } catch (const FuzzExit&) {
        ok = false;
    }
    PlatDebugClear();
    PlatExecLogClear();
    return ok;
}

inline void FuzzWrite(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        // The target's own folder is gone or full: not a finding in the reader.
        std::perror(("fuzz: cannot write " + path).c_str());
        std::abort();
    }
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

inline void FuzzMakeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if ((i == path.size() || path[i] == '/') && !cur.empty()) ::mkdir(cur.c_str(), 0755);
        if (i < path.size()) cur.push_back(path[i]);
    }
}

// An invariant of the target: a failure is a finding.
#define FUZZ_CHECK(cond)                                                                             \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::fprintf(stderr, "fuzz: invariant broken: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)
