// Provisional: the sound front end replaces this; the game is silent.
#include "sound/sndsuppl.h"

void SndStartup(HWND) { OutputDebugString("SndStartup\n"); }
void SndTick() {}
void SndShutdown() { OutputDebugString("SndShutdown\n"); }
