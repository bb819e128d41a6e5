// Provisional: until the setup's own dialogs exist, the program shows the
// dialog host's test dialog.
#include "platform/dialog.h"
#include "setup/setup.h"

int SetupWinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) { return PlatDialogTestProgram(inst); }
