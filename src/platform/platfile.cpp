#include "platform/platfile.h"

#include <dirent.h>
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

FILE* PlatFileOpen(const char* path, const char* mode) {
    gOpenError = EINVAL;
    if (!path || !mode) return nullptr;
    std::string p = PlatResolvePath(path);
    gOpenError = ENOENT;
    if (p.empty()) return nullptr;
    // Directories open as FILE* on Linux; a data path never names one.
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        gOpenError = EISDIR;
        return nullptr;
    }
    errno = 0;
    FILE* f = std::fopen(p.c_str(), mode);
    gOpenError = f ? 0 : errno ? errno : EIO;
    return f;
}

int PlatFileOpenError() { return gOpenError; }

std::string PlatFileOpenDetail(const char* path) {
    std::string detail = PlatResolvePath(path);
    if (gOpenError != 0 && gOpenError != ENOENT) detail += std::string(": ") + std::strerror(gOpenError);
    return detail;
}

int PlatFileReadAll(const std::string& path, std::string& text) {
    text.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
    errno = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno ? errno : EIO;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (err) text.clear();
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

PlatAtomicFile::PlatAtomicFile(const char* path) {
    target_ = PlatResolvePath(path);
    if (target_.empty()) return;
    temp_ = target_ + ".tmp" + std::to_string(::getpid());
    file_ = std::fopen(temp_.c_str(), "wb");
}

PlatAtomicFile::~PlatAtomicFile() {
    if (file_) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

bool PlatAtomicFile::Commit() {
    if (!file_) return false;
    FILE* f = file_;
    file_ = nullptr;
    bool ok = std::ferror(f) == 0;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp_.c_str(), target_.c_str()) != 0) {
        std::remove(temp_.c_str());
        return false;
    }
    return true;
}

bool PlatFileWriteAtomic(const char* path, const void* data, size_t size) {
    PlatAtomicFile out(path);
    if (!out.file()) return false;
    if (size && std::fwrite(data, 1, size, out.file()) != size) return false;
    return out.Commit();
}
