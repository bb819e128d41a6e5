/*
 * Exercises the pair that overrides Explorer's NoDriveTypeAutoRun policy value and puts it back.
 * Each test seeds the policy key in a test registry, switches the policy off, then restores it by
 * the reset or by a fatal exit, and compares the key's values as "name=data" strings. The
 * remembered value lives outside the fixture, so it is forgotten before and after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/fatal.h"
#include "engine/winmain.h"
#include "support/exit_hook.h"
#include "support/registry_fixture.h"

namespace {
constexpr const char* kPolicy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

std::vector<std::string> Policy() { return TestRegistry::Values(HKEY_CURRENT_USER, kPolicy); }
// Built byte by byte because the data holds zeros, at which a plain literal turned into a string
// would end.
std::string Bin(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

struct ExplorerPolicy : ::testing::Test {
    void SetUp() override { ExplorerDrivePolicyForget(); }
    void TearDown() override { ExplorerDrivePolicyForget(); }
    TempDir dir;
    // Must stay below dir: members are built in declaration order, and this one is built from dir.
    TestRegistry reg{dir};
};
}  // namespace

TEST_F(ExplorerPolicy, AnExistingValueIsTurnedOffAndPutBackAtACleanExit) {
    TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"Other", "1"}, {"NoDriveTypeAutoRun", Bin({0x91, 0, 0, 0})}},
                      REG_BINARY);
    ExplorerDrivePolicyOff();
    EXPECT_EQ(Policy(), (std::vector<std::string>{"Other=1", "NoDriveTypeAutoRun=" + Bin({0xFF, 0, 0, 0})}));
    ExplorerDrivePolicyReset();
    EXPECT_EQ(Policy(), (std::vector<std::string>{"Other=1", "NoDriveTypeAutoRun=" + Bin({0x91, 0, 0, 0})}));
}

TEST_F(ExplorerPolicy, AnAbsentValueStaysAbsentAndAMissingKeyIsNotCreated) {
    TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"Other", "1"}});
    ExplorerDrivePolicyOff();
    EXPECT_EQ(Policy(), (std::vector<std::string>{"Other=1"}));
    ExplorerDrivePolicyReset();
    EXPECT_EQ(Policy(), (std::vector<std::string>{"Other=1"}));

    TempDir other;
    TestRegistry fresh(other);
    ExplorerDrivePolicyOff();
    ExplorerDrivePolicyReset();
    HKEY k = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kPolicy, 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(ExplorerPolicy, AFatalExitPutsTheValueBackOnce) {
    TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"NoDriveTypeAutoRun", "\x01\x02\x03\x04"}}, REG_BINARY);
    ExplorerDrivePolicyOff();
    PlatSetExitHook(ThrowingExit);
    // The hook throws instead of ending the process, so the registry can still be read after
    // FatalError.
    try {
        FatalError("p!=NULL", "conv", 1, nullptr, nullptr);
    } catch (const Exited& e) {
        const int code = e.code;
        EXPECT_EQ(code, 1);
    }
    EXPECT_EQ(Policy(), (std::vector<std::string>{"NoDriveTypeAutoRun=\x01\x02\x03\x04"}));

    // After a clean restore, a later fatal exit writes nothing.
    ExplorerDrivePolicyOff();
    ExplorerDrivePolicyReset();
    // One byte, unlike the four restored before, so a second restore would show.
    TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"NoDriveTypeAutoRun", "\x07"}}, REG_BINARY);
    try {
        FatalError("x", "y", 2, nullptr, nullptr);
    } catch (const Exited&) {
    }
    PlatSetExitHook(nullptr);
    EXPECT_EQ(Policy(), (std::vector<std::string>{"NoDriveTypeAutoRun=\x07"}));
}
