#include "platform/fatal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platfile.h"
#include "platform/win32.h"

namespace {
// Writes the log; answers why it could not be written whole, empty when it
// was (a full disk only shows when the stream is flushed or closed).
std::string WriteLog(const std::string& text) {
    FILE* f = PlatFileOpen("errore.log", "w");
    if (!f) return PlatErrorText(PlatFileOpenError());
    errno = 0;
    const int err = std::fwrite(text.data(), 1, text.size(), f) == text.size() ? 0 : PlatWriteError();
    if (const int closed = PlatFileClose(f, err)) return std::strerror(closed);
    return std::string();
}

// The log is written, and whatever became of it, the report itself goes to
// the viewer, so a folder without write permission or a stale log never
// hides or replaces today's error.
[[noreturn]] void FatalReport(const std::string& report, UINT show, bool debugger) {
    PlatSetErrorReport(report, WriteLog(report));
    if (debugger) OutputDebugString(report.c_str());
    WinExec("quenor_error.exe /error.log", show);
    PlatExit(1);
}

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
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
    if (!message) report = Format("\n%s\n%s\nat line %d", OrNull(expression), OrNull(file), line);
    else
        report = Format("\n%s\n%s\nat line %d\n%s %s", OrNull(expression), OrNull(file), line, message, OrNull(detail));
    FatalReport(report, SW_SHOW, false);
}

void ErrorLogAndExit(const char* text, int) { FatalReport(OrNull(text), SW_SHOWDEFAULT, true); }
