// The main of the two dialog programs.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dialog.h"

// Runs a dialog program from its command line to its exit status: it answers a help request,
// parses the options, starts the dialog host, calls the program's WinMain-style function and stops
// the host again. The host must be up before that function runs, since its windows and message
// loop depend on the backend.
int PlatDialogProgramMain(int argc, char** argv, const char* program, const char* purpose,
                          int (*winMain)(HINSTANCE, HINSTANCE, LPSTR, int)) {
    PlatSetProgramName(program);
    // Looked for before parsing, so help appears even beside a bad option.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: %s [--backend gtk|headless] [--script FILE]\n"
                "%s\n\n"
                "  --backend gtk|headless  the window system (QUENOR_DIALOG_BACKEND chooses it too);\n"
                "                          GTK when a display is present\n"
                "  --script FILE           a dialog script that stands for the user, one step a line:\n"
                "                          dialog ID, set ID TEXT, pick ID ITEM, press ID, check ID 0|1,\n"
                "                          menu ID, close, answer ok|cancel|yes|no, file PATH|cancel,\n"
                "                          expect ID TEXT, enabled ID 0|1\n"
                "Exit: 0 after the program quits, 1 when the backend cannot start,\n"
                "2 for a bad option or a failed script step.\n",
                program, purpose);
            return 0;
        }
    }
    std::string error;
    if (!PlatParseDialogArgs(argc, argv, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 2;
    }
    // Parsing has removed its own options from argv, so the first one left is unknown.
    for (int i = 1; i < argc; ++i) {
        std::fprintf(stderr, "%s: unknown option \"%s\" (try --help)\n", program, argv[i]);
        return 2;
    }
    bool scriptError = false;
    if (!PlatStartDialogHost(error, &scriptError)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return scriptError ? 2 : 1;
    }
    static InstanceObj instance;
    // A writable array, because LPSTR is a pointer to non-const char and a string literal would
    // not convert.
    char empty[1] = "";
    winMain(&instance, nullptr, empty, SW_SHOWDEFAULT);
    PlatStopDialogHost();
    return 0;
}
