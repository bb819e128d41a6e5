// Provisional: the screenshot writer replaces this; no file is written.
#include "engine/screenshot.h"

void ScreenshotWrite(IDirectDraw2*, const char*, IDirectDrawSurface*) {}
