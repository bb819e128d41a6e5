// The sound front end: start-up, the per-frame tick and shut-down.
#pragma once
#include "platform/win32.h"

void SndStartup(HWND window);
void SndTick();
void SndShutdown();
