// Provisional: the material dictionary replaces this. There are no materials
// yet; the fade only says which level it was given, so the fade machine's
// choice of receiver can be seen.
#include <cstdio>

#include "engine/material.h"
#include "platform/win32.h"

void MaterialsFade(float level) {
    char line[48];
    std::snprintf(line, sizeof line, "MaterialsFade %.4f\n", static_cast<double>(level));
    OutputDebugString(line);
}
