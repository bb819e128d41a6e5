// Linked with the game program's own main into a copy used by tests only:
// its start-up cannot make the window (QUENOR_FAIL_AT=window) or cannot
// create the 2D display (anything else), so the tests see what the program
// answers when it cannot start.
#include <cstdlib>
#include <cstring>

#include "platform/ddraw.h"
#include "platform/win32.h"

namespace {
struct FailAtStart {
    FailAtStart() {
        const char* at = std::getenv("QUENOR_FAIL_AT");
        if (at && std::strcmp(at, "window") == 0) PlatWindowFailNext();
        else PlatDDrawFailNext(DDFAIL_CREATE, DDERR_NODIRECTDRAWHW);
    }
} failAtStart;
}  // namespace
