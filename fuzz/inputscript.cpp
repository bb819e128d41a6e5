// The input script: parsed whole, then played frame by frame into the
// headless devices.
#include <string>

#include "fuzz.h"
#include "platform/inputscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHome();
    if (size > (1u << 16)) return -1;
    const std::string text(reinterpret_cast<const char*>(data), size);
    FuzzRun([&] {
        std::string error;
        if (PlatInputScriptParse(text, error)) {
            for (int32_t frame = 0; frame < 64; ++frame) PlatInputScriptFrame(frame);
        } else {
            FUZZ_CHECK(!error.empty());
        }
        PlatInputScriptClear();
    });
    return 0;
}
