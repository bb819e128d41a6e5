// The competition pages' default data: their backgrounds (the areas a page
// restores while it runs are a plain shade, so a missed restore shows), their
// menu texts, and the team panel's film, one frame per team.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"
#include "platform/smack.h"

const MkCaption MkCompetitionCaptions[] = {
    {27, "Team"},           {59, "Team"},        {86, "MATCHDAY"},     {91, "Choose Teams"},
    {94, "League Table"},   {95, "League"},      {184, "Replay"},      {187, "Save"},
    {188, "Back"},          {189, "Play"},       {191, "Table"},       {192, "Scorers"},
    {197, "Next Round"},    {198, "Last Round"}, {212, "Player"},      {213, "Top Scorers"},
};
const int MkCompetitionCaptionCount = int(sizeof MkCompetitionCaptions / sizeof MkCompetitionCaptions[0]);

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

bool WriteFilm13(const std::string& root) {
    if (!SmackAvailable()) return true;  // the films writer says so
    const std::string dir = root + "/data/animation";
    if (!MkDataMakeDirs(dir)) return false;
    constexpr uint32_t w = 160, h = 120, frames = MK_TEAMS;
    std::vector<uint8_t> pal(768, 0);
    for (int i = 0; i < MK_TEAMS; ++i) {
        // One colour per team, and white for the number.
        pal[size_t(i) * 3 + 0] = uint8_t(40 + (i * 53) % 180);
        pal[size_t(i) * 3 + 1] = uint8_t(40 + (i * 97) % 180);
        pal[size_t(i) * 3 + 2] = uint8_t(40 + (i * 31) % 180);
    }
    pal[255 * 3] = pal[255 * 3 + 1] = pal[255 * 3 + 2] = 255;
    std::vector<uint8_t> pix(size_t(w) * h * frames, 0);
    for (uint32_t f = 0; f < frames; ++f) {
        uint8_t* frame = &pix[size_t(f) * w * h];
        std::memset(frame, int(f), size_t(w) * h);
        const std::string text = std::to_string(f);
        const uint32_t scale = 6, left = (w - uint32_t(text.size()) * 6 * scale) / 2, top = 20;
        for (size_t c = 0; c < text.size(); ++c) {
            const char* const* rows = MkGlyphRows(uint8_t(text[c]));
            if (!rows) continue;
            for (uint32_t gy = 0; gy < 9; ++gy)
                for (uint32_t gx = 0; gx < 5; ++gx)
                    if (rows[gy][gx] == '#')
                        for (uint32_t y = 0; y < scale; ++y)
                            for (uint32_t x = 0; x < scale; ++x)
                                frame[size_t(top + gy * scale + y) * w + left + uint32_t(c) * 6 * scale +
                                      gx * scale + x] = 255;
        }
    }
    if (!SmackWriteFilm((dir + "/televis3.smk").c_str(), w, h, frames, 100, pal.data(), pix.data())) {
        std::fprintf(stderr, "mkdata: cannot write %s/televis3.smk\n", dir.c_str());
        return false;
    }
    return true;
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
           WritePage(dir, "back51.ppm", 0x20A0A8u, {}) && WritePage(dir, "back52.ppm", 0xA83A30u, {}) &&
           WriteFilm13(root);
}

MkDataWriter reg("competition pages", Write);

}  // namespace
