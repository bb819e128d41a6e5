// Screenshots the game wrote (plain-text PPM, 640 x 480) read back as
// 0xRRGGBB pixels, with the counts the end-to-end tests look at.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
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
    // Pixels of the rectangle that differ from the other shot's, there or
    // dx further right.
    int differ(const Shot& o, int l, int t, int r, int b, int dx = 0) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += at(x, y) != o.at(x + dx, y) ? 1 : 0;
        return n;
    }
};

inline Shot ReadShot(const std::string& path) {
    std::istringstream in(ReadFile(path));
    std::string magic, comment;
    std::getline(in, magic);
    std::getline(in, comment);
    int w = 0, h = 0, max = 0;
    in >> w >> h >> max;
    Shot s;
    unsigned r, g, b;
    while (in >> r >> g >> b) s.px.push_back(r << 16 | g << 8 | b);
    EXPECT_EQ(s.px.size(), size_t(640 * 480)) << path;
    s.px.resize(640 * 480);
    return s;
}
