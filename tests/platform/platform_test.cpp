#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/prand.h"
#include "support/testutil.h"

TEST(PlatFile, WindowsPathsResolveCaseInsensitively) {
    TempDir dir;
    ::mkdir("Data", 0755);
    ::mkdir("Data/Models", 0755);
    WriteFile("Data/Models/palla.AGT", "ball");
    struct Case {
        std::string path;
        bool found;
    } cases[] = {
        {dir.path() + "\\data\\models\\PALLA.agt", true},
        {"c:" + dir.path() + "\\DATA\\models\\palla.AGT", true},
        {"data\\\\models\\palla.agt", true},
        {dir.path() + "\\data\\models\\missing.agt", false},
        {dir.path() + "\\data\\models", false},  // a folder is not a data file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FILE* f = PlatFileOpen(c.path.c_str(), "rb");
        EXPECT_EQ(f != nullptr, c.found);
        if (f) {
            char buf[8] = {};
            EXPECT_EQ(std::fread(buf, 1, 4, f), 4u);
            EXPECT_STREQ(buf, "ball");
            std::fclose(f);
        }
    }
    EXPECT_EQ(PlatFileOpen(nullptr, "rb"), nullptr);
}

TEST(PlatFile, NewFilesAreCreatedInTheMatchingFolder) {
    TempDir dir;
    ::mkdir("Save", 0755);
    FILE* f = PlatFileOpen("save\\NEW.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(ReadFile("Save/NEW.dat"), "");
}

TEST(PlatClock, DrivenClockWrapsAsAThirtyTwoBitCount) {
    PlatClockUseDriven(0xFFFFFFF0u, 0x20);
    EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
    PlatClockStep();
    EXPECT_EQ(timeGetTime(), 0x10u);
    PlatClockUseReal();
    EXPECT_GE(timeGetTime(), 1000u);
}

TEST(GameRandom, FollowsTheClassicSequence) {
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
    EXPECT_EQ(GameRand(), 18467);
    EXPECT_EQ(GameRand(), 6334);
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);
}
