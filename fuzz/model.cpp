// The whole model path: a model file loaded through the model library into
// frames and visuals on a software 3D device, with its textures and
// materials entered in the dictionaries; then everything freed, and the
// device's, the library's and the engine's live objects are back where they
// were.
#include <string>

#include "device_home.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/material.h"
#include "engine/ppm.h"
#include "engine/texture.h"
#include "engine/tmdict.h"
#include "fuzz.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string models = [] {
        const std::string home = FuzzDeviceHome();
        // The textures a model may name.
        const uint8_t rgb[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        for (const char* t : {"t.ppm", "grass.ppm", "_Tkey.ppm", "dummy.ppm"})
            PpmWrite((home + "/tex/" + t).c_str(), 2, 2, rgb, false);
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
