// The screen stack: every page of the game is a static record of five
// callbacks; one is current, covered ones wait on a stack.
#pragma once
#include <cstdint>

struct ScreenRecord {
    int32_t StackIndex;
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

void ScreenSetFirst(ScreenRecord* screen);
void ScreenSwitch(ScreenRecord* screen);
void ScreenPush(ScreenRecord* screen);
void ScreenPop(ScreenRecord* screen);
void ScreenReturnTo(ScreenRecord* screen);
void ScreenRunFrame();

// Clears the stack and the current screen (tests).
void ScreenStackReset();
