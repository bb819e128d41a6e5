// A side program run on the headless dialog backend under a dialog script,
// as its tests start it: the host as a fresh start finds it, the exit hook
// turning the program's end into a code, and what it printed kept.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dialog_internal.h"
#include "platform/win32.h"
#include "support/exit_hook.h"

// No windows and no dialogs, the headless backend started and the program's
// exit caught.
inline void DialogHostStart() {
    PlatWindowsReset();
    PlatDialogReset();
    PlatSetExitHook(ThrowingExit);
    PlatDialogStartHeadlessForTests();
}

// The host back at rest, the exit hook off.
inline void DialogHostStop() {
    PlatSetExitHook(nullptr);
    PlatDialogReset();
    PlatWindowsReset();
}

// Loads `script` and runs `program` on the started host: 0 when it quit,
// else the code a failed step ended it with; its standard output in *out.
inline int RunDialogScript(const std::string& script, const std::function<void()>& program, std::string* out) {
    std::string error;
    EXPECT_TRUE(PlatDialogScriptLoadText(script, error)) << error;
    testing::internal::CaptureStdout();
    int code = 0;
    EndsInExit(program, &code);
    *out = testing::internal::GetCapturedStdout();
    return code;
}
