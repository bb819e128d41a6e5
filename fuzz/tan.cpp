// Texture-animation files (".tan") and the lists that name them: the input's
// first byte chooses whether it stands for the file "f.tan" or for a list;
// the rest is that file. The animations are loaded on a software 3D device
// with their frame textures, attached to the scene's visuals, stepped, and
// freed; afterwards no visual, texture animation, device object or surface
// is left alive.
#include <string>

#include "device_home.h"
#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/texanim.h"
#include "engine/tmdict.h"
#include "fuzz.h"
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "tan_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string tex = [] {
        const std::string home = FuzzDeviceHome();
        MathTablesInit();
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
