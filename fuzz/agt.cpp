// Model files: loaded and freed; the library's heap is back to where it was.
#include "agt/agt.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        FuzzHome();
        AgtHeapCreate(nullptr);
        return FuzzHome() + "/f.agt";
    }();
    if (size > (1u << 18)) return -1;
    FuzzWrite(path, data, size);
    const std::size_t blocks = AgtHeapBlockCount();
    const bool read = FuzzRun([] {
        AgtScene* s = AgtLoad(path.c_str());
        AgtSceneFree(&s);
    });
    if (read) FUZZ_CHECK(AgtHeapBlockCount() == blocks);
    return 0;
}
