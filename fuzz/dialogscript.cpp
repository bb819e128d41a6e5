// The headless dialog script: read, then played step by step with no dialog
// open (a step that finds nothing to act on ends in the script's own failure
// and exit, which the target catches); message boxes and file dialogs take
// their answers from what is left.
#include <string>

#include "fuzz.h"
#include "platform/dialog.h"
#include "platform/dialog_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzHome() + "/dialog.txt";
    if (size > (1u << 16)) return -1;
    FuzzWrite(path, data, size);
    std::string error;
    const bool loaded = PlatDialogScriptLoad(path, error);
    FUZZ_CHECK(loaded == error.empty());
    // Every step is taken off the script, so a script of n lines ends within n.
    for (size_t step = 0; step <= size && !PlatDialogScriptDone(); ++step) {
        FuzzRun([] {
            int answer = 0;
            std::string file;
            bool cancelled = false;
            if (PlatDialogScriptTakeAnswer(MB_YESNOCANCEL, answer) || PlatDialogScriptTakeFile(file, cancelled)) return;
            PlatDialogScriptStep();
        });
    }
    FUZZ_CHECK(PlatDialogScriptDone());
    FuzzRun([] { PlatDialogReset(); });
    return 0;
}
