// The texture and bitmap image files (TexturePpm): a portable pixmap with raw
// 8-bit red, green and blue samples, plain ("P6") or with every pixel byte
// scrambled ("PX"). The reader and the data writer share the scrambling
// register defined here, so files written by one are read by the other.
#pragma once
#include <cstdint>
#include <string>

// The scrambling register: an 8-bit right-shifting linear-feedback register.
// Each stream starts from LFSR8_START; before every pixel byte the register
// steps once and the byte is XORed with its new value. The tap mask gives the
// longest cycle (255 states).
constexpr uint8_t LFSR8_START = 0x5A;
constexpr uint8_t LFSR8_TAPS = 0xB8;

inline uint8_t LfsrStep8(uint8_t state) {
    const uint8_t out = state & 1u;
    state = uint8_t(state >> 1);
    return out ? uint8_t(state ^ LFSR8_TAPS) : state;
}

// The file's bytes: header ("P6" or "PX", an optional comment line, size,
// maximum 255) and the width x height x 3 sample bytes of rgb, scrambled when
// asked.
std::string PpmEncode(int32_t width, int32_t height, const uint8_t* rgb, bool scrambled, const char* comment = nullptr);

// Writes PpmEncode's bytes to a file (game path); false when it cannot.
bool PpmWrite(const char* path, int32_t width, int32_t height, const uint8_t* rgb, bool scrambled,
              const char* comment = nullptr);
