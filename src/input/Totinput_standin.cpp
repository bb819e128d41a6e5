// Provisional: the total input channels replace this; no device is read.
#include "input/Totinput.h"
#include "platform/win32.h"

void InputScreenshotDisable() {}
void InputResetScreenshotCounter() {}
void InputScreenshotKey() {}
void TotInputUpdate() {}
void TotInputShutdown() { OutputDebugString("TotInputShutdown\n"); }
