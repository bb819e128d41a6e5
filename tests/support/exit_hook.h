// A fatal report ends the program through the platform's exit hook; a test
// makes the hook throw instead, so that it goes on and reads the report.
#pragma once
#include <functional>

#include "platform/win32.h"

// What the hook throws: the code the program would have ended with.
struct Exited {
    int code;
};

[[noreturn]] inline void ThrowingExit(int code) { throw Exited{code}; }

// Runs f under whatever hook the test set: true (the code in *code when
// asked) when f ended in a fatal report the throwing hook turned into
// Exited, false when it returned.
inline bool EndsInExit(const std::function<void()>& f, int* code = nullptr) {
    try {
        f();
    } catch (const Exited& e) {
        if (code) *code = e.code;
        return true;
    }
    return false;
}
