#include <unistd.h>

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/hanim.h"
#include "engine/recorder.h"
#include "engine/screen.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/timer_internal.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "game/game_internal.h"
#include "game/gamemain.h"
#include "input/Totinput.h"
#include "input/input_internal.h"
#include "match/playerscene.h"
#include "platform/dinput.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/smack.h"
#include "sound/Cdplay.h"
#include "sound/sndanim.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"
#include "ui2d/smack_func.h"
#include "ui2d/ui2d.h"

namespace {
std::vector<std::string> gEvents;
int gRuns = 0;

void CountRun() { ++gRuns; }
ScreenRecord Counter = {-1, CountRun, nullptr, nullptr, nullptr, nullptr};

LRESULT RecordingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) gEvents.push_back("user" + std::to_string(wp));
    return MainWndProc(w, m, wp, lp);
}

HWND MakeWindow() {
    PlatWindowsReset();
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Brasswick";
    RegisterClass(&wc);
    return CreateWindowEx(0, "Brasswick", "", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
}

constexpr const char* kPolicy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
std::vector<std::string> gPolicyAtStart;
uint32_t gSoundAnimsAtStart = 0;
int gCdOpenAtStart = 0;
void (*gStartEnter)() = nullptr;
// What start-up left for the first screen: the scene's recorder types, the
// player animations and the base mark above them.
struct StartState {
    RecTypeHandler playerHandler;
    int32_t rows, loaded, base;
} gStartState;
// The start screen's first frame: what the drive-type policy is while the
// game runs, the scene's state, and whether the sound start-up read the
// sound animations and opened the music disc.
void SnapshotPolicyThenEnter() {
    gPolicyAtStart = TestRegistry::Values(HKEY_CURRENT_USER, kPolicy);
    gStartState = {ObjectTable[1].handler, NPAnimations, PlayerAnimsLoaded, BasePAnimations};
    gSoundAnimsAtStart = SndAnimCount();
    gCdOpenAtStart = CdIsOpen();
    gStartEnter();
}
// After each shut-down step: its name and which steps' effects are seen.
struct StepSeen {
    std::string step;
    std::vector<bool> done;  // scene freed, count printed, 2D closed, sound down, policy back, input down
};
std::vector<StepSeen> gSteps;
bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }
void WatchStep(const char* step) {
    // The pages print the count too: only the shut-down's own counts.
    static size_t from = 0;
    if (gSteps.empty()) from = PlatDebugCapture().size();
    gSteps.push_back({step,
                      {NPAnimations == 0,
                       PlatDebugCapture().find("numero di superfici ancora in memoria", from) != std::string::npos,
                       DDraw2D == nullptr, SndAnimCount() == 0,
                       TestRegistry::Values(HKEY_CURRENT_USER, kPolicy) ==
                           std::vector<std::string>{"NoDriveTypeAutoRun=" + std::string("\x91\0\0\0", 4)},
                       DInput == nullptr}});
}

// The default data tree in the test's folder (the game reads its sound set
// at start-up).
void WriteDefaultData(const TempDir& dir) { ASSERT_TRUE(CopyDefaultData(dir.path())); }
}  // namespace

TEST(MainLoop, MessagesBeforeQuitAreDispatchedAndNoFurtherFrameRuns) {
    MainWnd = MakeWindow();
    gEvents.clear();
    gRuns = 0;
    ScreenStackReset();
    ScreenSetFirst(&Counter);
    PlatHeadless().FrameLimit = -1;
    PostMessage(MainWnd, WM_USER, 1, 0);
    PostMessage(MainWnd, WM_USER, 2, 0);
    PostQuitMessage(0);
    EXPECT_EQ(MainLoop(), 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"user1", "user2"}));
    EXPECT_EQ(gRuns, 0);
}

TEST(MainLoop, VideoBranchSkipsTheFrameTimerAndClearsAGoneVideo) {
    MainWnd = MakeWindow();
    gRuns = 0;
    ScreenStackReset();
    ScreenSetFirst(&Counter);
    PlatClockUseDriven(5000, 0);
    FrameMs = 42.0f;
    FrameTimeLast = 5000;

    // A video whose frame is not due: the loop runs the screen, the frame
    // timer stays untouched.
    Smack smk{};
    smk.Frames = 10;
    smk.MsPerFrame = 66;
    smk.NextFrameTime = 9000;
    SmackHandle handle{};
    handle.Tag = 1;
    handle.Smack = &smk;
    VideoHandle = &handle;
    VideoMode = 1;
    PlatHeadless().FrameLimit = 2;
    PlatApplyHeadless();
    PlatClockUseDriven(5000, 0);
    EXPECT_EQ(MainLoop(), 1);
    EXPECT_EQ(gRuns, 2);
    EXPECT_EQ(FrameMs, 42.0f);
    EXPECT_EQ(VideoMode, 1);

    // The handle is gone: the first frame clears VideoMode, the next one
    // measures time again.
    MainWnd = MakeWindow();
    ScreenSetFirst(&Counter);
    VideoHandle = nullptr;
    PlatApplyHeadless();
    PlatClockUseDriven(5030, 0);
    EXPECT_EQ(MainLoop(), 1);
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(FrameMs, 30.0f);

    // A long video: the first frame after it is clamped to 100 ms.
    MainWnd = MakeWindow();
    ScreenSetFirst(&Counter);
    FrameTimeLast = 5000;
    VideoMode = 1;
    PlatHeadless().FrameLimit = 2;  // the frame that ends the video, then one measured
    PlatApplyHeadless();
    PlatClockUseDriven(65000, 0);
    EXPECT_EQ(MainLoop(), 1);
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(FrameMs, 100.0f);
    PlatHeadless().FrameLimit = -1;
    PlatClockUseReal();
}

TEST(WinMain, RunsTheStartScreenAndShutsDownInOrder) {
    TempDir dir;
    TestRegistry reg(dir);
    WriteDefaultData(dir);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}, {"Resolution", "1"}});
    TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"NoDriveTypeAutoRun", std::string("\x91\0\0\0", 4)}}, REG_BINARY);
    gStartEnter = StartScreen.Enter;
    StartScreen.Enter = SnapshotPolicyThenEnter;
    PlatWindowsReset();
    PlatDebugClear();
    ScreenStackReset();
    PlatInputReset();
    // A click once the logo is up leaves the start screen for the main
    // menu; its quit button and "yes" end the game (the frame limit only
    // guards the test).
    std::string error;
    ASSERT_TRUE(
        PlatInputScriptParse("40 mouse down 0\n41 mouse up 0\n"
                             "80 mouse move -130 177\n82 mouse down 0\n84 mouse up 0\n"
                             "90 mouse move 217 97\n92 mouse down 0\n94 mouse up 0\n",
                             error))
        << error;
    PlatHeadless().FrameLimit = 400;
    PlatHeadless().FrameStepMs = 16;
    PlatApplyHeadless();
    MenuMouseChannel = -1;
    gSteps.clear();
    ShutDownWatch = WatchStep;
    static InstanceObj inst;
    EXPECT_EQ(WinMain(&inst, nullptr, nullptr, SW_SHOWDEFAULT), 1);
    ShutDownWatch = nullptr;
    PlatHeadless() = HeadlessOptions{};
    PlatInputScriptClear();
    PlatClockUseReal();
    const std::string& out = PlatDebugCapture();
    StartScreen.Enter = gStartEnter;
    EXPECT_EQ(std::string(VideoRoot), dir.path());
    // The seven shut-down steps in their order, each one's effect seen
    // right after it and none of the later ones' (the sound shut-down closes
    // the disc too, so closing it has no effect of its own).
    const struct {
        const char* step;
        std::vector<bool> done;
    } steps[] = {
        {"SceneExit", {1, 0, 0, 0, 0, 0}},        {"DebugSurfaceCount", {1, 1, 0, 0, 0, 0}},
        {"Graph2DRelease", {1, 1, 1, 0, 0, 0}},   {"SndShutdown", {1, 1, 1, 1, 0, 0}},
        {"CdClose", {1, 1, 1, 1, 0, 0}},          {"ExplorerDrivePolicyReset", {1, 1, 1, 1, 1, 0}},
        {"TotInputShutdown", {1, 1, 1, 1, 1, 1}},
    };
    ASSERT_EQ(gSteps.size(), std::size(steps));
    for (size_t i = 0; i < gSteps.size(); ++i) {
        EXPECT_EQ(gSteps[i].step, steps[i].step) << i;
        EXPECT_EQ(gSteps[i].done, steps[i].done) << steps[i].step;
    }
    const char* order[] = {"numkey >0", "StartScreen Enter", "StartScreen Leave",
                           "numero di superfici ancora in memoria"};
    size_t pos = 0;
    for (const char* step : order) {
        size_t at = out.find(step, pos);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order in:\n" << out;
        pos = at;
    }
    // The scene started with the recorder's types, the animation list was
    // read after the reset, and the base mark was set after it; the scene
    // exit emptied the tables again.
    EXPECT_EQ(gStartState.playerHandler, &SceneUpdateObjects);
    EXPECT_EQ(gStartState.rows, 168);
    EXPECT_EQ(gStartState.loaded, 1);
    EXPECT_EQ(gStartState.base, 168);
    EXPECT_EQ(NPAnimations, 0);
    EXPECT_EQ(BasePAnimations, 0);
    // Sound started before the first screen (the sound-animation table read,
    // the music disc open) and was shut down, the disc closed, at the end.
    EXPECT_GT(gSoundAnimsAtStart, 0u);
    EXPECT_EQ(gCdOpenAtStart, 1);
    EXPECT_EQ(SndAnimCount(), 0u);
    EXPECT_EQ(CdIsOpen(), 0);
    EXPECT_FALSE(IsWindow(MainWnd));
    EXPECT_EQ(PlatCursorCount(), -1);
    EXPECT_EQ(ScreenWidth, 800);
    // The drive-type policy is off while the game runs and as it was after.
    EXPECT_EQ(gPolicyAtStart, (std::vector<std::string>{"NoDriveTypeAutoRun=" + std::string("\xff\0\0\0", 4)}));
    EXPECT_EQ(TestRegistry::Values(HKEY_CURRENT_USER, kPolicy),
              (std::vector<std::string>{"NoDriveTypeAutoRun=" + std::string("\x91\0\0\0", 4)}));
    // Start-up bound real channels (keyboard twice, then the mouse) and the
    // last shut-down step let go of every input device.
    EXPECT_EQ(MenuMouseChannel, 2);
    EXPECT_EQ(TotInputChannelCount(), 0);
    EXPECT_EQ(DInput, nullptr);
    EXPECT_EQ(PlatInputLiveDevices(), 0);
    EXPECT_FALSE(PlatInputObjectAlive());
}

TEST(QuenorProgram, HeadlessRunExitsWithZero) {
    TempDir dir;
    TestRegistry reg(dir);
    WriteDefaultData(dir);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    std::string cmd = BinaryDir() + "/quenor --backend headless --frames 10 --step 16 > out.txt 2>&1";
    EXPECT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir.file("out.txt"));
    cmd = BinaryDir() + "/quenor --frames nope > out.txt 2>&1";
    int rc = RunBounded(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_EQ(TestRegistry::Values(HKEY_LOCAL_MACHINE, kProductKey),
              (std::vector<std::string>{"Path=" + dir.path(), "ChooseRes=0", "Resolution=0"}));
}

TEST(QuenorProgram, WithoutAGamePathItSaysSoAndExitsWithOne) {
    TempDir dir;
    TestRegistry reg(dir);
    std::string cmd = BinaryDir() + "/quenor --backend headless --frames 10 > out.txt 2> err.txt";
    int rc = RunBounded(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    EXPECT_NE(ReadFile(dir.file("err.txt")).find("The program is not installed."), std::string::npos)
        << ReadFile(dir.file("err.txt"));
}

// A start-up that cannot make its window or open the 2D display answers 0:
// no subsystem starts, nothing is shut down, and the drive-type policy
// turned off on the way is put back.
TEST(WinMain, AFailedStartAnswersZeroAndStartsNothing) {
    for (const char* at : {"window", "display"}) {
        SCOPED_TRACE(at);
        TempDir dir;
        TestRegistry reg(dir);
        WriteDefaultData(dir);
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
        TestRegistry::Set(HKEY_CURRENT_USER, kPolicy, {{"NoDriveTypeAutoRun", std::string("\x91\0\0\0", 4)}},
                          REG_BINARY);
        PlatWindowsReset();
        PlatDebugClear();
        ScreenStackReset();
        PlatInputReset();
        Graph2DReset();
        if (std::string(at) == "window") PlatWindowFailNext();
        else PlatDDrawFailNext(DDFAIL_CREATE, DDERR_NODIRECTDRAWHW);
        gSteps.clear();
        ShutDownWatch = WatchStep;
        static InstanceObj inst;
        EXPECT_EQ(WinMain(&inst, nullptr, nullptr, SW_SHOWDEFAULT), 0);
        ShutDownWatch = nullptr;
        EXPECT_TRUE(gSteps.empty());
        EXPECT_EQ(DDraw2D, nullptr);
        EXPECT_EQ(CurScreen, nullptr);
        EXPECT_EQ(SndAnimCount(), 0u);
        EXPECT_EQ(CdIsOpen(), 0);
        EXPECT_FALSE(FileExists(dir.file("qrxfps.log")));
        EXPECT_EQ(TestRegistry::Values(HKEY_CURRENT_USER, kPolicy),
                  (std::vector<std::string>{"NoDriveTypeAutoRun=" + std::string("\x91\0\0\0", 4)}));
        TotInputShutdown();
        PlatDDrawReset();
    }
}

TEST(QuenorProgram, AFailedStartExitsWithOne) {
    for (const char* at : {"window", "display"}) {
        SCOPED_TRACE(at);
        TempDir dir;
        TestRegistry reg(dir);
        WriteDefaultData(dir);
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
        std::string cmd = std::string("QUENOR_FAIL_AT=") + at + " " + BinaryDir() +
                          "/quenor_failing_start --frames 10 > out.txt 2>&1";
        int rc = RunBounded(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(rc), 1) << ReadFile(dir.file("out.txt"));
        EXPECT_FALSE(FileExists(dir.file("qrxfps.log")));
    }
}
