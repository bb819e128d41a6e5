// The setup launcher.
#pragma once
#include "platform/win32.h"

int SetupWinMain(HINSTANCE inst, HINSTANCE prev, LPSTR cmdLine, int show);
