// The world cup's group-table page picture, "back18.ppm": a weave of two
// greens, the title band and the toolbar column darker, and the table and
// help line areas, which the page restores before it writes them again, one
// plain shade.
#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

bool Write(const std::string& root) {
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    const MkRgb rgb = MkImage(640, 480, [](int x, int y) -> uint32_t {
        const bool table = x >= 142 && x < 636 && y >= 210 && y < 366;
        const bool help = x >= 140 && x < 570 && y >= 464 && y < 476;
        if (table || help) return 0x4AA870u;
        if (y >= 18 && y < 58 && x >= 214 && x < 563) return 0x1C4A2Cu;
        if (x < 130) return 0x205434u;
        return ((x + y) / 24) % 2 ? 0x2E7A4Cu : 0x286C42u;
    });
    return PpmWrite((dir + "/back18.ppm").c_str(), 640, 480, rgb.data(), false);
}

MkDataWriter reg("world-cup group page", Write);

}  // namespace
