// Screenshots the game wrote (plain-text PPM, 640 x 480) read back as
// 0xRRGGBB pixels, with the counts the end-to-end tests look at.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/testutil.h"

struct Shot {
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[size_t(y) * 640 + size_t(x)]; }
    static bool White(uint32_t c) { return (c >> 16 & 255) >= 0xD0 && (c >> 8 & 255) >= 0xD0 && (c & 255) >= 0xD0; }
    static int Luma(uint32_t c) { return int((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)); }
    // Pixels of the rectangle [l, r) x [t, b) that pass the test.
    template <class Test>
    int count(int l, int t, int r, int b, Test test) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
    int white(int l, int t, int r, int b) const { return count(l, t, r, b, White); }
    // From the first to the last column of the rectangle holding a pixel
    // that passes the test (0 when none does).
    template <class Test>
    int width(int l, int t, int r, int b, Test test) const {
        int lo = -1, hi = -1;
        for (int x = l; x < r; ++x)
            for (int y = t; y < b; ++y)
                if (test(at(x, y))) {
                    if (lo < 0) lo = x;
                    hi = x;
                    break;
                }
        return lo < 0 ? 0 : hi - lo + 1;
    }
    int whiteWidth(int l, int t, int r, int b) const { return width(l, t, r, b, White); }
    // The runs of columns of the rectangle holding a pixel that passes the
    // test, first and last column of each, left to right: the letters of a
    // line of text. Columns at most `join` empty columns apart are one run
    // (a letter's strokes that the drawing leaves apart).
    template <class Test>
    std::vector<std::pair<int, int>> runs(int l, int t, int r, int b, Test test, int join = 0) const {
        std::vector<std::pair<int, int>> found;
        for (int x = l; x < r; ++x) {
            if (count(x, t, x + 1, b, test) == 0) continue;
            if (found.empty() || found.back().second < x - 1 - join) found.push_back({x, x});
            else found.back().second = x;
        }
        return found;
    }
    // Pixels of the rectangle that differ from the other shot's, there or
    // dx further right.
    int differ(const Shot& o, int l, int t, int r, int b, int dx = 0) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += at(x, y) != o.at(x + dx, y) ? 1 : 0;
        return n;
    }
};

// The 3D screens draw their models at the overlay scale: a model point
// (x, y) stands at (320 + 2x, 240 - 2y) of the 640 x 480 picture.
struct ModelRect {
    float x0, y0, x1, y1;
};
// The share (0 to 1) of the pixels inside a model rectangle that pass the test.
template <class Test>
double ModelShare(const Shot& s, const ModelRect& m, Test test) {
    const int l = int(320 + 2 * m.x0), r = int(320 + 2 * m.x1), t = int(240 - 2 * m.y1), b = int(240 - 2 * m.y0);
    if (l < 0 || t < 0 || r > 640 || b > 480 || l >= r || t >= b) return 0;
    return double(s.count(l, t, r, b, test)) / double((r - l) * (b - t));
}
// The dark slate of the default data's 3D screen plates.
inline bool PlateColour(uint32_t c) {
    const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
    return std::abs(r - 16) <= 8 && std::abs(g - 22) <= 8 && std::abs(b - 40) <= 8;
}
// Each control's picture stands inside its rectangle on the screen: hardly
// any of its pixels shows the bare plate.
inline void ExpectDrawnOverPlate(const Shot& s, const std::vector<std::pair<std::string, ModelRect>>& controls,
                                 const std::string& screen) {
    for (const auto& [name, rect] : controls)
        EXPECT_LT(ModelShare(s, rect, PlateColour), 0.1) << screen << ": " << name << " shows the plate";
}

// A pixmap read back, plain-text ("P3") or raw ("P6"), comment lines allowed
// before its size; empty (w = h = 0) when the bytes are not a whole one.
struct Pixmap {
    int w = 0, h = 0;
    std::vector<int> rgb;
    const int* At(int x, int y) const { return &rgb[size_t(3 * (y * w + x))]; }
};
inline Pixmap ReadPixmap(const std::string& bytes) {
    Pixmap p;
    std::istringstream in(bytes);
    std::string magic, comment;
    int max = 0;
    in >> magic >> std::ws;
    while (in.peek() == '#') std::getline(in, comment);
    in >> p.w >> p.h >> max;
    if ((magic != "P3" && magic != "P6") || p.w <= 0 || p.h <= 0 || p.w > 4096 || p.h > 4096) return {};
    p.rgb.resize(size_t(3 * p.w * p.h));
    if (magic == "P3") {
        for (int& v : p.rgb) in >> v;
    } else {
        in.get();
        for (int& v : p.rgb) v = in.get();
    }
    return in ? p : Pixmap{};
}

// A screenshot of the game (640 x 480).
inline Shot ReadShot(const std::string& path) {
    const Pixmap p = ReadPixmap(ReadFile(path));
    EXPECT_TRUE(p.w == 640 && p.h == 480) << path;
    Shot s;
    for (size_t i = 0; i + 2 < p.rgb.size(); i += 3)
        s.px.push_back(uint32_t(p.rgb[i]) << 16 | uint32_t(p.rgb[i + 1]) << 8 | uint32_t(p.rgb[i + 2]));
    s.px.resize(640 * 480);
    return s;
}
