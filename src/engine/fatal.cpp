/*
 * Ends the program on an unrecoverable error: both entry points build a text report, write it to a
 * log, start an external program through WinExec and leave through PlatExit. The log is closed
 * before that program starts, and failing to open it does not stop the exit.
 */
#include "engine/fatal.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/platfile.h"
#include "platform/win32.h"

namespace {
void WriteLog(const std::string& text) {
    if (FILE* f = PlatFileOpen("errore.log", "w")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Measures with a null buffer, then prints into a string of that size. The first pass uses up ap,
// hence the copy; an error or zero length returns an empty string.
std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s(n > 0 ? static_cast<size_t>(n) : 0u, '\0');
    if (n > 0) std::vsnprintf(s.data(), s.size() + 1, fmt, ap2);
    va_end(ap2);
    return s;
}

const char* OrNull(const char* s) { return s ? s : "(null)"; }
}  // namespace

void FatalError(const char* expression, const char* file, int line, const char* message, const char* detail) {
    std::string report;
    if (!message)
        report = Format("\n%s\n%s\nat line %d", OrNull(expression), OrNull(file), line);
    else
        report = Format("\n%s\n%s\nat line %d\n%s %s", OrNull(expression), OrNull(file), line, message,
                        OrNull(detail));
    WriteLog(report);
    WinExec("quenor_error.exe /error.log", SW_SHOW);
    PlatExit(1);
}

void ErrorLogAndExit(const char* text, int) {
    std::string report = OrNull(text);
    WriteLog(report);
    OutputDebugString(report.c_str());
    WinExec("quenor_error.exe /error.log", SW_SHOWDEFAULT);
    PlatExit(1);
}
