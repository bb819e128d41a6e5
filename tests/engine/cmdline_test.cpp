// The command lines of the game and of the data writer: help answers before
// anything starts, unknown options are refused, and nothing is written into
// a folder named like an option.
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/testutil.h"

namespace {
struct Outcome {
    int code;
    std::string out, err;
};

// Runs a program of the build folder in the current (temporary) folder with
// a registry file that does not exist and no display (the backend chosen by
// `backend`, an environment setting).
Outcome Start(const std::string& program, const std::string& args,
              const std::string& backend = "QUENOR_BACKEND=headless") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QUENOR_BACKEND " + backend +
                      " QUENOR_REGISTRY=./no-registry " + BinaryDir() + "/" + program + " " + args +
                      " > out.txt 2> err.txt";
    int status = RunBounded(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile("out.txt"), ReadFile("err.txt")};
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

TEST(CommandLine, GameAnswersHelpAndRefusesWhatItDoesNotKnow) {
    TempDir dir;
    struct Case {
        const char* args;
        int code;
        const char* inOut;  // in standard output
        const char* inErr;  // in standard error
    } cases[] = {
        {"--help", 0, "--script FILE", ""},
        {"--version", 0, "quenor 0.1", ""},
        {"--frames 3 --help", 0, "usage: quenor", ""},
        {"--fast", 2, "", "unknown option: --fast"},
        {"--frames 3 -x", 2, "", "unknown option: -x"},
        {"stray", 2, "", "unexpected argument: stray"},
        {"--frames", 2, "", "missing value after --frames"},
    };
    for (const Case& c : cases) {
        Outcome r = Start("quenor", c.args);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << ": " << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
        if (c.code == 2) {
            EXPECT_NE(r.err.find("usage: quenor"), std::string::npos) << c.args;
        }
        // Nothing started: no report of a missing installation.
        EXPECT_EQ((r.out + r.err).find("not installed"), std::string::npos) << c.args;
    }
    EXPECT_FALSE(Exists("errore.log"));
}

// Started with no display and no choice, the game says in one line that it
// runs headless and how to end such a run; chosen, it says nothing of it.
TEST(CommandLine, GameWithoutADisplaySaysItRunsHeadless) {
    TempDir dir;
    for (const char* backend : {"", "QUENOR_BACKEND=headless"}) {
        Outcome r = Start("quenor", "--frames 1", backend);
        EXPECT_EQ(r.code, 1) << r.err;  // no installation
        const size_t at = r.err.find("quenor: no display");
        EXPECT_EQ(at != std::string::npos, *backend == '\0') << r.err;
        if (at == std::string::npos) continue;
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_NE(line.find("running headless"), std::string::npos) << line;
        EXPECT_NE(line.find("--frames N"), std::string::npos) << line;
    }
}

TEST(CommandLine, DataWriterAnswersHelpAndNeverWritesIntoAnOptionName) {
    TempDir dir;
    struct Case {
        const char* args;
        int code;
        const char* inOut;
        const char* inErr;
    } cases[] = {
        {"--help", 0, "usage: mkdata", ""},
        {"-h", 0, "usage: mkdata", ""},
        {"--bogus", 2, "", "unknown option: --bogus"},
        {"-x", 2, "", "unknown option: -x"},
        {"tree --bogus", 2, "", "unknown option: --bogus"},
        {"--register --help", 2, "", "unknown option: --help"},
        {"--register", 2, "", "usage: mkdata"},
        {"", 2, "", "usage: mkdata"},
        {"one two", 2, "", "usage: mkdata"},
    };
    for (const Case& c : cases) {
        Outcome r = Start("mkdata", c.args);
        EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << c.args << ": " << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << c.args << ": " << r.err;
    }
    for (const char* name : {"--help", "-h", "--bogus", "-x", "tree", "one", "two"}) EXPECT_FALSE(Exists(name)) << name;
    EXPECT_FALSE(Exists("no-registry"));
}

// A registry path that names a folder is said to be one before the game
// reports itself not installed.
TEST(CommandLine, GameSaysItsRegistryIsAFolder) {
    TempDir dir;
    ::mkdir("no-registry", 0755);
    Outcome r = Start("quenor", "--frames 3");
    EXPECT_NE(r.err.find("no-registry is a folder, not a file"), std::string::npos) << r.err;
}
