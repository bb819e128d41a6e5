// The default data tree (written once per test program by mkdata) and a 3D
// device on it: the scene tests load the venue, the ball and the players
// the game itself would load.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/conv_fixture.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "frontend/frontend.h"
#include "support/testutil.h"

// The default data, written on first use and removed when the test program
// ends.
inline const std::string& DefaultDataRoot() { return DefaultDataTree(); }

class SceneDataTest : public ConvTest {
protected:
    void SetUp() override {
        ConvTest::SetUp();
        CapColourKey = 1;  // the software device keys colours, as the game finds it
        const std::string& root = DefaultDataRoot();
        std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s\\data\\models\\", root.c_str());
        std::snprintf(AnimDatPath, sizeof AnimDatPath, "%s\\data\\models\\anim.dat", root.c_str());
        std::snprintf(TextureDir, sizeof TextureDir, "%s\\data\\texture_3d\\", root.c_str());
        GameDrive = ModelsDir[0];
    }
    void TearDown() override {
        ModelsDir[0] = AnimDatPath[0] = 0;
        ConvTest::TearDown();
    }
};
