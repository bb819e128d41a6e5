// The text-table editor: writes the error and menu tables the game reads.
#include "platform/dialog.h"
#include "tables/tables.h"

int main(int argc, char** argv) {
    return PlatDialogProgramMain(argc, argv, "quenor_tables", "Edits the game's error and menu text tables.",
                                 TablesWinMain);
}
