// A dialog program that shows the host's own test dialog, for the test of
// the GTK backend on a real display.
#include "platform/dialog.h"

namespace {
int TestWinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) { return PlatDialogTestProgram(inst); }
}  // namespace

int main(int argc, char** argv) {
    return PlatDialogProgramMain(argc, argv, "quenor_dialog_test", "Shows the dialog host's test dialog.", TestWinMain);
}
