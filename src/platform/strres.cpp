#include "platform/strres.h"

#include <cstring>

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
    for (const StringResource& s : kStrings) {
        if (s.Id != id) continue;
        size_t n = std::strlen(s.Text);
        if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
        std::memcpy(buffer, s.Text, n);
        buffer[n] = 0;
        return static_cast<int>(n);
    }
    return 0;
}
