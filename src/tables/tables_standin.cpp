// Provisional: until the editor's own window exists, the program shows the
// dialog host's test dialog.
#include "platform/dialog.h"
#include "tables/tables.h"

int TablesWinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) { return PlatDialogTestProgram(inst); }
