// The setup launcher: installs, tests the display modes and starts the game.
#include "platform/dialog.h"
#include "setup/setup.h"

int main(int argc, char** argv) {
    return PlatDialogProgramMain(argc, argv, "quenor_setup", "Installs and starts the game.", SetupWinMain);
}
