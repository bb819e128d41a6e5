/*
 * Builds a pixmap in memory, a plain-text header followed by the samples, and writes it to a file
 * in one piece.
 */
#include "engine/ppm.h"

#include <cstdio>

#include "platform/platfile.h"

std::string PpmEncode(int32_t width, int32_t height, const uint8_t* rgb, bool scrambled, const char* comment) {
    std::string out = scrambled ? "PX\n" : "P6\n";
    if (comment) out += std::string("# ") + comment + "\n";
    out += std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    // A zero or negative size gives a header without samples.
    const size_t n = width > 0 && height > 0 ? size_t(width) * size_t(height) * 3 : 0;
    out.reserve(out.size() + n);
    uint8_t reg = LFSR8_START;
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = rgb[i];
        if (scrambled) {
            // The register steps before its use: 0x5A becomes 0x2D for the first byte, then 0xAE
            // for the second.
            reg = LfsrStep8(reg);
            b ^= reg;
        }
        out.push_back(char(b));
    }
    return out;
}

bool PpmWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb, bool scrambled,
              const char* comment) {
    FILE* f = PlatFileOpen(path, "wb");
    if (!f) return false;
    const std::string bytes = PpmEncode(width, height, rgb, scrambled, comment);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close also counts as failure.
    return std::fclose(f) == 0 && ok;
}
