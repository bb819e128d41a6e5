// Provisional: the animation handle tables replace this.
#include "engine/hanim.h"
#include "platform/win32.h"

void AnimResetPlayers() { OutputDebugString("AnimResetPlayers\n"); }
void AnimLoadList(const char*) { OutputDebugString("AnimLoadList\n"); }
