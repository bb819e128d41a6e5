// The screen stack: every page of the game is a static record of five
// callbacks; one is current, covered ones wait on a stack.
//
// When each callback runs (any of them may be null):
// - Enter: at the start of the first frame in which the record is current
//   and was not current the frame before (ScreenRunFrame compares it with
//   the screen it last ran). A switch, a push or the first screen therefore
//   enters in the next frame, not in the call that made it current; a
//   screen popped back to is not entered again, since the pop sets it as
//   the last one run.
// - Run: once per frame while current, after the fade steps (FadeUpdate).
// - Suspend: inside ScreenPush, on the screen being covered, before the new
//   one is current.
// - Resume: inside ScreenPop and ScreenReturnTo, on the stacked screen that
//   becomes current again, after the screens above it have left.
// - Leave: inside ScreenSwitch, ScreenPop and ScreenReturnTo, on the current
//   screen (and, for ScreenReturnTo, every screen stacked above the target),
//   top first. A pushed-over screen does not leave until it is popped past.
// A callback may itself switch, push or pop: the new current screen runs
// from the next frame on.
#pragma once
#include <cstdint>

struct ScreenRecord {
    int32_t StackIndex;  // its level on the stack while covered; -1 when not stacked
    void (*Run)();
    void (*Enter)();
    void (*Suspend)();
    void (*Resume)();
    void (*Leave)();
};

constexpr int32_t MAX_SCREEN_STACK = 100;

extern ScreenRecord* CurScreen;
extern ScreenRecord* ScreenStack[MAX_SCREEN_STACK];
extern int32_t ScreenDepth;

// The program's first screen: current, entered in the first frame.
void ScreenSetFirst(ScreenRecord* screen);
// The current screen leaves and `screen` takes its place (the stack stays).
void ScreenSwitch(ScreenRecord* screen);
// The current screen is suspended onto the stack and `screen` covers it.
void ScreenPush(ScreenRecord* screen);
// The current screen leaves; `screen` (null: the top of the stack) becomes
// current, resumed and the stack cut to below it when it is stacked.
void ScreenPop(ScreenRecord* screen);
// Whether `screen` waits on the stack (covered by the current one); false for
// null.
bool ScreenIsStacked(const ScreenRecord* screen);
// Back to a stacked screen: every screen above it leaves, it resumes. A
// screen that is not on the stack is a fatal report.
void ScreenReturnTo(ScreenRecord* screen);
// Back to `screen` as ScreenReturnTo when it is stacked; otherwise (a run
// that did not start there) the current screen and every stacked one leave,
// top first, the stack is emptied and `screen` becomes current.
void ScreenReturnToOrSwitch(ScreenRecord* screen);
// One frame: the current screen entered when new, then run; with no screen
// left the main window is destroyed and the program ends.
void ScreenRunFrame();

// Clears the stack and the current screen (tests).
void ScreenStackReset();
