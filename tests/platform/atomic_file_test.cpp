// The all-or-nothing file write: a write that fails half-way, or a temporary
// that cannot be made, leaves the old file whole and no temporary behind.
#include <dirent.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
    const std::string next = PlatAtomicNextTemp("Target.dat");
    const std::string seq = next.substr(next.find_last_of('.') + 1);
    gSyncs.clear();
    gWatchSyncs = true;
    const bool wrote = PlatFileWriteAtomic("Target.dat", "new", 3);
    gWatchSyncs = false;
    EXPECT_TRUE(wrote);
    ASSERT_EQ(gSyncs.size(), 2u);
    EXPECT_EQ(gSyncs[0], "file " + real + "/Target.dat.tmp" + std::to_string(::getpid()) + "." + seq);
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
    ASSERT_EQ(::symlink("victim", PlatAtomicNextTemp("Target.dat").c_str()), 0);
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

// A rewritten file keeps its access list and its extended attributes: the
// named user keeps his entry and the owning group its own rights (the mode's
// group bits are the list's mask). Tried on the test folder's file system,
// and skipped where it takes neither.
TEST(AtomicFile, KeepsTheAccessListAndAttributes) {
    TempDir dir;
    WriteFile("shared.sav", "old");
    ASSERT_EQ(::chmod("shared.sav", 0640), 0);
    // user::rw- user:65534:rw- group::r-- mask::rw- other::---
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const Entry acl[] = {{0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    std::string value(4, '\0');
    value[0] = 2;  // the list's version
    for (const Entry& e : acl) value.append(reinterpret_cast<const char*>(&e), sizeof e);
    const bool lists = ::setxattr("shared.sav", "system.posix_acl_access", value.data(), value.size(), 0) == 0;
    const int listErr = errno;
    const bool attributes = ::setxattr("shared.sav", "user.origin", "desk", 4, 0) == 0;
    const int attrErr = errno;
    if (!lists && !attributes)
        GTEST_SKIP() << "the file system takes no access list (" << std::strerror(listErr)
                     << ") and no user attribute (" << std::strerror(attrErr) << ")";
    struct stat before;
    ASSERT_EQ(::stat("shared.sav", &before), 0);
    ASSERT_TRUE(PlatFileWriteAtomic("shared.sav", "new", 3));
    EXPECT_EQ(ReadFile("shared.sav"), "new");
    struct stat after;
    ASSERT_EQ(::stat("shared.sav", &after), 0);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
    char got[256];
    if (lists) {
        const ssize_t n = ::getxattr("shared.sav", "system.posix_acl_access", got, sizeof got);
        ASSERT_GT(n, 0) << std::strerror(errno);
        EXPECT_EQ(std::string(got, size_t(n)), value) << "the list comes back whole";
    }
    if (attributes) {
        const ssize_t n = ::getxattr("shared.sav", "user.origin", got, sizeof got);
        ASSERT_EQ(n, 4) << std::strerror(errno);
        EXPECT_EQ(std::string(got, 4), "desk");
    }
    // A file that had none gains none.
    WriteFile("plain.sav", "old");
    ASSERT_TRUE(PlatFileWriteAtomic("plain.sav", "new", 3));
    EXPECT_LT(::getxattr("plain.sav", "system.posix_acl_access", got, sizeof got), 0);
    EXPECT_LT(::getxattr("plain.sav", "user.origin", got, sizeof got), 0);
    EXPECT_EQ(FilesIn("."), 2) << "a temporary was left behind";
}

// Each writer makes a temporary of its own: two names of one file (a link)
// written at once both land, and neither removes the other's temporary. One
// that a process now gone left is removed at the next write of its file; a
// live process's and other names stay.
TEST(AtomicFile, EachWriterHasItsTemporaryAndLeftoversGo) {
    TempDir dir;
    WriteFile("men1000.eng", "old");
    ASSERT_EQ(::symlink("men1000.eng", "men1000.spa"), 0);
    {
        PlatAtomicFile eng("men1000.eng");
        PlatAtomicFile spa("men1000.spa");
        ASSERT_NE(eng.file(), nullptr);
        ASSERT_NE(spa.file(), nullptr);
        EXPECT_NE(eng.temp(), spa.temp());
        std::fputs("first", eng.file());
        std::fputs("second", spa.file());
        EXPECT_TRUE(eng.Commit()) << PlatErrorText(eng.error());
        EXPECT_TRUE(spa.Commit()) << PlatErrorText(spa.error());
    }
    EXPECT_EQ(ReadFile("men1000.eng"), "second");
    // What a writer left is known by its mark and its lock, not by the
    // number in its name: a living process's number (reused, or another
    // namespace's) loses nothing, and a marked temporary whose lock someone
    // holds (a writer elsewhere) stays, as does a user's file of the form.
    const std::string live = std::to_string(::getppid());
    const std::string left = "men1000.eng.tmp" + live + ".3", held = "men1000.eng.tmp" + live + ".4";
    const std::string users = "men1000.eng.tmp" + live + ".5";
    const std::vector<std::string> kept = {held,
                                           users,
                                           "men1000.eng.tmpx" + live,
                                           "men1000.eng.tmp" + live + ".3x",
                                           "men1000.ita.tmp" + live + ".1",
                                           "men1000.eng.tmp" + live};
    WriteFile(left, "half");
    for (const auto& name : kept) WriteFile(name, "other");
    for (const std::string& name : {left, held, "men1000.ita.tmp" + live + ".1"})
        if (::setxattr(name.c_str(), PLAT_TEMP_MARK, "1", 1, 0) != 0) GTEST_SKIP() << "no user attributes here";
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(PlatFileWriteAtomic("men1000.spa", "new", 3));
    ::close(holder);
    EXPECT_FALSE(PlatFileExists(left.c_str())) << left;
    for (const auto& name : kept) EXPECT_EQ(ReadFile(name), "other") << name;
    EXPECT_EQ(FilesIn("."), 2 + int(kept.size()));
    char mark[4];
    EXPECT_LT(::getxattr("men1000.eng", PLAT_TEMP_MARK, mark, sizeof mark), 0) << "the file kept the writer's mark";
}

// Another user's file the writer may write, in a shared folder whose sticky
// bit keeps replacing it to its owner: refused for that reason before
// anything is written, not called read-only. Needs root to make the other
// user's file and to write as a third.
TEST(AtomicFile, AnotherUsersFileInAStickyFolderSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make another user's file";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the third user reaches the shared folder
    ::mkdir("shared", 01777);
    ASSERT_EQ(::chmod("shared", 01777), 0);
    WriteFile("shared/league.001", "theirs");
    ASSERT_EQ(::chmod("shared/league.001", 0666), 0);
    ASSERT_EQ(::chown("shared/league.001", 4242, 4242), 0);
    // A third user (nobody) writes; the test's own process goes back to root.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        int err = 0;
        if (PlatFileReadOnly("shared/league.001")) ::_exit(11);
        if (PlatFileWriteAtomic("shared/league.001", "mine", 4, &err)) ::_exit(12);
        if (err != PLAT_ESTICKY) ::_exit(13);
        if (PlatErrorText(err).find("sticky") == std::string::npos) ::_exit(14);
        // A file of its own there is written as anywhere.
        if (!PlatFileWriteAtomic("shared/own.001", "mine", 4, &err)) ::_exit(15);
        if (!PlatFileWriteAtomic("shared/own.001", "more", 4, &err)) ::_exit(16);
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    const int status = WaitChild(child, 120, "the third user's writer");
    ASSERT_TRUE(status >= 0 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the step that failed (see the child's exits)";
    EXPECT_EQ(ReadFile("shared/league.001"), "theirs");
    EXPECT_EQ(ReadFile("shared/own.001"), "more");
    EXPECT_EQ(FilesIn("shared"), 2);
    EXPECT_NE(PLAT_EREADONLY, EPERM) << "a system call's EPERM is no read-only file";
}

const PlatJournalOwner kOwner{{"test abc"}, {"a.dat", "b.dat", "c.dat"}, nullptr};

// Writes a.dat, b.dat and c.dat as one change, stopped before the rename
// stop (0: not stopped); false when the change was not made whole.
bool CommitThree(int stop, const std::string& suffix = "", std::string* failure = nullptr) {
    std::vector<std::unique_ptr<PlatAtomicFile>> outs;
    std::vector<PlatAtomicFile*> group;
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) {
        outs.push_back(std::make_unique<PlatAtomicFile>(n, PlatPath::Host));
        if (!outs.back()->file()) return false;
        std::fputs(("new " + std::string(n) + suffix).c_str(), outs.back()->file());
        group.push_back(outs.back().get());
    }
    PlatCommitStopAt(stop);
    std::string said;
    const bool done = PlatCommitTogether(group, "abc.jnl", "test abc", said);
    PlatCommitStopAt(0);
    if (failure) *failure = said;
    return done;
}

// A journal whose every entry proves itself is still not finished when its
// owner finds the change it names not whole: its judge sees the kind and
// the files written, and its reason keeps every file and the journal.
TEST(AtomicFile, AnOwnerThatFindsTheChangeNotWholeKeepsIt) {
    TempDir dir;
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) WriteFile(n, std::string("old ") + n);
    ASSERT_FALSE(CommitThree(1));
    std::string kind;
    std::vector<std::string> written;
    PlatJournalOwner owner = kOwner;
    owner.whole = [&](const std::string& k, const std::vector<std::string>& w) {
        kind = k, written = w;
        return std::string("d.dat is not in it");
    };
    const PlatJournalReport r = PlatJournalFinish("abc.jnl", owner);
    EXPECT_EQ(r.state, PlatJournalReport::Kept);
    EXPECT_NE(r.text.find("d.dat is not in it"), std::string::npos) << r.text;
    EXPECT_EQ(kind, "test abc");
    EXPECT_EQ(written, (std::vector<std::string>{"a.dat", "b.dat", "c.dat"}));
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), std::string("old ") + n);
    EXPECT_TRUE(PlatFileExists("abc.jnl"));
    // Whole, it is finished.
    owner.whole = [](const std::string&, const std::vector<std::string>&) { return std::string(); };
    EXPECT_EQ(PlatJournalFinish("abc.jnl", owner).state, PlatJournalReport::Finished);
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), std::string("new ") + n);
}

// Several files renamed as one change: a process stopped before any of its
// renames (killed) leaves the journal and the temporaries, and the next
// meeting finishes the change, so every file is new; stopped before the
// journal is written nothing changed.
TEST(AtomicFile, FilesChangedTogetherAreWholeAfterAStopAtAnyRename) {
    TempDir dir;
    const std::vector<std::string> names = {"a.dat", "b.dat", "c.dat"};
    for (int stop = 0; stop <= 4; ++stop) {
        SCOPED_TRACE(stop);
        for (const auto& n : names) WriteFile(n, "old " + n);
        EXPECT_EQ(CommitThree(stop), stop == 0 || stop > 3);
        const PlatJournalReport report = PlatJournalFinish("abc.jnl", kOwner);
        EXPECT_EQ(report.state, stop == 0 || stop > 3 ? PlatJournalReport::None : PlatJournalReport::Finished)
            << report.text;
        for (const auto& n : names) EXPECT_EQ(ReadFile(n), "new " + n);
        EXPECT_EQ(FilesIn("."), 3) << "a temporary or the journal stayed";
    }
    // A file that cannot be made ready: nothing changes, nothing stays.
    for (const auto& n : names) WriteFile(n, "old " + n);
    {
        PlatAtomicFile a("a.dat", PlatPath::Host);
        PlatAtomicFile b("nowhere/b.dat", PlatPath::Host);  // no temporary can be made
        std::string failure;
        EXPECT_FALSE(PlatCommitTogether({&a, &b}, "abc.jnl", "test abc", failure));
        EXPECT_NE(failure.find("b.dat"), std::string::npos) << failure;
    }
    // A file reached through a link into another folder cannot be named by
    // the journal: refused before anything changes.
    ::mkdir("elsewhere", 0755);
    WriteFile("elsewhere/d.dat", "old d");
    ASSERT_EQ(::symlink("elsewhere/d.dat", "d.dat"), 0);
    {
        PlatAtomicFile a("a.dat", PlatPath::Host);
        PlatAtomicFile d("d.dat", PlatPath::Host);
        std::string failure;
        EXPECT_FALSE(PlatCommitTogether({&a, &d}, "abc.jnl", "test abc", failure));
        EXPECT_NE(failure.find("not in the folder of abc.jnl"), std::string::npos) << failure;
    }
    EXPECT_EQ(ReadFile("elsewhere/d.dat"), "old d");
    std::filesystem::remove_all("elsewhere");
    std::filesystem::remove("d.dat");
    for (const auto& n : names) EXPECT_EQ(ReadFile(n), "old " + n);
    EXPECT_EQ(FilesIn("."), 3);
    EXPECT_EQ(PlatJournalFinish("abc.jnl", kOwner).state, PlatJournalReport::None);
}

// A journal's text with its closing sum, as the writer seals it.
std::string Sealed(const std::string& body) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : body) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return body + "sum " + hex + "\n";
}

// Every file and link in the folder (and below) with what it holds.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = e.path().string().substr(root.size());
        if (e.is_symlink()) all[name] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_regular_file()) all[name] = ReadFile(e.path().string());
        else all[name] = e.is_directory() ? "<folder>" : "<node>";
    }
    return all;
}

// A journal is input: damaged, cut, of another change, naming files
// outside its folder or outside the change, with a temporary that is a
// link, a folder or a pipe, or one that is gone while its target does not
// hold the change. Each leaves every file, the journal and the files
// outside the folder as they were, and says why. The sound one, in a folder
// moved or copied whole, finishes its own folder's change.
TEST(AtomicFile, AJournalIsCheckedWholeBeforeAnythingIsRenamed) {
    TempDir dir;
    ::mkdir("home", 0755);
    WriteFile("home/thesis.txt", "my thesis");
    ::mkdir("game", 0755);
    ASSERT_EQ(::chdir("game"), 0);
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) WriteFile(n, "old " + std::string(n));
    // Stopped before its second rename: a.dat is new, b and c wait.
    ASSERT_FALSE(CommitThree(2));
    const std::string journal = ReadFile("abc.jnl");
    std::vector<std::string> lines;
    for (size_t at = 0; at < journal.size();) {
        const size_t end = journal.find('\n', at);
        lines.push_back(journal.substr(at, end - at + 1));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 7u) << journal;
    const std::string head = lines[0] + lines[1] + lines[2];
    const std::string tempB = lines[4].substr(0, lines[4].find('/'));
    const std::string tempC = lines[5].substr(0, lines[5].find('/'));
    auto withEntry = [&](int i, const std::string& entry) {
        std::string body = head;
        for (int k = 3; k < 6; ++k) body += k == 3 + i ? entry : lines[k];
        return Sealed(body);
    };
    ASSERT_EQ(::chdir(".."), 0);
    const std::string root = dir.path() + "/";
    const auto sound = Snapshot(root);

    const struct {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"an entry naming a file above",
         [&] { WriteFile("abc.jnl", withEntry(1, "../home/thesis.txt/b.dat/9/0000000000000000\n")); },
         "damaged: entry 2 is no entry"},
        {"an entry naming a whole path",
         [&] { WriteFile("abc.jnl", withEntry(1, tempB + "/" + root + "home/thesis.txt/9/0000000000000000\n")); },
         "damaged: entry 2 is no entry"},
        {"an entry naming ..", [&] { WriteFile("abc.jnl", withEntry(1, "../b.dat/9/0000000000000000/-/-/-\n")); },
         "outside the journal's folder"},
        {"a target outside the change",
         [&] {
             WriteFile("x.dat", "mine");
             WriteFile("abc.jnl", withEntry(2, "x.dat.tmp5.1/x.dat/4/0000000000000000/-/-/-\n"));
         },
         "x.dat is no file of this change"},
        {"a user's file as the temporary",
         [&] {
             WriteFile("b.dat.tmp20240101", "mine");
             WriteFile("abc.jnl", withEntry(1, "b.dat.tmp20240101/b.dat/4/0000000000000000/-/-/-\n"));
         },
         "is no temporary this program writes"},
        {"a user's file as the copy of a replaced file",
         [&] {
             WriteFile("b.dat.old", "mine");
             WriteFile("abc.jnl", withEntry(1, tempB + "/b.dat/9/0000000000000000/b.dat.old/4/0000000000000000\n"));
         },
         "b.dat.old is no copy this program keeps of b.dat"},
        {"another change's kind",
         [&] { WriteFile("abc.jnl", Sealed(lines[0] + "kind reward\n" + lines[2] + lines[3] + lines[4] + lines[5])); },
         "of another change (reward)"},
        {"a journal of the earlier version",
         [&] {
             WriteFile("abc.jnl",
                       std::string("quenor renames 1\n") + root + "home/thesis.txt" + '\0' + root + "home/x" + '\0');
         },
         "an earlier version"},
        {"cut short", [&] { WriteFile("abc.jnl", journal.substr(0, journal.size() * 2 / 3)); }, "cut short"},
        {"a count that does not match",
         [&] { WriteFile("abc.jnl", Sealed(lines[0] + lines[1] + "entries 2\n" + lines[3] + lines[4] + lines[5])); },
         "cut short or damaged"},
        {"the temporary a link",
         [&] {
             WriteFile("victim", ReadFile(tempC));
             std::filesystem::remove(tempC);
             ::symlink((root + "home/thesis.txt").c_str(), tempC.c_str());
         },
         "is a link, not a temporary"},
        {"the temporary a folder",
         [&] {
             std::filesystem::remove(tempC);
             ::mkdir(tempC.c_str(), 0755);
         },
         "is a folder, not a temporary"},
        {"the temporary a pipe",
         [&] {
             std::filesystem::remove(tempC);
             ::mkfifo(tempC.c_str(), 0644);
         },
         "is a pipe, not a temporary"},
        {"the temporary holds something else", [&] { WriteFile(tempC, "new c.dXt"); },
         "its contents are not what the journal names"},
        {"the temporary gone, its target not done", [&] { std::filesystem::remove(tempC); },
         "is gone and c.dat does not hold the change"},
        {"the target a link",
         [&] {
             std::filesystem::remove("c.dat");
             ::symlink((root + "home/thesis.txt").c_str(), "c.dat");
         },
         "c.dat is a link, not the file"},
        {"the journal a folder",
         [&] {
             std::filesystem::remove("abc.jnl");
             ::mkdir("abc.jnl", 0755);
         },
         "is a folder, not a journal"},
        {"the journal a pipe",
         [&] {
             std::filesystem::remove("abc.jnl");
             ::mkfifo("abc.jnl", 0644);
         },
         "is a pipe, not a journal"},
        {"the journal a link",
         [&] {
             std::filesystem::remove("abc.jnl");
             WriteFile("../j", journal);
             ::symlink("../j", "abc.jnl");
         },
         "is a link, not a journal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(root + "again");
        std::filesystem::copy(root + "game", root + "again",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
        ASSERT_EQ(::chdir("again"), 0);
        c.make();
        ASSERT_EQ(::chdir(".."), 0);
        const auto before = Snapshot(root);
        ASSERT_EQ(::chdir("again"), 0);
        const PlatJournalReport r = PlatJournalFinish("abc.jnl", kOwner);
        EXPECT_EQ(r.state, PlatJournalReport::Kept);
        EXPECT_NE(r.text.find(c.said), std::string::npos) << r.text;
        EXPECT_NE(r.text.find("kept as it is, nothing renamed"), std::string::npos) << r.text;
        // Nor does a new change write over the kept journal.
        std::string failure;
        EXPECT_FALSE(CommitThree(0, " again", &failure));
        EXPECT_NE(failure.find("the journal of an earlier change is still there"), std::string::npos) << failure;
        ASSERT_EQ(::chdir(".."), 0);
        EXPECT_TRUE(Snapshot(root) == before) << "something changed";
    }
    std::filesystem::remove_all(root + "again");
    std::filesystem::remove(root + "j");

    // Any single byte of the journal changed: kept, nothing renamed.
    ASSERT_EQ(::chdir("game"), 0);
    for (size_t at = 0; at < journal.size(); ++at) {
        std::string flipped = journal;
        flipped[at] = char(flipped[at] ^ (at % 2 ? 0x01 : 0x20));
        WriteFile("abc.jnl", flipped);
        const PlatJournalReport r = PlatJournalFinish("abc.jnl", kOwner);
        ASSERT_EQ(r.state, PlatJournalReport::Kept) << at << ": " << r.text;
    }
    WriteFile("abc.jnl", journal);
    ASSERT_EQ(::chdir(".."), 0);
    EXPECT_TRUE(Snapshot(root) == sound);

    // The folder copied whole finishes its own change, not the original's;
    // moved whole, the original finishes its own too.
    std::filesystem::copy(root + "game", root + "copy", std::filesystem::copy_options::recursive);
    ASSERT_EQ(::chdir("copy"), 0);
    EXPECT_EQ(PlatJournalFinish("abc.jnl", kOwner).state, PlatJournalReport::Finished);
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), "new " + std::string(n));
    EXPECT_EQ(FilesIn("."), 3);
    ASSERT_EQ(::chdir(".."), 0);
    EXPECT_EQ(ReadFile("game/b.dat"), "old b.dat");
    ASSERT_EQ(::rename("game", "moved"), 0);
    ASSERT_EQ(::chdir("moved"), 0);
    const PlatJournalReport moved = PlatJournalFinish("abc.jnl", kOwner);
    EXPECT_EQ(moved.state, PlatJournalReport::Finished);
    EXPECT_EQ(moved.text, "finished: b.dat, c.dat");
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), "new " + std::string(n));
    EXPECT_EQ(FilesIn("."), 3);
    ASSERT_EQ(::chdir(".."), 0);
    EXPECT_EQ(ReadFile("home/thesis.txt"), "my thesis");
}

// A kept journal owns its temporaries: a writer of one of its targets that
// clears a dead process's temporaries leaves them, and so do they stay for
// names that only look like one of this program's.
TEST(AtomicFile, TheClearingOfDeadTemporariesTakesOnlyTheirExactForm) {
    TempDir dir;
    const pid_t child = GonePid();
    ASSERT_GT(child, 0);
    const std::string gone = std::to_string(child);
    WriteFile("b.dat", "old");
    const std::string listed = "b.dat.tmp" + gone + ".7";
    WriteFile(listed, "kept change");
    WriteFile("abc.jnl",
              Sealed("quenor journal 2\nkind test abc\nentries 1\n" + listed + "/b.dat/11/0000000000000000\n"));
    const std::vector<std::string> kept = {listed,
                                           "b.dat.tmp20240101",
                                           "b.dat.tmp99999999",
                                           "b.dat.tmp99999999.1",
                                           "b.dat.tmp" + gone,
                                           "b.dat.tmp0" + gone + ".1",
                                           "b.dat.tmp" + gone + ".0",
                                           "b.dat.tmp" + gone + ".1.bak"};
    for (const auto& name : kept)
        if (name != listed) WriteFile(name, "the user's");
    ::mkdir(("b.dat.tmp" + gone + ".2").c_str(), 0755);
    WriteFile("b.dat.tmp" + gone + ".3", "left by a killed writer");
    // Killed before his journal's own rename: its temporary is no journal,
    // and what it lists is as dead as its writer.
    const std::string unsealed = "b.dat.tmp" + gone + ".4";
    WriteFile(unsealed, "left too");
    WriteFile("abc.jnl.tmp" + gone + ".5",
              Sealed("quenor journal 2\nkind test abc\nentries 1\n" + unsealed + "/b.dat/8/0000000000000000\n"));
    // What a killed writer leaves carries its mark.
    for (const std::string& name : {listed, "b.dat.tmp" + gone + ".3", unsealed})
        if (::setxattr(name.c_str(), PLAT_TEMP_MARK, "1", 1, 0) != 0) GTEST_SKIP() << "no user attributes here";
    ASSERT_TRUE(PlatFileWriteAtomic("b.dat", "new", 3));
    for (const auto& name : kept) EXPECT_TRUE(PlatFileExists(name.c_str())) << name;
    EXPECT_TRUE(std::filesystem::is_directory("b.dat.tmp" + gone + ".2"));
    EXPECT_FALSE(PlatFileExists(("b.dat.tmp" + gone + ".3").c_str())) << "the dead writer's temporary stayed";
    EXPECT_FALSE(PlatFileExists(unsealed.c_str())) << "an unsealed journal kept its dead writer's temporary";
    EXPECT_EQ(PlatTempOwner("b.dat.tmp" + gone + ".3", "b.dat"), child);
    EXPECT_EQ(PlatTempOwner("b.dat.tmp4194305.1", "b.dat"), 0);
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

// A journal of the earlier version (whole paths, no sizes or sums) proves
// nothing: it is never obeyed, whatever its temporaries hold, and set
// aside it moves, with its change's temporaries, into a folder beside it
// that is named; nothing is deleted, and the files stay as they are.
TEST(AtomicFile, AnEarlierJournalIsNeverObeyedAndIsSetAside) {
    TempDir dir;
    const pid_t gone = GonePid();
    ASSERT_GT(gone, 0);
    auto temp = [&](const char* n) { return std::string(n) + ".tmp" + std::to_string(gone) + ".1"; };
    auto old = [&](const std::string& folder) {
        std::string j = "quenor renames 1\n";
        for (const char* n : {"a.dat", "b.dat", "c.dat"}) j += folder + temp(n) + '\0' + folder + n + '\0';
        return j;
    };
    const struct {
        const char* what;
        std::vector<const char*> temps;  // present
        bool whole;                      // whole paths, as the earlier writer held them
    } cases[] = {
        {"stopped after a, plain names", {"b.dat", "c.dat"}, false},
        {"stopped before a, whole paths", {"a.dat", "b.dat", "c.dat"}, true},
        {"b gone but c there", {"a.dat", "c.dat"}, false},
        {"every temporary gone", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all("game");
        ::mkdir("game", 0755);
        ASSERT_EQ(::chdir("game"), 0);
        for (const char* n : {"a.dat", "b.dat", "c.dat"}) WriteFile(n, "old " + std::string(n));
        for (const char* n : c.temps) WriteFile(temp(n), "new " + std::string(n));
        const std::string journal = old(c.whole ? dir.path() + "/game/" : "");
        WriteFile("abc.jnl", journal);
        const PlatJournalReport r = PlatJournalFinish("abc.jnl", kOwner);
        EXPECT_EQ(r.state, PlatJournalReport::Kept);
        EXPECT_NE(r.text.find("a journal of an earlier version, which names no size or checksum of its "
                              "temporaries: nothing it lists is proven"),
                  std::string::npos)
            << r.text;
        EXPECT_NE(PlatJournalUndoWhy("abc.jnl", kOwner), "");
        std::string why;
        EXPECT_EQ(PlatJournalSetAside("abc.jnl", kOwner, &why, true), "") << "undone without a proof";
        EXPECT_EQ(PlatJournalSetAside("abc.jnl", kOwner, &why), "abc.jnl.aside") << why;
        EXPECT_EQ(ReadFile("abc.jnl.aside/abc.jnl"), journal);
        for (const char* n : c.temps) EXPECT_EQ(ReadFile("abc.jnl.aside/" + temp(n)), "new " + std::string(n));
        for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), "old " + std::string(n));
        EXPECT_EQ(FilesIn("."), 4) << "the three files and the folder set aside";
        ASSERT_EQ(::chdir(".."), 0);
    }
}

// A change stopped half-way whose journal is sound but cannot be finished
// (a temporary damaged after the stop) is undone from the copies the change
// kept of the files it replaced: every file holds what it held before, and
// each file the change had replaced, the temporaries and the journal lie in
// the folder set aside. A copy that does not hold what the journal names
// undoes nothing.
TEST(AtomicFile, AStoppedChangeThatCannotBeFinishedIsUndoneWhole) {
    TempDir dir;
    for (bool copyDamaged : {false, true}) {
        SCOPED_TRACE(copyDamaged);
        std::filesystem::remove_all("game");
        ::mkdir("game", 0755);
        ASSERT_EQ(::chdir("game"), 0);
        for (const char* n : {"a.dat", "b.dat", "c.dat"}) WriteFile(n, "old " + std::string(n));
        ASSERT_FALSE(CommitThree(3));  // a and b renamed, c waits
        EXPECT_EQ(ReadFile("a.dat"), "new a.dat");
        const std::string journal = ReadFile("abc.jnl");
        std::string tempC, keepA;
        for (const auto& e : std::filesystem::directory_iterator(".")) {
            const std::string n = e.path().filename().string();
            if (PlatTempOwner(n, "c.dat") > 0) tempC = n;
            if (PlatKeepOwner(n, "a.dat") > 0) keepA = n;
        }
        ASSERT_FALSE(tempC.empty());
        ASSERT_FALSE(keepA.empty());
        EXPECT_EQ(ReadFile(keepA), "old a.dat");
        WriteFile(tempC, "damaged");
        if (copyDamaged) WriteFile(keepA, "old a.daX");
        const PlatJournalReport r = PlatJournalFinish("abc.jnl", kOwner);
        EXPECT_EQ(r.state, PlatJournalReport::Kept) << r.text;
        const std::string noUndo = PlatJournalUndoWhy("abc.jnl", kOwner);
        std::string why, undone;
        if (copyDamaged) {
            EXPECT_NE(noUndo.find("the copy " + keepA + " of a.dat does not hold the file it replaced"),
                      std::string::npos)
                << noUndo;
            EXPECT_EQ(PlatJournalSetAside("abc.jnl", kOwner, &why, true), "");
            EXPECT_NE(why.find("cannot be undone"), std::string::npos) << why;
            EXPECT_EQ(ReadFile("abc.jnl"), journal) << "nothing moved";
        } else {
            EXPECT_EQ(noUndo, "");
            EXPECT_EQ(PlatJournalSetAside("abc.jnl", kOwner, &why, true, &undone), "abc.jnl.aside") << why;
            EXPECT_EQ(undone, "a.dat, b.dat");
            for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), "old " + std::string(n));
            EXPECT_EQ(ReadFile("abc.jnl.aside/a.dat"), "new a.dat");
            EXPECT_EQ(ReadFile("abc.jnl.aside/b.dat"), "new b.dat");
            EXPECT_EQ(ReadFile("abc.jnl.aside/" + tempC), "damaged");
            EXPECT_EQ(ReadFile("abc.jnl.aside/abc.jnl"), journal);
            EXPECT_EQ(FilesIn("."), 4) << "the three files and the folder set aside";
            EXPECT_EQ(FilesIn("abc.jnl.aside"), 4);
        }
        ASSERT_EQ(::chdir(".."), 0);
    }
}

// A setting aside stopped half-way (killed after some files were moved)
// goes on into the same folder at the next meeting: the change never lies
// split over two, and the folder says it is whole once the journal is in.
TEST(AtomicFile, ASettingAsideStoppedHalfWayGoesOnIntoItsFolder) {
    TempDir dir;
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) WriteFile(n, "old " + std::string(n));
    ASSERT_FALSE(CommitThree(1));
    std::vector<std::string> temps;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().find(".tmp") != std::string::npos) temps.push_back(e.path().filename());
    ASSERT_EQ(temps.size(), 3u);
    WriteFile(temps[0], "damaged");
    ASSERT_EQ(PlatJournalFinish("abc.jnl", kOwner).state, PlatJournalReport::Kept);
    // As a killed setting aside leaves it: its folder marked, one file in.
    ASSERT_EQ(::mkdir("abc.jnl.aside", 0755), 0);
    WriteFile("abc.jnl.aside/.setting-aside", "abc.jnl\n");
    ASSERT_EQ(::rename(temps[1].c_str(), ("abc.jnl.aside/" + temps[1]).c_str()), 0);
    std::string why;
    EXPECT_EQ(PlatJournalSetAside("abc.jnl", kOwner, &why), "abc.jnl.aside") << why;
    EXPECT_FALSE(std::filesystem::exists("abc.jnl.aside2"));
    EXPECT_FALSE(std::filesystem::exists("abc.jnl.aside/.setting-aside"));
    for (const std::string& t : temps) EXPECT_TRUE(std::filesystem::exists("abc.jnl.aside/" + t)) << t;
    EXPECT_TRUE(std::filesystem::exists("abc.jnl.aside/abc.jnl"));
    for (const char* n : {"a.dat", "b.dat", "c.dat"}) EXPECT_EQ(ReadFile(n), "old " + std::string(n));
}
