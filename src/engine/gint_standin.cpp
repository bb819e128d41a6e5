// Provisional: the scene interface replaces this. Start-up and shut-down
// only announce themselves on the debug output.
#include "engine/gint.h"
#include "platform/win32.h"

void SceneInit() { OutputDebugString("SceneInit\n"); }
void SceneExit() { OutputDebugString("SceneExit\n"); }
void SceneMarkBase() { OutputDebugString("SceneMarkBase\n"); }
