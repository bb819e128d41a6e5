// The game's screenshots ("P3" plain-text pixmaps) read back for pixel
// checks: the picture, windows of it searched for a pixel a test accepts,
// and counts of such pixels in a rectangle.
#pragma once
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// Rows of RGB triples.
struct Pixmap {
    int w = 0, h = 0;
    std::vector<int> rgb;
    const int* At(int x, int y) const { return &rgb[size_t(3 * (y * w + x))]; }
};

// An empty pixmap when the text is not a whole "P3" picture.
inline Pixmap ReadPixmap(const std::string& text) {
    Pixmap p;
    std::istringstream in(text);
    std::string magic, comment;
    int max = 0;
    in >> magic >> std::ws;
    while (in.peek() == '#') std::getline(in, comment);
    in >> p.w >> p.h >> max;
    if (magic != "P3" || p.w <= 0 || p.h <= 0) return {};
    p.rgb.resize(size_t(3 * p.w * p.h));
    for (int& v : p.rgb) in >> v;
    return in ? p : Pixmap{};
}

// Whether a window round a screen point holds a pixel the test accepts.
template <typename Test>
bool AnyNear(const Pixmap& p, int cx, int cy, int r, Test test) {
    for (int y = std::max(0, cy - r); y <= std::min(p.h - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(p.w - 1, cx + r); ++x)
            if (test(p.At(x, y))) return true;
    return false;
}

// The pixels of the rectangle [l, r) x [t, b) the test accepts.
template <typename Test>
int CountIn(const Pixmap& p, int l, int t, int r, int b, Test test) {
    int n = 0;
    for (int y = std::max(0, t); y < std::min(p.h, b); ++y)
        for (int x = std::max(0, l); x < std::min(p.w, r); ++x) n += test(p.At(x, y)) ? 1 : 0;
    return n;
}
