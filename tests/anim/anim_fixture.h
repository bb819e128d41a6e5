// Animations, frames and visuals made in code; fatal reports throw, and the
// report's text is read back from "errore.log".
#pragma once
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/anim.h"
#include "engine/animfile.h"
#include "engine/conv.h"
#include "engine/conv_fixture.h"
#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "platform/win32.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndwrite.h"
#include "support/testutil.h"

// On the 3D device of the scene-engine tests (textures load for real).
class AnimTest : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        MathTablesInit();
        AnimReset();
        MBlareReset();
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s/", dir_.path().c_str());
        NRFrames = 0;
        SceneStarted = 0;
        NTexAnimEntries = 0;
        NHAnimations = NHTAnimations = 0;
        PlatDebugClear();
    }

    void TearDown() override {
        SndAnimTableFree();
        SndScnFreeTable();
        AnimReset();
        TexAnimationFreeAll();
        MBlareReset();
        NRFrames = 0;
        ModelsDir[0] = 0;
        ConvTest::TearDown();
    }

    // The fatal report that fn ends with ("" when it returns).
    std::string Fatal(const std::function<void()>& fn) { return EndsInExit(fn) ? Log() : ""; }

    // A frame holding a visual with the given joint count.
    SceneFrame* Body(const char* name, int32_t joints) {
        SceneFrame* f = FrameCreate(name);
        Visual* v = VisualCreate(name);
        v->NMatrices = joints;
        FrameAddVisual(v, f);
        return f;
    }

    // Sound animations 1..n in the test folder's "data\sounds", driven by
    // their animation and kept playing by a key far ahead; the sound scene
    // they name has no sounds.
    void SoundAnims(uint32_t n) {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        GameDrive = 0;
        std::string sounds = dir_.path() + "/data/sounds";
        ::mkdir((dir_.path() + "/data").c_str(), 0755);
        ::mkdir(sounds.c_str(), 0755);
        SndScnWrite("quiet", "", "data\\sounds", {});
        SndListName scene;
        SndNameSet(&scene, "quiet", "", "");
        SndScnWriteTable(1, &scene);
        std::vector<SndListName> rows(n);
        for (uint32_t i = 0; i < n; ++i) {
            std::string name = "sa" + std::to_string(i + 1);
            SndAnimHead head{1, 1, 0, 1, 1};
            SndAnimObject obj = SndAnimObjectMake(1, "", 100, 100, 0, 0, 0);
            SndAnimKey key{1000000000u, SA_OP_NOTHING, 0, 0};
            ASSERT_TRUE(SndAnimWrite(name.c_str(), head, &obj, &key));
            SndNameSet(&rows[i], name.c_str(), "", "");
        }
        SndListWrite((sounds + "/sndantbl.slt").c_str(), rows);
        ASSERT_EQ(SndScnLoadTable(), 1);
        ASSERT_EQ(SndAnimLoadTable(), 1);
    }

    void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(AnimFileWrite(dir_.file(name), text)); }
    void WriteSpa(const std::string& name, const SpaContent& c) { ASSERT_TRUE(SpaWriteFile(dir_.file(name), c)); }
};

// A keyframe animation of n keys over m matrices: key k's root is
// translated to (10k + 5, k, 100k + 7), its box grows with k and its reference
// points are (k, 0, 0) and (0, k, 0).
inline SpaContent MakeSpa(int32_t nKeys, int32_t nMatrices, bool refs = false) {
    SpaContent c;
    c.NKeys = nKeys;
    c.NMatrices = nMatrices;
    c.Header.KeyTime = 10.0f;
    for (int32_t k = 0; k < nKeys; ++k) {
        for (int32_t m = 0; m < nMatrices; ++m) {
            const float t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 10.0f * k + 5, static_cast<float>(k) + m, 100.0f * k + 7};
            c.Transforms.insert(c.Transforms.end(), t, t + 12);
        }
        const float b[6] = {-1.0f * k, 0, -1, 1.0f * k, 2, 1};
        c.Boxes.insert(c.Boxes.end(), b, b + 6);
        if (refs) {
            const float r[12] = {0, 0, 0, 0, 0, 0, static_cast<float>(k), 0, 0, 0, static_cast<float>(k), 0};
            c.Refs.insert(c.Refs.end(), r, r + 12);
        }
    }
    return c;
}
