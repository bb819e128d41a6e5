// Error tables: the input (after a 4-byte result code) stands for every
// category's table; each category reports that code and a few of its own
// records from it. A report always ends in the fatal exit, never in a read
// past a record.
#include <cstring>

#include "engine/error.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        const std::string root = FuzzHome() + "/errors";
        FuzzMakeDirs(root + "/data/Tab_Err");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
        GameDrive = 0;
        LanguageIndex = 1;
        return true;
    }();
    (void)ready;
    if (size < 4 || size > (1u << 16)) return -1;
    int32_t code;
    std::memcpy(&code, data, 4);
    const int32_t categories[] = {ERRCAT_DIRECTDRAW, ERRCAT_DIRECT3D,    ERRCAT_D3DRM,   ERRCAT_DIRECTSOUND,
                                  ERRCAT_TEXTURE,    ERRCAT_DIRECTINPUT, ERRCAT_SMACKER, 42};
    for (int32_t cat : categories) {
        char path[300];
        std::snprintf(path, sizeof path, "%s/data/Tab_Err/err%d.eng", DataRoot, cat);
        FuzzWrite(path, data + 4, size - 4);
        for (int32_t result : {code, 1, -1, int32_t(0x88760005), int32_t(0x80004005)}) {
            const bool returned = FuzzRun([&] { CheckError(cat, result, "fuzz", 1, 3); });
            // Only a zero result (or a positive input code) comes back.
            FUZZ_CHECK(returned == (result == 0 || (cat == ERRCAT_DIRECTINPUT && result > 0)));
        }
    }
    return 0;
}
