// The skin textures the footballer bodies wear, for tests whose saved
// footballers the loads check against the data tree.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/testutil.h"

// Under root's "data/texture_3d", what the bodies of body models 0 to
// models - 1 with faces 0 to faces - 1 take from their skin folders (empty
// files: the loads of saved footballers only look for them).
inline void WriteSkinTextures(const std::string& root, int models, int faces) {
    for (int m = 0; m < models; ++m) {
        const std::string skin = root + "/data/texture_3d/skin" + std::to_string(m);
        std::filesystem::create_directories(skin);
        for (const char* name : {"_carm.ppm", "_cleg.ppm", "_thand_i.ppm", "_thand_s.ppm", "_cneck.ppm"})
            WriteFile(skin + "/" + name, "");
        for (int f = 0; f < faces; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "/_Cfac%02d.ppm", f);
            WriteFile(skin + name, "");
        }
    }
}

// A data root of the test program's own (removed when it ends) holding only
// the skin textures of body models 0-3 with faces 0-11.
inline const std::string& SkinDataRoot() {
    return ProgramTree("quenor_skins", [](const std::string& dir) { WriteSkinTextures(dir, 4, 12); });
}
