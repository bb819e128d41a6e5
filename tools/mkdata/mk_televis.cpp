// The films of the menus' video panels: the venue panel (each venue's
// picture under its name, one frame a venue) and the two team panels (frame
// t team t in its kit under its name, frame t + 35 team t in its second
// kit, the kits' colours those the players wear; the three hidden teams have
// no second-kit frame).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "mkdata/mkdata.h"
#include "platform/smack.h"

namespace {

constexpr uint8_t kInk = 255, kDark = 254;

// Writes text in capitals at scale s, centred on x, its top at y.
void Text(std::vector<uint8_t>& frame, uint32_t w, const std::string& text, uint32_t cx, uint32_t y, uint32_t s) {
    const uint32_t width = uint32_t(text.size()) * 6 * s;
    const uint32_t left = cx > width / 2 ? cx - width / 2 : 0;
    for (size_t c = 0; c < text.size(); ++c) {
        const char* const* rows = MkGlyphRows(uint8_t(std::toupper(static_cast<unsigned char>(text[c]))));
        if (!rows) continue;
        // Each character in the middle of its cell.
        const uint32_t shift = uint32_t(MkGlyphShift(rows));
        for (uint32_t gy = 0; gy < 9; ++gy)
            for (uint32_t gx = 0; gx < 5; ++gx)
                if (rows[gy][gx] == '#')
                    for (uint32_t yy = 0; yy < s; ++yy)
                        for (uint32_t xx = 0; xx < s; ++xx) {
                            const uint32_t px = left + uint32_t(c) * 6 * s + (gx + shift) * s + xx;
                            if (px < w) frame[size_t(y + gy * s + yy) * w + px] = kInk;
                        }
    }
}

// A colour of the wheel, well lit.
void Hue(std::vector<uint8_t>& pal, int index, int h, int light) {
    const int r = 40 + (h * 53) % 200, g = 40 + (h * 97) % 200, b = 40 + (h * 31) % 200;
    pal[size_t(index) * 3 + 0] = uint8_t(r * light / 100 > 255 ? 255 : r * light / 100);
    pal[size_t(index) * 3 + 1] = uint8_t(g * light / 100 > 255 ? 255 : g * light / 100);
    pal[size_t(index) * 3 + 2] = uint8_t(b * light / 100 > 255 ? 255 : b * light / 100);
}

bool Film(const std::string& path, uint32_t w, uint32_t h, uint32_t frames, const std::vector<uint8_t>& pal,
          const std::vector<uint8_t>& pix) {
    if (SmackWriteFilm(path.c_str(), w, h, frames, 100, pal.data(), pix.data())) return true;
    std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
    return false;
}

// The six venues in the page's order: sky and ground of each.
bool WriteVenues(const std::string& dir) {
    static const char* const names[6] = {"AIRPORT", "BRONX", "PARK", "PORT", "STREET", "QUENORGARD"};
    constexpr uint32_t w = 240, h = 180;
    std::vector<uint8_t> pal(768, 0);
    for (int v = 0; v < 6; ++v) {
        Hue(pal, 1 + 2 * v, 7 * v + 3, 120);  // sky
        Hue(pal, 2 + 2 * v, 5 * v + 11, 70);  // ground
    }
    pal[kInk * 3] = pal[kInk * 3 + 1] = pal[kInk * 3 + 2] = 255;
    std::vector<uint8_t> pix(size_t(w) * h * 6, kDark);
    for (uint32_t v = 0; v < 6; ++v) {
        std::vector<uint8_t> frame(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                // A skyline of blocks of the venue's own widths over its ground.
                const uint32_t block = 14 + 6 * v, top = 70 + (x / block * 37 + v * 11) % 40;
                frame[size_t(y) * w + x] = y > 130 ? uint8_t(2 + 2 * v) : y > top ? kDark : uint8_t(1 + 2 * v);
            }
        Text(frame, w, names[v], w / 2, 140, 3);
        std::copy(frame.begin(), frame.end(), pix.begin() + std::ptrdiff_t(v) * std::ptrdiff_t(w * h));
    }
    return Film(dir + "/televis.smk", w, h, 6, pal, pix);
}

// Both team panels: shirt and shorts of the kit, the name below.
bool WriteTeams(const std::string& dir) {
    constexpr uint32_t w = 160, h = 120, frames = MK_TEAMS + 32;
    std::vector<uint8_t> pal(768, 0);
    // The kits the players wear on the pitch (mk_kits.cpp): shirt and shorts.
    auto rgb = [&pal](int index, uint32_t c) {
        pal[size_t(index) * 3 + 0] = uint8_t(c >> 16);
        pal[size_t(index) * 3 + 1] = uint8_t(c >> 8);
        pal[size_t(index) * 3 + 2] = uint8_t(c);
    };
    for (int t = 0; t < MK_TEAMS; ++t)
        for (int kit = 1; kit <= 2; ++kit) {
            const MkKit k = MkTeamKit(t, kit);
            const int first = kit == 1 ? 1 + 2 * t : 80 + 2 * t;
            rgb(first, k.shirt);
            rgb(first + 1, k.shorts);
        }
    // A mid grey behind the kits, so that black shirts and white ones alike
    // stand out, and the white name below them.
    pal[kDark * 3] = 88, pal[kDark * 3 + 1] = 96, pal[kDark * 3 + 2] = 104;
    pal[kInk * 3] = pal[kInk * 3 + 1] = pal[kInk * 3 + 2] = 255;
    std::vector<uint8_t> pix(size_t(w) * h * frames, kDark);
    for (uint32_t f = 0; f < frames; ++f) {
        const bool second = f >= uint32_t(MK_TEAMS);
        const uint32_t t = second ? f - MK_TEAMS : f;
        const uint8_t shirt = uint8_t(second ? 80 + 2 * t : 1 + 2 * t), shorts = uint8_t(shirt + 1);
        std::vector<uint8_t> frame(size_t(w) * h, kDark);
        for (uint32_t y = 10; y < 90; ++y)
            for (uint32_t x = 30; x < 130; ++x) {
                const bool sleeves = y < 40, body = x >= 50 && x < 110;
                if (y < 66 && (sleeves || body)) frame[size_t(y) * w + x] = shirt;
                if (y >= 66 && body) frame[size_t(y) * w + x] = shorts;
            }
        Text(frame, w, MkTeamNames[t], w / 2, 98, 2);
        std::copy(frame.begin(), frame.end(), pix.begin() + std::ptrdiff_t(f) * std::ptrdiff_t(w * h));
    }
    return Film(dir + "/televis3.smk", w, h, frames, pal, pix) && Film(dir + "/televis4.smk", w, h, frames, pal, pix);
}

bool Write(const std::string& root) {
    if (!SmackAvailable()) return true;  // the films writer says so
    const std::string dir = root + "/data/animation";
    return MkDataMakeDirs(dir) && WriteVenues(dir) && WriteTeams(dir);
}

MkDataWriter reg("panel films", Write);

}  // namespace
