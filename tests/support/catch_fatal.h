// Fatal reports caught in a test: the exit hook throws instead of ending the
// process, and the report's log is what the test reads.
#pragma once
#include <cstdio>
#include <functional>
#include <string>

#include "platform/win32.h"
#include "support/exit_hook.h"
#include "support/testutil.h"

// Runs f; the fatal report's log, or "" when f returned.
inline std::string CatchFatal(const std::function<void()>& f) {
    std::remove("errore.log");
    PlatSetExitHook(ThrowingExit);
    std::string log;
    if (EndsInExit(f)) {
        log = ReadFile("errore.log");
        if (log.empty()) log = "(fatal)";
    }
    PlatSetExitHook(nullptr);
    return log;
}

// What a step ends in, under the hook the fixture already set: the error
// log when it stopped the program (the code it would have ended with in
// *code when asked), "<none>" when it returned.
inline std::string FatalReport(const std::function<void()>& step, int* code = nullptr) {
    std::remove("errore.log");
    return EndsInExit(step, code) ? ReadFile("errore.log") : "<none>";
}
