// Shared by the targets of the files a player's game keeps (saves, replays,
// option.dat, PlayerUse.dat, the databases). Each works on a data root of its
// own: the default data that scripts/fuzz.sh writes beside the targets
// (build/fuzz/data) linked in, with a save folder and a database folder of
// the target's own, so targets and jobs running side by side never share a
// file they write. A load promises two things, which the targets assert: a
// refused file leaves the live state as it was, and an accepted one can be
// played without a fatal report (here a finding, through FuzzPlays).
#pragma once
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/team_select_util.h"
#include "fuzz.h"
#include "match/kit.h"
#include "match/playermodel.h"
#include "match/profile.h"
#include "platform/platfile.h"
#include "platform/registry.h"
#include "ui2d/menu_util.h"

// Points the registry's "Path" (read by the match set-up) at root.
inline void FuzzRegistryPath(const std::string& root) {
    char product[260];
    RegKeyPath("Quenor Demo", product, sizeof product);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, product, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "fuzz: no registry key for the data path\n");
        std::abort();
    }
    RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(root.c_str()), DWORD(root.size()));
    RegFlushKey(key);
    RegCloseKey(key);
}

// The data root (DataRoot, TextureDir and the registry's "Path" point at
// it), made once per process; its database folder holds copies of the
// default files.
inline const std::string& FuzzDataRoot() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        const std::string home = FuzzHome();
        const fs::path shared = fs::path(PlatProgramDir()) / ".." / "data" / "data";
        if (!fs::exists(shared / "models" / "anim.dat")) {
            std::fprintf(stderr, "fuzz: no default data at %s (scripts/fuzz.sh writes it)\n", shared.c_str());
            std::abort();
        }
        const std::string r = home + "/root";
        fs::create_directories(r + "/data/save");
        for (const auto& e : fs::directory_iterator(shared)) {
            const std::string name = e.path().filename().string();
            if (name == "save") continue;
            if (name == "dbase") fs::copy(e.path(), r + "/data/dbase", fs::copy_options::recursive);
            else fs::create_directory_symlink(fs::canonical(e.path()), r + "/data/" + name);
        }
        std::snprintf(DataRoot, sizeof DataRoot, "%s", r.c_str());
        std::snprintf(TextureDir, sizeof TextureDir, "%s/data/texture_3d/", r.c_str());
        FuzzRegistryPath(r);
        LanguageIndex = 1;
        LoadMenuTable(LanguageIndex, 1000);
        return r;
    }();
    return root;
}

// Runs fn, which must not end in a fatal report: one is a finding.
template <typename F>
void FuzzPlays(F&& fn) {
    if (!FuzzRun(std::forward<F>(fn))) {
        std::fprintf(stderr, "fuzz: an accepted file ended the game with a fatal report\n");
        std::abort();
    }
}

// The live bytes of an object, to tell a refused load changed nothing.
template <typename T>
std::string FuzzBytes(const T& object) {
    return std::string(reinterpret_cast<const char*>(&object), sizeof object);
}

// Every texture the match scene would dress footballer j in is there: a
// missing skin or face ends the match's start with a fatal report.
// The data tree does not change during a run: each path is looked up once.
inline void FuzzFootballerTexturesThere(int32_t j) {
    static std::unordered_map<std::string, bool> there;
    char names[PLAYER_TEXTURE_SLOTS][260];
    PlayerBodyTextureNames(j, names);
    for (const auto& name : names) {
        const std::string path = std::string(TextureDir) + name;
        auto it = there.find(path);
        if (it == there.end()) it = there.emplace(path, PlatFileExists(path.c_str())).first;
        if (!it->second) {
            std::fprintf(stderr, "fuzz: footballer %d wears the missing texture %s\n", int(j), path.c_str());
            std::abort();
        }
    }
}

// A match between every team and the next, as the team pages build it from
// the live tables: each line-up must be one the scene can dress.
inline void FuzzEveryTeamPlayable() {
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        TeamLineupBuild(t, (t + 1) % NUM_TEAMS, LiveSetup);
        for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) FuzzFootballerTexturesThere(j);
    }
}
