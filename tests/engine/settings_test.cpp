/*
 * Fills a test registry and checks what SettingsLoad and the RegTable functions make of it: the
 * data paths, the screen mode, the table in RegValues and the values written back. The table and
 * the settings are globals, so SettingsReset runs before a test loads them. Loads that must end
 * the program run in death tests, whose child process takes the exit. The last test also runs the
 * mkdata tool, to hold it to the same path limit as the game.
 */
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings.h"
#include "engine/settings_internal.h"
#include "platform/win32.h"
#include "support/registry_fixture.h"

namespace {
using Values = std::vector<std::pair<std::string, std::string>>;

struct Settings : ::testing::Test {
    void SetUp() override { SettingsReset(); }
    // Declared before reg, which is built from it; members are constructed in this order.
    TempDir dir;
    TestRegistry reg{dir};
};
}  // namespace

TEST_F(Settings, OnlyPathStartsAtTheSmallestModeAndAddsTheModeValues) {
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/opt/quenor"}});
    PlatDebugClear();
    SettingsLoad();
    EXPECT_STREQ(DataRoot, "/opt/quenor");
    // The parts are joined with backslashes whatever separator the root itself uses.
    EXPECT_STREQ(ModelsDir, "/opt/quenor\\data\\models\\");
    EXPECT_STREQ(AnimDatPath, "/opt/quenor\\data\\models\\anim.dat");
    EXPECT_EQ(GameDrive, '/');
    EXPECT_EQ(ScreenWidth, 640);
    EXPECT_EQ(ScreenHeight, 480);
    EXPECT_EQ(ScreenBpp, 16);
    // The missing mode values are appended behind Path, and the table gives them the matching rows
    // 1 and 2.
    EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey),
              (std::vector<std::string>{"Path=/opt/quenor", "ChooseRes=0", "Resolution=0"}));
    // The table follows the key.
    EXPECT_EQ(RegValueFind("ChooseRes"), 1);
    EXPECT_EQ(RegValueFind("Resolution"), 2);
    EXPECT_NE(PlatDebugCapture().find("numkey >0\n"), std::string::npos);
}

TEST_F(Settings, NamesIgnoreCaseAndTheModeComesFromResolution) {
    // The whole text must be a number from 0 to 2. A trailing letter as in "2x", or more digits
    // than an int can hold, falls back to 640x480 rather than to a partly read number.
    struct Case {
        const char* pathName;
        const char* resolution;
        int width, height;
    } cases[] = {
        {"PATH", "2", 1024, 768},
        {"path", "1", 800, 600},
        {"Path", "0", 640, 480},
        // Not a mode the table holds: the smallest one.
        {"Path", "3", 640, 480},
        {"Path", "-1", 640, 480},
        {"Path", "abc", 640, 480},
        {"Path", "2x", 640, 480},
        {"Path", "", 640, 480},
        {"Path", "99999999999999999999", 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pathName) + " " + c.resolution);
        // Set adds to the values a key already holds, so each case gets a registry of its own.
        TempDir d;
        TestRegistry r(d);
        // The path comes second here, so it has to be found by name and not by position.
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"resolution", c.resolution}, {c.pathName, "/g"}});
        SettingsLoad();
        EXPECT_STREQ(DataRoot, "/g");
        EXPECT_EQ(ScreenWidth, c.width);
        EXPECT_EQ(ScreenHeight, c.height);
        EXPECT_EQ(ScreenBpp, 16);
        // The mode value is only read, never rewritten.
        EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey).size(), 2u);
    }
}

TEST_F(Settings, WritingAnExistingValueReplacesItInPlace) {
    // Resolution sits in the middle, so a write that deleted and appended it would show up as a
    // changed order.
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/g"}, {"Resolution", "0"}, {"ChooseRes", "3"}});
    ASSERT_EQ(RegTableLoad("Quenor Demo"), 1);
    EXPECT_EQ(RegValueWrite("Quenor Demo", HKEY_LOCAL_MACHINE, "Resolution", "2"), 1);
    EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey),
              (std::vector<std::string>{"Path=/g", "Resolution=2", "ChooseRes=3"}));
    EXPECT_STREQ(RegValues[1].name, "Resolution");
    EXPECT_STREQ(RegValues[1].data, "2");
    EXPECT_STREQ(RegValues[2].name, "ChooseRes");
    // Stored as REG_SZ without a terminating zero.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &k), ERROR_SUCCESS);
    DWORD type = 0, len = 0;
    // A null data pointer asks for type and size only; the length of 1 is the single character
    // "2".
    EXPECT_EQ(RegQueryValueEx(k, "Resolution", nullptr, &type, nullptr, &len), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(len, 1u);
    RegCloseKey(k);
    // Writing through needs a key that holds values.
    EXPECT_EQ(RegValueWrite("Other Product", HKEY_LOCAL_MACHINE, "Resolution", "2"), 0);
}

TEST_F(Settings, OversizedKeysAreCutToTheTable) {
    std::string longName(200, 'N'), longData(300, 'd');
    Values values = {{"Path", "/g"}};
    // Path and V0 to V5 make seven values for six rows. Row 2, first V1, then gets the overlong
    // name and data, V4 lands in the last row, 5, and V5 would need row 6.
    for (int i = 0; i < 6; ++i) values.push_back({Joined("V", i), "x"});
    values[2] = {longName, longData};
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, values);
    ASSERT_EQ(RegTableLoad("Quenor Demo"), 1);
    // A row keeps 127 characters of a name and as many of its data; the rest is dropped.
    EXPECT_EQ(std::string(RegValues[2].name), longName.substr(0, 127));
    EXPECT_EQ(std::string(RegValues[2].data), longData.substr(0, 127));
    EXPECT_STREQ(RegValues[5].name, "V4");
    EXPECT_EQ(RegValueFind("V5"), -1);  // the seventh value has no row
    EXPECT_EQ(RegValueFind("path"), 0);

    // Adding to a full key keeps the table within its rows.
    EXPECT_EQ(RegValueWrite("Quenor Demo", HKEY_LOCAL_MACHINE, "Resolution", "1"), 1);
    EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey).back(), "Resolution=1");
    EXPECT_EQ(RegValueFind("Resolution"), -1);
}

TEST_F(Settings, DataOfOtherTypesIsReadAsTerminatedText) {
    // Binary data with no zero anywhere, and a zero inside text.
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", "/g"}});
    // The four bytes carry no terminator, so the loader has to add one before the data can be read
    // as a string.
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Blob", std::string(4, '\x7f')}}, REG_BINARY);
    // The explicit length of 5 keeps the inner zero and the text behind it; reading stops at "ab".
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Cut", std::string("ab\0cd", 5)}});
    ASSERT_EQ(RegTableLoad("Quenor Demo"), 1);
    EXPECT_STREQ(RegValues[1].data, "\x7f\x7f\x7f\x7f");
    EXPECT_STREQ(RegValues[2].data, "ab");
}

TEST_F(Settings, EmptyOrMissingKeyLoadsNothing) {
    // Asked first while the key does not exist, then again once it exists without values; both
    // answer 0.
    EXPECT_EQ(RegTableLoad("Quenor Demo"), 0);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {});
    EXPECT_EQ(RegTableLoad("Quenor Demo"), 0);
    EXPECT_EQ(RegValueFind("Path"), -1);
}

TEST(SettingsDeathTest, NoPathEndsTheProgramWithTheMessage) {
    const std::string files[] = {"", "quenor registry 1\nkey HKEY_LOCAL_MACHINE\\SOFTWARE\n", "garbage\x01\x02"};
    for (const std::string& text : files) {
        TempDir dir;
        TestRegistry reg(dir);
        if (!text.empty()) WriteFile(reg.file(), text);
        SettingsReset();
        // The exit happens in a child process, so the loop carries on with the next text.
        EXPECT_EXIT(SettingsLoad(), ::testing::ExitedWithCode(1), "Error: The program is not installed.");
    }
}

// A game path longer than a table row would be cut into a folder that does
// not exist: the setup tool refuses to write it, and the game refuses to run
// on one written by other means.
TEST(SettingsDeathTest, APathLongerThanARowIsRefused) {
    TempDir dir;
    TestRegistry reg(dir);
    // Each pass of the loop adds 31 characters until the limit of 127 is exceeded: a start of 20
    // grows to 51, 82, 113 and stops at 144. Several short folder names stay within the file
    // system's limit for one name.
    std::string longDir = dir.path();
    while (longDir.size() <= size_t(REG_TEXT_MAX)) longDir += "/" + std::string(30, 'd');
    // The folder really exists, so its length is the only reason left for mkdata to refuse it.
    ASSERT_EQ(RunBounded(("mkdir -p '" + longDir + "'").c_str()), 0);
    std::string cmd = BinaryDir() + "/mkdata --register '" + longDir + "' > out.txt 2>&1";
    EXPECT_EQ(WEXITSTATUS(RunBounded(cmd.c_str())), 1);
    EXPECT_NE(ReadFile(dir.file("out.txt")).find("the game reads at most 127"), std::string::npos)
        << ReadFile(dir.file("out.txt"));
    EXPECT_TRUE(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey).empty());
    // A path that fits is written.
    cmd = BinaryDir() + "/mkdata --register '" + dir.path() + "' > out.txt 2>&1";
    EXPECT_EQ(WEXITSTATUS(RunBounded(cmd.c_str())), 0) << ReadFile(dir.file("out.txt"));

    // Exactly 127 characters still fit: the limit itself is allowed and the path comes back uncut.
    const std::string exact(size_t(REG_TEXT_MAX), 'p');
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", exact}, {"Resolution", "0"}});
    SettingsReset();
    SettingsLoad();
    EXPECT_EQ(std::string(DataRoot), exact);
    // Written straight into the registry, past the tool's check, so the game has to catch the
    // length itself.
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", longDir}});
    SettingsReset();
    EXPECT_EXIT(SettingsLoad(), ::testing::ExitedWithCode(1),
                "Error: The game path in the registry is longer than 127 characters.");
}
