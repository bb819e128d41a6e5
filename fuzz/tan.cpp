// Texture-animation files (".tan") and the lists that name them: the input's
// first byte chooses whether it stands for the file "f.tan" or for a list;
// the rest is that file. The animations are loaded on a software 3D device
// with their frame textures, attached to the scene's visuals, stepped, and
// freed; afterwards no visual, texture animation, device object or surface
// is left alive.
#include <string>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/error.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "engine/tmdict.h"
#include "engine/winmain.h"
#include "fuzz.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "tan_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tex = [] {
        const std::string home = FuzzHome();
        FuzzMakeDirs(home + "/data/Tab_Err");
        FuzzMakeDirs(home + "/models");
        FuzzMakeDirs(home + "/tex");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", home.c_str());
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s/models/", home.c_str());
        std::snprintf(TextureDir, sizeof TextureDir, "%s/tex/", home.c_str());
        LanguageIndex = 1;
        GameDrive = 0;
        ScreenWidth = 640;
        ScreenHeight = 480;
        for (int cat : {5000, 6000, 7000, 9000})
            ErrorTableWrite(home + "/data/Tab_Err/err" + std::to_string(cat) + ".eng", {"a", "b", "c"});
        MathTablesInit();
        PlatDDrawReset();
        PlatD3DRMReset();
        Graph2DReset();
        Graph3DReset();
        D3DDeviceProfile rgbDevice = D3DProfileRGB();
        D3DSetDeviceProfiles(&rgbDevice, 1);
        Graph3DInit(PlatMainWindow());
        TanFixtureWrite(home + "/tex/", home + "/models/");
        return home + "/tex/";
    }();
    if (size < 1 || size > (1u << 16)) return -1;
    const bool list = data[0] & 1;
    TanFixtureWrite(tex, ModelsDir);
    FuzzWrite(list ? std::string(ModelsDir) + kTanList : tex + "f.tan", data + 1, size - 1);
    const int32_t d3d = D3DLiveObjects(), rm = PlatD3DRMLiveObjects(), surfaces = PlatDDrawLiveSurfaces();
    FuzzRun([&] {
        NAllObjs = NAllFrames = 0;
        SceneEngineReset();
        for (const char* v : kTanVisuals) VisualCreate(v);
        if (list) TexAnimLoadList(kTanList);
        else TexAnimationLoad("f");
        for (int32_t i = 0; i < NAllTAnimations; ++i)
            for (float t : {-1.0f, 0.0f, 130.0f, 1.0e7f}) TexAnimationStep(AllTAnimations[i], t);
    });
    FuzzRun([] {
        TexAnimationFreeAll();
        NTexAnimEntries = 0;
        AnimReset();
        AnimResetPlayers();
        VisualsReleaseAll();
        FramesReleaseAll();
        TransformBuffersRelease();
        TexturesFreeAll();
        MaterialsFreeAll();
    });
    FUZZ_CHECK(NAllTAnimations == 0 && ConvLiveVisuals() == 0 && ConvLiveFrames() == 0);
    FUZZ_CHECK(PlatD3DRMLiveObjects() == rm);
    FUZZ_CHECK(D3DLiveObjects() == d3d);
    FUZZ_CHECK(PlatDDrawLiveSurfaces() == surfaces);
    return 0;
}
