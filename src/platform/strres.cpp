#include "platform/strres.h"

#include <cstring>

#include "platform/dialog.h"

namespace {
// The string table of the program's resources.
struct StringResource {
    UINT Id;
    const char* Text;
};
constexpr StringResource kStrings[] = {
    {10, "The program is not installed."},
};
}  // namespace

int LoadString(HINSTANCE, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    const char* text = nullptr;
    // A program that installed its own resources reads its own table.
    if (const PlatResources* res = PlatGetResources()) {
        for (const StringDef& s : res->Strings)
            if (s.Id == id) text = s.Text;
    } else {
        for (const StringResource& s : kStrings)
            if (s.Id == id) text = s.Text;
    }
    if (text) {
        size_t n = std::strlen(text);
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = 0;
        return static_cast<int>(n);
    }
    return 0;
}
