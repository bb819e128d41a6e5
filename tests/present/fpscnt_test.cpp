// The frame-rate log: its banner, the per-second counts, paused frames left
// out, the summary's text, and an unwritable log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <string>

#include "engine/timer.h"
#include "frontend/options.h"
#include "present/fpscnt.h"
#include "present/viewer.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

class FpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        std::snprintf(MatchStarted.venue, sizeof MatchStarted.venue, "%s", "park");
        PlaySuspended = 0;
        FpsReset();
    }
    void TearDown() override {
        PlaySuspended = 0;
        ASSERT_EQ(::chdir(cwd_), 0);
    }
    static void Frames(int n, float ms) {
        FrameMs = ms;
        for (int i = 0; i < n; ++i) FpsCount();
    }
    TempDir dir_;
    char cwd_[4096];
};

TEST_F(FpsTest, TheSummaryFollowsTheBanner) {
    FpsLogCreate();
    EXPECT_EQ(ReadFile("qrxfps.log"), "\n QUENOR FPS COUNTER\n");
    // Two seconds at 20 ms, then one at 50 ms, then half a second.
    Frames(100, 20.0f);
    PlaySuspended = 1;
    Frames(30, 20.0f);  // paused: not counted
    PlaySuspended = 0;
    Frames(20, 50.0f);
    Frames(10, 50.0f);
    FpsLogWrite();
    EXPECT_EQ(ReadFile("qrxfps.log"),
              "\n QUENOR FPS COUNTER\n"
              "\n Pitch= park\n Elapsed Time= 3.500000\n FPS= 34.285713\n MAX FPS= 50.000000\n"
              " MIN FPS= 20.000000\n");
}

TEST_F(FpsTest, UnderOneSecondNothingIsCountedAndTheReplayContinues) {
    FpsLogCreate();
    FpsLogWrite();  // no counted time at all
    Frames(10, 20.0f);
    FpsLogWrite();
    const std::string log = ReadFile("qrxfps.log");
    EXPECT_NE(log.find("\n Elapsed Time= 0.000000\n FPS= 0.000000\n MAX FPS= 0.000000\n MIN FPS= 500.000000\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\n Elapsed Time= 0.200000\n FPS= 0.000000\n"), std::string::npos) << log;
    // The replay viewer does not reset: its summary goes on from the match's.
    Frames(45, 20.0f);
    FpsLogWrite();
    EXPECT_NE(ReadFile("qrxfps.log").find("\n Elapsed Time= 1.100000\n FPS= 45.454544\n MAX FPS= 50.000000\n"),
              std::string::npos)
        << ReadFile("qrxfps.log");
}

TEST_F(FpsTest, AnUnwritableLogIsFatal) {
    ASSERT_EQ(::mkdir("qrxfps.log", 0755), 0);
    // Both the banner at start-up and a viewer's summary.
    for (void (*write)() : {FpsLogCreate, FpsLogWrite}) {
        const std::string log = CatchFatal(write);
        EXPECT_NE(log.find("pf!=NULL"), std::string::npos) << log;
        EXPECT_NE(log.find("Unable to write on file"), std::string::npos);
    }
}

}  // namespace
