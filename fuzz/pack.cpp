// Pack archives: the index, then every member read in pieces, seeked past
// its end and loaded whole.
#include <cstdlib>

#include "fuzz.h"
#include "sound/Unpack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzHome() + "/fuzz.dat";
    if (size > (1u << 20)) return -1;
    FuzzWrite(path, data, size);
    // Kept outside the run, so that a report in the middle still closes them.
    PkPack* pk = nullptr;
    PkMember* m = nullptr;
    FuzzRun([&] {
        pk = PkPackInit(path.c_str(), 1, nullptr);
        for (int32_t i = 0; i < PkGetCount(pk); ++i) {
            char name[PK_NAME_LEN];
            PkGetMemberName(pk, i, name);
            if ((m = PkFileOpen(pk, name, "rb")) != nullptr) {
                char buf[7];
                while (PkFileRead(buf, sizeof buf, 1, m) == 1) {
                }
                PkFileSeek(m, 1, SEEK_END);
                PkFileGetc(m);
                PkFileSeek(m, -3, SEEK_CUR);
                PkFileGetc(m);
                PkFileClose(m);
                m = nullptr;
            }
            uint32_t bytes = 0;
            std::free(PkFileLoad(pk, name, &bytes));
        }
    });
    FuzzRun([&] {
        if (m) PkFileClose(m);
        if (pk) PkPackClose(pk);
    });
    return 0;
}
