// The game's film module as its loader reads it before the system's loader
// maps it: the ELF header and the program headers. Whatever the file holds,
// the check reads nothing outside what it was given, says why exactly when
// it refuses, and passes no file with a load segment past its end (read
// again here on its own, from the bytes).
#include <cstring>
#include <string>

#include "fuzz.h"
#include "platform/filmload/filmload.h"

namespace {

template <typename T>
T At(const uint8_t* data, size_t at) {
    T v;
    std::memcpy(&v, data + at, sizeof v);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzHome() + "/quenor_films.so";
    if (size > (1u << 16)) return -1;
    FuzzWrite(path, data, size);
    std::string why;
    const bool inside = FilmModuleSegmentsInside(path, why);
    FUZZ_CHECK(inside == why.empty());
    // A 64-bit ELF file: header 64 bytes, its table's place at 32, an
    // entry's size at 54, their count at 56; an entry is 56 bytes, its type
    // at 0 (1: load), its place in the file at 8 and its length there at 32.
    if (!inside || size < 64 || std::memcmp(data, "\177ELF", 4) != 0 || data[4] != 2) return 0;
    const uint64_t table = At<uint64_t>(data, 32);
    const uint16_t entry = At<uint16_t>(data, 54), count = At<uint16_t>(data, 56);
    FUZZ_CHECK(entry == 56 && table <= size && uint64_t(count) * 56 <= size - table);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t at = size_t(table) + size_t(i) * 56;
        if (At<uint32_t>(data, at) != 1) continue;
        const uint64_t offset = At<uint64_t>(data, at + 8), length = At<uint64_t>(data, at + 32);
        FUZZ_CHECK(offset <= size && length <= size - offset);
    }
    return 0;
}
