// Provisional: the registry-backed Explorer drive-type policy replaces this.
#include "engine/winmain.h"

void ExplorerDrivePolicyOff() { OutputDebugString("ExplorerDrivePolicyOff\n"); }
void ExplorerDrivePolicyReset() { OutputDebugString("ExplorerDrivePolicyReset\n"); }
