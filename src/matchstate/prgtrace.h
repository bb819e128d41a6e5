// Developers' traces of the match modules: one printer to "prgtrace.log" and
// the debugger, one to a message box, and silent printers for the dumps that
// are kept but quiet in play.
#pragma once
#include <cstdint>

constexpr int32_t TRACE_BUFFER_SIZE = 600;

// Writes the text to "prgtrace.log" (the first line of a run truncates it,
// later ones append) and to the debug output.
void TracePrg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Shows the text in a message box over the active window; the box's answer.
int TraceMessageBox(const char* caption, uint32_t style, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Accept a format and arguments and print nothing.
void TraceNull(const char* format, ...);
void TraceNullPitch(const char* format, ...);
void TraceNullIntercept(const char* format, ...);

// Back to the start of a run: the next line truncates the log (tests).
void TraceReset();
