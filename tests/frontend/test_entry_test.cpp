// The test entry itself: a named screen pushed at a frame of an in-process
// game run covers the start screen, which comes back when it pops.
#include <string>

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "frontend/frontend.h"
#include "platform/win32.h"
#include "support/registry_fixture.h"
#include "support/test_entry.h"
#include "support/testutil.h"

namespace {
// Nothing sets these counters back to zero, so the exact counts below hold for one run of the test
// in a process.
int gRuns = 0, gEnters = 0;
ScreenRecord* gUnder = nullptr;
void ProbeEnter() {
    ++gEnters;
    // While the enter hook runs, this entry is still the covered screen, which the test expects to
    // be StartScreen.
    gUnder = ScreenDepth > 0 ? ScreenStack[ScreenDepth - 1] : nullptr;
}
void ProbeRun() {
    // The game goes on to frame 30, so a count of exactly 3 shows that the pop ended the probe.
    if (++gRuns == 3) ScreenPop(nullptr);
}
ScreenRecord Probe = {-1, ProbeRun, ProbeEnter, nullptr, nullptr, nullptr};

TEST(TestEntry, PushesANamedScreenAtItsFrameOverTheRunningGame) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    TestEntryClear();
    int prepared = 0;
    // The callback must come before the probe's first run, while gRuns is 0, to leave 1 here.
    TestEntryAt(10, "probe", &Probe, [&] { prepared = gRuns + 1; });
    PlatDebugClear();
    TestGameRun run;
    run.frames = 30;
    std::string error;
    ASSERT_EQ(TestEntryRunGame(run, &error), 1) << error;
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(gEnters, 1);
    EXPECT_EQ(gRuns, 3);
    EXPECT_EQ(gUnder, &StartScreen);
    EXPECT_EQ(TestEntryDone(), std::vector<std::string>{"probe@10"});
    EXPECT_NE(PlatDebugCapture().find("test entry: probe at frame 10"), std::string::npos);

    run.script = "5 nonsense";
    EXPECT_EQ(TestEntryRunGame(run, &error), -1);
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    TestEntryClear();
}
}  // namespace
