// The default data tree (written once per test program by mkdata) and a 3D
// device on it: the scene tests load the venue, the ball and the players
// the game itself would load.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/conv_fixture.h"
#include "engine/settings.h"
#include "frontend/frontend.h"

// The default data, written on first use and removed when the test program
// ends. Only by the process that wrote it: a death test's child that exits
// through the fatal report runs this destructor too, and would take the tree
// from every test after it.
inline const std::string& DefaultDataRoot() {
    struct Tree {
        std::string dir;
        pid_t owner = ::getpid();
        Tree() {
            char tmpl[] = "/tmp/quenor_data_XXXXXX";
            if (!::mkdtemp(tmpl)) {
                ADD_FAILURE() << "no temporary folder";
                return;
            }
            dir = tmpl;
            const std::string cmd = BinaryDir() + "/mkdata " + dir + " > /dev/null";
            if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "mkdata failed";
        }
        ~Tree() {
            std::error_code ec;
            if (!dir.empty() && ::getpid() == owner) std::filesystem::remove_all(dir, ec);
        }
    };
    static const Tree tree;
    return tree.dir;
}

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
