/*
 * Formats printf-style text into one shared buffer for the debugger or a message box, while the
 * log file is written directly; a flag makes the first write truncate the log.
 */
#include "matchstate/prgtrace.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platfile.h"
#include "platform/win32.h"

namespace {
int32_t gFirstWrite = 1;
// Shared by both printers; every write into it is bounded.
char gBuffer[TRACE_BUFFER_SIZE];
}  // namespace

void TracePrg(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    if (FILE* f = PlatFileOpen("prgtrace.log", gFirstWrite ? "w" : "a")) {
        va_list file;
        // vfprintf uses up the list it is given, so ap stays fresh for the second formatting.
        va_copy(file, ap);
        std::vfprintf(f, format, file);
        va_end(file);
        std::fclose(f);
    }
    // Cuts text beyond 599 characters, which the log still holds whole.
    std::vsnprintf(gBuffer, sizeof gBuffer, format, ap);
    va_end(ap);
    OutputDebugStringA(gBuffer);
    gFirstWrite = 0;
}

int TraceMessageBox(const char* caption, uint32_t style, const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(gBuffer, sizeof gBuffer, format, ap);
    va_end(ap);
    return MessageBoxA(GetActiveWindow(), gBuffer, caption, style);
}

void TraceNull(const char*, ...) {}
void TraceNullPitch(const char*, ...) {}
void TraceNullIntercept(const char*, ...) {}

void TraceReset() {
    gFirstWrite = 1;
    gBuffer[0] = 0;
}
