// Without GTK at build time the dialog programs have the headless backend
// only.
#ifndef QUENOR_HAVE_GTK
#include "platform/dialog_internal.h"

DialogBackend* PlatCreateGtkDialogBackend(std::string& error) {
    error = "this build has no GTK dialog backend (libgtk-3-dev was missing)";
    return nullptr;
}
#endif
