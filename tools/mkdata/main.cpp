// mkdata ROOT: writes the game's default data tree under ROOT.
// mkdata --register ROOT: points the game's registry value "Path" at ROOT
// when the value is missing, so the game starts on a fresh machine.
// mkdata --help: the usage.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/settings.h"
#include "mkdata/mkdata.h"
#include "platform/registry.h"

namespace {
std::vector<std::pair<const char*, MkDataWriterFn>>& Writers() {
    static std::vector<std::pair<const char*, MkDataWriterFn>> w;
    return w;
}
}  // namespace

MkDataWriter::MkDataWriter(const char* name, MkDataWriterFn fn) { Writers().emplace_back(name, fn); }

bool MkDataMakeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) cur.push_back(path[i]);
    }
    return true;
}

namespace {
int Register(const char* root, const char* game) {
    char full[PATH_MAX];
    if (!::realpath(root, full)) {
        std::fprintf(stderr, "mkdata: %s does not exist\n", root);
        return 1;
    }
    char keyPath[260];
    RegKeyPath("Quenor Demo", keyPath, sizeof keyPath);
    // The key and its values reach the file in one write, at the release:
    // what was written is said once it is there.
    PlatRegistryHold();
    std::string written;
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS) {
        PlatRegistryRelease();
        std::fprintf(stderr, "mkdata: cannot open the registry %s\n", PlatRegistryPath().c_str());
        return 1;
    }
    int rc = 0;
    if (RegQueryValueEx(key, "Path", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
        std::printf("mkdata: the registry already holds the game path\n");
    } else if (std::strlen(full) > size_t(REG_TEXT_MAX)) {
        // The game keeps the path in a row of REG_TEXT_MAX characters: a
        // longer one would be cut and name a folder that does not exist.
        std::fprintf(stderr, "mkdata: the path %s is %zu characters long; the game reads at most %d\n", full,
                     std::strlen(full), int(REG_TEXT_MAX));
        rc = 1;
    } else if (RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(full),
                             static_cast<DWORD>(std::strlen(full))) == ERROR_SUCCESS) {
        written += "mkdata: game path " + std::string(full) + " written to " + PlatRegistryPath() + "\n";
    } else {
        std::fprintf(stderr, "mkdata: cannot write %s\n", PlatRegistryPath().c_str());
        rc = 1;
    }
    // The command that starts the game, which the installer would write.
    if (rc == 0 && game && RegQueryValueEx(key, "File", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        if (RegSetValueEx(key, "File", 0, REG_SZ, reinterpret_cast<const BYTE*>(game),
                          static_cast<DWORD>(std::strlen(game))) == ERROR_SUCCESS) {
            written += "mkdata: game command " + std::string(game) + " written\n";
        } else {
            std::fprintf(stderr, "mkdata: cannot write %s\n", PlatRegistryPath().c_str());
            rc = 1;
        }
    }
    RegCloseKey(key);
    if (PlatRegistryRelease() != ERROR_SUCCESS) {
        std::fprintf(stderr, "mkdata: cannot write %s\n", PlatRegistryPath().c_str());
        return 1;
    }
    std::fputs(written.c_str(), stdout);
    return rc;
}
}  // namespace

namespace {
const char kUsage[] =
    "usage: mkdata ROOT             write the default data tree under ROOT\n"
    "       mkdata --register ROOT [GAME]  point the registry value \"Path\" at ROOT and \"File\"\n"
    "                               (the command that starts the game) at GAME when they are missing\n"
    "       mkdata --help           print this text\n"
    "A ROOT that starts with '-' is taken for an option: write ./-name to mean a folder.\n";

int Usage(const char* problem, const char* arg) {
    if (problem) std::fprintf(stderr, "mkdata: %s: %s\n", problem, arg);
    std::fputs(kUsage, stderr);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--register") == 0) {
        if (argc != 3 && argc != 4) return Usage(nullptr, nullptr);
        if (argv[2][0] == '-') return Usage("unknown option", argv[2]);
        return Register(argv[2], argc == 4 ? argv[3] : nullptr);
    }
    // Never a data tree in a folder named like an option ("--help", "-x").
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-') return Usage("unknown option", argv[i]);
    if (argc != 2 || argv[1][0] == '\0') return Usage(nullptr, nullptr);
    std::string root = argv[1];
    if (!MkDataMakeDirs(root + "/data")) {
        std::fprintf(stderr, "mkdata: cannot create %s/data\n", root.c_str());
        return 1;
    }
    for (auto& [name, fn] : Writers()) {
        if (!fn(root)) {
            std::fprintf(stderr, "mkdata: writing %s failed\n", name);
            return 1;
        }
    }
    std::printf("mkdata: wrote %zu parts of the data tree under %s\n", Writers().size(), root.c_str());
    return 0;
}
