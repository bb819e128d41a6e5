// The default-data writer: every file format the game reads registers a
// writer here, and mkdata runs them all into one data tree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using MkDataWriterFn = bool (*)(const std::string& root);

struct MkDataWriter {
    MkDataWriter(const char* name, MkDataWriterFn fn);
};

// The team names (menu texts 124-158), by team index.
constexpr int MK_TEAMS = 35;
extern const char* const MkTeamNames[MK_TEAMS];

// A team's kit colours (0xRRGGBB): what its players wear on the pitch and
// what the team panels show.
struct MkKit {
    uint32_t shirt, shoulder, shorts, socks;
};
// Team t's outfield kit: kit 1 (its own) or kit 2 (its change kit).
MkKit MkTeamKit(int t, int kit);

// Creates every folder of a host path.
bool MkDataMakeDirs(const std::string& path);

// An RGB picture, 3 bytes a pixel row by row, from a colour function
// (x, y) -> 0xRRGGBB.
using MkRgb = std::vector<uint8_t>;
template <typename Colour>
MkRgb MkImage(int w, int h, Colour colour) {
    MkRgb rgb;
    rgb.reserve(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            rgb.push_back(uint8_t(c >> 16));
            rgb.push_back(uint8_t(c >> 8));
            rgb.push_back(uint8_t(c));
        }
    return rgb;
}

// The pixel design of a capital, digit or sign of the 2D fonts: nine rows of
// five columns ('#' ink, anything else blank), rows 0-6 down to the baseline;
// null for a character the fonts lack.
const char* const* MkGlyphRows(uint8_t c);
// The columns a design moves right to stand in the middle of its five (an I
// drawn from its left edge would leave a gap after it in a fixed cell).
int MkGlyphShift(const char* const* rows);

// A menu text: its item number and text (menu_texts.h holds them all).
struct MkCaption {
    int item;
    const char* text;
};
