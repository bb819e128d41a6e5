// Shared by the targets that load models and textures onto a 3D device: the
// private folder laid out as the game's data tree (models and textures in
// folders of their own, the error tables the loaders report through) and a
// software 3D device at 640 x 480.
#pragma once
#include <cstdio>
#include <string>

#include "engine/error.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "fuzz.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"

// Once per process: returns the folder; models go to ModelsDir
// ("<home>/models/"), textures to TextureDir ("<home>/tex/").
inline const std::string& FuzzDeviceHome() {
    static const std::string home = [] {
        const std::string h = FuzzHome();
        FuzzMakeDirs(h + "/data/Tab_Err");
        FuzzMakeDirs(h + "/models");
        FuzzMakeDirs(h + "/tex");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", h.c_str());
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s/models/", h.c_str());
        std::snprintf(TextureDir, sizeof TextureDir, "%s/tex/", h.c_str());
        LanguageIndex = 1;
        GameDrive = 0;
        ScreenWidth = 640;
        ScreenHeight = 480;
        for (int cat : {5000, 6000, 7000, 9000})
            ErrorTableWrite(h + "/data/Tab_Err/err" + std::to_string(cat) + ".eng", {"a", "b", "c"});
        PlatDDrawReset();
        PlatD3DRMReset();
        Graph2DReset();
        Graph3DReset();
        D3DDeviceProfile rgbDevice = D3DProfileRGB();
        D3DSetDeviceProfiles(&rgbDevice, 1);
        Graph3DInit(PlatMainWindow());
        return h;
    }();
    return home;
}
