// Venue light files: read into the numeric settings, which then hold a
// usable set (defaults where the file says nothing).
#include "engine/numsettings.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzHome() + "/venue.lgt";
    if (size > (1u << 16)) return -1;
    FuzzWrite(path, data, size);
    FuzzRun([] {
        NumSettingsDefault();
        NumSettingsRead(path.c_str());
    });
    return 0;
}
