// The default bitmap fonts of the 2D pages and the English menu texts.
// Fonts: capitals, small letters, digits and signs in three sizes (12, 18
// and 24 pixels high), drawn from a small pixel font of our own; each has a
// white glyph sheet, an opacity sheet whose glyph edges are grey, and a map.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/menu_texts.h"
#include "mkdata/mkdata.h"

namespace {

// A glyph on a 5 x 9 grid: rows 0-6 down to the baseline, 7-8 below it.
struct Design {
    // Unsigned, so that 0xA7 compares equal to the byte passed to MkGlyphRows; a signed char would
    // turn it negative.
    uint8_t c;
    // '#' is ink, '.' is empty and '_' is empty but counted in the width. Each string needs five
    // characters, because the loops index columns 0-4 without checking the length.
    const char* rows[9];
};

// Adds the two empty rows below the baseline, which capitals and digits don't use. The parameter
// list skips from b to d because c is already the character.
#define CAP(c, a, b, d, e, f, g, h)                  \
    {                                                \
        c, { a, b, d, e, f, g, h, ".....", "....." } \
    }
// The table order is the order of the glyphs on the sheet and of the lines in the map. Narrow
// letters such as 'I' sit at the left of the grid; WriteFont trims the unused columns.
const Design kCapitals[] = {
    CAP('A', ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    CAP('B', "####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
    CAP('C', ".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."),
    CAP('D', "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."),
    CAP('E', "#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    CAP('F', "#####", "#....", "#....", "####.", "#....", "#....", "#...."),
    CAP('G', ".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"),
    CAP('H', "#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    CAP('I', "###..", ".#...", ".#...", ".#...", ".#...", ".#...", "###.."),
    CAP('J', "..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."),
    CAP('K', "#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"),
    CAP('L', "#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    CAP('M', "#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    CAP('N', "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"),
    CAP('O', ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    CAP('P', "####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
    CAP('Q', ".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"),
    CAP('R', "####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    CAP('S', ".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    CAP('T', "#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    CAP('U', "#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    CAP('V', "#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."),
    CAP('W', "#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"),
    CAP('X', "#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"),
    CAP('Y', "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."),
    CAP('Z', "#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"),
};
const Design kDigits[] = {
    CAP('0', ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."),
    CAP('1', "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."),
    CAP('2', ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"),
    CAP('3', "####.", "....#", "....#", ".###.", "....#", "....#", "####."),
    CAP('4', "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."),
    CAP('5', "#####", "#....", "####.", "....#", "....#", "#...#", ".###."),
    CAP('6', "..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."),
    CAP('7', "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."),
    CAP('8', ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."),
    CAP('9', ".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."),
};
#undef CAP
// Used for the font sheets alone; MkGlyphRows doesn't search this table.
const Design kSmall[] = {
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'b', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "####.", ".....", "....."}},
    {'c', {".....", ".....", ".###.", "#....", "#....", "#....", ".###.", ".....", "....."}},
    {'d', {"....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
    {'f', {"..##.", ".#...", "###..", ".#...", ".#...", ".#...", ".#...", ".....", "....."}},
    {'g', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'h', {"#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'i', {"#....", ".....", "#....", "#....", "#....", "#....", "#....", ".....", "....."}},
    {'j', {"..#..", ".....", "..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "##..."}},
    {'k', {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", ".....", "....."}},
    {'l', {"##...", ".#...", ".#...", ".#...", ".#...", ".#...", "..#..", ".....", "....."}},
    {'m', {".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#", ".....", "....."}},
    {'n', {".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'o', {".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#", "....#"}},
    {'r', {".....", ".....", "#.##.", "##...", "#....", "#....", "#....", ".....", "....."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."}},
    {'t', {".#...", ".#...", "###..", ".#...", ".#...", ".#...", "..##.", ".....", "....."}},
    {'u', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", ".....", "....."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."}},
    {'w', {".....", ".....", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#.", ".....", "....."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", "....."}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'z', {".....", ".....", "#####", "...#.", "..#..", ".#...", "#####", ".....", "....."}},
};
// Signs; 0xA7 is the blank that stands for a space (and any character the
// fonts lack).
const Design kSigns[] = {
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "#....", ".....", "....."}},
    {',', {".....", ".....", ".....", ".....", ".....", ".....", ".#...", ".#...", "#...."}},
    {':', {".....", ".....", "#....", ".....", ".....", ".....", "#....", ".....", "....."}},
    {'-', {".....", ".....", ".....", "###..", ".....", ".....", ".....", ".....", "....."}},
    {'!', {"#....", "#....", "#....", "#....", "#....", ".....", "#....", ".....", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#..", ".....", "....."}},
    {'\'', {"#....", "#....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#....", ".....", "....."}},
    {'(', {".#...", "#....", "#....", "#....", "#....", "#....", ".#...", ".....", "....."}},
    {')', {"#....", ".#...", ".#...", ".#...", ".#...", ".#...", "#....", ".....", "....."}},
    {'%', {"##..#", "##..#", "...#.", "..#..", ".#...", "#..##", "#..##", ".....", "....."}},
    {0xA7, {"___..", ".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."}},
};

}  // namespace

// Returns the nine row strings of a capital, digit or sign, pointing into the static tables, so
// the caller frees nothing. Small letters and the plain space give nullptr, while 0xA7 gives the
// blank glyph; test the result before handing it to MkGlyphShift, which reads the rows at once.
const char* const* MkGlyphRows(uint8_t c) {
    for (const Design& d : kCapitals)
        if (d.c == c) return d.rows;
    for (const Design& d : kDigits)
        if (d.c == c) return d.rows;
    for (const Design& d : kSigns)
        if (d.c == c) return d.rows;
    return nullptr;
}

// The number of columns to move a glyph right so that its ink is centred on the five-column grid.
// For 'I' the ink spans columns 0-2, so the shift is (5 - 3) / 2 - 0 = 1; for '1' it spans 1-3 and
// the shift is 0.
int MkGlyphShift(const char* const* rows) {
    int lo = 5, hi = -1;
    for (int r = 0; r < 9; ++r)
        for (int k = 0; k < 5; ++k)
            if (rows[r][k] == '#') lo = std::min(lo, k), hi = std::max(hi, k);
    // Without any '#', as in the blank glyph, lo and hi keep their starting values and the shift
    // is 0.
    return hi < lo ? 0 : (5 - (hi - lo + 1)) / 2 - lo;
}

namespace {

// One font written at a height: glyphs side by side, each as wide as its
// design's used columns plus one blank column, scaled by height / 12 with
// one blank row above. '_' marks columns that count for the width without
// ink (the blank glyph).
bool WriteFont(const std::string& dir, const std::string& name, const Design* designs, size_t count, int height) {
    // Pixels per design row or column: 1, 1.5 and 2 for heights 12, 18 and 24. The twelve rows are
    // one blank above, the nine of the design and two spare below.
    const float f = float(height) / 12.0f;
    struct Placed {
        int start, width;  // pixels
        int first, cols;   // design columns used
        uint8_t c;
    };
    // Runs parallel to designs: entry i describes design i, which the sampling loop below relies
    // on.
    std::vector<Placed> placed;
    int sheetW = 0;
    for (size_t i = 0; i < count; ++i) {
        // Finds the first and last columns holding anything but '.', so '_' counts here though it
        // never inks. A design needs at least one such mark, or cols would come out negative.
        int lo = 5, hi = -1;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 5; ++c)
                if (designs[i].rows[r][c] != '.') lo = std::min(lo, c), hi = std::max(hi, c);
        const int cols = hi - lo + 1;
        // The extra column is the gap to the next glyph, and the half rounds to the nearest pixel.
        // At height 18, 'A' with five columns gets 6 * 1.5 = 9 pixels and ',' with two gets 4.5,
        // rounded up to 5.
        const int width = int(float(cols + 1) * f + 0.5f);
        placed.push_back({sheetW, width, lo, cols, designs[i].c});
        sheetW += width;
    }
    // Coverage at 4 x 4 samples per pixel, then a light blur for soft edges.
    std::vector<float> cover(size_t(sheetW) * size_t(height), 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const Placed& p = placed[i];
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < p.width; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        // Takes the centre of each subsample and divides by the scale to get
                        // design columns, counted from the glyph's first used one.
                        const float gx = (float(x) + (float(sx) + 0.5f) / 4.0f) / f;
                        // The 1 taken off is the blank row on top, so samples in that row come out
                        // negative.
                        const float gy = (float(y) + (float(sy) + 0.5f) / 4.0f) / f - 1.0f;
                        const int col = int(gx), row = int(gy);
                        // The sign is tested on gy, not on row, because int() cuts towards zero
                        // and would turn -0.5 into row 0. The other two tests keep the index
                        // inside the design and leave the gap column and the bottom rows empty.
                        if (gy < 0.0f || row >= 9 || col >= p.cols) continue;
                        if (designs[i].rows[row][p.first + col] == '#') ++hits;
                    }
                // Sixteen samples a pixel, so 8 hits give a coverage of 0.5.
                cover[size_t(y) * size_t(sheetW) + size_t(p.start + x)] = float(hits) / 16.0f;
            }
    }
    // The glyph sheet stays white all over; the shapes are in the opacity sheet alone, three equal
    // bytes a pixel.
    std::vector<uint8_t> sheet(size_t(sheetW) * size_t(height) * 3, 255), alpha(sheet.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < sheetW; ++x) {
            auto at = [&](int xx, int yy) {
                // Beyond the sheet's border counts as no ink, so the blur can read neighbours of
                // edge pixels.
                if (xx < 0 || yy < 0 || xx >= sheetW || yy >= height) return 0.0f;
                return cover[size_t(yy) * size_t(sheetW) + size_t(xx)];
            };
            // The weights add up to 1 (0.7 + 4 * 0.075), so a pixel inside solid ink keeps full
            // opacity. A full pixel with one empty neighbour drops to 236, and an empty one beside
            // a single full neighbour rises to 19.
            const float v = 0.7f * at(x, y) + 0.075f * (at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1));
            const auto g = uint8_t(std::clamp(int(v * 255.0f + 0.5f), 0, 255));
            std::memset(&alpha[(size_t(y) * size_t(sheetW) + size_t(x)) * 3], g, 3);
        }
    // The map is the glyph count, then a line per glyph with its start, its width less one and its
    // character as a raw byte. At height 12 the capitals begin "0 5 A" and "6 5 B".
    std::string map = std::to_string(count) + "\n";
    for (const Placed& p : placed) {
        char row[32];
        std::snprintf(row, sizeof row, "%d %d %c\n", p.start, p.width - 1, char(p.c));
        map += row;
    }
    const std::string base = dir + "/" + name;
    // One base name gives three files: for "A_Let10" they are A_Let10.ppm, the opacity sheet
    // A_Let10o.ppm and the map A_Let10.txt.
    if (!PpmWrite((base + ".ppm").c_str(), sheetW, height, sheet.data(), false)) return false;
    if (!PpmWrite((base + "o.ppm").c_str(), sheetW, height, alpha.data(), false)) return false;
    FILE* file = std::fopen((base + ".txt").c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(map.data(), 1, map.size(), file) == map.size();
    // fclose comes first so the file is closed even after a short write; its own result counts
    // too, since buffered bytes may fail to reach the disk until then.
    return std::fclose(file) == 0 && ok;
}

// A record of the menu table written whole: the text and zeros to its end,
// so no earlier text shows through a shorter one. False for a text that
// leaves no room for the terminator.
bool PutMenuRecord(std::string& bytes, int item, const char* text) {
    const size_t n = std::strlen(text);
    // Items count from 1, so 0 is refused. A text of exactly MK_MENU_RECORD bytes is refused as
    // well, as its terminator would not fit.
    if (item < 1 || item > MK_MENU_ITEMS || n >= size_t(MK_MENU_RECORD)) {
        std::fprintf(stderr, "mkdata: menu item %d \"%s\" does not fit the table\n", item, text);
        return false;
    }
    char* record = &bytes[size_t(item - 1) * MK_MENU_RECORD];
    std::memset(record, 0, MK_MENU_RECORD);
    // Copies the text without its terminator; the memset above has already supplied it.
    std::memcpy(record, text, n);
    return true;
}

bool WriteMenuTable(const std::string& root) {
    const std::string dir = root + "/data/Tab_Menu";
    if (!MkDataMakeDirs(dir)) return false;
    // Starts as zeros, so an item that gets no text below reads as an empty string.
    std::string bytes(size_t(MK_MENU_ITEMS) * MK_MENU_RECORD, '\0');
    for (const MkCaption& c : MkMenuTexts)
        if (!PutMenuRecord(bytes, c.item, c.text)) return false;
    // Team t goes to item MK_FIRST_TEAM_ITEM + t, so the order of MkTeamNames fixes the item
    // numbers. These records are written after the captions and would replace one with the same
    // item number.
    for (int t = 0; t < MK_TEAMS; ++t)
        if (!PutMenuRecord(bytes, MK_FIRST_TEAM_ITEM + t, MkTeamNames[t])) return false;
    // Binary mode keeps the records at their exact offsets, with no line-end translation.
    FILE* f = std::fopen((dir + "/men1000.eng").c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    // The size is just the number in the file name, not a pixel count: the fonts ending in 10 are
    // 18 pixels high.
    const struct { int size, height; } sizes[] = {{5, 12}, {10, 18}, {15, 24}};
    for (const auto& s : sizes) {
        const std::string n = std::to_string(s.size);
        // The chain stops at the first font that fails, leaving the files already written in
        // place.
        if (!WriteFont(dir, "A_Let" + n, kCapitals, std::size(kCapitals), s.height) ||
            !WriteFont(dir, "A_Min" + n, kSmall, std::size(kSmall), s.height) ||
            !WriteFont(dir, "A_Num" + n, kDigits, std::size(kDigits), s.height) ||
            !WriteFont(dir, "A_Spe" + n, kSigns, std::size(kSigns), s.height))
            return false;
    }
    // The selectable areas' "selected" picture: a gold frame on deep blue.
    const int w = 120, h = 40;
    std::vector<uint8_t> area;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A border three pixels wide, which leaves 114 x 34 of blue inside the 120 x 40
            // picture.
            const bool frame = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            const uint32_t c = frame ? 0xF0C830u : 0x203878u;
            area.insert(area.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    // The menu table is tried only once the picture has been written, and either failure makes the
    // whole writer fail.
    return PpmWrite((dir + "/Areateam.ppm").c_str(), w, h, area.data(), false) && WriteMenuTable(root);
}

MkDataWriter reg("2D fonts and menu texts", Write);

}  // namespace
