/*
 * Plays a scripted keyboard session through the built game binary, then inspects the files it left
 * behind. The registry path and the data tree are set up before the run, since the game needs its
 * sound set at start-up. The script, the log and the screenshot scan use relative names, so they
 * all depend on the current directory.
 */
#include <dirent.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {
std::vector<std::string> Screenshots() {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n.rfind("sshot", 0) == 0) names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}
}  // namespace

TEST(QuenorInput, PrintScreenInTheScriptWritesOneScreenshot) {
    TempDir dir;
    TestRegistry reg(dir);
    // The default data tree: the game reads its sound set at start-up.
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    WriteFile("shot.txt",
              "# hold Print Screen for a few frames, then press Escape\n"
              "0 devices keyboard mouse joystick gamepad\n"
              "5 key down SYSRQ\n"
              "9 key up SYSRQ\n"
              "10 key down ESCAPE\n"
              "11 key up ESCAPE\n");
    std::string cmd = BinaryDir() + "/quenor --frames 20 --step 16 --script shot.txt > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    // SYSRQ stays down from 5 to 9 in the script, so one shot per held frame would add names and
    // break the equality.
    EXPECT_EQ(Screenshots(), std::vector<std::string>{"sshot00.ppm"});
    std::string ppm = ReadFile("sshot00.ppm");
    EXPECT_EQ(ppm.rfind("P3\n", 0), 0u) << ppm.substr(0, 40);
    EXPECT_NE(ppm.find("\n640 480\n255\n"), std::string::npos) << ppm.substr(0, 40);  // the 2D screen
}
