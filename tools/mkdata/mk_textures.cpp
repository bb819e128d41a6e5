// The default 3D textures: the placeholder image that the model library's
// texture conversion names, and a few textures of our own for the pitch and
// the goals, one of each loader kind (plain, black transparency, opacity
// companion).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

using Rgb = MkRgb;

template <typename Colour>
Rgb Image(int w, int h, Colour colour) {
    return MkImage(w, h, colour);
}

bool Put(const std::string& dir, const char* name, int w, int h, const Rgb& rgb) {
    return PpmWrite((dir + "/" + name).c_str(), w, h, rgb.data(), false);
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/texture_3d";
    if (!MkDataMakeDirs(dir)) return false;
    // Grey and white checks: a placeholder that shows where it is drawn.
    const Rgb dummy = Image(8, 8, [](int x, int y) { return ((x ^ y) & 1) ? 0xFFFFFFu : 0x808080u; });
    // Mown stripes of two greens with a little grain.
    const Rgb grass = Image(64, 64, [](int x, int y) {
        const bool light = (y / 8) % 2 == 0;
        const uint32_t grain = uint32_t((x * 7 + y * 13) % 5) * 4;
        return light ? (0x30u + grain) << 16 | (0xA0u + grain) << 8 | 0x30u
                     : (0x20u + grain) << 16 | (0x80u + grain) << 8 | 0x20u;
    });
    // A goal net: white strings on black, which becomes transparent.
    const Rgb net = Image(32, 32, [](int x, int y) { return (x % 8 == 0 || y % 8 == 0) ? 0xF0F0F0u : 0x000000u; });
    // A soft round shadow: black, with its opacity in the companion image.
    const Rgb shadow = Image(32, 32, [](int, int) { return 0x000000u; });
    const Rgb shadowOpacity = Image(32, 32, [](int x, int y) {
        const int dx = x - 16, dy = y - 16;
        const int d2 = dx * dx + dy * dy;
        const uint32_t a = d2 >= 256 ? 0u : uint32_t(160 - 160 * d2 / 256);
        return a << 16 | a << 8 | a;
    });
    return Put(dir, "dummy.ppm", 8, 8, dummy) && Put(dir, "grass.ppm", 64, 64, grass) &&
           Put(dir, "_Tnet.ppm", 32, 32, net) && Put(dir, "_Oshadow.ppm", 32, 32, shadow) &&
           Put(dir, "AOshadow.ppm", 32, 32, shadowOpacity);
}

MkDataWriter reg("textures", Write);

}  // namespace
