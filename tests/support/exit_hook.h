// A fatal report ends the program through the platform's exit hook; a test
// makes the hook throw instead, so that it goes on and reads the report.
#pragma once
#include "platform/win32.h"

// What the hook throws: the code the program would have ended with.
struct Exited {
    int code;
};

[[noreturn]] inline void ThrowingExit(int code) { throw Exited{code}; }
