#include "platform/platfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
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
    temp_ = target_ + ".tmp" + std::to_string(::getpid());
    // Made new: a stale temporary of an earlier run (or a link left in its
    // name) is never written through.
    ::unlink(temp_.c_str());
    file_ = OpenRegular(temp_, "wbx", &err_);
    if (!file_ || !replaces) return;
    // The replacement keeps the old file's mode, and its owner where the
    // writer may give it (root writing a player's file): a private save or
    // registry stays private, a shared one shared.
    const int fd = ::fileno(file_);
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not the writer's to give: the file becomes the writer's own, with
        // the old mode.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) err_ = errno ? errno : EIO;
}

PlatAtomicFile::~PlatAtomicFile() {
    if (file_) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

namespace {
bool gSyncs = true;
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

bool PlatAtomicFile::Commit() {
    if (!file_) {
        if (!err_) err_ = EBADF;
        return false;
    }
    if (!synced_) Ready();
    FILE* f = file_;
    file_ = nullptr;
    errno = 0;
    if (std::fclose(f) != 0 && !err_) err_ = PlatWriteError();
    errno = 0;
    if (!err_ && std::rename(temp_.c_str(), target_.c_str()) != 0) err_ = PlatWriteError();
    if (err_) {
        std::remove(temp_.c_str());
        return false;
    }
    // The new name is an entry of the folder: until the folder reaches the
    // disk, a power cut can still bring back the old file or none. The
    // rename has happened either way, so a file system that cannot sync a
    // folder does not turn the write into a failure.
    const int dir = gSyncs ? ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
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
