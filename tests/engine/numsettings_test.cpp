/*
 * Checks how the venue's light numbers are read from a text file into global arrays, and how they
 * fall back to defaults. Each light test writes its file into a temporary directory that ModelsDir
 * points at, loads by model name and reads the arrays back. The last test covers face texture
 * names and the filling of a player's body slot. Since the arrays and tables are global, SetUp
 * dirties them and tests tidy up after themselves.
 */
#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "engine/numsettings.h"
#include "engine/settings.h"
#include "match/match.h"
#include "match/playerscene.h"
#include "match/profile.h"
#include "support/testutil.h"

namespace {

struct LightFile : ::testing::Test {
    TempDir dir;
    void SetUp() override {
        std::snprintf(ModelsDir, sizeof ModelsDir, "%s/", dir.path().c_str());
        ::mkdir(dir.file("park").c_str(), 0755);
        // Leftovers of an earlier venue.
        VenueAmbient[0] = 7;
        // 7 is neither a default nor a number in the test files, so an entry the loader skipped
        // would show.
        VenueLight[0] = 7.0f;
        VenueShadow[5] = 7.0f;
    }
    void TearDown() override { ModelsDir[0] = '\0'; }
    static void ExpectDefaults() {
        for (int32_t a : VenueAmbient) EXPECT_EQ(a, 255);
        for (float v : VenueLight) EXPECT_EQ(v, 1.0f);
        for (float v : VenueShadow) EXPECT_EQ(v, 1.0f);
    }
};

TEST_F(LightFile, ReadsTheThreeLinesBesideTheModel) {
    WriteFile(dir.file("park/park.lgt"), "10 20 30\n0.5 -1 0.25 0.9 0.8 0.7\n-0.5 -1 0.5 0 0 0");
    // The name has a backslash and the model's extension, yet park/park.lgt must be found.
    NumSettingsLoad("park\\park.agt");
    EXPECT_EQ(VenueAmbient[0], 10);
    EXPECT_EQ(VenueAmbient[2], 30);
    EXPECT_EQ(VenueLight[1], -1.0f);
    EXPECT_EQ(VenueLight[5], 0.7f);
    EXPECT_EQ(VenueShadow[0], -0.5f);
    EXPECT_EQ(VenueShadow[2], 0.5f);
}

TEST_F(LightFile, AShortLastLineLeavesTheRestAsItWas) {
    NumSettingsDefault();
    WriteFile(dir.file("park/park.lgt"), "1 2 3\r\n1 2 3 4 5 6\r\n0.1 -0.9 0.2\r\n");
    NumSettingsLoad("park\\park.agt");
    EXPECT_FLOAT_EQ(VenueShadow[1], -0.9f);
    // The third line gives three numbers, so entries 3 to 5 keep the 1.0 set by
    // NumSettingsDefault.
    EXPECT_EQ(VenueShadow[3], 1.0f);
    EXPECT_EQ(VenueShadow[5], 1.0f);
}

TEST_F(LightFile, MissingFileEmptyOrShortNameGiveTheDefaults) {
    for (const char* name : {"park\\park.agt", "", "ab", "x"}) {
        VenueAmbient[1] = 3;
        VenueShadow[0] = 3.0f;
        NumSettingsLoad(name);
        ExpectDefaults();
    }
    // A second venue without a file after one with a file.
    WriteFile(dir.file("park/park.lgt"), "1 2 3\n1 2 3 4 5 6\n1 2 3 4 5 6\n");
    NumSettingsLoad("park\\park.agt");
    EXPECT_EQ(VenueAmbient[0], 1);
    NumSettingsLoad("other\\other.agt");
    ExpectDefaults();
}

TEST(PlayerNames, FaceTextureNameAndSlotAssignment) {
    EXPECT_STREQ(FaceTextureName(7), "_Cfac07.ppm");
    EXPECT_STREQ(FaceTextureName(123), "_Cfac123.ppm");
    // The body's scene object, not the body model index of the profile.
    Footballers.Scene[8].Object = 42;
    Footballers.Profiles[8].ModelVariant = 1;
    TeamSlotAssign(6, 8);
    EXPECT_EQ(PlayerBodies[6].Rec.FrameIndex, 42);
    EXPECT_EQ(PlayerBodies[6].Footballer, 8);
    // Slot 8 and footballer 12 are out of range and must end the process.
    EXPECT_DEATH(TeamSlotAssign(8, 0), "");
    EXPECT_DEATH(TeamSlotAssign(0, 12), "");
    std::memset(PlayerBodies, 0, sizeof PlayerBodies);
    Footballers.Profiles[8] = {};
    Footballers.Scene[8] = {};
}

}  // namespace
