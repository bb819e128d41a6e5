#include "platform/platfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {
thread_local int gOpenError = 0;
}

std::string PlatHostPath(const char* path) {
    if (!path) return std::string();
    std::string p(path);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') p.erase(0, 2);
    // Collapse doubled separators that path building leaves behind.
    std::string out;
    out.reserve(p.size());
    for (char c : p) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    return out;
}

static bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

std::string PlatResolvePath(const char* path) {
    std::string host = PlatHostPath(path);
    if (host.empty() || Exists(host)) return host;

    std::string resolved;
    size_t pos = 0;
    if (host[0] == '/') {
        resolved = "/";
        pos = 1;
    }
    while (pos <= host.size()) {
        size_t next = host.find('/', pos);
        if (next == std::string::npos) next = host.size();
        std::string comp = host.substr(pos, next - pos);
        pos = next + 1;
        if (comp.empty()) {
            if (next >= host.size()) break;
            continue;
        }
        std::string candidate = resolved + comp;
        if (!Exists(candidate) && comp != "." && comp != "..") {
            std::string dirName = resolved.empty() ? std::string(".") : resolved;
            if (DIR* d = ::opendir(dirName.c_str())) {
                while (dirent* e = ::readdir(d)) {
                    if (::strcasecmp(e->d_name, comp.c_str()) == 0) {
                        candidate = resolved + e->d_name;
                        break;
                    }
                }
                ::closedir(d);
            }
        }
        resolved = candidate;
        if (next < host.size()) resolved += "/";
        if (next >= host.size()) break;
    }
    return resolved;
}

namespace {

// Opens a host path as fopen would with mode, but only a regular file (or a
// link to one): a FIFO in place of a player's file would block the open for
// ever, and a device or socket is no file of ours to read. A stream that
// writes may also be a character device (/dev/null, /dev/full), which never
// waits for a reader; one that only reads may not (/dev/zero would read for
// ever). The open itself never waits (O_NONBLOCK), and the check is made on
// what was opened, so nothing can be swapped in between. Null with the
// reason in *err.
FILE* OpenRegularFile(const std::string& p, const char* mode, int* err) {
    int flags = 0;
    bool truncate = false;
    const bool plus = std::strchr(mode, '+') != nullptr;
    const bool writes = plus || mode[0] == 'w' || mode[0] == 'a';
    auto allowed = [writes](const struct stat& st) { return S_ISREG(st.st_mode) || (writes && S_ISCHR(st.st_mode)); };
    switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w':
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT;
        truncate = true;
        break;
    case 'a': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: *err = EINVAL; return nullptr;
    }
    if (std::strchr(mode, 'x')) flags |= O_EXCL;
    if (std::strchr(mode, 'e')) flags |= O_CLOEXEC;
    errno = 0;
    const int fd = ::open(p.c_str(), flags | O_NONBLOCK, 0666);
    struct stat st;
    if (fd < 0) {
        *err = errno ? errno : EIO;
        // A FIFO without a reader refuses a non-blocking write open, a
        // socket every open: say what is there instead.
        if (*err != ENOENT && ::stat(p.c_str(), &st) == 0 && !allowed(st) && !S_ISDIR(st.st_mode)) *err = PLAT_ENOTREG;
        return nullptr;
    }
    *err = 0;
    if (::fstat(fd, &st) != 0) *err = errno ? errno : EIO;
    else if (S_ISDIR(st.st_mode)) *err = EISDIR;
    else if (!allowed(st)) *err = PLAT_ENOTREG;
    if (!*err) {
        // Reads and writes block as usual.
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0 ||
            (truncate && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0))
            *err = errno ? errno : EIO;
    }
    FILE* f = nullptr;
    if (!*err) {
        errno = 0;
        f = ::fdopen(fd, mode);
        if (!f) *err = errno ? errno : EIO;
    }
    if (!f) ::close(fd);
    return f;
}

// OpenRegularFile, with a failure's reason also in errno, as fopen leaves it
// for the callers that read it there (the checks after a failed open would
// otherwise leave theirs).
FILE* OpenRegular(const std::string& p, const char* mode, int* err) {
    FILE* f = OpenRegularFile(p, mode, err);
    if (!f) errno = *err;
    return f;
}

}  // namespace

FILE* PlatFileOpen(const char* path, const char* mode) {
    gOpenError = EINVAL;
    if (!path || !mode) return nullptr;
    std::string p = PlatResolvePath(path);
    gOpenError = ENOENT;
    if (p.empty()) return nullptr;
    return OpenRegular(p, mode, &gOpenError);
}

std::string PlatErrorText(int err) {
    if (err == PLAT_ENOTREG) return "not a regular file (a pipe, device or socket)";
    if (err == PLAT_EREADONLY) return "read-only (no write permission), kept as it is";
    if (err == PLAT_ESTICKY)
        return "another user's file in a shared folder (sticky bit): only its owner may replace it, kept as it is";
    return std::strerror(err);
}

int PlatFileOpenError() { return gOpenError; }

std::string PlatFileOpenDetail(const char* path) {
    std::string detail = PlatResolvePath(path);
    if (gOpenError != 0 && gOpenError != ENOENT) detail += ": " + PlatErrorText(gOpenError);
    return detail;
}

int PlatFileReadAll(const std::string& path, std::string& text, uint64_t maxBytes, uint64_t* length) {
    text.clear();
    int err = 0;
    FILE* f = OpenRegular(path, "rb", &err);
    if (!f) return err;
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && uint64_t(st.st_size) > maxBytes) {
        if (length) *length = uint64_t(st.st_size);
        std::fclose(f);
        return EFBIG;
    }
    char buf[4096];
    size_t n;
    errno = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        // A file that grows while it is read is held to the same bound.
        if (text.size() + n > maxBytes) {
            if (length) *length = text.size() + n;
            std::fclose(f);
            text.clear();
            return EFBIG;
        }
        text.append(buf, n);
    }
    err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (err) text.clear();
    if (length) *length = text.size();
    return err;
}

int PlatWriteError() { return errno ? errno : EIO; }

int PlatFileClose(FILE* f, int err) {
    if (!f) return err ? err : EBADF;
    errno = 0;
    if (std::fflush(f) != 0 && !err) err = PlatWriteError();
    errno = 0;
    if (std::fclose(f) != 0 && !err) err = PlatWriteError();
    return err;
}

bool PlatFileExists(const char* path) {
    if (!path) return false;
    return Exists(PlatResolvePath(path));
}

std::string PlatProgramDir() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    std::string p(buf);
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "." : p.substr(0, slash);
}

// A player who keeps a file elsewhere and links it here has the new
// contents written there, and keeps the link; a rename over a device, pipe
// or folder would replace the node itself.
int PlatLinkTarget(const std::string& path, std::string& target) {
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0) {
            // Free: the new file is made there (its folder must exist).
            target = p;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = p;
            if (S_ISREG(st.st_mode)) return 0;
            return S_ISDIR(st.st_mode) ? EISDIR : PLAT_ENOTREG;
        }
        char buf[4096];
        const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
        if (n <= 0) return n < 0 && errno ? errno : EIO;
        buf[n] = 0;
        const size_t slash = p.find_last_of('/');
        p = buf[0] == '/' || slash == std::string::npos ? std::string(buf) : p.substr(0, slash + 1) + buf;
    }
    return ELOOP;
}

bool PlatFileReadOnly(const std::string& path) {
    struct stat st;
    // Also as root, who may write anything: no write bit at all is the
    // owner's wish that the file stays as it is.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ((st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0);
}

namespace {

// The folder a path lies in, as open() takes it.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

namespace {

// The writers of this process number their temporaries: two writers of one
// file (two names linked to it) never share one.
unsigned gTempCount = 0;

std::string TempName(const std::string& target, unsigned n) {
    return target + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(n);
}

// The highest number a process can have on Linux (PID_MAX_LIMIT).
constexpr long kPidMax = 4194304;

// Digits from at, at most max of them, without a leading zero; their value
// in *value, and at moved past them. False when there are none.
bool Number(const std::string& s, size_t& at, size_t max, unsigned long long* value) {
    size_t n = 0;
    unsigned long long v = 0;
    while (at + n < s.size() && std::isdigit(static_cast<unsigned char>(s[at + n])) && n < max)
        v = v * 10 + unsigned(s[at + n++] - '0');
    if (!n || (n > 1 && s[at] == '0') || (at + n < s.size() && std::isdigit(static_cast<unsigned char>(s[at + n]))))
        return false;
    at += n;
    *value = v;
    return true;
}

}  // namespace

namespace {

// The process number in a name of the form "base" + tag + "PID.N", else 0.
long TaggedOwner(const std::string& name, const std::string& base, const char* tag) {
    // Exactly the form the writer makes: a number a process can have and a
    // sequence. A user's "x.sav.tmp20240101" is none.
    const std::string prefix = base + tag;
    if (base.empty() || name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t at = prefix.size();
    unsigned long long pid = 0, seq = 0;
    if (!Number(name, at, 7, &pid) || pid < 1 || pid > kPidMax) return 0;
    if (at >= name.size() || name[at++] != '.') return 0;
    if (!Number(name, at, 10, &seq) || seq < 1 || at != name.size()) return 0;
    return long(pid);
}

}  // namespace

long PlatTempOwner(const std::string& name, const std::string& base) { return TaggedOwner(name, base, ".tmp"); }

long PlatKeepOwner(const std::string& name, const std::string& base) { return TaggedOwner(name, base, ".keep"); }

namespace {

bool HasPrefix(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The names the journals in a folder list (a kept journal still owns its
// temporaries, whatever process made them): a journal of this program is a
// small regular file that starts with one of its heads. Old journals named
// whole paths; their last components are taken.
std::vector<std::string> JournalNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        // A journal's own temporary (its writer killed before the journal's
        // rename) is no journal: the change it lists never began.
        const std::string entry = e->d_name;
        const size_t tmp = entry.rfind(".tmp");
        if (tmp != std::string::npos && tmp > 0 && PlatTempOwner(entry, entry.substr(0, tmp)) > 0) continue;
        const std::string path = folder + "/" + entry;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (64 << 10)) continue;
        std::string text;
        if (PlatFileReadAll(path, text, 64 << 10) != 0) continue;
        if (!HasPrefix(text, "quenor journal ") && !HasPrefix(text, "quenor renames ")) continue;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find_first_of(std::string("\n\0/", 3), at);
            if (end == std::string::npos) end = text.size();
            if (end > at) names.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    ::closedir(d);
    return names;
}

std::vector<PlatJournalNameFn>& JournalNameFns() {
    static std::vector<PlatJournalNameFn> fns;
    return fns;
}

bool JournalNamed(const std::string& name) {
    for (PlatJournalNameFn fn : JournalNameFns())
        if (fn(name)) return true;
    return false;
}

// Whether a writer holds the lock on the temporary at path (a writer locks
// its temporary from its making to its rename, so a process that is gone
// holds none, whatever its number became since, in a container or on
// another machine sharing the folder). What cannot be opened to look is
// taken as held: it is left alone.
bool TempHeld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    bool held = true;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = false;
            break;
        }
        if (errno != EINTR) {
            // A file system without locks: nothing tells the writer's; the
            // file is left alone.
            break;
        }
    }
    ::close(fd);
    return held;
}

// Whether the regular file at path carries the mark this program's writer
// gives its temporary while it writes: only what the program made is ever
// removed as a stray (a user's file of that name carries none).
bool TempMarked(const std::string& path) {
    char v[8];
    return ::lgetxattr(path.c_str(), PLAT_TEMP_MARK, v, sizeof v) > 0;
}

// A temporary left beside the target by a writer that is gone (killed
// before its rename) is never renamed by anyone: it goes now, under the
// folder's lock (never taken by waiting: a folder another program changes
// keeps its strays for a later meeting). Only names of the exact form this
// program writes that carry its writer's mark, regular files no writer
// holds the lock of, and none that a journal in the folder still lists.
void RemoveStaleTemps(const std::string& target) {
    const std::string folder = FolderOf(target);
    const size_t slash = target.find_last_of('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> gone;
    bool journal = false;
    while (dirent* e = ::readdir(d)) {
        // Anything at a journal's name (readable or not, a file or not) may
        // still own any temporary in the folder: none goes while it stands.
        journal = journal || JournalNamed(e->d_name);
        if (PlatTempOwner(e->d_name, base) > 0) gone.push_back(e->d_name);
    }
    ::closedir(d);
    if (gone.empty() || journal) return;
    PlatJournalLock lock(folder + "/.", 0);
    if (!lock.held()) return;
    const std::vector<std::string> listed = JournalNames(folder);
    for (const std::string& name : gone) {
        bool owned = false;
        for (const std::string& l : listed) owned = owned || l == name;
        struct stat st;
        const std::string path = folder + "/" + name;
        if (!owned && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && TempMarked(path) && !TempHeld(path))
            ::unlink(path.c_str());
    }
}

// The names of a file's extended attributes (an access list is one,
// "system.posix_acl_access"); false with errno when they cannot be listed.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
    names.clear();
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t n = fd >= 0 ? ::flistxattr(fd, nullptr, 0) : ::listxattr(path.c_str(), nullptr, 0);
        if (n < 0) return errno == ENOTSUP;  // a file system without them has none
        std::string list(size_t(n), '\0');
        const ssize_t got =
            fd >= 0 ? ::flistxattr(fd, list.data(), list.size()) : ::listxattr(path.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return false;
        for (size_t at = 0; at < size_t(got);) {
            const size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end == std::string::npos ? list.size() : end + 1;
        }
        return true;
    }
    errno = ERANGE;
    return false;
}

// Labels a security module sets by its own rules, or only a privileged
// writer may set: not the file's to carry.
bool PolicyAttribute(const std::string& name) {
    return name.compare(0, 9, "security.") == 0 || name.compare(0, 8, "trusted.") == 0;
}

// Gives the temporary the old file's extended attributes, its access list
// among them, and nothing else (a folder's default access list made one
// the old file had not). 0, or the errno of what could not be carried.
int CopyAttributes(const std::string& from, int to) {
    std::vector<std::string> names, made;
    if (!AttributeNames(from, -1, names)) return errno ? errno : EIO;
    if (!AttributeNames(std::string(), to, made)) return errno ? errno : EIO;
    for (const std::string& name : made) {
        if (PolicyAttribute(name)) continue;
        bool kept = false;
        for (const std::string& n : names) kept = kept || n == name;
        if (!kept && ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) return errno ? errno : EIO;
    }
    for (const std::string& name : names) {
        if (PolicyAttribute(name)) continue;
        ssize_t n = ::getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (n < 0) return errno ? errno : EIO;
        std::string value(size_t(n), '\0');
        n = ::getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (n < 0) return errno ? errno : EIO;
        if (::fsetxattr(to, name.c_str(), value.data(), size_t(n), 0) != 0) return errno ? errno : EIO;
    }
    return 0;
}

// Another user's file in a sticky folder (a shared one, as /tmp): the
// rename over it would fail, though the file itself may be writable.
bool StickyRefuses(const std::string& target, const struct stat& old) {
    struct stat folder;
    const uid_t me = ::geteuid();
    return me != 0 && old.st_uid != me && ::stat(FolderOf(target).c_str(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) && folder.st_uid != me;
}

}  // namespace

void PlatJournalNameAdd(PlatJournalNameFn fn) {
    for (PlatJournalNameFn f : JournalNameFns())
        if (f == fn) return;
    JournalNameFns().push_back(fn);
}

void PlatRemoveStaleTemps(const std::string& path) {
    std::string target;
    if (PlatLinkTarget(path, target) == 0) RemoveStaleTemps(target);
    if (target != path) RemoveStaleTemps(path);
}

std::string PlatAtomicNextTemp(const std::string& target) {
    std::string resolved;
    if (PlatLinkTarget(target, resolved) != 0) resolved = target;
    return TempName(resolved, gTempCount + 1);
}

PlatAtomicFile::PlatAtomicFile(const char* path, PlatPath kind) {
    target_ = kind == PlatPath::Game ? PlatResolvePath(path) : std::string(path ? path : "");
    if (target_.empty()) {
        err_ = ENOENT;
        return;
    }
    std::string target;
    err_ = PlatLinkTarget(target_, target);
    if (err_) return;
    target_ = target;
    struct stat old;
    const bool replaces = ::stat(target_.c_str(), &old) == 0;
    if (replaces && PlatFileReadOnly(target_)) {
        err_ = PLAT_EREADONLY;
        return;
    }
    if (replaces && StickyRefuses(target_, old)) {
        err_ = PLAT_ESTICKY;
        return;
    }
    RemoveStaleTemps(target_);
    // Made new: a name already taken (a temporary an earlier process of
    // the same number left, which a journal may still list, or a link left
    // in its name) is neither written through nor removed; the next
    // number is taken.
    for (int tries = 0; tries < 64; ++tries) {
        temp_ = TempName(target_, ++gTempCount);
        file_ = OpenRegular(temp_, "wbx", &err_);
        struct stat taken;
        if (file_ || ::lstat(temp_.c_str(), &taken) != 0) break;
    }
    if (!file_) {
        tempRefused_ = true;
        return;
    }
    tempOwned_ = true;
    // The temporary is this writer's while it holds its lock (a second
    // descriptor, which outlives the stream until the rename), and carries
    // the writer's mark so that, once the writer is gone, it is known as
    // one this program made.
    lockFd_ = ::fcntl(::fileno(file_), F_DUPFD_CLOEXEC, 0);
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX | LOCK_NB);
    const int fd = ::fileno(file_);
    if (replaces) {
        // The replacement keeps the old file's mode, and its owner where the
        // writer may give it (root writing a player's file): a private save
        // or registry stays private, a shared one shared.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not the writer's to give: the file becomes the writer's own,
            // with the old mode.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) err_ = errno ? errno : EIO;
        // Then the access list, whose mask the mode's group bits were: the
        // named users and groups keep their entries, and the owning group
        // its own rights.
        if (!err_) err_ = CopyAttributes(target_, fd);
    }
    if (!err_ && ::fsetxattr(fd, PLAT_TEMP_MARK, "1", 1, 0) == 0) marked_ = true;
}

PlatAtomicFile::~PlatAtomicFile() {
    if (file_) std::fclose(file_);
    if (tempOwned_) std::remove(temp_.c_str());
    if (lockFd_ >= 0) ::close(lockFd_);
}

namespace {
bool gSyncs = true;
int gStopAt = 0;

void SyncFolder(const std::string& path) {
    const int dir = gSyncs ? ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
}  // namespace

void PlatFileSyncSet(bool on) { gSyncs = on; }

bool PlatAtomicFile::Ready() {
    if (!file_) return false;
    if (err_) return false;
    errno = 0;
    if (std::ferror(file_)) err_ = PlatWriteError();
    errno = 0;
    if (!err_ && std::fflush(file_) != 0) err_ = PlatWriteError();
    errno = 0;
    if (!err_ && gSyncs && ::fsync(::fileno(file_)) != 0) err_ = PlatWriteError();
    synced_ = err_ == 0;
    return synced_;
}

bool PlatAtomicFile::Close() {
    if (!file_) {
        if (!err_) err_ = EBADF;
        return false;
    }
    if (!synced_) Ready();
    FILE* f = file_;
    file_ = nullptr;
    // The mark is the temporary's, not the file's it becomes.
    if (marked_) ::fremovexattr(::fileno(f), PLAT_TEMP_MARK);
    marked_ = false;
    errno = 0;
    if (std::fclose(f) != 0 && !err_) err_ = PlatWriteError();
    return err_ == 0;
}

bool PlatAtomicFile::Rename() {
    errno = 0;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
        err_ = PlatWriteError();
        return false;
    }
    tempOwned_ = false;
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
    return true;
}

bool PlatAtomicFile::Commit() {
    const bool ok = Close() && Rename();
    if (!ok) {
        if (tempOwned_) std::remove(temp_.c_str());
        tempOwned_ = false;
        return false;
    }
    // The new name is an entry of the folder: until the folder reaches the
    // disk, a power cut can still bring back the old file or none. The
    // rename has happened either way, so a file system that cannot sync a
    // folder does not turn the write into a failure.
    SyncFolder(target_);
    return true;
}

void PlatCommitStopAt(int rename) { gStopAt = rename; }

namespace {
// A journal (all text, one field a line, the entries' fields split by "/",
// which no plain name holds):
//   quenor journal 3
//   kind KIND
//   entries N
//   TEMPORARY/TARGET/SIZE/SUM/KEEP/OLDSIZE/OLDSUM      N times
//   sum SUM                        of every byte before this line
// Names are plain names in the journal's own folder, so a folder moved or
// copied whole finishes its own change; SIZE and SUM tell what the
// temporary holds, which its target holds once renamed. KEEP is a second
// name the replaced file keeps until the change is done ("TARGET.keepPID.N",
// "-" when the target is new), and OLDSIZE and OLDSUM what it holds: a
// change that cannot be finished is undone from them. Version 2 wrote the
// first four fields only; it is still finished where it proves itself.
constexpr char kJournalHead[] = "quenor journal 3\n";
constexpr char kJournalHead2[] = "quenor journal 2\n";
constexpr char kOldJournalHead[] = "quenor renames 1\n";
constexpr size_t kJournalMax = 64 << 10;
constexpr size_t kJournalEntriesMax = 16;
constexpr uint64_t kJournalFileMax = uint64_t(1) << 30;

// FNV-1a, 64 bits: damage, not malice, is what it finds (a hostile journal
// is held to its own folder and to the change's own targets anyway).
uint64_t Sum(const char* data, size_t size, uint64_t h = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) h = (h ^ uint8_t(data[i])) * 1099511628211ull;
    return h;
}

std::string Hex(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// A plain name of a file in a folder: no separator, no "." or "..", nothing
// a line or the journal's fields could be cut at.
bool PlainName(const std::string& n) {
    if (n.empty() || n.size() > 255 || n == "." || n == "..") return false;
    for (unsigned char c : n)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder == "." ? name : folder + "/" + name;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool SameName(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// What is at a path that is no regular file, in words; "" for a regular
// file, "missing" when nothing is there.
std::string NodeKind(const std::string& path, struct stat* out = nullptr) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? "missing" : PlatErrorText(errno ? errno : EIO);
    if (out) *out = st;
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode)) return "a link";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "a device";
}

// Whether the regular file at path holds size bytes whose sum is sum; why
// not in *why. Never follows a link, never waits on a pipe.
bool Holds(const std::string& path, uint64_t size, uint64_t sum, std::string* why) {
    struct stat st;
    const std::string kind = NodeKind(path, &st);
    if (!kind.empty()) {
        *why = kind;
        return false;
    }
    if (uint64_t(st.st_size) != size) {
        *why = std::to_string(st.st_size) + " bytes, not the " + std::to_string(size) + " the journal names";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = PlatErrorText(errno ? errno : EIO);
        return false;
    }
    uint64_t h = Sum(nullptr, 0), total = 0;
    char buf[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        h = Sum(buf, size_t(n), h);
        total += uint64_t(n);
    }
    const int err = n < 0 ? errno : 0;
    ::close(fd);
    if (err) {
        *why = PlatErrorText(err);
        return false;
    }
    if (total != size || h != sum) {
        *why = "its contents are not what the journal names";
        return false;
    }
    return true;
}

struct JournalEntry {
    std::string temp, target;
    uint64_t size = 0, sum = 0;
    // The replaced file's copy the change keeps until it is done (a second
    // name of it), and what it holds; none when the target was new, or the
    // journal is of a version that kept none.
    std::string keep;
    bool old = false;
    uint64_t oldSize = 0, oldSum = 0;
    // The change removes the target ("-" for the temporary, its size and
    // sum): the file goes to its copy's name, and the copy goes last.
    bool removal = false;
};

bool Owned(const std::vector<std::string>& owned, const std::string& target) {
    for (const std::string& t : owned)
        if (SameName(t, target)) return true;
    return false;
}

// A size and a sum as the journal writes them; false when they are none.
bool SizeSum(const std::string& size, const std::string& sum, uint64_t* sizeOut, uint64_t* sumOut) {
    size_t p = 0;
    unsigned long long v = 0;
    if (!Number(size, p, 10, &v) || p != size.size() || v > kJournalFileMax || sum.size() != 16 ||
        sum.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    *sizeOut = v;
    *sumOut = std::strtoull(sum.c_str(), nullptr, 16);
    return true;
}

// The journal's text taken apart and checked against the change that may
// have written it; "" when sound, else what is wrong. A journal of the
// first version names no size or sum: nothing it lists is proven, so it is
// never obeyed.
std::string ParseJournal(const std::string& text, const PlatJournalOwner& owner, const std::vector<std::string>& owned,
                         std::string& kind, std::vector<JournalEntry>& entries) {
    if (HasPrefix(text, kOldJournalHead))
        return "a journal of an earlier version, which names no size or checksum of its temporaries: nothing it "
               "lists is proven";
    const bool keeps = HasPrefix(text, kJournalHead);
    if (!keeps && !HasPrefix(text, kJournalHead2)) return "not a journal of this program";
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return "cut short: its last line has no end";
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 4) return "cut short";
    if (!HasPrefix(lines[1], "kind ")) return "damaged: no kind";
    kind = lines[1].substr(5);
    if (!HasPrefix(lines[2], "entries ")) return "damaged: no count of entries";
    size_t pos = 8;
    unsigned long long count = 0;
    if (!Number(lines[2], pos, 3, &count) || pos != lines[2].size() || count < 1 || count > kJournalEntriesMax)
        return "damaged: a count of entries that is none";
    if (lines.size() != count + 4) return "cut short or damaged: " + std::to_string(count) + " entries named";
    const std::string& last = lines.back();
    const size_t summed = text.size() - last.size() - 1;
    if (!HasPrefix(last, "sum ") || last.substr(4) != Hex(Sum(text.data(), summed))) return "damaged: its sum is wrong";
    bool known = false;
    for (const std::string& k : owner.kinds) known = known || SameName(k, kind);
    if (!known) return "of another change (" + kind + ")";
    for (size_t i = 0; i < count; ++i) {
        const std::string& line = lines[3 + i];
        std::vector<std::string> f;
        size_t from = 0;
        for (;;) {
            const size_t slash = line.find('/', from);
            f.push_back(line.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos) break;
            from = slash + 1;
        }
        if (f.size() != (keeps ? 7u : 4u)) return "damaged: entry " + std::to_string(i + 1) + " is no entry";
        JournalEntry e;
        e.temp = f[0];
        e.target = f[1];
        e.removal = keeps && e.temp == "-" && f[2] == "-" && f[3] == "-" && f[4] != "-";
        if ((!e.removal && !PlainName(e.temp)) || !PlainName(e.target))
            return "entry " + std::to_string(i + 1) + " names a file outside the journal's folder";
        // A target is one of the owner's files, or the name in the folder
        // a link at one of them leads to, as the writer follows it.
        if (!Owned(owned, e.target)) return e.target + " is no file of this change";
        if (!e.removal && PlatTempOwner(e.temp, e.target) <= 0)
            return e.temp + " is no temporary this program writes for " + e.target;
        if (!e.removal && !SizeSum(f[2], f[3], &e.size, &e.sum))
            return "damaged: entry " + std::to_string(i + 1) + " has no size or sum";
        if (keeps && f[4] != "-") {
            if (!PlainName(f[4]) || PlatKeepOwner(f[4], e.target) <= 0)
                return f[4] + " is no copy this program keeps of " + e.target;
            if (!SizeSum(f[5], f[6], &e.oldSize, &e.oldSum))
                return "damaged: entry " + std::to_string(i + 1) + " has no size or sum of the file it replaces";
            e.keep = f[4];
            e.old = true;
        } else if (keeps && (f[5] != "-" || f[6] != "-")) {
            return "damaged: entry " + std::to_string(i + 1) + " is no entry";
        }
        for (const JournalEntry& o : entries)
            if (SameName(o.target, e.target) || (!e.removal && o.temp == e.temp) ||
                (!e.keep.empty() && o.keep == e.keep))
                return "damaged: " + e.target + " named twice";
        entries.push_back(e);
    }
    return "";
}

// A journal read whole and checked, as above: "" when sound.
std::string ReadJournal(const std::string& journal, const PlatJournalOwner& owner, std::string* text, std::string& kind,
                        std::vector<JournalEntry>& entries) {
    if (const std::string node = NodeKind(journal); !node.empty()) return "is " + node + ", not a journal";
    std::string bytes;
    uint64_t length = 0;
    if (const int err = PlatFileReadAll(journal, bytes, kJournalMax, &length))
        return err == EFBIG ? std::to_string(length) + " bytes, longer than any journal" : PlatErrorText(err);
    if (text) *text = bytes;
    return ParseJournal(bytes, owner, PlatJournalOwnedNames(journal, owner), kind, entries);
}

}  // namespace

bool PlatJournalOnDisk(const std::string& journal) {
    struct stat st;
    return ::lstat(journal.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// The name of the copy a change keeps of the file it replaces: free, of the
// form only this program makes.
std::string KeepName(const std::string& target) {
    for (int tries = 0; tries < 64; ++tries) {
        const std::string name = target + ".keep" + std::to_string(::getpid()) + "." + std::to_string(++gTempCount);
        struct stat st;
        if (::lstat(name.c_str(), &st) != 0) return name;
    }
    return {};
}

// Makes the copy a change keeps of a file it replaces: a second name of the
// file (nothing is copied), or where the file system has none, a copy of
// its bytes that reached the disk. 0, or why not.
int MakeKeep(const std::string& target, const std::string& keep, const std::string& bytes) {
    if (::link(target.c_str(), keep.c_str()) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    const int fd = ::open(keep.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errno ? errno : EIO;
    size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            err = n < 0 && errno ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    if (!err && gSyncs && ::fsync(fd) != 0) err = errno ? errno : EIO;
    ::close(fd);
    if (err) ::unlink(keep.c_str());
    return err;
}

}  // namespace

bool PlatCommitTogether(const std::vector<PlatAtomicFile*>& files, const std::string& journal, const std::string& kind,
                        std::string& failure, std::vector<std::string>* renamed,
                        const std::vector<std::string>& removes) {
    if (renamed) renamed->clear();
    auto failed = [&failure](const PlatAtomicFile* f) {
        failure = f->target_ + ": " + PlatErrorText(f->err_ ? f->err_ : EIO);
        return false;
    };
    // An earlier change's journal is left to its own finish: writing over
    // it would lose the temporaries it still owns.
    struct stat st;
    if (::lstat(journal.c_str(), &st) == 0) {
        failure = journal + ": the journal of an earlier change is still there (" +
                  (S_ISREG(st.st_mode) ? std::string("unfinished") : NodeKind(journal)) + "); no file changed";
        return false;
    }
    // Every file on the disk beside its target first: a failure here
    // changes nothing.
    for (PlatAtomicFile* f : files)
        if (!f->Close()) return failed(f);
    // The journal names plain names in its own folder: every file of the
    // change lies there (a file reached through a link into another folder
    // cannot be part of one change).
    const std::string folder = FolderOf(journal);
    std::string text = std::string(kJournalHead) + "kind " + kind + "\nentries " + std::to_string(files.size()) + "\n";
    std::vector<std::string> keeps(files.size()), olds(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const PlatAtomicFile* f = files[i];
        const std::string temp = BaseOf(f->temp_), target = BaseOf(f->target_);
        if (!SameFolder(FolderOf(f->target_), folder) || !PlainName(target) || PlatTempOwner(temp, target) <= 0) {
            failure = f->target_ + ": not in the folder of " + journal +
                      " (a link into another folder): files changed together lie in one folder; no file changed";
            return false;
        }
        for (size_t j = 0; j < i; ++j)
            if (SameName(BaseOf(files[j]->target_), target)) {
                failure = f->target_ + ": written twice in one change; no file changed";
                return false;
            }
        std::string data;
        if (const int err = PlatFileReadAll(f->temp_, data, kJournalFileMax)) {
            failure = f->temp_ + ": " + PlatErrorText(err) + "; no file changed";
            return false;
        }
        text += temp + "/" + target + "/" + std::to_string(data.size()) + "/" + Hex(Sum(data.data(), data.size()));
        // The file replaced is kept under a second name until the change is
        // done, so a change that cannot be finished can be undone.
        std::string keepField = "/-/-/-";
        if (NodeKind(f->target_).empty()) {
            if (const int err = PlatFileReadAll(f->target_, olds[i], kJournalFileMax)) {
                failure = f->target_ + ": " + PlatErrorText(err) + "; no file changed";
                return false;
            }
            keeps[i] = KeepName(f->target_);
            if (keeps[i].empty()) {
                failure = f->target_ + ": no free name for the copy of the file it replaces; no file changed";
                return false;
            }
            keepField = "/" + BaseOf(keeps[i]) + "/" + std::to_string(olds[i].size()) + "/" +
                        Hex(Sum(olds[i].data(), olds[i].size()));
        }
        text += keepField + "\n";
    }
    // Files the change removes: each goes to its copy's name, which goes
    // last; until then the change can be undone.
    std::vector<std::string> removeKeeps;
    for (const std::string& r : removes) {
        const std::string target = BaseOf(r);
        std::string old;
        if (!SameFolder(FolderOf(r), folder) || !PlainName(target) || !NodeKind(r).empty()) {
            failure = r + ": not a file in the folder of " + journal + "; no file changed";
            return false;
        }
        if (const int err = PlatFileReadAll(r, old, kJournalFileMax)) {
            failure = r + ": " + PlatErrorText(err) + "; no file changed";
            return false;
        }
        removeKeeps.push_back(KeepName(r));
        if (removeKeeps.back().empty()) {
            failure = r + ": no free name for its copy; no file changed";
            return false;
        }
        text += "-/" + target + "/-/-/" + BaseOf(removeKeeps.back()) + "/" + std::to_string(old.size()) + "/" +
                Hex(Sum(old.data(), old.size())) + "\n";
    }
    if (!removes.empty()) {
        const size_t at = text.find("\nentries ") + 9;
        const size_t end = text.find('\n', at);
        text.replace(at, end - at, std::to_string(files.size() + removes.size()));
    }
    text += "sum " + Hex(Sum(text.data(), text.size())) + "\n";
    int err = 0;
    if (!PlatFileWriteAtomic(journal.c_str(), text.data(), text.size(), &err, PlatPath::Host)) {
        failure = journal + ": " + PlatErrorText(err) + "; no file changed";
        return false;
    }
    // The copies after the journal that names them: a stop before they are
    // all made leaves their files not yet replaced.
    auto unmade = [&](size_t upTo) {
        for (size_t j = 0; j < upTo; ++j)
            if (!keeps[j].empty()) ::unlink(keeps[j].c_str());
        ::unlink(journal.c_str());
        SyncFolder(journal);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        if (keeps[i].empty()) continue;
        if (const int kerr = MakeKeep(files[i]->target_, keeps[i], olds[i])) {
            unmade(i);
            failure = keeps[i] + ": " + PlatErrorText(kerr) + "; no file changed";
            return false;
        }
    }
    SyncFolder(journal);
    // From here the journal owns the temporaries: whatever stops the renames,
    // the next meeting finishes them.
    for (PlatAtomicFile* f : files) f->tempOwned_ = false;
    for (size_t i = 0; i < files.size(); ++i) {
        if (gStopAt > 0 && size_t(gStopAt) == i + 1) {
            failure = files[i]->target_ + ": stopped before its rename (test)";
            return false;
        }
        if (!files[i]->Rename()) {
            failure = files[i]->target_ + ": " + PlatErrorText(files[i]->err_) + "; " + journal +
                      " finishes the change when the files are next met";
            return false;
        }
        if (renamed) renamed->push_back(files[i]->target_);
    }
    for (size_t i = 0; i < removes.size(); ++i) {
        if (gStopAt > 0 && size_t(gStopAt) == files.size() + i + 1) {
            failure = removes[i] + ": stopped before its removal (test)";
            return false;
        }
        if (std::rename(removes[i].c_str(), removeKeeps[i].c_str()) != 0) {
            failure = removes[i] + ": " + PlatErrorText(errno ? errno : EIO) + "; " + journal +
                      " finishes the change when the files are next met";
            return false;
        }
        if (renamed) renamed->push_back(removes[i]);
    }
    for (const PlatAtomicFile* f : files) SyncFolder(f->target_);
    SyncFolder(journal);
    // The copies go before the journal: a stop between leaves a journal
    // whose change is whole.
    for (const std::string& k : keeps)
        if (!k.empty()) ::unlink(k.c_str());
    for (const std::string& k : removeKeeps) ::unlink(k.c_str());
    ::unlink(journal.c_str());
    SyncFolder(journal);
    return true;
}

PlatJournalReport PlatJournalFinish(const std::string& journal, const PlatJournalOwner& owner) {
    PlatJournalReport r;
    struct stat st;
    if (::lstat(journal.c_str(), &st) != 0 && errno == ENOENT) return r;
    r.state = PlatJournalReport::Kept;
    auto kept = [&r](const std::string& why) {
        r.text = why + "; kept as it is, nothing renamed";
        return r;
    };
    std::vector<JournalEntry> entries;
    const std::string folder = FolderOf(journal);
    if (const std::string why = ReadJournal(journal, owner, nullptr, r.kind, entries); !why.empty()) return kept(why);
    // Every entry is checked before anything is renamed: its temporary
    // holds what the journal says, or it is gone and its target holds it
    // (renamed before the stop).
    std::vector<const JournalEntry*> pending;
    for (const JournalEntry& e : entries) {
        const std::string temp = InFolder(folder, e.temp), target = InFolder(folder, e.target);
        if (const std::string node = NodeKind(target); !node.empty() && node != "missing")
            return kept(e.target + " is " + node + ", not the file the change replaces");
        std::string why;
        if (e.removal) {
            // Still there, it must be the file the change removes; gone, its
            // copy holds it, or the change's end has begun.
            if (NodeKind(target).empty()) {
                if (!Holds(target, e.oldSize, e.oldSum, &why))
                    return kept(e.target + " is not the file the change removes (" + why + ")");
                pending.push_back(&e);
            } else if (const std::string k = NodeKind(InFolder(folder, e.keep));
                       k != "missing" && !Holds(InFolder(folder, e.keep), e.oldSize, e.oldSum, &why)) {
                return kept(e.keep + ": " + why);
            }
            continue;
        }
        const std::string tempKind = NodeKind(temp);
        if (tempKind == "missing") {
            if (!Holds(target, e.size, e.sum, &why))
                return kept(e.temp + " is gone and " + e.target + " does not hold the change (" + why + ")");
            continue;
        }
        if (!tempKind.empty()) return kept(e.temp + " is " + tempKind + ", not a temporary this program wrote");
        if (!Holds(temp, e.size, e.sum, &why)) return kept(e.temp + ": " + why);
        pending.push_back(&e);
    }
    if (owner.whole) {
        std::vector<std::string> written;
        for (const JournalEntry& e : entries)
            if (!e.removal) written.push_back(e.target);
        if (const std::string why = owner.whole(r.kind, written); !why.empty()) return kept(why);
    }
    std::string done;
    for (const JournalEntry* e : pending) {
        errno = 0;
        const std::string from = InFolder(folder, e->removal ? e->target : e->temp);
        const std::string to = InFolder(folder, e->removal ? e->keep : e->target);
        if (std::rename(from.c_str(), to.c_str()) != 0) {
            // The temporary stays, and the journal with it: the next meeting
            // tries again.
            r.text = (done.empty() ? std::string() : "finished: " + done + "; ") + e->target + ": " +
                     PlatErrorText(errno ? errno : EIO) + "; the journal is kept for the next meeting";
            r.retry = true;
            return r;
        }
        done += (done.empty() ? "" : ", ") + e->target;
    }
    SyncFolder(journal);
    // The replaced files' copies the journal names go with it: the change is
    // whole.
    for (const JournalEntry& e : entries)
        if (!e.keep.empty()) ::unlink(InFolder(folder, e.keep).c_str());
    ::unlink(journal.c_str());
    SyncFolder(journal);
    r.state = PlatJournalReport::Finished;
    r.text = "finished: " + (done.empty() ? std::string("every file already held the change") : done);
    return r;
}

namespace {
int gLockWaitMs = 5000;

// This process's locks, by folder: a lock taken again inside one nests.
struct HeldLock {
    std::string key;
    int fd = -1;
    int depth = 0;
};
std::vector<HeldLock>& HeldLocks() {
    static std::vector<HeldLock> held;
    return held;
}
}  // namespace

int PlatJournalLockWait() { return gLockWaitMs; }
void PlatJournalLockWaitSet(int ms) { gLockWaitMs = ms < 0 ? 0 : ms; }

PlatJournalLock::PlatJournalLock(const std::string& journal, int waitMs) {
    const int longest = waitMs < 0 ? gLockWaitMs : waitMs;
    const std::string folder = FolderOf(journal);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // A folder that cannot be opened for reading cannot be locked; the
        // change then goes as it went before any lock, and the journal's
        // own look still refuses a change over another's.
        if (fd >= 0) ::close(fd);
        held_ = true;
        return;
    }
    key_ = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    for (HeldLock& h : HeldLocks())
        if (h.key == key_) {
            ::close(fd);
            ++h.depth;
            held_ = true;
            return;
        }
    // Polled, never waited on without bound: a program that holds the
    // lock for longer is said, not waited for.
    int waited = 0;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            // A file system without locks: as without a lock.
            ::close(fd);
            key_.clear();
            held_ = true;
            return;
        }
        if (waited >= longest) {
            ::close(fd);
            key_.clear();
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", waited / 1000.0);
            // The folder named whole: "." tells a user nothing.
            char real[PATH_MAX];
            const std::string named = ::realpath(folder.c_str(), real) ? std::string(real) : folder;
            error_ = named + ": another program (a table editor, the game or comprun) is changing files there; " +
                     "waited " + seconds + " s for it";
            return;
        }
        ::usleep(20000);
        waited += 20;
    }
    HeldLocks().push_back(HeldLock{key_, fd, 1});
    held_ = true;
}

PlatJournalLock::~PlatJournalLock() {
    if (key_.empty()) return;
    auto& held = HeldLocks();
    for (size_t i = 0; i < held.size(); ++i) {
        if (held[i].key != key_) continue;
        if (--held[i].depth == 0) {
            ::close(held[i].fd);  // closing the last descriptor releases the lock
            held.erase(held.begin() + long(i));
        }
        return;
    }
}

std::vector<std::string> PlatJournalOwnedNames(const std::string& journal, const PlatJournalOwner& owner) {
    const std::string folder = FolderOf(journal);
    std::vector<std::string> names;
    auto add = [&names](const std::string& n) {
        for (const std::string& o : names)
            if (o == n) return;
        names.push_back(n);
    };
    for (const std::string& t : owner.targets) {
        add(t);
        std::string to;
        const std::string path = InFolder(folder, t);
        if (PlatLinkTarget(path, to) == 0 && to != path && PlainName(BaseOf(to)) && SameFolder(FolderOf(to), folder))
            add(BaseOf(to));
    }
    return names;
}

std::vector<std::string> PlatJournalTemps(const std::string& journal, const PlatJournalOwner& owner) {
    std::vector<std::string> temps;
    const std::vector<std::string> names = PlatJournalOwnedNames(journal, owner);
    DIR* d = ::opendir(FolderOf(journal).c_str());
    if (!d) return temps;
    while (dirent* e = ::readdir(d)) {
        for (const std::string& n : names) {
            // Another living writer's temporary (it holds its lock) is its
            // own, not the stopped change's, whatever its number says. A
            // copy of a replaced file is only ever made under the
            // folder's lock, by the change whose journal names it.
            if ((PlatTempOwner(e->d_name, n) > 0 && !TempHeld(InFolder(FolderOf(journal), e->d_name))) ||
                PlatKeepOwner(e->d_name, n) > 0) {
                temps.push_back(e->d_name);
                break;
            }
        }
    }
    ::closedir(d);
    std::sort(temps.begin(), temps.end());
    return temps;
}

namespace {

// What undoing a stopped change does, entry by entry, once every step is
// proven: the entries whose temporary is gone have their target moved
// aside and their copy put back.
struct UndoPlan {
    std::vector<JournalEntry> entries;
    std::vector<bool> replaced;  // the entry's target already holds the change
};

// Whether the change a journal names can be undone: "" with the plan, else
// why not.
std::string PlanUndo(const std::string& journal, const PlatJournalOwner& owner, UndoPlan& plan) {
    std::string kind, text;
    if (const std::string why = ReadJournal(journal, owner, &text, kind, plan.entries); !why.empty())
        return "its journal does not prove it (" + why + ")";
    const bool keeps = HasPrefix(text, kJournalHead);
    const std::string folder = FolderOf(journal);
    plan.replaced.clear();
    for (const JournalEntry& e : plan.entries) {
        bool replaced = NodeKind(InFolder(folder, e.removal ? e.target : e.temp)) == "missing";
        // Put back already by an undo that stopped half-way: its copy gone,
        // the file before in its place.
        std::string no;
        if (replaced && !e.removal && e.old && NodeKind(InFolder(folder, e.keep)) == "missing" &&
            Holds(InFolder(folder, e.target), e.oldSize, e.oldSum, &no))
            replaced = false;
        plan.replaced.push_back(replaced);
        if (!replaced) continue;
        if (!keeps) return "a journal of an earlier version keeps no copy of " + e.target + ", which it replaced";
        const std::string node = NodeKind(InFolder(folder, e.target));
        if (!node.empty() && node != "missing") return e.target + " is " + node;
        std::string why;
        if (e.old && !Holds(InFolder(folder, e.keep), e.oldSize, e.oldSum, &why))
            return "the copy " + e.keep + " of " + e.target + " does not hold the file it replaced (" + why + ")";
    }
    return "";
}

}  // namespace

std::string PlatJournalUndoWhy(const std::string& journal, const PlatJournalOwner& owner) {
    UndoPlan plan;
    return PlanUndo(journal, owner, plan);
}

std::string PlatJournalSetAside(const std::string& journal, const PlatJournalOwner& owner, std::string* why, bool undo,
                                std::string* undone) {
    if (undone) undone->clear();
    const std::string folder = FolderOf(journal);
    UndoPlan plan;
    if (undo) {
        // Proven again now, under the caller's lock: the question was asked
        // without it.
        if (const std::string no = PlanUndo(journal, owner, plan); !no.empty()) {
            if (why) *why = "the change cannot be undone: " + no;
            return {};
        }
    }
    // The temporaries first named, then the folder made: a name taken by a
    // file of the user's gets the next number. Until the journal is in it,
    // the folder holds a mark naming the journal it receives: a setting
    // aside stopped half-way (killed) goes on into the same folder, so the
    // change never lies split over two.
    const std::vector<std::string> temps = PlatJournalTemps(journal, owner);
    const std::string markName = ".setting-aside";
    std::string aside;
    for (int n = 1; n < 10000 && aside.empty(); ++n) {
        const std::string candidate = journal + ".aside" + (n > 1 ? std::to_string(n) : std::string());
        std::string mark;
        struct stat st;
        if (::lstat(candidate.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            PlatFileReadAll(candidate + "/" + markName, mark, 4096) == 0 && mark == BaseOf(journal) + "\n" &&
            ::lstat((candidate + "/" + BaseOf(journal)).c_str(), &st) != 0)
            aside = candidate;
    }
    for (int n = 1; n < 10000 && aside.empty(); ++n) {
        aside = journal + ".aside" + (n > 1 ? std::to_string(n) : std::string());
        if (::mkdir(aside.c_str(), 0777) == 0) {
            const std::string mark = BaseOf(journal) + "\n";
            int err = 0;
            if (!PlatFileWriteAtomic((aside + "/" + markName).c_str(), mark.data(), mark.size(), &err,
                                     PlatPath::Host)) {
                if (why) *why = aside + "/" + markName + ": " + PlatErrorText(err);
                ::rmdir(aside.c_str());
                return {};
            }
            break;
        }
        if (errno != EEXIST) {
            if (why) *why = aside + ": " + PlatErrorText(errno ? errno : EIO);
            return {};
        }
        aside.clear();
    }
    if (aside.empty()) {
        if (why) *why = journal + ".aside...: every name is taken";
        return {};
    }
    std::string failed;
    auto move = [&](const std::string& from, const std::string& name) {
        // Nothing in the folder is ever replaced.
        struct stat there;
        if (::lstat((aside + "/" + name).c_str(), &there) == 0) {
            if (::lstat(from.c_str(), &there) != 0) return true;
            failed += (failed.empty() ? "" : ", ") + name + ": its name is taken in " + aside;
            return false;
        }
        if (std::rename(from.c_str(), (aside + "/" + name).c_str()) == 0) return true;
        if (errno == ENOENT) return true;
        failed += (failed.empty() ? "" : ", ") + name + ": " + PlatErrorText(errno ? errno : EIO);
        return false;
    };
    // Undone: each file the change replaced goes into the folder, and its
    // copy back in its place; a copy of a file not replaced is a second
    // name of it, and only that name goes.
    for (size_t i = 0; i < plan.entries.size(); ++i) {
        const JournalEntry& e = plan.entries[i];
        const std::string target = InFolder(folder, e.target), keep = InFolder(folder, e.keep);
        if (plan.replaced[i]) {
            if (!move(target, e.target)) continue;
            if (e.old && std::rename(keep.c_str(), target.c_str()) != 0)
                failed += (failed.empty() ? "" : ", ") + e.keep + " back to " + e.target + ": " +
                          PlatErrorText(errno ? errno : EIO);
            else if (undone) *undone += (undone->empty() ? "" : ", ") + e.target;
        } else if (e.old) {
            struct stat k, t;
            if (::lstat(keep.c_str(), &k) == 0 && ::lstat(target.c_str(), &t) == 0 && k.st_dev == t.st_dev &&
                k.st_ino == t.st_ino && S_ISREG(k.st_mode))
                ::unlink(keep.c_str());
        }
    }
    for (const std::string& t : temps) move(InFolder(folder, t), t);
    move(journal, BaseOf(journal));
    SyncFolder(aside + "/x");
    SyncFolder(journal);
    struct stat st;
    if (::lstat(journal.c_str(), &st) == 0) {
        if (why) *why = failed.empty() ? journal + ": still there" : failed;
        return {};
    }
    // The journal is in: the setting aside is whole.
    ::unlink((aside + "/" + markName).c_str());
    if (!failed.empty() && why) *why = failed;
    return aside;
}

bool PlatFileWriteAtomic(const char* path, const void* data, size_t size, int* err, PlatPath kind) {
    PlatAtomicFile out(path, kind);
    bool ok = out.file() != nullptr;
    errno = 0;
    if (ok && size && std::fwrite(data, 1, size, out.file()) != size) ok = false;
    const int writeErr = ok ? 0 : out.error() ? out.error() : PlatWriteError();
    ok = ok && out.Commit();
    if (err) *err = ok ? 0 : writeErr ? writeErr : out.error();
    return ok;
}

std::string PlatPutAside(const std::string& given) {
    // The link stays; the damaged file it leads to is what goes aside.
    std::string path;
    if (PlatLinkTarget(given, path) != 0) path = given;
    for (int n = 1; n < 10000; ++n) {
        const std::string bad = path + ".bad" + (n > 1 ? std::to_string(n) : std::string());
        struct stat st;
        if (::lstat(bad.c_str(), &st) == 0) continue;
        if (std::rename(path.c_str(), bad.c_str()) != 0) return {};
        return bad.substr(bad.find_last_of('/') + 1);
    }
    errno = EEXIST;
    return {};
}
