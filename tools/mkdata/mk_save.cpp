// The save and team pages' data: the empty save folder (the game creates no
// folders of its own) and the backgrounds of the save, load, replay choice,
// team set-up, team browser and bonus pages, each a shaded field with a
// tool-bar strip on the left.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"
#include "platform/smack.h"

namespace {

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    auto ch = [&](int s) {
        const float x = float((a >> s) & 255u) * (1.0f - t) + float((b >> s) & 255u) * t;
        return uint32_t(x + 0.5f) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

bool Background(const std::string& dir, const char* name, uint32_t top, uint32_t bottom) {
    const MkRgb rgb = MkImage(640, 480, [&](int x, int y) {
        uint32_t c = Mix(top, bottom, float(y) / 479.0f);
        if (x < 134) c = Mix(c, 0x000000u, 0.35f);
        if (y >= 18 && y < 58 && x >= 214 && x < 563) c = Mix(c, 0xFFFFFFu, 0.5f);
        return c;
    });
    return PpmWrite((dir + "/" + name).c_str(), 640, 480, rgb.data(), false);
}

// The bonus page's "stars" film: one portrait card a frame, frame i the
// star of flag i: a head and shoulders on a card of the star's own shade,
// with i + 1 marks along the bottom.
bool WriteStarsFilm(const std::string& root) {
    if (!SmackAvailable()) return true;
    const std::string dir = root + "/data/animation";
    if (!MkDataMakeDirs(dir)) return false;
    constexpr uint32_t w = 120, h = 120, frames = 16;
    std::vector<uint8_t> pal(768, 0);
    for (int i = 0; i < 16; ++i) {
        pal[size_t(i) * 3] = uint8_t(60 + i * 10);
        pal[size_t(i) * 3 + 1] = uint8_t(40 + (i * 37) % 150);
        pal[size_t(i) * 3 + 2] = uint8_t(200 - i * 8);
    }
    const uint8_t skin = 16, shirt = 17, mark = 18;
    const uint8_t extra[3][3] = {{230, 190, 150}, {30, 30, 40}, {250, 250, 250}};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c) pal[size_t(16 + k) * 3 + size_t(c)] = extra[k][c];
    std::vector<uint8_t> pix(size_t(w) * h * frames);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const int dx = int(x) - 60, dyHead = int(y) - 45, dyBody = int(y) - 115;
                uint8_t c = uint8_t(f);
                if (dx * dx + dyBody * dyBody < 45 * 45) c = shirt;
                if (dx * dx + dyHead * dyHead < 20 * 20) c = skin;
                if (y >= 112 && x % 7 < 4 && x / 7 <= f) c = mark;
                pix[(size_t(f) * h + y) * w + x] = c;
            }
    const std::string path = dir + "/stars.smk";
    if (SmackWriteFilm(path.c_str(), w, h, frames, 100, pal.data(), pix.data())) return true;
    std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
    return false;
}

bool Write(const std::string& root) {
    if (!WriteStarsFilm(root)) return false;
    if (!MkDataMakeDirs(root + "/data/save")) return false;
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    return Background(dir, "back10.ppm", 0x2C4C7Cu, 0x10203Cu) && Background(dir, "back9.ppm", 0x2C6C4Cu, 0x103020u) &&
           Background(dir, "back4.ppm", 0x6C3C2Cu, 0x301810u) && Background(dir, "back20.ppm", 0x3C6C6Cu, 0x103030u) &&
           Background(dir, "back21.ppm", 0x4C3C7Cu, 0x20103Cu) && Background(dir, "back30.ppm", 0x7C6C2Cu, 0x302810u);
}
MkDataWriter gSavePages("save and team pages", Write);
}  // namespace
