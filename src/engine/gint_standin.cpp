// Provisional: the scene interface replaces this. Start-up and shut-down
// announce themselves on the debug output; start-up also fills the maths
// tables.
#include "engine/gint.h"
#include "engine/maths.h"
#include "platform/win32.h"

void SceneInit() {
    OutputDebugString("SceneInit\n");
    MathTablesInit();
    EulerScratchInit();
}
void SceneExit() { OutputDebugString("SceneExit\n"); }
void SceneMarkBase() { OutputDebugString("SceneMarkBase\n"); }
