// Provisional: the CD-audio player replaces this.
#include "sound/Cdplay.h"
#include "platform/win32.h"

void CdClose() { OutputDebugString("CdClose\n"); }
