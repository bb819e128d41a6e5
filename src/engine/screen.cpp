/*
 * Moves the game between screens by changing CurScreen and the stack at once, while entering and
 * running wait for ScreenRunFrame. PrevScreen links the two: left different from CurScreen, it
 * makes the next frame call Enter; set equal, as a pop or return does, it prevents that. The slots
 * of ScreenStack below ScreenDepth hold the covered screens, and a covered record keeps its slot
 * number in StackIndex, which ScreenIsStacked checks against the table.
 */
#include "engine/screen.h"

#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/winmain.h"
#include "platform/win32.h"

ScreenRecord* CurScreen = nullptr;
static ScreenRecord* PrevScreen = nullptr;
ScreenRecord* ScreenStack[MAX_SCREEN_STACK];
int32_t ScreenDepth = 0;

void ScreenSetFirst(ScreenRecord* screen) {
    CurScreen = screen;
    PrevScreen = nullptr;
}

void ScreenSwitch(ScreenRecord* screen) {
    PrevScreen = CurScreen;
    if (PrevScreen && PrevScreen->Leave) PrevScreen->Leave();
    CurScreen = screen;
    if (screen) screen->StackIndex = -1;
}

void ScreenPush(ScreenRecord* screen) {
    // A deeper stack than the table holds would write past it.
    QASSERT(ScreenDepth < MAX_SCREEN_STACK, "Maximum number of stacked screens reached", "ScreenPush");
    ScreenRecord* old = CurScreen;
    PrevScreen = old;
    ScreenStack[ScreenDepth] = old;
    if (old) old->StackIndex = ScreenDepth;
    ScreenDepth += 1;
    if (old && old->Suspend) old->Suspend();
    CurScreen = screen;
}

void ScreenPop(ScreenRecord* screen) {
    PrevScreen = CurScreen;
    if (PrevScreen && PrevScreen->Leave) PrevScreen->Leave();
    ScreenRecord* target = screen;
    if (!target && ScreenDepth > 0) target = ScreenStack[ScreenDepth - 1];
    if (!target) {
        CurScreen = nullptr;
        return;
    }
    if (ScreenIsStacked(target)) {
        if (target->Resume) target->Resume();
        // The cut frees the target's own slot too: from depth 3, a target at level 1 leaves depth
        // 1.
        ScreenDepth = target->StackIndex;
    }
    PrevScreen = target;
    CurScreen = target;
}

void ScreenReturnTo(ScreenRecord* screen) {
    // Returning to a screen that is not stacked would read level -1 or a
    // stale level: refuse it.
    QASSERT(ScreenIsStacked(screen), "Screen to return to is not on the stack", "ScreenReturnTo");
    const int32_t level = screen->StackIndex;
    if (CurScreen && CurScreen->Leave) CurScreen->Leave();
    // From depth 3 back to level 0, slots 2 and 1 leave in that order; the loop stops at depth 0,
    // whose slot is the target.
    ScreenDepth -= 1;
    while (ScreenDepth > level) {
        ScreenRecord* s = ScreenStack[ScreenDepth];
        if (s && s->Leave) s->Leave();
        ScreenDepth -= 1;
    }
    ScreenRecord* t = ScreenStack[ScreenDepth];
    if (t && t->Resume) t->Resume();
    PrevScreen = screen;
    CurScreen = screen;
}

void ScreenReturnToOrSwitch(ScreenRecord* screen) {
    if (ScreenIsStacked(screen)) {
        ScreenReturnTo(screen);
        return;
    }
    if (CurScreen && CurScreen->Leave) CurScreen->Leave();
    while (ScreenDepth > 0) {
        ScreenRecord* s = ScreenStack[--ScreenDepth];
        if (s && s->Leave) s->Leave();
        if (s) s->StackIndex = -1;
    }
    PrevScreen = CurScreen;
    CurScreen = screen;
    if (screen) screen->StackIndex = -1;
}

void ScreenRunFrame() {
    if (!CurScreen) {
        DestroyWindow(MainWnd);
        return;
    }
    if (CurScreen != PrevScreen) {
        // Recorded before Enter runs: set afterwards from CurScreen, it would hide a switch made
        // inside Enter, and the new screen would miss its own Enter.
        PrevScreen = CurScreen;
        if (CurScreen->Enter) CurScreen->Enter();
    }
    ScreenRecord* cur = CurScreen;
    if (cur && cur->Run) {
        FadeUpdate();
        cur->Run();
    }
}

// A popped record keeps its old StackIndex, so the index alone proves nothing: it must lie below
// the depth and its slot must still hold this record.
bool ScreenIsStacked(const ScreenRecord* screen) {
    return screen && screen->StackIndex >= 0 && screen->StackIndex < ScreenDepth &&
           ScreenStack[screen->StackIndex] == screen;
}

void ScreenStackReset() {
    CurScreen = nullptr;
    PrevScreen = nullptr;
    for (auto& s : ScreenStack) s = nullptr;
    ScreenDepth = 0;
}
