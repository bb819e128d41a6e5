/*
 * Runs the screen stack through pushes, pops, returns and switches, and checks the order in which
 * the screens' callbacks fire. Five recorded screens append their name and event to one shared
 * log; a table pairs lists of steps with the expected log, final depth and current screen.
 * Separate tests cover a null screen, the last pop, null callbacks and the two misuses that end
 * the process. Stack, log and records are all global, so each run has to start from a reset.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "engine/winmain.h"
#include "support/testutil.h"

namespace {
std::vector<std::string> gLog;

// Five recorded screens A..E.
#define SCREEN_CALLBACKS(N)                              \
    void N##Run() { gLog.push_back(#N ".Run"); }         \
    void N##Enter() { gLog.push_back(#N ".Enter"); }     \
    void N##Suspend() { gLog.push_back(#N ".Suspend"); } \
    void N##Resume() { gLog.push_back(#N ".Resume"); }   \
    void N##Leave() { gLog.push_back(#N ".Leave"); }     \
    ScreenRecord N = {-1, N##Run, N##Enter, N##Suspend, N##Resume, N##Leave};
SCREEN_CALLBACKS(A)
SCREEN_CALLBACKS(B)
SCREEN_CALLBACKS(C)
SCREEN_CALLBACKS(D)
SCREEN_CALLBACKS(E)

class ScreenStackTest : public ::testing::Test {
protected:
    // The records outlive a test and carry their own StackIndex, so it is set back to -1 here
    // along with the stack and the log. The scenario loop also calls this between table rows.
    void SetUp() override {
        ScreenStackReset();
        gLog.clear();
        for (ScreenRecord* s : {&A, &B, &C, &D, &E}) s->StackIndex = -1;
    }
};

using Step = void (*)();
struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    // Counted from zero: 0 with only the first screen on the stack, 1 with B pushed over A.
    int32_t depthAfter;
    ScreenRecord* currentAfter;
};

// A Step takes no arguments, so each wrapper fixes the screen it acts on and the table can list
// plain function names.
void Frame() { ScreenRunFrame(); }
void PushB() { ScreenPush(&B); }
void PushC() { ScreenPush(&C); }
void PushD() { ScreenPush(&D); }
void PushE() { ScreenPush(&E); }
void Pop() { ScreenPop(nullptr); }
void ReturnToB() { ScreenReturnTo(&B); }
void SwitchC() { ScreenSwitch(&C); }
void SwitchA() { ScreenSwitch(&A); }
void BackToB() { ScreenReturnToOrSwitch(&B); }
void BackToE() { ScreenReturnToOrSwitch(&E); }
}  // namespace

TEST_F(ScreenStackTest, Scenarios) {
    // In the return over several levels the stack is A, B, C, D, E at depths 0 to 4. Going back to
    // B leaves E, D and C in that order, without resuming D or C first, then resumes B at depth 1.
    const std::vector<Scenario> table = {
        {"first frame enters before it runs", {Frame, Frame}, {"A.Enter", "A.Run", "A.Run"}, 0, &A},
        {"push then pop resumes without a second enter",
         {Frame, PushB, Frame, Pop, Frame},
         {"A.Enter", "A.Run", "A.Suspend", "B.Enter", "B.Run", "B.Leave", "A.Resume", "A.Run"},
         0,
         &A},
        {"return over several levels leaves from the top down",
         {Frame, PushB, Frame, PushC, Frame, PushD, Frame, PushE, Frame, ReturnToB, Frame},
         {"A.Enter", "A.Run", "A.Suspend", "B.Enter", "B.Run", "B.Suspend", "C.Enter", "C.Run", "C.Suspend", "D.Enter",
          "D.Run", "D.Suspend", "E.Enter", "E.Run", "E.Leave", "D.Leave", "C.Leave", "B.Resume", "B.Run"},
         1,
         &B},
        {"switch leaves and enters the new screen next frame",
         {Frame, SwitchC, Frame},
         {"A.Enter", "A.Run", "A.Leave", "C.Enter", "C.Run"},
         0,
         &C},
        {"back to a stacked screen returns to it",
         {Frame, PushB, Frame, PushC, Frame, BackToB, Frame},
         {"A.Enter", "A.Run", "A.Suspend", "B.Enter", "B.Run", "B.Suspend", "C.Enter", "C.Run", "C.Leave", "B.Resume",
          "B.Run"},
         1,
         &B},
        {"back to an unstacked screen leaves everything and enters it next frame",
         {Frame, PushB, Frame, PushC, Frame, BackToE, Frame},
         {"A.Enter", "A.Run", "A.Suspend", "B.Enter", "B.Run", "B.Suspend", "C.Enter", "C.Run", "C.Leave", "B.Leave",
          "A.Leave", "E.Enter", "E.Run"},
         0,
         &E},
        {"switching to the current screen leaves it and does not enter it again",
         {Frame, SwitchA, Frame},
         {"A.Enter", "A.Run", "A.Leave", "A.Run"},
         0,
         &A},
    };
    for (const auto& sc : table) {
        SCOPED_TRACE(sc.name);
        // The framework calls this once for the whole test, but every row needs an empty log and
        // stack.
        SetUp();
        ScreenSetFirst(&A);
        for (Step s : sc.steps) s();
        EXPECT_EQ(gLog, sc.expected);
        EXPECT_EQ(ScreenDepth, sc.depthAfter);
        EXPECT_EQ(CurScreen, sc.currentAfter);
    }
}

TEST_F(ScreenStackTest, SwitchingToNoScreenDestroysTheWindowNextFrame) {
    PlatWindowsReset();
    WNDCLASS wc{};
    bool destroyed = false;
    // A window procedure must be a lambda without captures, and such a lambda can still reach a
    // static, so the local flag is passed through this pointer.
    static bool* flag;
    flag = &destroyed;
    wc.lpfnWndProc = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
        if (m == WM_DESTROY) *flag = true;
        return 0;
    };
    wc.lpszClassName = "T";
    RegisterClass(&wc);
    MainWnd = CreateWindowEx(0, "T", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ScreenSetFirst(&A);
    ScreenRunFrame();
    ScreenSwitch(nullptr);
    // A is left at once, inside the switch, but the window lives on until the next frame finds no
    // screen to run.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(gLog.back(), "A.Leave");
    ScreenRunFrame();
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(IsWindow(MainWnd));
}

TEST_F(ScreenStackTest, PoppingTheLastScreenEndsTheRun) {
    ScreenSetFirst(&A);
    ScreenRunFrame();
    // Nothing lies below A, so no screen is resumed and the current one becomes null.
    ScreenPop(nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A.Enter", "A.Run", "A.Leave"}));
    EXPECT_EQ(CurScreen, nullptr);
}

TEST_F(ScreenStackTest, NullCallbacksAreSkipped) {
    // The steps below reach the points where this screen would be entered, run, suspended and
    // resumed.
    ScreenRecord bare = {-1, nullptr, nullptr, nullptr, nullptr, nullptr};
    ScreenSetFirst(&bare);
    ScreenRunFrame();
    ScreenPush(&A);
    ScreenRunFrame();
    ScreenPop(nullptr);
    EXPECT_EQ(CurScreen, &bare);
    EXPECT_EQ(ScreenDepth, 0);
}

using ScreenStackDeathTest = ScreenStackTest;

// The statement runs in a child process, so the overflow leaves this process's stack alone and the
// report has to be read from the file. The loop makes MAX_SCREEN_STACK + 1 pushes on top of A,
// starting with B, so no screen is pushed over itself.
TEST_F(ScreenStackDeathTest, PushingPastTheStackIsAFatalReport) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ScreenSetFirst(&A);
            for (int i = 0; i <= MAX_SCREEN_STACK; ++i) ScreenPush(i % 2 ? &A : &B);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFile(dir.file("errore.log")).find("MAX_SCREEN_STACK"), std::string::npos);
}

TEST_F(ScreenStackDeathTest, ReturningToAScreenNotOnTheStackIsAFatalReport) {
    TempDir dir;
    EXPECT_EXIT(
        {
            ScreenSetFirst(&A);
            ScreenPush(&B);
            ScreenReturnTo(&C);
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_NE(ReadFile(dir.file("errore.log")).find("Screen to return to is not on the stack"), std::string::npos);
}
