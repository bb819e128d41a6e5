// Provisional: the team AI replaces this; the computer players get no
// commands.
#include "ai/ai.h"
#include "platform/win32.h"

void AiBuildPlans() { OutputDebugString("AiBuildPlans\n"); }
void AiInit() {}
void AiFrame() {}
