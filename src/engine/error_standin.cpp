// Provisional: the error tables replace this; any failure is reported with
// its category and code only.
#include <cstdio>

#include "engine/error.h"
#include "engine/fatal.h"

void CheckError(int32_t category, int32_t result, const char* file, int32_t line, int32_t) {
    if (result == 0) return;
    char text[256];
    std::snprintf(text, sizeof text, "Error %d\n0x%08X\nin file %s\nat line %d", category,
                  static_cast<uint32_t>(result), file ? file : "", line);
    ErrorLogAndExit(text);
}
