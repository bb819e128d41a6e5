/*
 * Checks path building, the step from one-based ids to slots, and the float vector helpers. Good
 * input is compared with worked results; bad input goes through CatchFatal, which hands back the
 * text of the fatal report to be searched for the expected check. The path tests set the global
 * DataRoot first, because MakeFileName builds on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sndtest.h"
#include "sound/kelmath.h"
#include "sound/myutil.h"

using sndtest::CatchFatal;

TEST(MakeFileName, BuildsPathsFromRootDirNameAndExtension) {
    TempDir dir;
    std::snprintf(DataRoot, sizeof DataRoot, "/games/q");
    // The drive picks the root: 0 puts DataRoot in front, '0' leaves the path relative, and a
    // letter replaces DataRoot's first character, so "/games/q" with 'd' becomes "dgames/q". A
    // missing dot or backslash is added, a present one is not doubled, and an empty extension adds
    // no dot.
    struct Case {
        const char* dir;
        const char* name;
        char drive;
        const char* ext;
        const char* want;
    } cases[] = {
        {"data\\sounds", "menu", 0, "ssl", "/games/q\\data\\sounds\\menu.ssl"},
        {"data\\sounds", "sndantbl", 0, "slt", "/games/q\\data\\sounds\\sndantbl.slt"},
        {"data\\sounds\\", "menu", 0, ".wav", "/games/q\\data\\sounds\\menu.wav"},
        {"", "kick_s", '0', ".wav", "kick_s.wav"},
        {"snd", "x", '0', "", "snd\\x"},
        {"c:\\snd", "x", 'd', "wav", "dgames/q\\c:\\snd\\x.wav"},
    };
    for (const Case& c : cases) {
        char out[260];
        MakeFileName(out, c.dir, c.name, c.drive, c.ext);
        EXPECT_STREQ(out, c.want) << c.name;
    }
    char p[8] = "";
    EXPECT_STREQ(PathAddSlash(p), "\\");
    std::strcpy(p, "a\\");
    EXPECT_STREQ(PathAddSlash(p), "a\\");
}

TEST(MakeFileName, RefusesBadExtensionsNullOutAndPathsTooLong) {
    TempDir dir;
    DataRoot[0] = 0;
    char out[260];
    // The limit depends on the dot: four characters with it, three without.
    EXPECT_NE(CatchFatal([&] { MakeFileName(out, "", "x", '0', ".wave"); }).find("strlen(ext)<=4"), std::string::npos);
    EXPECT_NE(CatchFatal([&] { MakeFileName(out, "", "x", '0', "wave"); }).find("strlen(ext)<=3"), std::string::npos);
    EXPECT_NE(CatchFatal([&] { MakeFileName(nullptr, "", "x", '0', "wav"); }).find("General Error"), std::string::npos);
    // 250 + 1 + 8 + 4 makes 263 characters, more than the 260 bytes of out.
    std::string longDir(250, 'd');
    EXPECT_NE(CatchFatal([&] { MakeFileName(out, longDir.c_str(), "abcdefgh", '0', "wav"); }).find("Range Error"),
              std::string::npos);
}

// Ids count from one, so id 3 of 3 is slot 2. Zero fails its own check before the range matters.
TEST(SlotFromId, GivesTheIndexOrReportsTheRange) {
    TempDir dir;
    EXPECT_EQ(SlotFromId(1, 3), 0u);
    EXPECT_EQ(SlotFromId(3, 3), 2u);
    EXPECT_NE(CatchFatal([] { SlotFromId(0, 3); }).find("ind!=0"), std::string::npos);
    EXPECT_NE(CatchFatal([] { SlotFromId(4, 3); }).find("Range Error"), std::string::npos);
}

TEST(SoundVectors, ConvertCompareAndMeasure) {
    TempDir dir;
    float a[4] = {0, 0, 0, 1}, b[4] = {0.1f, 0, 0, 1}, c[4] = {0.11f, 0, 0, 1};
    EXPECT_EQ(VecIsCloseTo(a, b), 1);
    EXPECT_EQ(VecIsCloseTo(a, c), 0);

    float o[4], from[3] = {0, 0, 0}, to[3] = {10, 0, 0};
    // 10 units in 200 ms are 50 units a second.
    VecVelocity(o, from, to, 200.0f);
    EXPECT_FLOAT_EQ(o[0], 50.0f);
    EXPECT_FLOAT_EQ(o[3], 1.0f);

    float p[4] = {0, 0, 0, 1}, q[4] = {3, 4, 0, 1};
    // The scale applies to the distance before squaring: 5 * 0.5 = 2.5, squared 6.25.
    EXPECT_FLOAT_EQ(VecDistanceSq(p, q, 0.5f), 6.25f);
    // With w = 2 this is the point (3, 4, 0). The call divides it in place, as r[3] shows
    // afterwards.
    float r[4] = {6, 8, 0, 2};
    EXPECT_FLOAT_EQ(VecDistanceSq(p, r, 1.0f), 25.0f);
    EXPECT_FLOAT_EQ(r[3], 1.0f);

    float h[4] = {2, 4, 6, 2}, t[3];
    VecFromHomogeneous(h, t);
    EXPECT_FLOAT_EQ(t[0], 1.0f);
    EXPECT_FLOAT_EQ(t[2], 3.0f);
    VecMakeHomogeneous(t, h);
    EXPECT_FLOAT_EQ(h[3], 1.0f);
    VecZeroHomogeneous(h);
    EXPECT_FLOAT_EQ(h[0] + h[1] + h[2], 0.0f);

    float bits = 1.5f, copy = 0;
    FloatCopy(&bits, &copy);
    EXPECT_EQ(copy, 1.5f);

    float w0[4] = {1, 1, 1, 0};
    EXPECT_NE(CatchFatal([&] { VecSetHomogeneousW(w0); }).find("pos[3]!=((float)(0.0))"), std::string::npos);
    EXPECT_NE(CatchFatal([&] { VecVelocity(o, from, to, 0.05f); }).find("General Error"), std::string::npos);
    EXPECT_NE(CatchFatal([&] { VecIsCloseTo(nullptr, a); }).find("General Error"), std::string::npos);
}
