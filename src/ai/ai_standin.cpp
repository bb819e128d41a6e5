// Provisional: the team AI's plan graph replaces this.
#include "ai/ai.h"
#include "platform/win32.h"

void AiBuildPlans() { OutputDebugString("AiBuildPlans\n"); }
