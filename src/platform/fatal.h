// The one way the game fails: a short report in "errore.log", the error
// viewer started on it, and the process ended with exit code 1.
#pragma once

[[noreturn]] void FatalError(const char* expression, const char* file, int line, const char* message,
                             const char* detail);
[[noreturn]] void ErrorLogAndExit(const char* text, int unused = 0);

// Checks a condition and, when it fails, reports the condition's text with
// this source file's name and line.
#define QASSERT(cond, message, detail)                                            \
    do {                                                                          \
        if (!(cond)) FatalError(#cond, __FILE_NAME__, __LINE__, message, detail); \
    } while (0)
