// Provisional: the animation handle tables replace this. Handles are only
// counted.
#include "engine/hanim.h"
#include "platform/win32.h"

// Hands out consecutive handle indices from two running counts that start at zero and keep
// growing, since nothing here stores a handle.
int32_t NHAnimations = 0;
int32_t NHTAnimations = 0;

void AnimResetPlayers() { OutputDebugString("AnimResetPlayers\n"); }
void AnimLoadList(const char*) { OutputDebugString("AnimLoadList\n"); }

int32_t AnimHandleCreate(int32_t, int32_t, int32_t copies, float, int32_t, int32_t, int32_t) {
    const int32_t first = NHAnimations;
    // Zero or negative copies still take one handle; from 5, three copies return 5 and leave 8.
    NHAnimations += copies > 0 ? copies : 1;
    return first;
}

int32_t TexAnimHandleCreate(int32_t, int32_t, float, float, int32_t, int32_t, int32_t) { return NHTAnimations++; }
