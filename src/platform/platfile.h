// Every data file of the game is opened here. Paths arrive in the Windows
// form the game builds them in ("c:\data\models\x.agt"): backslashes become
// slashes, a leading drive letter is dropped, and when the exact path does
// not exist each component is matched case-insensitively, because data names
// mix cases ("palla.AGT", "anim.dat").
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Why a path that exists did not open as a file: it is a pipe, a device or a
// socket. Only regular files (and links to them) open, and for an output
// opened only to write also a character device; PlatErrorText says so.
constexpr int PLAT_ENOTREG = ENODEV;
// Why a write did not replace a file: the file is there and read-only (no
// write bit at all, or no right to write it), which is its owner's wish that
// it stays as it is, also for root. PlatErrorText says so. No errno has this
// value: a system call's EPERM is never taken for it.
constexpr int PLAT_EREADONLY = 0x7101;
// Why a write did not replace a file the writer may write: it is another
// user's, in a shared folder whose sticky bit lets only a file's owner (or
// the folder's) replace it.
constexpr int PLAT_ESTICKY = 0x7102;

// Whether the file at a host path (links followed) is there and read-only
// as above.
bool PlatFileReadOnly(const std::string& path);

// Converts a game path to the host form (no lookup).
std::string PlatHostPath(const char* path);

// Resolves a game path to an existing host path; when nothing matches,
// returns the converted path unchanged (so a file can be created there).
std::string PlatResolvePath(const char* path);

// fopen through the resolution above. Only a regular file opens: a folder
// never does, and a pipe, device or socket is refused without waiting for a
// writer or reader at its other end (a write-only open takes a character
// device too, as an output sent to /dev/null).
FILE* PlatFileOpen(const char* path, const char* mode);
// Why the last PlatFileOpen failed (0 when it opened), as errno: ENOENT when
// nothing is there, EISDIR for a folder, EACCES without permission, so a
// report can name the cause instead of guessing "not found"; PLAT_ENOTREG
// for anything else that is not a regular file.
int PlatFileOpenError();
// The text of such a reason: strerror's, or what PLAT_ENOTREG means.
std::string PlatErrorText(int err);
// The detail a report gives for a data file that did not open: the path in
// the host's form (one separator throughout), and the system's reason when
// it is anything but a missing file ("x.bmp: Permission denied").
std::string PlatFileOpenDetail(const char* path);

// Reads a whole file of the host (no game-path lookup). Answers 0, or the
// errno of what failed: EISDIR for a folder (which would otherwise open and
// read as nothing), PLAT_ENOTREG for a pipe, device or socket (which could
// block for ever), the open's or the read's error. A file longer than
// maxBytes is not read at all: EFBIG, with its length in *length when that
// is asked (a reader that knows the largest file it takes never fills the
// memory with a huge one).
int PlatFileReadAll(const std::string& path, std::string& text, uint64_t maxBytes = UINT64_MAX,
                    uint64_t* length = nullptr);

// Flushes and closes a file that was written. Answers 0 when everything
// written reached the file, else the errno of the first failure (err when
// that is already non-zero): a full disk often shows only here.
int PlatFileClose(FILE* f, int err = 0);
// The errno of a write that just failed (EIO when the library set none).
int PlatWriteError();

bool PlatFileExists(const char* path);

// The folder of the running program, where the game and the side programs
// lie side by side ("." when it cannot be told).
std::string PlatProgramDir();

// Owns an open file and closes it when the owner goes, also when a fatal
// report unwinds through a reader (where the exit hook throws instead of
// ending the process), so a refused file never keeps its descriptor.
class PlatFileGuard {
public:
    explicit PlatFileGuard(FILE* f) : f_(f) {}
    ~PlatFileGuard() {
        if (f_) std::fclose(f_);
    }
    PlatFileGuard(const PlatFileGuard&) = delete;
    PlatFileGuard& operator=(const PlatFileGuard&) = delete;

private:
    FILE* f_;
};

// The extended attribute a writer gives its temporary while it writes it
// (removed before the rename): a stray of the temporaries' form is removed
// only when it carries it, so a user's file of such a name never is. Where
// the file system keeps no such attributes, strays stay.
constexpr const char* PLAT_TEMP_MARK = "user.quenor.temporary";

// Writes a file whole or not at all: the data goes to a temporary file
// beside the target, which is flushed, synced, closed and renamed over the
// target only when every write succeeded. A failure (or an owner that goes
// without committing, as when a fatal report unwinds) removes the temporary
// and leaves the old target untouched. Files a player would lose (options,
// unlocks, saves, the text tables) are written this way.
// A symbolic link is followed to the file it leads to (a player may keep
// his files elsewhere), but only to a regular file or to a name still free
// in an existing folder: the rename would otherwise turn a device, a pipe or
// a folder at the end of a link into a plain file, and a loop into a file in
// the link's place. Those are refused (ELOOP, EISDIR, PLAT_ENOTREG) and
// nothing changes; so is a file that is read-only (PLAT_EREADONLY).
// The new file keeps the mode (and, where the writer may, the owner), the
// access list and the extended attributes of the file it replaces: a save
// the player keeps private, or shares with one other user, stays so.
// Each writer makes a temporary of its own ("NAME.tmpPID.N"), so two names
// of one file (a link) never share one, and holds a lock (flock) on it
// until its rename: a temporary is a living writer's exactly while its lock
// is held, whatever its number (reused, another PID namespace, another
// machine sharing the folder). One of exactly that form, carrying the
// writer's mark, that no writer holds, is removed when the file is next
// written, under the folder's lock, unless a journal in the folder still
// lists it. A name that merely looks like one (a user's
// "x.sav.tmp20240101", or one without the mark) stays.
// A path the game built (looked up as PlatResolvePath does) or one of the
// host's, taken as it is (the registry's file).
enum class PlatPath { Game, Host };

class PlatAtomicFile {
public:
    // Opens the temporary beside the path; file() is null when it cannot be
    // created or the target is refused.
    explicit PlatAtomicFile(const char* path, PlatPath kind = PlatPath::Game);
    ~PlatAtomicFile();
    PlatAtomicFile(const PlatAtomicFile&) = delete;
    PlatAtomicFile& operator=(const PlatAtomicFile&) = delete;

    FILE* file() const { return file_; }
    // The host path the data lands at.
    const std::string& target() const { return target_; }
    // Flushes and syncs what was written without replacing the target yet:
    // several files that must change together are all made ready before
    // any is committed. False (with the reason in error()) when the data did
    // not reach the disk; the owner then commits none of them.
    bool Ready();
    // Closes and renames; false (and the old target kept) when anything
    // written, the close or the rename failed. Called once.
    bool Commit();
    // Why the write failed, as errno (0 while nothing failed).
    int error() const { return err_; }
    // Whether it failed because no temporary could be made beside the
    // target: the folder takes no new file (error() says why).
    bool tempRefused() const { return tempRefused_; }
    // The temporary's host path.
    const std::string& temp() const { return temp_; }

private:
    friend bool PlatCommitTogether(const std::vector<PlatAtomicFile*>& files, const std::string& journal,
                                   const std::string& kind, std::string& failure, std::vector<std::string>* renamed,
                                   const std::vector<std::string>& removes);
    // Ready() and the close: the temporary stays for a rename.
    bool Close();
    bool Rename();

    FILE* file_ = nullptr;
    std::string target_;
    std::string temp_;
    int err_ = 0;
    bool synced_ = false;  // Ready() succeeded: Commit() need not sync again
    bool tempRefused_ = false;
    bool tempOwned_ = false;  // the temporary is this object's to remove
    int lockFd_ = -1;         // holds the temporary's lock until its rename
    bool marked_ = false;     // the temporary carries PLAT_TEMP_MARK
};

// Renames several ready files into place as one change, which a process
// killed half-way cannot leave half made: every file is written and synced
// beside itself, then the journal (a host path) lists each temporary and its
// target by their plain names in the journal's folder, with the size and a
// checksum of what each temporary holds, and the name, size and checksum of
// a copy of the file it replaces, under the change's kind; the copies are
// made (second names of the old files: nothing is copied where the file
// system has them), then the renames run, and the copies and the journal go
// last. Until the journal goes the temporaries and copies stay, so
// PlatJournalFinish makes the change whole the next time the files are
// met, and a change that cannot be finished can be undone. False (failure
// naming the file and the reason) when something failed: before the renames
// nothing changed (so too when a journal is already there, or a file lies in
// another folder than the journal); after the first the journal stays for
// PlatJournalFinish, and renamed lists the targets already renamed.
// Files of the folder in removes (host paths of regular files) are removed
// as part of the change: each goes to its copy's name after the renames,
// and the copies go last, so a stopped removal is finished or undone whole.
bool PlatCommitTogether(const std::vector<PlatAtomicFile*>& files, const std::string& journal, const std::string& kind,
                        std::string& failure, std::vector<std::string>* renamed = nullptr,
                        const std::vector<std::string>& removes = {});
// What a journal may change: the kinds of change its finisher takes, and
// the plain names of the files those changes replace (case ignored, as game
// paths are matched).
struct PlatJournalOwner {
    std::vector<std::string> kinds;
    std::vector<std::string> targets;
    // The change as a whole, judged once every entry is proven and before
    // anything is renamed (null: the entries are enough): the journal's
    // kind and the targets it writes, by their plain names; "" when they
    // are the whole change, else why not (the journal is then kept).
    std::function<std::string(const std::string& kind, const std::vector<std::string>& written)> whole;
};
struct PlatJournalReport {
    enum State { None, Finished, Kept, SetAside };
    State state = None;  // no journal; the change made whole; left as it is; moved aside
    std::string kind;    // the kind the journal names, when it could be read
    std::string text;    // what was done ("finished: a, b"), or what was left and why
    // Kept only because a rename failed: the journal proved itself, and the
    // next meeting tries again (nothing to set aside).
    bool retry = false;
};
// Finishes the change a journal left by PlatCommitTogether describes. The
// journal is input like any file: it is read whole and checked before
// anything is renamed (a regular file, its head, count and checksum, a kind
// of the owner's, each entry a temporary of the form this program writes
// beside a target the owner names, both in the journal's folder, the
// temporary a regular file holding the size and checksum named, or gone
// with its target holding them). Anything else leaves every file and the
// journal as they are (Kept, saying why); so does a journal of the first
// version, which names no sizes or sums and so proves nothing. A rename that
// fails keeps its temporary and the journal. Nothing is ever deleted but the
// journal of a change made whole and the copies of the files it replaced.
PlatJournalReport PlatJournalFinish(const std::string& journal, const PlatJournalOwner& owner);
// Whether a journal is on disk at the path: a regular file (a folder or a
// pipe of that name is none, and finishes nothing).
bool PlatJournalOnDisk(const std::string& journal);
// The process number in a temporary's name of the exact form a writer of
// base makes ("base.tmpPID.N", PID one a process can have, N from 1), else 0.
long PlatTempOwner(const std::string& name, const std::string& base);
// The same for the copy a change keeps of a file it replaces
// ("base.keepPID.N").
long PlatKeepOwner(const std::string& name, const std::string& base);
// Whether a plain name is one at which a change of several files keeps its
// journal ("men1000.cvt", "reward.jnl"): while anything stands at such a
// name in a folder, no writer removes a temporary there, whatever the
// journal says or whether it can be read.
using PlatJournalNameFn = bool (*)(const std::string& name);
void PlatJournalNameAdd(PlatJournalNameFn fn);
// Removes the temporaries a writer of the file at a host path (a link
// followed, as the writer follows it) would remove: of that exact form, of
// a process that is gone, listed by no journal, and none while anything
// stands at a journal's name in the folder. Called where a file is met
// (an opening, a start), not only when it is next written.
void PlatRemoveStaleTemps(const std::string& path);
// Keeps a change of several files in a folder to one program at a time,
// from the look for its journal to the journal's removal (the editors of
// one table, the game and comprun over one reward): a lock on the folder.
// Another program's lock is waited for, at most PlatJournalLockWait()
// milliseconds; held() is then false and error() says so in words.
// Locks of one process nest.
class PlatJournalLock {
public:
    // waitMs: the longest wait (-1: PlatJournalLockWait()).
    explicit PlatJournalLock(const std::string& journal, int waitMs = -1);
    ~PlatJournalLock();
    PlatJournalLock(const PlatJournalLock&) = delete;
    PlatJournalLock& operator=(const PlatJournalLock&) = delete;
    bool held() const { return held_; }
    const std::string& error() const { return error_; }

private:
    std::string key_;
    bool held_ = false;
    std::string error_;
};
// The longest wait for another program's lock (5000 ms; tests set less).
int PlatJournalLockWait();
void PlatJournalLockWaitSet(int ms);
// Sets aside a journal that is not finished: it and every temporary of the
// owner's files (and of the names in the folder their links lead to) that
// no other living process writes, and every copy of a replaced file, are
// moved, never deleted, into a new folder beside the journal
// ("men1000.cvt.aside", "....aside2", ...), so the stopped change can still
// be looked at. With undo, the change is first undone where the journal
// proves it can be (PlatJournalUndoWhy): each file it already replaced goes
// into that folder too and the copy of the file before takes its place, so
// every file is as it was before the change (those put back in *undone).
// The new folder's host path, or "" with why in *why when nothing could be
// moved (nor undone).
std::string PlatJournalSetAside(const std::string& journal, const PlatJournalOwner& owner, std::string* why,
                                bool undo = false, std::string* undone = nullptr);
// Why the change a kept journal names cannot be undone: the journal is not
// sound, of the version that kept no copies while a file was replaced, or a
// copy does not hold the size and checksum the journal names. "" when it
// can.
std::string PlatJournalUndoWhy(const std::string& journal, const PlatJournalOwner& owner);
// The temporaries in a journal's folder of the owner's files (and of the
// names their links lead to), of the exact form, that no other living
// process writes: what a stopped change left; plain names, sorted.
std::vector<std::string> PlatJournalTemps(const std::string& journal, const PlatJournalOwner& owner);
// The plain names in a journal's folder that the owner's files stand for:
// each target, and the name in the same folder a link at it leads to.
std::vector<std::string> PlatJournalOwnedNames(const std::string& journal, const PlatJournalOwner& owner);
// For the tests: the nth rename of the next PlatCommitTogether calls (1 is
// the first file's) does not happen, and the call returns at once as a
// process killed there would leave things (journal and temporaries in
// place, nothing removed); 0 turns it off.
void PlatCommitStopAt(int rename);
// For the tests: the temporary the next writer of a host path makes.
std::string PlatAtomicNextTemp(const std::string& target);

// Whether the atomic writer waits for the disk (fsync of the data and the
// folder); on by default. The fuzz targets, whose files live in a scratch
// folder for one input, turn it off: a sync per input made a five-minute run
// reach a few thousand inputs.
void PlatFileSyncSet(bool on);

// One buffer through the class above; false when it could not be written,
// with the reason in *err when that is asked.
bool PlatFileWriteAtomic(const char* path, const void* data, size_t size, int* err = nullptr,
                         PlatPath kind = PlatPath::Game);

// The file a chain of symbolic links at a host path ends at, in target (the
// path itself when it is no link). 0, or why a write must not go there:
// ELOOP for a chain that loops or runs too long, EISDIR for a folder,
// PLAT_ENOTREG for a device, pipe or socket.
int PlatLinkTarget(const std::string& path, std::string& target);

// Puts a damaged file of the host aside under the first free name of
// "NAME.bad", "NAME.bad2", "NAME.bad3", …, so an earlier damaged copy is
// kept too; the name used (without its folder), or empty (errno saying why)
// when it could not be moved. A link is kept where it is: the file it leads
// to is put aside beside itself, and the next write goes through the link.
std::string PlatPutAside(const std::string& path);
