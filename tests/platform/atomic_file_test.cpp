// The all-or-nothing file write: a write that fails half-way, or a temporary
// that cannot be made, leaves the old file whole and no temporary behind.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/platfile.h"
#include "support/testutil.h"

namespace {

int FilesIn(const char* dir) {
    int n = 0;
    if (DIR* d = ::opendir(dir)) {
        while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
        ::closedir(d);
    }
    return n;
}

TEST(AtomicFile, WritesWholeOrNotAtAll) {
    TempDir dir;
    const std::string data(5000, 'n');
    ASSERT_TRUE(PlatFileWriteAtomic("Target.dat", "old", 3));
    // Case-insensitive like every game path: the existing file is replaced.
    ASSERT_TRUE(PlatFileWriteAtomic("target.DAT", data.data(), data.size()));
    EXPECT_EQ(ReadFile("Target.dat"), data);
    EXPECT_EQ(FilesIn("."), 1);
    ASSERT_TRUE(PlatFileWriteAtomic("Target.dat", "old", 3));

    // The disk fills up half-way through the new contents.
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = PlatFileWriteAtomic("Target.dat", data.data(), data.size());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(ReadFile("Target.dat"), "old");
    EXPECT_EQ(FilesIn("."), 1);

    // Nothing written and never committed: the target is untouched.
    {
        PlatAtomicFile out("Target.dat");
        ASSERT_NE(out.file(), nullptr);
        std::fputs("half", out.file());
    }
    EXPECT_EQ(ReadFile("Target.dat"), "old");
    EXPECT_EQ(FilesIn("."), 1);
    // A folder that does not exist: no temporary can be made.
    EXPECT_FALSE(PlatFileWriteAtomic("nowhere/x.dat", "a", 1));
}

}  // namespace
