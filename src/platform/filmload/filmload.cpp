// The game's film codec, a module beside the game's executable
// (quenor_films.so): FFmpeg's library tree took most of the game's start when
// it was linked in, and loading it took half a second at the first film.
// The module is loaded on a thread of its own once the game's first frames
// are shown, and taken at the first film (joined, never used before). The
// game hands it the few calls it makes (SmackFilmHost) and exports nothing.
// A module that is missing, is no plain file the game's user alone may
// change, is built for another machine, is no library, lacks the entry
// point, refuses the game or is of another version leaves the game without
// films: every film opens as null, and one line on the debug output says
// why. The module is never unloaded: a film may be open until the process
// ends.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/filmload/filmload.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/smack_internal.h"
#include "platform/win32.h"

namespace {

// This program's machine, as ELF headers name it (on another, the loader's
// own refusal names it).
#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
constexpr uint16_t kMachine = EM_NONE;  // not checked
#endif
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kByteOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

std::string MachineName(uint16_t machine, unsigned char elfClass) {
    const char* name = nullptr;
    switch (machine) {
    case EM_386: name = "x86"; break;
    case EM_X86_64: name = "x86-64"; break;
    case EM_ARM: name = "ARM"; break;
    case EM_AARCH64: name = "AArch64"; break;
    case EM_RISCV: name = "RISC-V"; break;
    case EM_PPC: name = "PowerPC"; break;
    case EM_PPC64: name = "PowerPC 64"; break;
    case EM_MIPS: name = "MIPS"; break;
    case EM_S390: name = "S/390"; break;
    default: break;
    }
    std::string s = name ? name : "machine " + std::to_string(machine);
    return s + (elfClass == ELFCLASS32 ? ", 32-bit" : elfClass == ELFCLASS64 ? ", 64-bit" : "");
}

uint16_t Swap16(uint16_t v) { return uint16_t(v >> 8 | v << 8); }

}  // namespace

// The loader maps a library's segments where its headers say, and touching
// one past the end of a file cut short (a copy or a build stopped half-way)
// faults inside dlopen: those headers are checked against the file first.
// A library of another machine is said as such (the loader says only that
// it cannot open it). Whatever else is wrong with the file dlopen itself
// says.
bool FilmModuleFileCheck(int fd, const std::string& path, std::string& why) {
    struct stat st {};
    Elf64_Ehdr header{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const ssize_t got = ::pread(fd, &header, sizeof header, 0);
    if (got < ssize_t(EI_NIDENT + 4) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return true;
    // The machine stands at the same place in both classes' headers.
    const unsigned char elfClass = header.e_ident[EI_CLASS], order = header.e_ident[EI_DATA];
    const uint16_t machine = order == kByteOrder ? header.e_machine : Swap16(header.e_machine);
    if (elfClass != kClass || order != kByteOrder || (kMachine != EM_NONE && machine != kMachine)) {
        why = path + ": built for another machine (" + MachineName(machine, elfClass) +
              (order != kByteOrder ? ", the other byte order" : "") + "; this game is " +
              MachineName(kMachine, kClass) + ")";
        return false;
    }
    if (elfClass != ELFCLASS64 || got != ssize_t(sizeof header)) return true;
    const uint64_t size = uint64_t(st.st_size);
    const uint64_t tableBytes = uint64_t(header.e_phnum) * sizeof(Elf64_Phdr);
    if (header.e_phentsize != sizeof(Elf64_Phdr) || header.e_phoff > size || tableBytes > size - header.e_phoff) {
        why = path + ": damaged (its program headers lie outside the file)";
        return false;
    }
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (::pread(fd, segments.data(), tableBytes, off_t(header.e_phoff)) != ssize_t(tableBytes)) {
        why = path + ": cannot be read";
        return false;
    }
    for (const Elf64_Phdr& s : segments)
        if (s.p_type == PT_LOAD && (s.p_offset > size || s.p_filesz > size - s.p_offset)) {
            why = path + ": cut short (a segment lies past the file's end)";
            return false;
        }
    return true;
}

bool FilmModuleSegmentsInside(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    const bool fits = FilmModuleFileCheck(fd, path, why);
    ::close(fd);
    return fits;
}

namespace {

// A path as a shell command takes it whole: in single quotes when it holds
// anything but letters, digits and / . _ - + , :
std::string Quoted(const std::string& path) {
    bool plain = !path.empty();
    for (const char c : path)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-+,:", c)) plain = false;
    if (plain) return path;
    std::string out = "'";
    for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a file that is no plain file is, in words.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no plain file";
}

// Whether code from the module at path may run as this user: a plain file,
// which only this user (or the system's administrator) owns and may change,
// in folders where nobody else may put another file in its place. Refused
// before anything opens it for reading; why names the reason.
bool FilmModuleTrusted(const std::string& path, struct stat& st, std::string& why) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || ::stat(path.c_str(), &st) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = path + ": not a regular file (" + KindOf(st.st_mode) + ")";
        return false;
    }
    const uid_t me = ::geteuid();
    auto loose = [&](const struct stat& s, const std::string& what) {
        if (s.st_uid != me && s.st_uid != 0) {
            why = path + ": " + what + " belongs to another user (uid " + std::to_string(s.st_uid) + ")";
            return true;
        }
        return false;
    };
    if (loose(st, "the module")) return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        why = path + ": others may change it (mode " + mode + "; chmod go-w " + Quoted(path) + " stops them)";
        return false;
    }
    // The folders that hold the name and, through a link, the file itself.
    std::vector<std::string> folders{path.substr(0, path.rfind('/') + 1)};
    if (S_ISLNK(link.st_mode)) {
        char real[4096];
        if (::realpath(path.c_str(), real)) {
            const std::string target = real;
            folders.push_back(target.substr(0, target.rfind('/') + 1));
        }
    }
    for (const std::string& folder : folders) {
        struct stat f {};
        if (::stat(folder.empty() ? "." : folder.c_str(), &f) != 0) continue;
        if ((f.st_mode & (S_IWGRP | S_IWOTH)) && !(f.st_mode & S_ISVTX)) {
            const std::string shown = folder.empty() ? "." : folder;
            why = path + ": others may put another file in its place (its folder " + shown +
                  " is writable by them; chmod go-w " + Quoted(shown) + " stops them)";
            return false;
        }
        if (loose(f, "its folder " + folder)) return false;
    }
    return true;
}

// One attempt to load the module: the codec, or why there is none. It
// touches nothing of the game (it runs on a thread of its own): what it
// found is handed over at the first film.
struct FilmModuleLoad {
    SmackFilmCodec codec{};
    std::string why;  // empty: the codec is given
};

uint32_t HostResolvePath(const char* path, char* out, uint32_t size) {
    const std::string s = PlatResolvePath(path);
    if (out && size > 0) {
        const size_t n = std::min<size_t>(s.size(), size - 1);
        std::memcpy(out, s.data(), n);
        out[n] = '\0';
    }
    return uint32_t(s.size());
}

// The folder of the running executable, whatever the working folder and
// however the program was started.
bool ExecutableFolder(std::string& folder) {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || size_t(n) >= path.size()) return false;
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    folder = path.substr(0, slash);
    return true;
}

FilmModuleLoad LoadFilmModuleFile() {
    static const SmackFilmHost host{kSmackFilmHostVersion, sizeof(SmackFilmHost), OutputDebugString,
                                    HostResolvePath,       SmackFilmSoundDevice,  timeGetTime};
    FilmModuleLoad out;
    std::string folder;
    if (!ExecutableFolder(folder)) {
        out.why = "the game's own folder cannot be found, so neither can its film module";
        return out;
    }
    const std::string path = folder + "/" + kSmackFilmModuleFile;
    struct stat st {};
    if (!FilmModuleTrusted(path, st, out.why)) return out;
    // Opened without waiting (a pipe put there since the look would hang a
    // plain open), and only the file that was looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        out.why = path + ": " + std::strerror(errno);
        return out;
    }
    struct stat opened {};
    bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == st.st_dev &&
                opened.st_ino == st.st_ino;
    if (!same) out.why = path + ": changed while it was being checked";
    else same = FilmModuleFileCheck(fd, path, out.why);
    ::close(fd);
    if (!same) return out;
    // Local: the module's symbols (its FFmpeg among them) stay its own. Now:
    // a symbol none of its libraries has is said here, not a fatal lookup
    // error at the first film's call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        out.why = error ? error : path + ": cannot be loaded";
        return out;
    }
    auto entry = reinterpret_cast<SmackFilmModuleEntry>(::dlsym(module, kSmackFilmModuleEntry));
    if (!entry) {
        ::dlclose(module);
        out.why = path + ": not a film module (no entry point " + kSmackFilmModuleEntry + ")";
        return out;
    }
    const char* refused = nullptr;
    const bool given = entry(&host, &out.codec, &refused);
    std::string why;
    if (!given) why = refused ? refused : "the module gave no codec";
    else SmackCodecFits(out.codec, why);
    if (!why.empty()) {
        // The module's text is gone with the module.
        out.why = path + ": " + why;
        out.codec = SmackFilmCodec{};
        ::dlclose(module);
    }
    return out;
}

void NoFilms(const std::string& why) { OutputDebugString(("Films: " + why + "; every film opens as null\n").c_str()); }

// The loading under way, joined before its result is read; a run that ends
// before any film waits for it at the exit rather than unmap a library
// being mapped.
struct FilmModuleLoading {
    std::thread thread;
    FilmModuleLoad result;
    bool started = false;
    ~FilmModuleLoading() {
        if (thread.joinable()) thread.join();
    }
} gLoading;

void StartFilmModule() {
    if (gLoading.started) return;
    gLoading.started = true;
    try {
        gLoading.thread = std::thread([] { gLoading.result = LoadFilmModuleFile(); });
    } catch (const std::system_error&) {
        gLoading.result = LoadFilmModuleFile();  // no thread to be had: here and now
    }
}

void LoadFilmModule() {
    StartFilmModule();
    if (gLoading.thread.joinable()) gLoading.thread.join();
    if (gLoading.result.why.empty()) SmackProvideCodec(gLoading.result.codec);
    else NoFilms(gLoading.result.why);
}

struct ProvideFilmLoader {
    ProvideFilmLoader() { SmackProvideCodecLoader(LoadFilmModule, StartFilmModule); }
} gProvideFilmLoader;

}  // namespace
