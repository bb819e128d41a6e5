// Wave files: the chunk walk, the memory stream, the header and a sound
// buffer made from the image (which converts the samples to the mixer).
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "sound/sndlow.h"
#include "sound/sndwav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        FuzzHome();
        SndLowEnv env;
        SndLowEnvDefaults(&env, nullptr);
        return SndLowInit(&env) != 0;
    }();
    if (size > (1u << 20)) return -1;
    // An exact-size block, so that a read one byte past it is caught.
    auto* img = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(img, data, size);
    const auto n = static_cast<uint32_t>(size);
    const uint32_t objects = SndLowObjectCount();
    const bool read = FuzzRun([&] {
        const uint8_t *fmt = nullptr, *samples = nullptr;
        uint32_t bytes = 0;
        if (SndWavParse(img, n, &fmt, &samples, &bytes)) {
            volatile uint8_t sink = 0;
            for (int i = 0; i < 16; ++i) sink = sink + fmt[i];
            if (bytes) sink = sink + samples[0] + samples[bytes - 1];
        }
        if (SndMemStream* s = SndMemStreamOpen(img, n)) {
            char buf[64];
            while (SndMemStreamRead(buf, 3, 10, s) > 0) {
            }
            SndMemStreamSeek(s, 44, SEEK_SET);
            SndMemStreamRead(buf, 64, 1, s);
            SndMemStreamSeek(s, -5, SEEK_END);
            SndMemStreamRead(buf, 1, 64, s);
            SndMemStreamClose(s);
        }
        SndFormat f;
        SndWavReadHeader(img, n, nullptr, nullptr, nullptr, &f, &bytes);
        if (ready) {
            for (uint32_t flags : {0u, 3u}) {
                uint32_t dataSize = 0;
                SndFormat format{};
                if (SndHwObject* o = SndLowCreateObject(img, n, &dataSize, &format, flags)) {
                    if (SndHwObject* d = SndLowDuplicate(o)) SndLowDestroyObject(d);
                    SndLowDestroyObject(o);
                }
            }
        }
    });
    if (read) FUZZ_CHECK(SndLowObjectCount() == objects);
    std::free(img);
    return 0;
}
