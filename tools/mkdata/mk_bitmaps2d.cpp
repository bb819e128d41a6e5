// The default 2D pictures: the start screen's logo, the blurred highlight
// bars of the hot buttons and the grey opacity maps that soften buttons and
// bars into the page backgrounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

uint32_t Grey(int v) {
    const auto g = uint32_t(std::clamp(v, 0, 255));
    return g << 16 | g << 8 | g;
}

uint32_t Mix(uint32_t a, uint32_t b, float t) {
    auto ch = [&](int s) {
        const float x = float((a >> s) & 255) * (1.0f - t) + float((b >> s) & 255) * t;
        return uint32_t(std::clamp(int(x + 0.5f), 0, 255)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// 5 x 7 capitals for the logo's name, one row per string, '#' set.
struct Glyph {
    char c;
    const char* rows[7];
};
const Glyph kLetters[] = {
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
};

bool LetterPixel(char c, int col, int row) {
    for (const Glyph& g : kLetters)
        if (g.c == c) return g.rows[row][col] == '#';
    return false;
}

// The logo: a night-blue to pitch-green sky, a white ball in the middle and
// the name in gold below it. Every pixel keeps some colour (nothing is black),
// so a fade shows exactly where the picture has been uncovered.
uint32_t Logo(int x, int y) {
    const float t = float(y) / 479.0f;
    uint32_t c = Mix(0x1C2C6Cu, 0x2C8C3Cu, t);
    if ((x / 40 + y / 40) % 2 == 0) c = Mix(c, 0xFFFFFFu, 0.06f);
    const int dx = x - 320, dy = y - 200;
    const int d2 = dx * dx + dy * dy;
    if (d2 < 90 * 90) {
        // A ball with a few dark patches, shaded towards its edge.
        const bool patch = ((dx + 200) / 30 + (dy + 200) / 30) % 3 == 0;
        c = patch ? 0x404858u : Mix(0xF8F8F8u, 0xB0B8C8u, float(d2) / (90.0f * 90.0f));
    } else if (d2 < 96 * 96) {
        c = 0xE0C040u;
    }
    // "QUENOR" at 10-pixel cells, centred below the ball.
    const char* name = "QUENOR";
    const int cell = 10, letterW = 6 * cell, left = 320 - 3 * letterW + cell / 2, top = 330;
    if (y >= top && y < top + 7 * cell && x >= left && x < left + 6 * letterW) {
        const int i = (x - left) / letterW, col = ((x - left) % letterW) / cell, row = (y - top) / cell;
        if (col < 5 && LetterPixel(name[i], col, row)) c = 0xF0C830u;
    }
    return c;
}

// A blurred highlight bar: brightest along its middle line, fading out to
// black at its ends and edges.
Rgb Bar(int w, int h, uint32_t colour) {
    return Image(w, h, [&](int x, int y) {
        const float u = std::fabs(float(x) - float(w - 1) / 2.0f) / (float(w) / 2.0f);
        const float v = std::fabs(float(y) - float(h - 1) / 2.0f) / (float(h) / 2.0f);
        const float k = std::max(0.0f, 1.0f - u * u) * std::max(0.0f, 1.0f - v * v);
        return Mix(0x000000u, colour, k);
    });
}

// An opacity map of a row: full weight in the middle, soft at the ends.
Rgb RowMap(int w, int h) {
    return Image(w, h, [&](int x, int y) {
        const int edgeX = std::min(x, w - 1 - x), edgeY = std::min(y, h - 1 - y);
        const float kx = std::min(1.0f, float(edgeX) / 24.0f), ky = std::min(1.0f, float(edgeY) / 6.0f);
        return Grey(int(255.0f * kx * ky));
    });
}

// A soft disc for round push buttons; the "g" variant weights less (a
// greyed-out button shows more of the page).
Rgb Disc(int size, int peak) {
    return Image(size, size, [&](int x, int y) {
        const float r = float(size) / 2.0f;
        const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
        const float d = std::sqrt(dx * dx + dy * dy) / r;
        const float k = d >= 1.0f ? 0.0f : d < 0.8f ? 1.0f : (1.0f - d) / 0.2f;
        return Grey(int(float(peak) * k));
    });
}

// A menu page's background: a dark gradient in the page's own hues with a
// faint grid and a darker toolbar column at the left, so no two pages look
// alike. Nothing on it comes near white: texts are drawn in white.
Rgb PageBack(uint32_t top, uint32_t bottom, uint32_t grid) {
    return Image(640, 480, [&](int x, int y) {
        uint32_t c = Mix(top, bottom, float(y) / 479.0f);
        if (x % 64 == 0 || y % 64 == 0) c = Mix(c, grid, 0.35f);
        if (x < 134) c = Mix(c, 0x000000u, 0.3f);
        return c;
    });
}

// Text in the 2D fonts' capitals drawn into a picture: each design pixel a
// scale x scale block, characters 6 design columns apart and each in the
// middle of its cell; (left, top) is the first character's corner.
void DrawText(Rgb& rgb, int w, const char* text, int left, int top, int scale, uint32_t ink) {
    for (int i = 0; text[i]; ++i) {
        const char* const* rows = MkGlyphRows(uint8_t(text[i]));
        if (!rows) continue;
        const int shift = MkGlyphShift(rows);
        for (int gy = 0; gy < 9; ++gy)
            for (int gx = 0; gx < 5; ++gx) {
                if (rows[gy][gx] != '#') continue;
                for (int yy = 0; yy < scale; ++yy)
                    for (int xx = 0; xx < scale; ++xx) {
                        const size_t at = (size_t(top + gy * scale + yy) * size_t(w) +
                                           size_t(left + (6 * i + gx + shift) * scale + xx)) *
                                          3;
                        if (at + 2 < rgb.size())
                            rgb[at] = uint8_t(ink >> 16), rgb[at + 1] = uint8_t(ink >> 8), rgb[at + 2] = uint8_t(ink);
                    }
            }
    }
}
int TextWidth(const char* text, int scale) { return (6 * int(std::strlen(text)) - 1) * scale; }

// The sound page's background: its title where the other pages write
// theirs (centred on (388, 38), as high as their capitals) and each row's
// name over its switch (the
// switches stand at x 250, the rows at y 118 ... 374 and the music choice at
// 439), in the names the in-match sound screen shows.
Rgb SoundPage() {
    Rgb rgb = PageBack(0x301040u, 0x180820u, 0x8040A0u);
    constexpr uint32_t kInk = 0xF0F0F0u;
    DrawText(rgb, 640, "SOUND", 388 - TextWidth("SOUND", 2) / 2, 38 - 7, 2, kInk);
    const struct {
        const char* name;
        int cy;
    } rows[] = {{"MASTER", 118}, {"CD AUDIO", 182}, {"COMMENTARY", 246},
                {"CROWD", 310},  {"EFFECTS", 374},  {"MUSIC", 439}};
    for (const auto& r : rows) DrawText(rgb, 640, r.name, 234, r.cy - 34, 2, kInk);
    return rgb;
}

// The confirmation's panel: slate with a lighter frame. The page centres it
// and writes its quit question centred at twice its left edge plus 25, and
// its "no" button 330 right of that edge: 352 wide, the question stands
// seven pixels left of the panel's middle and both buttons inside the
// frame.
constexpr int kConfirmW = 352;

// The confirmation's panel: slate with a lighter frame.
Rgb Panel(int w, int h) {
    return Image(w, h, [&](int x, int y) {
        const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
        return edge < 4 ? 0x8090A8u : Mix(0x303848u, 0x202430u, float(y) / float(h));
    });
}

// A highlight and its opacity map are as big as the control they light, so
// they must fit the tightest page that uses them. Rows (hot kind 0) stand
// in the team pages' two columns of 170 pixels and, in the competitions' team
// list, 31 pixels apart. Fixture cells (kinds 6 and 7) alternate along a line
// whose centres lie 117 pixels apart, the last at 587, so both kinds keep one
// width that leaves a gap between neighbours and stays on the screen.
constexpr int kRowW = 168, kRowH = 30;
constexpr int kCellW = 106, kCellH = 24;

struct Picture {
    const char* name;
    int w, h;
    Rgb rgb;
};

bool Write(const std::string& root) {
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    const Picture pictures[] = {
        {"logoquenor.ppm", 640, 480, Image(640, 480, Logo)},
        {"back.ppm", 640, 480, PageBack(0x142048u, 0x0C3020u, 0x4060A0u)},
        {"back2.ppm", 640, 480, PageBack(0x402010u, 0x201008u, 0xA06030u)},
        {"back3.ppm", 640, 480, PageBack(0x103028u, 0x081810u, 0x30A070u)},
        {"back5.ppm", 640, 480, SoundPage()},
        {"back6.ppm", 640, 480, PageBack(0x383808u, 0x181804u, 0x909020u)},
        {"back7.ppm", 640, 480, PageBack(0x401018u, 0x200810u, 0xA03040u)},
        {"back8.ppm", kConfirmW, 240, Panel(kConfirmW, 240)},
        {"blup.ppm", kRowW, kRowH, Bar(kRowW, kRowH, 0xF8E080u)},
        {"bldown.ppm", kRowW, kRowH, Bar(kRowW, kRowH, 0xF89030u)},
        {"blupsm.ppm", 200, 30, Bar(200, 30, 0xF8E080u)},
        {"blupst.ppm", 260, 32, Bar(260, 32, 0xF8E080u)},
        {"bldwst.ppm", 260, 32, Bar(260, 32, 0xF89030u)},
        {"blupcal.ppm", kCellW, kCellH, Bar(kCellW, kCellH, 0xA0E0F8u)},
        {"blupres.ppm", kCellW, kCellH, Bar(kCellW, kCellH, 0xA0E0F8u)},
        {"push_64.ppo", 64, 64, Disc(64, 255)},
        {"push_64g.ppo", 64, 64, Disc(64, 150)},
        {"push_32.ppo", 32, 32, Disc(32, 255)},
        {"push_32g.ppo", 32, 32, Disc(32, 150)},
        {"row_big.ppo", kRowW, kRowH, RowMap(kRowW, kRowH)},
        {"row_sm.ppo", 200, 30, RowMap(200, 30)},
        {"row_st.ppo", 260, 32, RowMap(260, 32)},
        {"row_cal.ppo", kCellW, kCellH, RowMap(kCellW, kCellH)},
        {"row_res.ppo", kCellW, kCellH, RowMap(kCellW, kCellH)},
    };
    for (const Picture& p : pictures)
        if (!PpmWrite((dir + "/" + p.name).c_str(), p.w, p.h, p.rgb.data(), false)) return false;
    return true;
}

MkDataWriter reg("2D pictures", Write);

}  // namespace
