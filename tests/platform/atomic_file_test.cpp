// The all-or-nothing file write: a write that fails half-way, or a temporary
// that cannot be made, leaves the old file whole and no temporary behind.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platfile.h"
#include "support/testutil.h"

// The program links with fsync wrapped (CMakeLists.txt): each sync of the
// write is seen, with what the target held when a folder was synced.
extern "C" int __real_fsync(int fd);
namespace {
bool gWatchSyncs = false;
std::string gWatched;
std::vector<std::string> gSyncs;
}  // namespace
extern "C" int __wrap_fsync(int fd) {
    if (gWatchSyncs) {
        char link[64], buf[4096];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
        const std::string name = n > 0 ? std::string(buf, size_t(n)) : "?";
        struct stat st;
        const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        gSyncs.push_back(folder ? "folder " + name + " with " + ReadFile(gWatched) : "file " + name);
    }
    return __real_fsync(fd);
}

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
    const bool wrote =
        WithFileSizeLimit(1000, [&] { return PlatFileWriteAtomic("Target.dat", data.data(), data.size()); });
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

// After the rename the folder is synced too: until its new entry reaches
// the disk, a power cut can bring back the old file, or none.
TEST(AtomicFile, TheFolderIsSyncedAfterTheRename) {
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.path()).string();
    ASSERT_TRUE(PlatFileWriteAtomic("Target.dat", "old", 3));
    gWatched = "Target.dat";
    gSyncs.clear();
    gWatchSyncs = true;
    const bool wrote = PlatFileWriteAtomic("Target.dat", "new", 3);
    gWatchSyncs = false;
    EXPECT_TRUE(wrote);
    ASSERT_EQ(gSyncs.size(), 2u);
    EXPECT_EQ(gSyncs[0], "file " + real + "/Target.dat.tmp" + std::to_string(::getpid()));
    EXPECT_EQ(gSyncs[1], "folder " + real + " with new");
    // Turned off (the fuzz targets), the write lands whole without a sync.
    PlatFileSyncSet(false);
    gSyncs.clear();
    gWatchSyncs = true;
    const bool unsynced = PlatFileWriteAtomic("Target.dat", "newer", 5);
    gWatchSyncs = false;
    PlatFileSyncSet(true);
    EXPECT_TRUE(unsynced);
    EXPECT_EQ(ReadFile("Target.dat"), "newer");
    EXPECT_TRUE(gSyncs.empty()) << gSyncs.front();
}

// A file kept elsewhere and linked here (a chain of links, relative or
// absolute, or one whose target is still to be made) is written where the
// links lead, and the links stay.
TEST(AtomicFile, WritesThroughLinksToTheirTarget) {
    TempDir dir;
    ::mkdir("elsewhere", 0755);
    WriteFile("elsewhere/real.dat", "old");
    ASSERT_EQ(::symlink("elsewhere/real.dat", "hop.dat"), 0);
    ASSERT_EQ(::symlink((dir.path() + "/hop.dat").c_str(), "Option.dat"), 0);
    ASSERT_EQ(::symlink("elsewhere/new.dat", "dangling.dat"), 0);
    ASSERT_TRUE(PlatFileWriteAtomic("option.dat", "new", 3));
    ASSERT_TRUE(PlatFileWriteAtomic("dangling.dat", "made", 4));
    EXPECT_EQ(ReadFile("elsewhere/real.dat"), "new");
    EXPECT_EQ(ReadFile("elsewhere/new.dat"), "made");
    for (const char* link : {"hop.dat", "Option.dat", "dangling.dat"}) {
        struct stat st;
        ASSERT_EQ(::lstat(link, &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " is no longer a link";
    }
    EXPECT_EQ(FilesIn("."), 4);
    EXPECT_EQ(FilesIn("elsewhere"), 2);
}

// A link is followed only to a regular file or a free name: a rename over a
// device, a pipe or a folder at its end would replace the node itself, and
// over a loop would put a plain file in the link's place. Each is refused
// with its reason, and every node stays what it was.
TEST(AtomicFile, RefusesToReplaceWhatIsNoFile) {
    TempDir dir;
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    ::mkdir("folder", 0755);
    // A character device of the test's own (the null device's numbers);
    // without the right to make one that case is left out.
    const bool device = ::mknod("device", S_IFCHR | 0644, makedev(1, 3)) == 0;
    ASSERT_EQ(::symlink("fifo", "to-fifo.sav"), 0);
    ASSERT_EQ(::symlink("device", "to-device.sav"), 0);
    ASSERT_EQ(::symlink("folder", "to-folder.sav"), 0);
    ASSERT_EQ(::symlink("loop-b.sav", "loop-a.sav"), 0);
    ASSERT_EQ(::symlink("loop-a.sav", "loop-b.sav"), 0);
    struct Case {
        const char* slot;
        const char* node;  // what must stay as it is
        mode_t type;
        int err;
    } cases[] = {
        {"to-fifo.sav", "fifo", S_IFIFO, PLAT_ENOTREG}, {"to-device.sav", "device", S_IFCHR, PLAT_ENOTREG},
        {"to-folder.sav", "folder", S_IFDIR, EISDIR},   {"loop-a.sav", "loop-a.sav", S_IFLNK, ELOOP},
        {"fifo", "fifo", S_IFIFO, PLAT_ENOTREG},
    };
    const int before = FilesIn(".");
    for (const Case& c : cases) {
        if (!device && std::string(c.node) == "device") continue;
        SCOPED_TRACE(c.slot);
        int err = 0;
        EXPECT_FALSE(PlatFileWriteAtomic(c.slot, "new", 3, &err));
        EXPECT_EQ(err, c.err) << PlatErrorText(err);
        struct stat st;
        ASSERT_EQ(::lstat(c.node, &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        ASSERT_EQ(::lstat(c.slot, &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, std::string(c.slot) == c.node ? c.type : S_IFLNK);
    }
    EXPECT_EQ(FilesIn("."), before) << "a temporary was left behind";
    // A temporary's name already taken by a link (a stale one, or a trap)
    // is never written through.
    WriteFile("victim", "mine");
    ASSERT_EQ(::symlink("victim", ("Target.dat.tmp" + std::to_string(::getpid())).c_str()), 0);
    ASSERT_TRUE(PlatFileWriteAtomic("Target.dat", "new", 3));
    EXPECT_EQ(ReadFile("victim"), "mine");
    EXPECT_EQ(ReadFile("Target.dat"), "new");
}

// A rewritten file keeps its mode: a save or registry kept private stays
// private. A file with no write permission at all is its owner's wish that
// it stays as it is: refused also for root, who could write it, and it stays
// byte for byte with its mode.
TEST(AtomicFile, KeepsTheModeAndRefusesAReadOnlyFile) {
    TempDir dir;
    for (mode_t mode : {0600u, 0640u, 0664u}) {
        SCOPED_TRACE(mode);
        WriteFile("slot.sav", "old");
        ASSERT_EQ(::chmod("slot.sav", mode), 0);
        ASSERT_TRUE(PlatFileWriteAtomic("slot.sav", "new", 3));
        EXPECT_EQ(ReadFile("slot.sav"), "new");
        struct stat st;
        ASSERT_EQ(::stat("slot.sav", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    // Through a link the file at its end keeps its mode, and a read-only one
    // there is refused as well.
    WriteFile("kept.sav", "mine");
    ASSERT_EQ(::symlink("kept.sav", "link.sav"), 0);
    for (const char* name : {"kept.sav", "link.sav"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(::chmod("kept.sav", 0444), 0);
        EXPECT_TRUE(PlatFileReadOnly(name));
        int err = 0;
        EXPECT_FALSE(PlatFileWriteAtomic(name, "new", 3, &err));
        EXPECT_EQ(err, PLAT_EREADONLY);
        EXPECT_EQ(PlatErrorText(err), "read-only (no write permission), kept as it is");
        EXPECT_EQ(ReadFile("kept.sav"), "mine");
        struct stat st;
        ASSERT_EQ(::stat("kept.sav", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
    }
    EXPECT_FALSE(PlatFileReadOnly("missing.sav"));
    EXPECT_EQ(FilesIn("."), 3) << "a temporary was left behind";
}

// A damaged file behind a link is put aside where the link leads: the link
// stays, and the next write goes through it to a new file.
TEST(AtomicFile, PutsAsideTheFileALinkLeadsTo) {
    TempDir dir;
    ::mkdir("elsewhere", 0755);
    WriteFile("elsewhere/registry", "damaged");
    ASSERT_EQ(::symlink("elsewhere/registry", "registry"), 0);
    EXPECT_EQ(PlatPutAside("registry"), "registry.bad");
    EXPECT_EQ(ReadFile("elsewhere/registry.bad"), "damaged");
    struct stat st;
    ASSERT_EQ(::lstat("registry", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_TRUE(PlatFileWriteAtomic("registry", "new", 3, nullptr, PlatPath::Host));
    EXPECT_EQ(ReadFile("elsewhere/registry"), "new");
    EXPECT_EQ(FilesIn("."), 2);
}

}  // namespace
