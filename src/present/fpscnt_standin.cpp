// Provisional: the frame-rate log replaces this.
#include "present/fpscnt.h"
#include "platform/win32.h"

void FpsLogCreate() { OutputDebugString("FpsLogCreate\n"); }
