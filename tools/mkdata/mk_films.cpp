// Default films: each shows its number and a bar moving across, 20 frames of
// 100 ms, written by the video layer in its lossless palettized format under
// the names the game opens.
#include <cstdio>
#include <string>
#include <vector>

#include "mkdata/mkdata.h"
#include "platform/smack.h"

namespace {

// 3 x 5 digit glyphs, one row of three bits per entry, top first.
constexpr uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The index is the number drawn on the film, and WriteFilms gives index 7, "credits", its own
// smaller size, so the order matters.
constexpr const char* kNames[11] = {"intro",  "port",    "park",    "city",  "airport", "parking",
                                    "garden", "credits", "intro_2", "publ2", "nessuno"};
// Must be at least 2, since the bar's position divides by kFrames - 1.
constexpr uint32_t kFrames = 20;

// Fills pix with palette indices, one byte a pixel and the frames one after another, frame f
// starting at f * w * h. The assign resizes and clears the buffer, so one vector can serve films
// of different sizes.
void DrawFilm(uint32_t number, uint32_t w, uint32_t h, std::vector<uint8_t>& pix) {
    pix.assign(size_t(w) * h * kFrames, 0);
    const std::string text = std::to_string(number);
    const uint32_t scale = h / 12;
    // A digit takes four cells, three of glyph and one of gap: "10" at 320 x 240 has scale 20 and
    // textW 160, so it starts at x = 80.
    const uint32_t textW = uint32_t(text.size()) * 4 * scale;
    for (uint32_t f = 0; f < kFrames; ++f) {
        uint8_t* frame = &pix[size_t(f) * w * h];
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) frame[size_t(y) * w + x] = uint8_t(1 + (number % 4));
        for (size_t c = 0; c < text.size(); ++c) {
            const uint8_t* g = kDigits[text[c] - '0'];
            uint32_t x0 = (w - textW) / 2 + uint32_t(c) * 4 * scale, y0 = h / 2 - 3 * scale;
            // Bit value 4 is the left column and 1 the right, so a row of 4 inks the left cell
            // alone.
            for (uint32_t gy = 0; gy < 5; ++gy)
                for (uint32_t gx = 0; gx < 3; ++gx)
                    if (g[gy] & (4 >> gx))
                        for (uint32_t y = 0; y < scale; ++y)
                            for (uint32_t x = 0; x < scale; ++x)
                                frame[size_t(y0 + gy * scale + y) * w + x0 + gx * scale + x] = 15;
        }
        // The bar: an eighth of the width, moving right one step a frame.
        uint32_t barW = w / 8, bx = f * (w - barW) / (kFrames - 1);
        // At width 320 the bar is 40 wide and bx runs from 0 to 280, so the last frame ends flush
        // with the right edge.
        for (uint32_t y = h - h / 8; y < h; ++y)
            for (uint32_t x = bx; x < bx + barW; ++x) frame[size_t(y) * w + x] = 14;
    }
}

bool WriteFilms(const std::string& root) {
    // Returns true so that a build without film support counts as done, not failed.
    if (!SmackAvailable()) {
        std::printf("mkdata: this build writes no films (FFmpeg's libraries missing)\n");
        return true;
    }
    const std::string dir = root + "/data/animation";
    if (!MkDataMakeDirs(dir)) return false;
    std::vector<uint8_t> pal(768, 0);
    // DrawFilm paints backgrounds with 1-4, the bar with 14 and digits with 15; entries from 16 up
    // stay black.
    const uint8_t colours[16][3] = {{0, 0, 0}, {0, 64, 32}, {32, 48, 96},  {96, 40, 24},   {64, 64, 64}, {0, 0, 0},
                                    {0, 0, 0}, {0, 0, 0},   {0, 0, 0},     {0, 0, 0},      {0, 0, 0},    {0, 0, 0},
                                    {0, 0, 0}, {0, 0, 0},   {240, 200, 0}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) pal[size_t(i) * 3 + k] = colours[i][k];
    std::vector<uint8_t> pix;
    for (uint32_t n = 0; n < 11; ++n) {
        const uint32_t w = n == 7 ? 256 : 320, h = n == 7 ? 192 : 240;
        DrawFilm(n, w, h, pix);
        const std::string path = dir + "/" + kNames[n] + ".smk";
        if (!SmackWriteFilm(path.c_str(), w, h, kFrames, 100, pal.data(), pix.data())) {
            std::fprintf(stderr, "mkdata: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

MkDataWriter reg("films", WriteFilms);

}  // namespace
