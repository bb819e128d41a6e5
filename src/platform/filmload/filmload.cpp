// The game's film codec, loaded when the game first opens or writes a film:
// FFmpeg's library tree took most of the game's start when it was linked in.
// The codec is a module beside the game's executable (quenor_films.so); the
// game hands it the few calls it makes (SmackFilmHost) and exports nothing.
// A module that is missing, is no library, lacks the entry point or refuses
// the game leaves the game without films: every film opens as null, and one
// line on the debug output says why. The module is never unloaded: a film
// may be open until the process ends.
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/filmload/filmload.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/smack_internal.h"
#include "platform/win32.h"

// The loader maps a library's segments where its headers say, and touching
// one past the end of a file cut short (a copy or a build stopped half-way)
// faults inside dlopen: those headers are checked against the file first.
// Whatever else is wrong with the file dlopen itself says; false, with why,
// only for a segment outside the file.
bool FilmModuleSegmentsInside(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    Elf64_Ehdr header{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        ::pread(fd, &header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::string(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return true;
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

namespace {

void NoFilms(const std::string& why) { OutputDebugString(("Films: " + why + "; every film opens as null\n").c_str()); }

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

void LoadFilmModule() {
    static const SmackFilmHost host{kSmackFilmHostVersion, sizeof(SmackFilmHost), OutputDebugString,
                                    PlatResolvePath,       SmackFilmSoundDevice,  timeGetTime};
    std::string folder;
    if (!ExecutableFolder(folder)) {
        NoFilms("the game's own folder cannot be found, so neither can its film module");
        return;
    }
    const std::string path = folder + "/" + kSmackFilmModuleFile;
    std::string why;
    if (!FilmModuleSegmentsInside(path, why)) {
        NoFilms(why);
        return;
    }
    // Local: the module's symbols (its FFmpeg among them) stay its own. Now:
    // a symbol none of its libraries has is said here, not a fatal lookup
    // error at the first film's call (it costs some 2 ms, once).
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        NoFilms(error ? error : path + ": cannot be loaded");
        return;
    }
    auto entry = reinterpret_cast<SmackFilmModuleEntry>(::dlsym(module, kSmackFilmModuleEntry));
    if (!entry) {
        ::dlclose(module);
        NoFilms(path + ": not a film module (no entry point " + kSmackFilmModuleEntry + ")");
        return;
    }
    SmackFilmCodec codec{};
    const char* refused = nullptr;
    const bool given = entry(&host, &codec, &refused);
    if (!given || !codec.Open || !codec.Close || !codec.ToBuffer || !codec.DoFrame || !codec.ToBufferRect ||
        !codec.Write) {
        // The module's text is gone with the module.
        const std::string said = path + ": " + (!given && refused ? refused : "the module gave no codec");
        ::dlclose(module);
        NoFilms(said);
        return;
    }
    SmackProvideCodec(codec);
}

struct ProvideFilmLoader {
    ProvideFilmLoader() { SmackProvideCodecLoader(LoadFilmModule); }
} gProvideFilmLoader;

}  // namespace
