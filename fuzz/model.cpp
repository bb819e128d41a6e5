// The whole model path: a model file loaded through the model library into
// frames and visuals on a software 3D device, with its textures and
// materials entered in the dictionaries; then everything freed, and the
// device's, the library's and the engine's live objects are back where they
// were.
#include <string>

#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/error.h"
#include "engine/material.h"
#include "engine/ppm.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/tmdict.h"
#include "engine/winmain.h"
#include "fuzz.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string models = [] {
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
        // The textures a model may name.
        const uint8_t rgb[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        for (const char* t : {"t.ppm", "grass.ppm", "_Tkey.ppm", "dummy.ppm"})
            PpmWrite((home + "/tex/" + t).c_str(), 2, 2, rgb, false);
        PlatDDrawReset();
        PlatD3DRMReset();
        Graph2DReset();
        Graph3DReset();
        D3DDeviceProfile rgbDevice = D3DProfileRGB();
        D3DSetDeviceProfiles(&rgbDevice, 1);
        Graph3DInit(PlatMainWindow());
        return home + "/models/";
    }();
    if (size > (1u << 18)) return -1;
    FuzzWrite(models + "f.agt", data, size);
    const int32_t d3d = D3DLiveObjects(), rm = PlatD3DRMLiveObjects(), surfaces = PlatDDrawLiveSurfaces();
    const bool read = FuzzRun([] {
        NAllObjs = NAllFrames = 0;
        SceneEngineReset();
        ModelLibOpen();
        ModelLoad("f.agt");
        ModelLoadVisual("f.agt", "root");
    });
    FuzzRun([] {
        ModelLibClose();
        VisualsReleaseAll();
        FramesReleaseAll();
        TransformBuffersRelease();
        TexturesFreeAll();
        MaterialsFreeAll();
    });
    FUZZ_CHECK(ConvLiveVisuals() == 0 && ConvLiveFrames() == 0);
    // A refused file ends the game: what its report leaves behind is not
    // counted.
    if (read) {
        FUZZ_CHECK(PlatD3DRMLiveObjects() == rm);
        FUZZ_CHECK(D3DLiveObjects() == d3d);
        FUZZ_CHECK(PlatDDrawLiveSurfaces() == surfaces);
    }
    return 0;
}
