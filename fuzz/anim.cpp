// Keyframe (".spa") files, spline paths, the player animation list
// ("anim.dat") and key lists: the input's first byte chooses which file of
// the small set it replaces; the rest is that file. Each is loaded the way
// the scene loads it, bound once, and everything is freed again.
#include <cstring>

#include "anim_fixture.h"
#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/settings.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string d = FuzzHome() + "/models/";
        FuzzMakeDirs(d);
        MathTablesInit();
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s", d.c_str());
        GameDrive = 0;
        return d;
    }();
    if (size < 1 || size > (1u << 18)) return -1;
    const int which = data[0] % 4;
    AnimFixtureWrite(dir);
    FuzzWrite(dir + kAnimFiles[which], data + 1, size - 1);
    FuzzRun([&] {
        switch (which) {
        case 0:
        case 1: {
            Animation* an = AnimationCreate();
            AnimationLoad(an, kAnimFiles[which]);
            SceneFrame* f = FrameCreate("body");
            Visual* v = VisualCreate("body");
            v->NMatrices = an->NMatrices > 0 && an->NMatrices < 64 ? an->NMatrices : 1;
            FrameAddVisual(v, f);
            for (float t : {0.0f, 5.0f, 1e6f}) {
                if (an->NMatrices == v->NMatrices) AnimationBind(an, f, t);
            }
            break;
        }
        case 2: AnimLoadList((dir + "anim.dat").c_str()); break;
        default: AnimLoadKeyList("keys.lst");
        }
    });
    FuzzRun([] {
        AnimReset();
        AnimResetPlayers();
        MBlareReset();
        VisualsReleaseAll();
        FramesReleaseAll();
    });
    FUZZ_CHECK(ConvLiveVisuals() == 0 && ConvLiveFrames() == 0);
    return 0;
}
