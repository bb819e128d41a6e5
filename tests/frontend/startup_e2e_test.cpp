// The game's start-up as a program: run in an empty folder it leaves the
// default option.dat, and a file the player changed survives a run.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {

int32_t Word(const std::string& file, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

TEST(QuenorStartUp, AnEmptyFolderGetsTheDefaultOptionsAndAChangedFileSurvives) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    const std::string cmd = BinaryDir() + "/quenor --frames 80 --step 16 > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    std::string f = ReadFile("option.dat");
    ASSERT_EQ(f.size(), 212u);
    EXPECT_EQ(Word(f, 0), 0);
    EXPECT_EQ(Word(f, 4), 1);
    EXPECT_EQ(Word(f, 8), 1);
    EXPECT_EQ(Word(f, 36), 100);
    EXPECT_EQ(Word(f, 108), 100);
    for (size_t i = 124; i < 212; ++i) EXPECT_EQ(f[i], 0) << i;
    // No star was unlocked: no PlayerUse.dat.
    EXPECT_EQ(ReadFile("PlayerUse.dat"), "");

    const int32_t off = 0;
    std::memcpy(&f[8], &off, 4);
    WriteFile("option.dat", f);
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    EXPECT_EQ(ReadFile("option.dat"), f);
}

}  // namespace
