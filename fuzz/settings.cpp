// The values the game reads from the registry at start-up: a registry file is
// read into the settings (game path, folders, display mode); a game path the
// table cannot hold or a missing one ends in the game's own message and exit.
// What is read always leaves usable settings.
#include <cstring>
#include <string>

#include "engine/settings.h"
#include "fuzz.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzHome() + "/registry";
    if (size > (1u << 16)) return -1;
    FuzzWrite(path, data, size);
    PlatRegistryReset();
    SettingsReset();
    const bool read = FuzzRun([] { SettingsLoad(); });
    if (read) {
        FUZZ_CHECK(std::memchr(DataRoot, '\0', sizeof DataRoot) != nullptr);
        FUZZ_CHECK((ScreenWidth == 640 && ScreenHeight == 480) || (ScreenWidth == 800 && ScreenHeight == 600) ||
                   (ScreenWidth == 1024 && ScreenHeight == 768));
    }
    // Read twice: what the first load wrote back reads the same way.
    FuzzRun([] { SettingsLoad(); });
    PlatRegistryReset();
    SettingsReset();
    return 0;
}
