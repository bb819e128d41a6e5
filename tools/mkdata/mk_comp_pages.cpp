// The competition pages' default data: their backgrounds (the areas a page
// restores while it runs are a plain shade, so a missed restore shows; their
// menu texts are menu_texts.h's, the team panels' films mk_televis.cpp's).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

struct Area {
    int left, top, right, bottom;
};

// A page: a diagonal weave of two shades of the page's colour, the title band
// and the toolbar column darker, and the restored areas one plain shade.
bool WritePage(const std::string& dir, const char* name, uint32_t colour, const std::vector<Area>& plain) {
    auto shade = [](uint32_t c, int percent) {
        uint32_t r = ((c >> 16) & 255) * uint32_t(percent) / 100, g = ((c >> 8) & 255) * uint32_t(percent) / 100,
                 b = (c & 255) * uint32_t(percent) / 100;
        return (r > 255 ? 255 : r) << 16 | (g > 255 ? 255 : g) << 8 | (b > 255 ? 255 : b);
    };
    const MkRgb rgb = MkImage(640, 480, [&](int x, int y) -> uint32_t {
        for (const Area& a : plain)
            if (x >= a.left && x < a.right && y >= a.top && y < a.bottom) return shade(colour, 140);
        if (y >= 18 && y < 58 && x >= 214 && x < 563) return shade(colour, 60);
        if (x < 130) return shade(colour, 70);
        return ((x + y) / 24) % 2 ? colour : shade(colour, 90);
    });
    return PpmWrite((dir + "/" + name).c_str(), 640, 480, rgb.data(), false);
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    std::vector<Area> selection = {{447, 103, 607, 134}, {483, 428, 574, 465}};
    for (int y : {166, 199, 230, 263, 295, 327, 359, 392}) selection.push_back({343, y - 13, 397, y + 13});
    const std::vector<Area> table = {{140, 464, 570, 476}};
    const std::vector<Area> rows = {{142, 140, 636, 436}};
    return WritePage(dir, "back15.ppm", 0x2A5C8Au, selection) && WritePage(dir, "back13.ppm", 0x2E7A44u, table) &&
           WritePage(dir, "back12.ppm", 0x6A4A8Au, rows) && WritePage(dir, "back50.ppm", 0xB08A20u, {}) &&
           WritePage(dir, "back51.ppm", 0x20A0A8u, {}) && WritePage(dir, "back52.ppm", 0xA83A30u, {});
}

MkDataWriter reg("competition pages", Write);

}  // namespace
