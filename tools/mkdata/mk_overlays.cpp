// The match overlays and the 3D menus: the radar, the score and clock banner,
// the loading bar, the power bars and the banners the rules play (one plate
// per banner, each shown by an animation of its own that every venue lists
// at the same handles); the 3D alphabet in its three colours with its letter
// models, the pointer and the pause menu; the bar colours and device signs.
//
// Overlays are laid out in screen units: the game scales them by 0.00625, so
// x runs from -160 (left edge) to 160 and y from -120 (bottom) to 120 at any
// resolution, one unit two pixels at 640 x 480. Points are given in engine
// axes (y up) and written with y and z exchanged, as the AGT files keep z up.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "agt/agtwrite.h"
#include "engine/animfile.h"
#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

struct Colour {
    uint8_t r, g, b;
};

// A flat rectangle, seen from both sides, in the plane of two of the engine
// axes: (u0, v0)-(u1, v1) along axis a and axis b, at w along the third.
// A textured one shows its whole picture once.
void Rect(AgtWMesh& m, int a, int b, float u0, float v0, float u1, float v1, float w, Colour c, int texture = -1) {
    const int third = 3 - a - b;
    auto point = [&](float u, float v) {
        float e[3];
        e[a] = u, e[b] = v, e[third] = w;
        m.points.push_back({e[0], e[2], e[1]});
        return int32_t(m.points.size()) - 1;
    };
    const int32_t p[4] = {point(u0, v0), point(u0, v1), point(u1, v1), point(u1, v0)};
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int side = 0; side < 2; ++side) {
        float n[3] = {0, 0, 0};
        n[third] = side ? 1.0f : -1.0f;
        m.normals.push_back({n[0], n[2], n[1]});
        const int32_t normal = int32_t(m.normals.size()) - 1;
        static constexpr int kTris[2][2][3] = {{{0, 1, 2}, {0, 2, 3}}, {{0, 2, 1}, {0, 3, 2}}};
        for (const auto& tri : kTris[side]) {
            AgtWPolygon poly;
            poly.texture = texture;
            for (int k : tri) {
                AgtWVertex v;
                v.point = p[k];
                v.normal = normal;
                v.r = c.r, v.g = c.g, v.b = c.b;
                if (texture >= 0) v.hasUV = true, v.u = uv[k][0], v.v = uv[k][1];
                poly.vertices.push_back(v);
            }
            m.polygons.push_back(poly);
        }
    }
}

// A rectangle facing the viewer (the screen plane, x right, y up) at depth z.
void ScreenRect(AgtWMesh& m, float x0, float y0, float x1, float y1, float z, Colour c, int texture = -1) {
    Rect(m, 0, 1, x0, y0, x1, y1, z, c, texture);
}

// A frame that shows a mesh.
AgtWNode Node(AgtWModel& model, const std::string& name, const AgtWMesh& mesh, float x = 0, float y = 0, float z = 0) {
    model.meshes.push_back(mesh);
    AgtWNode n;
    n.name = name;
    n.mesh = int(model.meshes.size()) - 1;
    n.transform = AGTW_MATRIX3X3;
    n.translation[0] = x, n.translation[1] = z, n.translation[2] = y;
    return n;
}

// A place that captions are laid on and that shows nothing. The model
// conversion drops a frame with no face and no kept child (and the captions
// with it), so the place keeps one face, all three corners on its origin: a
// face without area draws no pixel.
AgtWNode Place(AgtWModel& model, const std::string& name, float x, float y, float z = 0) {
    AgtWMesh none;
    none.points.push_back({0, 0, 0});
    none.normals.push_back({0, -1, 0});
    AgtWPolygon face;
    face.vertices.assign(3, AgtWVertex{});
    none.polygons.push_back(face);
    return Node(model, name, none, x, y, z);
}

int Texture(AgtWModel& model, const char* name) {
    model.textures.push_back(name);
    return int(model.textures.size()) - 1;
}

constexpr Colour kWhite{255, 255, 255};
constexpr Colour kDark{24, 28, 36};

bool Save(const std::string& models, const char* name, const AgtWModel& model) {
    return AgtWriteFile((models + "/" + name).c_str(), model);
}

// A 3D screen's backing plate, the first root of its model: it stands
// behind everything else on the screen (positive depth is away from the
// viewer), so that its buttons, icons and flags are drawn over it.
constexpr Colour kPlate{16, 22, 40};
constexpr float kPlateDepth = 0.5f;

void Plate(AgtWModel& model, const char* name, float x0, float y0, float x1, float y1) {
    AgtWMesh plate;
    ScreenRect(plate, x0, y0, x1, y1, 0, kPlate);
    model.roots.push_back(Node(model, name, plate, 0, 0, kPlateDepth));
}

// ------------------------------------------------------------------ pictures

bool Picture(const std::string& dir, const std::string& name, int w, int h, const MkRgb& rgb) {
    return PpmWrite((dir + "/" + name).c_str(), w, h, rgb.data(), false);
}

// The percent sign, which the 2D fonts lack.
const char* const kPercent[9] = {"##..#", "##.#.", "...#.", "..#..", ".#...", ".#.##", "#..##", ".....", "....."};

// The capital I of the cells: its bars as wide as the cell, so that it stands
// as close to its neighbours as any other letter does (the 2D fonts' I is
// narrow, as their letters are only as wide as their designs).
const char* const kCellI[9] = {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####", ".....", "....."};

const char* const* Glyph(uint8_t c) { return c == '%' ? kPercent : c == 'I' ? kCellI : MkGlyphRows(c); }

// Ink of a character's design at a pixel of a w x h cell, the design's 5 x 7
// rows stretched over the cell with a one-pixel border; false for a blank.
// Every character takes a whole cell: a design narrower than five columns
// (an apostrophe, a hyphen) stands in the middle of it, not at its left.
bool Ink(uint8_t c, int x, int y, int w, int h) {
    const char* const* rows = Glyph(c);
    if (!rows || x < 1 || y < 1 || x >= w - 1 || y >= h - 1) return false;
    const int shift = MkGlyphShift(rows);
    const int col = (x - 1) * 5 / (w - 2) - shift, row = (y - 1) * 7 / (h - 2);
    return col >= 0 && col < 5 && rows[row][col] == '#';
}

// The alphabet's characters in glyph order from glyph 1 (glyph 0 is blank).
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-%'";
static_assert(sizeof kAlphabet - 1 == 39, "40 frames: the blank and 39 glyphs");

// "_oalfa01" ... "_oalfa40": frame n shows glyph n, white letters whose
// opacity companion ("Aoalfa..") lets the background through; and the map
// that gives each character its glyph: the count, a filler entry 0, then one
// character a line.
bool WriteAlphabet(const std::string& dir) {
    constexpr int kCell = 16;
    for (int n = 0; n < 40; ++n) {
        const uint8_t c = n == 0 ? 0 : uint8_t(kAlphabet[n - 1]);
        const MkRgb white =
            MkImage(kCell, kCell, [&](int x, int y) { return Ink(c, x, y, kCell, kCell) ? 0xFFFFFFu : 0u; });
        char name[32];
        std::snprintf(name, sizeof name, "_oalfa%02d.ppm", n + 1);
        if (!Picture(dir, name, kCell, kCell, white)) return false;
        name[0] = 'A';
        if (!Picture(dir, name, kCell, kCell, white)) return false;
    }
    std::string map = "39\n#\n";
    for (const char* p = kAlphabet; *p; ++p) map += std::string(1, *p) + "\n";
    FILE* f = std::fopen((dir + "/_oalfa.map").c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(map.data(), 1, map.size(), f) == map.size();
    return std::fclose(f) == 0 && ok;
}

// "_csign01" ... "_csign08": the device signs the 3D screens share; the
// radar shows team A's markers in frame 5 and team B's in frame 1, the power
// bars' boxes use the last frame.
constexpr uint32_t kSignColours[8] = {0xFFFFFF, 0xE03030, 0x30C040, 0xF0D020, 0xF08020, 0x30A0F0, 0xC040E0, 0x505868};

bool WriteSigns(const std::string& dir) {
    for (int n = 0; n < 8; ++n) {
        const uint32_t c = kSignColours[n];
        // The box frame is an outline; the signs are solid with a light rim.
        const MkRgb rgb = MkImage(16, 16, [&](int x, int y) {
            const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
            if (n == 7) return rim ? 0xE0E0E0u : c;
            return rim ? 0xF0F0F0u : c;
        });
        char name[32];
        std::snprintf(name, sizeof name, "_csign%02d.ppm", n + 1);
        if (!Picture(dir, name, 16, 16, rgb)) return false;
    }
    // The power bars' two colours: the charge (green to yellow) and a full
    // special shot (red to orange).
    for (int n = 0; n < 2; ++n) {
        const MkRgb rgb = MkImage(32, 8, [&](int x, int) {
            const uint32_t g = uint32_t(160 + x * 3);
            return n == 0 ? (uint32_t(x * 7) << 16 | g << 8 | 0x20u)
                          : (0xF0u << 16 | uint32_t(40 + x * 4) << 8 | 0x20u);
        });
        char name[32];
        std::snprintf(name, sizeof name, "_CPow%02d.ppm", n + 1);
        if (!Picture(dir, name, 32, 8, rgb)) return false;
    }
    return true;
}

// ------------------------------------------------------------------ the radar

// The radar: a dark pitch plate with its lines, a marker per player and one
// for the ball, all in the plane of the radar's x and z (the match moves the
// markers by the players' x and z over 25); the "Radar" frame turns that
// plane towards the viewer in the lower left corner.
bool WriteRadar(const std::string& models) {
    AgtWModel model;
    const int sign = Texture(model, "_csign01.ppm");
    AgtWNode radar;
    radar.name = "Radar";
    radar.transform = AGTW_MATRIX3X3;
    // Engine rows x -> x, y -> -z, z -> y, as the file's column matrix.
    const float tilt[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::memcpy(radar.matrix, tilt, sizeof tilt);
    // Lower left, high enough that the radar turned a quarter still fits.
    radar.translation[0] = -126, radar.translation[1] = 0, radar.translation[2] = -92;
    AgtWMesh plate;
    Rect(plate, 0, 2, -27.5f, -19.5f, 27.5f, 19.5f, -0.2f, Colour{30, 70, 40});
    Rect(plate, 0, 2, -25.3f, -17.8f, 25.3f, 17.8f, -0.1f, Colour{190, 210, 190});
    Rect(plate, 0, 2, -24.9f, -17.4f, 24.9f, 17.4f, 0.0f, Colour{40, 95, 50});
    Rect(plate, 0, 2, -0.2f, -17.4f, 0.2f, 17.4f, 0.05f, Colour{190, 210, 190});
    radar.children.push_back(Node(model, "RadarPlate", plate));
    const char* names[8] = {"Player_1_1", "Player_1_2", "Player_1_3", "Player_1_4",
                            "Player_2_1", "Player_2_2", "Player_2_3", "Player_2_4"};
    for (int i = 0; i < 8; ++i) {
        AgtWMesh marker;
        Rect(marker, 0, 2, -1.3f, -1.3f, 1.3f, 1.3f, 0.0f, kWhite, sign);
        radar.children.push_back(Node(model, names[i], marker, 0, 1.0f, 0));
    }
    AgtWMesh ball;
    Rect(ball, 0, 2, -0.8f, -0.8f, 0.8f, 0.8f, 0.0f, kWhite);
    radar.children.push_back(Node(model, "BallRadar", ball, 0, 2.0f, 0));
    model.roots.push_back(radar);
    return Save(models, "Radar.AGT", model);
}

// ------------------------------------------------------------------ the time banner

// A strip in the upper left corner with ten character cells: the period,
// both scores and the clock's minutes and seconds.
bool WriteTimeBanner(const std::string& models) {
    AgtWModel model;
    const int alpha = Texture(model, "_oalfa01.ppm");
    // The strip is drawn with the letters, which see through their
    // backgrounds: its picture has an opacity companion too (all opaque),
    // so that it is sorted behind them rather than drawn over them.
    const int band = Texture(model, "_Oband.ppm");
    AgtWMesh strip;
    ScreenRect(strip, -157, 100, -45, 116, 0, kWhite, band);
    model.roots.push_back(Node(model, "TimeStrip", strip));
    struct Cell {
        const char* name;
        float x;
    };
    const Cell cells[10] = {{"Half_Char_01", -151},  {"Half_Char_02", -142},  {"Point_Char_01", -124},
                            {"Point_Char_02", -115}, {"Point_Char_03", -106}, {"Point_Char_04", -97},
                            {"Time_Char_01", -79},   {"Time_Char_02", -70},   {"Time_Char_03", -60},
                            {"Time_Char_04", -51}};
    for (const Cell& c : cells) {
        AgtWMesh cell;
        ScreenRect(cell, -4, -4, 4, 4, 0, kWhite, alpha);
        model.roots.push_back(Node(model, c.name, cell, c.x, 108, -1));
    }
    const std::string textures = models.substr(0, models.rfind("/models")) + "/texture_3d";
    const MkRgb picture = MkImage(56, 8, [](int x, int y) {
        if (y == 0 || y == 7 || x == 0 || x == 55) return 0xC8C8D0u;
        return x >= 14 && x < 32 ? 0x3C4660u : 0x181C24u;
    });
    const MkRgb opaque = MkImage(56, 8, [](int, int) { return 0xFFFFFFu; });
    return Picture(textures, "_Oband.ppm", 56, 8, picture) && Picture(textures, "AOband.ppm", 56, 8, opaque) &&
           Save(models, "Time_Ban.AGT", model);
}

// ------------------------------------------------------------------ loading bar and power bars

// The loading bar: a frame across the screen's middle, the "Slider" that the
// loading stretches from its left end, and the caption's place above it.
bool WriteLoading(const std::string& models) {
    AgtWModel model;
    AgtWMesh back;
    ScreenRect(back, -102, -8, 102, 8, 0, Colour{200, 200, 210});
    ScreenRect(back, -100, -6, 100, 6, -0.1f, kDark);
    model.roots.push_back(Node(model, "LoadingBack", back));
    AgtWMesh bar;
    ScreenRect(bar, 0, -4, 196, 4, 0, Colour{240, 200, 40});
    model.roots.push_back(Node(model, "Slider", bar, -98, 0, -1));
    model.roots.push_back(Place(model, "Slider_01", 0, 18));
    return Save(models, "Loading.AGT", model);
}

// The two power bars in the upper right corner, each in a box, bar 0 above
// bar 1; the bars grow to the right from the box's left edge. The label
// places "Power_Flag_01..03" stand under them.
bool WritePowerBars(const std::string& models) {
    AgtWModel model;
    const int pow = Texture(model, "_CPow01.ppm");
    const int box = Texture(model, "_csign01.ppm");
    for (int b = 0; b < 2; ++b) {
        const float y = 108 - 12.0f * float(b);
        char name[32];
        AgtWMesh frame;
        ScreenRect(frame, -34, -5, 34, 5, 0, kWhite, box);
        std::snprintf(name, sizeof name, "Power_Box_%02d", b + 1);
        model.roots.push_back(Node(model, name, frame, 118, y, 0));
        AgtWMesh bar;
        ScreenRect(bar, 0, -3, 64, 3, 0, kWhite, pow);
        std::snprintf(name, sizeof name, "Power_Bar_%02d", b + 1);
        model.roots.push_back(Node(model, name, bar, 86, y, -1));
    }
    // The label places show nothing of their own. The labels stand at the
    // bottom whatever the places' height, centred on their places: side A's
    // left of side B's, so that both can show at once. A tactic's name is at
    // most 14 letters of 6 units (84 units), so the places stand 92 units
    // apart (a gap of 8 units between two such names) and side B's longest
    // ends 8 units inside the picture's right edge (x 160).
    for (int r = 0; r < 3; ++r) {
        char name[32];
        std::snprintf(name, sizeof name, "Power_Flag_%02d", r + 1);
        model.roots.push_back(Place(model, name, r == 0 ? 18.0f : 110.0f, 90 - 10.0f * float(r)));
    }
    return Save(models, "Power_Bars.AGT", model);
}

// ------------------------------------------------------------------ the banners

// The banner plates, and which plate each handle from 2 on shows. The rules
// play 2 and 7 at a kick-off, 3 and 8 at the end of a half, 5 a throw-in,
// 6 a penalty, 9 a goal, 11 a goal kick, 13 a free kick, 14 a draw, 15 a
// human side's defeat, 16 a won match (a human side's win, and also a match
// the computer won against the computer, or one human beat another: so it
// names the winner rather than the viewer), 17 a corner, 18 a missed
// penalty, 19 the shoot-out.
const char* const kPlates[] = {"KICK OFF", "FULL TIME",   "EXTRA TIME", "THROW IN", "PENALTY",   "HALF TIME",
                               "GOAL",     "GOLDEN GOAL", "GOAL KICK",  "TIME UP",  "FREE KICK", "DRAW",
                               "YOU LOSE", "WINNER",      "CORNER",     "MISSED",   "PENALTIES"};
constexpr int kNumPlates = int(std::size(kPlates));
constexpr int kBannerPlate[20] = {0, 1, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int kFirstBanner = 2, kLastBanner = 19;

// A plate's picture: its word in white capitals on a band of colour, gold
// rims along its long sides (none when rim is 0).
MkRgb PlatePicture(const char* word, int w, int h, uint32_t band = 0x1838A0u, int rim = 3) {
    const int n = int(std::strlen(word));
    const int cellW = w / (n + 2), cellH = h * 3 / 4, top = (h - cellH) / 2;
    const int left = (w - cellW * n) / 2;
    return MkImage(w, h, [&](int x, int y) {
        const int i = (x - left) / cellW;
        if (x >= left && i < n && y >= top && y < top + cellH &&
            Ink(uint8_t(word[i]), (x - left) % cellW, y - top, cellW, cellH))
            return 0xFFFFFFu;
        return y < rim || y >= h - rim ? 0xF0C830u : band;
    });
}

bool WriteBannerPlates(const std::string& root) {
    const std::string textures = root + "/data/texture_3d";
    AgtWModel model;
    for (int p = 0; p < kNumPlates; ++p) {
        char name[32];
        std::snprintf(name, sizeof name, "bar%02d.ppm", p);
        if (!Picture(textures, name, 256, 32, PlatePicture(kPlates[p], 256, 32))) return false;
        const int t = Texture(model, name);
        AgtWMesh plate;
        ScreenRect(plate, -96, -12, 96, 12, 0, kWhite, t);
        std::snprintf(name, sizeof name, "Bar_%02d", p);
        model.roots.push_back(Node(model, name, plate));
    }
    return Save(root + "/data/models", "allbars.agt", model);
}

// A banner's animation, bound to its own frame "Banner_NN" under the overlay
// frame "TextOnScreenFS": its first transform places the banner in the upper
// middle of the screen and grows, holds and shrinks it over half a second
// (the rules hold each restart until the banner is over); the plate's own
// joint shows it and every other plate is folded to nothing. Stopped until
// played, hidden while stopped, never recorded.
SpaContent BannerAnimation(int handle, int plate) {
    SpaContent c;
    constexpr int kKeys = 20;
    c.NMatrices = kNumPlates + 1;
    c.NKeys = kKeys;
    c.Header.KeyTime = 25;
    c.Header.Hierarchical = 1;
    c.Hier.HierA = 0;
    c.Hier.HierB = 0;
    c.Hier.LengthMode = 4;
    std::snprintf(c.Hier.FrameName, sizeof c.Hier.FrameName, "Banner_%02d", handle);
    for (int k = 0; k < kKeys; ++k) {
        const float grow = k < 3            ? 0.3f + 0.35f * float(k)
                           : k >= kKeys - 3 ? 0.7f - 0.3f * float(k - (kKeys - 3))
                                            : 1.0f;
        for (float v : {grow, 0.0f, 0.0f, 0.0f, grow, 0.0f, 0.0f, 0.0f, grow, 0.0f, 48.0f, 0.0f})
            c.Transforms.push_back(v);
        for (int p = 0; p < kNumPlates; ++p) {
            const float on = p == plate ? 1.0f : 0.0f;
            for (float v : {on, 0.0f, 0.0f, 0.0f, on, 0.0f, 0.0f, 0.0f, on, 0.0f, 0.0f, 0.0f})
                c.Transforms.push_back(v);
        }
        for (float v : {-96.0f, -12.0f, 0.0f, 96.0f, 12.0f, 0.0f}) c.Boxes.push_back(v);
    }
    return c;
}

// "banner00.spa" ... "banner19.spa" in the models folder, and every venue's
// list: the park keeps its flag and bird as handles 0 and 1, the other
// venues take two spare banners there, so that the banners are handles 2-19
// everywhere.
bool WriteBanners(const std::string& root) {
    const std::string models = root + "/data/models";
    for (int h = 0; h <= kLastBanner; ++h) {
        char name[32];
        std::snprintf(name, sizeof name, "/banner%02d.spa", h);
        if (!SpaWriteFile(models + name, BannerAnimation(h, kBannerPlate[h]))) return false;
    }
    for (const char* venue : {"quenorgard", "port", "park", "street", "airport", "bronx"}) {
        std::string list;
        if (std::strcmp(venue, "park") == 0) list = "park\\flag.spa\npark\\bird.spl\n";
        else list = "banner00.spa\nbanner01.spa\n";
        for (int h = kFirstBanner; h <= kLastBanner; ++h) {
            char line[32];
            std::snprintf(line, sizeof line, "banner%02d.spa\n", h);
            list += line;
        }
        const std::string dir = models + "/" + venue;
        if (!MkDataMakeDirs(dir)) return false;
        if (!AnimFileWrite(dir + "/" + venue + ".anf", list)) return false;
    }
    return true;
}

// ------------------------------------------------------------------ the 3D menus

// A glyph table of the 3D alphabet: frame n shows glyph n in a colour, its
// opacity companion ("A" for the "_") letting the background through.
bool WriteGlyphTable(const std::string& dir, const char* base, uint32_t colour) {
    constexpr int kCell = 16;
    for (int n = 0; n < 40; ++n) {
        const uint8_t c = n == 0 ? 0 : uint8_t(kAlphabet[n - 1]);
        const MkRgb ink = MkImage(kCell, kCell, [&](int x, int y) { return Ink(c, x, y, kCell, kCell) ? colour : 0u; });
        const MkRgb opacity =
            MkImage(kCell, kCell, [&](int x, int y) { return Ink(c, x, y, kCell, kCell) ? 0xFFFFFFu : 0u; });
        char name[32];
        std::snprintf(name, sizeof name, "_%s%02d.ppm", base, n + 1);
        if (!Picture(dir, name, kCell, kCell, ink)) return false;
        name[0] = 'A';
        if (!Picture(dir, name, kCell, kCell, opacity)) return false;
    }
    return true;
}

// A letter model: one quad the size of its font's letters, dressed in the
// first (blank) picture of its glyph table. The letter's origin is its left
// edge (at half its height): a text is laid from its first letter's origin,
// and a centred one starts half its width left of its place, so a letter
// centred on its origin would put every text half a letter left.
bool WriteLetter(const std::string& models, const char* file, const char* table, float size) {
    AgtWModel model;
    const int t = Texture(model, table);
    AgtWMesh quad;
    ScreenRect(quad, 0, -size / 2, size, size / 2, 0, kWhite, t);
    model.roots.push_back(Node(model, "Letter", quad));
    return Save(models, file, model);
}

// The pointer: an arrow whose tip is its frame's origin.
bool WritePointer(const std::string& models) {
    AgtWModel model;
    AgtWMesh arrow;
    const Colour yellow{250, 236, 110};
    ScreenRect(arrow, 0, -14, 3, 0, 0, yellow);
    ScreenRect(arrow, 3, -10, 6, -2, 0, yellow);
    ScreenRect(arrow, 6, -7, 9, -4, 0, yellow);
    model.roots.push_back(Node(model, "MouseF", arrow));
    return Save(models, "Pointer.AGT", model);
}

// The veil the 3D menus lay over a button that cannot be chosen: a unit
// square (stretched over the button's box) of the plate's dark at about two
// thirds opacity, so the button and its caption show through dimmed.
bool WriteVeil(const std::string& models, const std::string& textures) {
    constexpr int kSize = 8;
    if (!Picture(textures, "_oveil01.ppm", kSize, kSize, MkImage(kSize, kSize, [](int, int) { return 0x101626u; })) ||
        !Picture(textures, "Aoveil01.ppm", kSize, kSize, MkImage(kSize, kSize, [](int, int) { return 0xA8A8A8u; })))
        return false;
    AgtWModel model;
    AgtWMesh square;
    ScreenRect(square, 0, 0, 1, 1, 0, kWhite, Texture(model, "_oveil01.ppm"));
    model.roots.push_back(Node(model, "Veil", square));
    return Save(models, "Veil.AGT", model);
}

// The pause menu: the title and nine rows, each a bar whose picture lights
// when the row is held; the captions stand on the frames.
bool WritePauseMenu(const std::string& models) {
    AgtWModel model;
    const int slot = Texture(model, "_oslot01.ppm");
    AgtWMesh title;
    ScreenRect(title, -70, -8, 70, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "Title", title, 0, 92));
    for (int k = 1; k <= 9; ++k) {
        AgtWMesh row;
        ScreenRect(row, -6, -7, 144, 7, 0, kWhite, slot);
        char name[32];
        std::snprintf(name, sizeof name, "Row_%02d", k);
        model.roots.push_back(Node(model, name, row, -70, 70 - 18.0f * float(k - 1)));
    }
    return Save(models, "Menu_Pause.AGT", model);
}

// The match statistics: a plate, the title, each side's flag (the pictures
// the match copies its teams' flags over) with its score below it, and nine
// row frames whose labels stand centred between the flags.
bool WriteMatchStats(const std::string& models) {
    AgtWModel model;
    const int flags[2] = {Texture(model, "_Cflag1.ppm"), Texture(model, "_Cflag2.ppm")};
    AgtWMesh title, flag[2], mark;
    Plate(model, "StatsPlate", -100, -80, 100, 100);
    // The title's sixteen letters are 160 units wide.
    ScreenRect(title, -88, -8, 88, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "Title_Match", title, 0, 90));
    for (int side = 0; side < 2; ++side) {
        ScreenRect(flag[side], -12, -8, 12, 8, 0, kWhite, flags[side]);
        model.roots.push_back(
            Node(model, side == 0 ? "flagmatch_01" : "flagmatch_02", flag[side], side == 0 ? -60.0f : 60.0f, 72));
    }
    ScreenRect(mark, -1, -1, 1, 1, 0, kPlate);
    model.roots.push_back(Node(model, "Result_01", mark, -60, 54));
    model.roots.push_back(Node(model, "Result_02", mark, 60, 54));
    for (int k = 1; k <= 9; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "RowMatch_%02d", k);
        model.roots.push_back(Node(model, name, mark, 0, 34 - 13.0f * float(k - 1)));
    }
    return Save(models, "Match3d.AGT", model);
}

// The confirmation: a plate with the question's row and two buttons below
// it, "yes" on the left and "no" on the right, where the 2D question puts
// its answers.
bool WriteConfirm(const std::string& models) {
    AgtWModel model;
    const int no = Texture(model, "_obk01.ppm"), yes = Texture(model, "_ook01.ppm");
    AgtWMesh row, bNo, bYes;
    Plate(model, "ConfPlate", -90, -40, 90, 30);
    ScreenRect(row, -1, -1, 1, 1, 0, kPlate);
    model.roots.push_back(Node(model, "Conf_Slot_01", row, 0, 12));
    ScreenRect(bNo, -20, -10, 20, 10, 0, kWhite, no);
    model.roots.push_back(Node(model, "Confirm_Button_01", bNo, 40, -20));
    ScreenRect(bYes, -20, -10, 20, 10, 0, kWhite, yes);
    model.roots.push_back(Node(model, "Confirm_Button_02", bYes, -40, -20));
    return Save(models, "Conf_3d.AGT", model);
}

// The sound options: six rows (five sound rows with a switch, the music row
// without), each a label, a value between its arrows; OK, Reset and Back
// below (accepting on the left, as every 3D screen and question has it). Every button is found with the one state
// family "_osdon", and the screen shows a switch's frame 0 while its sound is on and frame 1 while it is off: so the
// switches wear "_osdon" itself (a speaker sounding, a speaker struck through), and the other buttons wear their own
// pictures, which the state frames leave as they are (only the faces that show the family's first picture change with a
// button's state).
bool WriteSoundOptions(const std::string& models) {
    AgtWModel model;
    const int on = Texture(model, "_osdon01.ppm");
    const int down = Texture(model, "_osddn01.ppm"), up = Texture(model, "_osdup01.ppm");
    const int back = Texture(model, "_obk01.ppm"), ok = Texture(model, "_ook01.ppm"),
              reset = Texture(model, "_odf01.ppm");
    AgtWMesh title, mark, toggle, less, more;
    Plate(model, "SoundPlate", -110, -86, 110, 104);
    ScreenRect(title, -70, -8, 70, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "TitleSoundOption", title, 0, 92));
    ScreenRect(mark, -1, -1, 1, 1, 0, kPlate);
    ScreenRect(toggle, -7, -7, 7, 7, 0, kWhite, on);
    ScreenRect(less, -7, -7, 7, 7, 0, kWhite, down);
    ScreenRect(more, -7, -7, 7, 7, 0, kWhite, up);
    char name[32];
    for (int r = 1; r <= 6; ++r) {
        const float y = 66 - 22.0f * float(r - 1);
        std::snprintf(name, sizeof name, "RowS0_%02d", 2 * r - 1);
        model.roots.push_back(Node(model, name, mark, -40, y));
        std::snprintf(name, sizeof name, "RowS0_%02d", 2 * r);
        model.roots.push_back(Node(model, name, mark, 50, y));
        if (r <= 5) {
            std::snprintf(name, sizeof name, "PushS0_%02d", r);
            model.roots.push_back(Node(model, name, toggle, -95, y));
        }
        std::snprintf(name, sizeof name, "DownS0_%02d", r);
        model.roots.push_back(Node(model, name, less, 20, y));
        std::snprintf(name, sizeof name, "UpS0_%02d", r);
        model.roots.push_back(Node(model, name, more, 80, y));
    }
    const std::pair<const char*, int> answers[3] = {{"OkS0", ok}, {"ResetS0", reset}, {"BackS0", back}};
    for (int k = 0; k < 3; ++k) {
        AgtWMesh wide;
        ScreenRect(wide, -20, -10, 20, 10, 0, kWhite, answers[k].second);
        model.roots.push_back(Node(model, answers[k].first, wide, -60 + 60.0f * float(k), -72));
    }
    return Save(models, "SndOpt3d.agt", model);
}

// A save-replay slot number's digits: each in a 16 x 20 cell of its own.
constexpr int kSlotDigitW = 16;

int SlotDigits(int k) { return k < 10 ? 1 : 2; }

// The save-replay screen: the title, sixteen numbered slots in two columns
// of eight (the number tells a slot from the plate when it holds no
// replay), OK and Back below them.
bool WriteSaveReplay(const std::string& models) {
    AgtWModel model;
    const int slot = Texture(model, "_oslot01.ppm");
    const int back = Texture(model, "_obk01.ppm"), ok = Texture(model, "_ook01.ppm");
    AgtWMesh title;
    Plate(model, "SavePlate", -130, -86, 130, 108);
    ScreenRect(title, -70, -8, 70, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "TitleSaveReplay", title, 0, 96));
    char name[32];
    for (int k = 1; k <= 16; ++k) {
        // The slot's bar and its number at its left end, one mesh: a click
        // on the number is a click on the slot. The names stay clear of the
        // number (22 letters of 4 units, centred: x -44 to 44), a digit 8
        // units wide.
        AgtWMesh row;
        ScreenRect(row, -62, -7, 62, 7, 0, kWhite, slot);
        std::snprintf(name, sizeof name, "_onum%02d.ppm", k);
        ScreenRect(row, -61, -5, -61 + 8.0f * float(SlotDigits(k)), 5, -0.1f, kWhite, Texture(model, name));
        std::snprintf(name, sizeof name, "Rep_Slot_%02d", k);
        const int column = (k - 1) / 8, line = (k - 1) % 8;
        model.roots.push_back(Node(model, name, row, column ? 64.0f : -64.0f, 74 - 17.0f * float(line)));
    }
    for (const auto& [button, picture] : {std::pair<const char*, int>{"BackS0", back}, {"OkS0", ok}}) {
        AgtWMesh wide;
        ScreenRect(wide, -20, -10, 20, 10, 0, kWhite, picture);
        model.roots.push_back(Node(model, button, wide, button[0] == 'B' ? 40.0f : -40.0f, -72));
    }
    return Save(models, "Save_Replay.AGT", model);
}

// ------------------------------------------------------------------ the device screens

// The device pictures: none, a joystick, a keyboard and a mouse, drawn on a
// dark tile.
bool WriteDeviceIcons(const std::string& dir) {
    constexpr int kSize = 24;
    for (int n = 0; n < 4; ++n) {
        const MkRgb rgb = MkImage(kSize, kSize, [&](int x, int y) -> uint32_t {
            const uint32_t ink = 0xF0F0F0u, tile = 0x283040u;
            if (x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1) return 0x8090A0u;
            switch (n) {
            case 1:  // a stick on a base
                if (y >= 16 && y <= 20 && x >= 5 && x <= 18) return ink;
                if (x >= 11 && x <= 12 && y >= 6 && y < 16) return ink;
                if (x >= 9 && x <= 14 && y >= 3 && y <= 6) return 0xE03030u;
                return tile;
            case 2:  // rows of keys
                if (y >= 7 && y <= 17 && x >= 3 && x <= 20 && (x % 4 != 2) && (y % 4 != 1)) return ink;
                return tile;
            case 3: {  // a mouse with its two buttons
                const int dx = x - 12, dy = y - 12;
                if (dx * dx * 4 + dy * dy * 2 <= 200) return (y < 11 && x == 12) ? tile : ink;
                return tile;
            }
            default: return tile;
            }
        });
        char name[32];
        std::snprintf(name, sizeof name, "_Cico%02d.ppm", n + 1);
        if (!Picture(dir, name, kSize, kSize, rgb)) return false;
    }
    // The two sides' flags until a match copies its teams' flags over them.
    for (int side = 0; side < 2; ++side) {
        const MkRgb rgb = MkImage(16, 12, [&](int, int) { return side == 0 ? 0xD03030u : 0x3060E0u; });
        if (!Picture(dir, side == 0 ? "_Cflag1.ppm" : "_Cflag2.ppm", 16, 12, rgb)) return false;
    }
    return true;
}

// The first device screen: the title, the two sides' flags, and eight rows,
// each a device icon with its sign beside it, stacked in the centre column.
bool WriteDeviceSelect(const std::string& models) {
    AgtWModel model;
    const int icon = Texture(model, "_Cico01.ppm"), sign = Texture(model, "_csign01.ppm");
    const int flags[2] = {Texture(model, "_Cflag1.ppm"), Texture(model, "_Cflag2.ppm")};
    AgtWMesh title, flag[2], device, rect;
    Plate(model, "SelectPlate", -150, -110, 150, 105);
    ScreenRect(title, -70, -8, 70, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "Title_SD1", title, 0, 100));
    for (int side = 0; side < 2; ++side) {
        ScreenRect(flag[side], -12, -8, 12, 8, 0, kWhite, flags[side]);
        model.roots.push_back(
            Node(model, side == 0 ? "flag_01" : "flag_02", flag[side], side == 0 ? -100.0f : 100.0f, 82));
    }
    // The icon left of the row's point, its sign right of it.
    ScreenRect(device, -26, -8, -2, 8, 0, kWhite, icon);
    ScreenRect(rect, 2, -6, 14, 6, 0, kWhite, sign);
    for (int k = 1; k <= 8; ++k) {
        char name[32];
        const float y = 60 - 20.0f * float(k - 1);
        std::snprintf(name, sizeof name, "Device_%02d", k);
        model.roots.push_back(Node(model, name, device, 0, y));
        std::snprintf(name, sizeof name, "RectDevice_%02d", k);
        model.roots.push_back(Node(model, name, rect, 0, y));
    }
    return Save(models, "SelectD1.AGT", model);
}

// The order screen: the title, each side's flag, and twelve name rows (six
// a side: the keeper first, then the outfield players and the two
// substitutes); the devices stand beside the first four rows of each side.
bool WriteDeviceOrder(const std::string& models) {
    AgtWModel model;
    const int flags[2] = {Texture(model, "_Cflag1.ppm"), Texture(model, "_Cflag2.ppm")};
    AgtWMesh title, flag[2], mark, bar;
    Plate(model, "OrderPlate", -155, -110, 155, 105);
    ScreenRect(title, -70, -8, 70, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "Title_SD2", title, 0, 90));
    for (int side = 0; side < 2; ++side) {
        ScreenRect(flag[side], -12, -8, 12, 8, 0, kWhite, flags[side]);
        model.roots.push_back(
            Node(model, side == 0 ? "D2flag_01" : "D2flag_02", flag[side], side == 0 ? -60.0f : 60.0f, 70));
    }
    ScreenRect(mark, -1, -1, 1, 1, 0, kPlate);
    ScreenRect(bar, -2, -7, 96, 7, 0, Colour{34, 44, 70});
    for (int k = 1; k <= 12; ++k) {
        const bool left = k <= 6;
        const int row = left ? k - 1 : k - 7;
        // Rows that take a device are lit; the substitutes' are not.
        const float y = 48 - 18.0f * float(row) - (row >= 4 ? 8.0f : 0.0f);
        char name[32];
        std::snprintf(name, sizeof name, "SelectDevice2_%02d", k);
        model.roots.push_back(Node(model, name, mark, left ? -150.0f : 150.0f, y));
        if (row < 4) {
            AgtWMesh lit;
            ScreenRect(lit, left ? -2.0f : -96.0f, -7, left ? 96.0f : 2.0f, 7, 0, Colour{34, 44, 70});
            model.roots.push_back(
                Node(model, std::string("OrderBar_") + (name + 14), lit, left ? -150.0f : 150.0f, y, -0.5f));
        }
    }
    if (!Save(models, "SelectD2.AGT", model)) return false;
    // The base models every device is drawn with in turn: a frame holding
    // one textured quad.
    auto base = [&](const char* file, const char* name, const char* picture, float x0, float y0, float x1, float y1) {
        AgtWModel m;
        AgtWMesh quad;
        ScreenRect(quad, x0, y0, x1, y1, 0, kWhite, Texture(m, picture));
        AgtWNode holder;
        holder.name = name;
        holder.transform = AGTW_MATRIX3X3;
        holder.children.push_back(Node(m, std::string(name) + "_quad", quad));
        m.roots.push_back(holder);
        return Save(models, file, m);
    };
    return base("DImodels.AGT", "Device_Base", "_Cico01.ppm", -8, -8, 8, 8) &&
           base("DIRectmo.AGT", "RectDevice_Base", "_csign01.ppm", 9, -5, 19, 5);
}

// The presentation: a plate, the title and three caption rows. The title's
// caption is a mark the alphabet leaves blank, so the band says itself what
// the screen presents; a band at the plate's foot says how to go on (the
// screen waits for the fire press: Space, a click or a pad's button).
bool WritePresentation(const std::string& models, const std::string& textures) {
    if (!Picture(textures, "presband.ppm", 256, 32, PlatePicture("NEXT MATCH", 256, 32))) return false;
    if (!Picture(textures, "presgo.ppm", 256, 32, PlatePicture("PRESS SPACE", 256, 32, 0x24702Cu, 0))) return false;
    AgtWModel model;
    AgtWMesh title, mark, go;
    Plate(model, "PresentPlate", -130, -60, 130, 60);
    ScreenRect(title, -70, -8, 70, 8, 0, kWhite, Texture(model, "presband.ppm"));
    model.roots.push_back(Node(model, "TitleSaveReplay", title, 0, 45));
    ScreenRect(go, -64, -8, 64, 8, 0, kWhite, Texture(model, "presgo.ppm"));
    model.roots.push_back(Node(model, "PressSpace", go, 0, -46));
    ScreenRect(mark, -1, -1, 1, 1, 0, kPlate);
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Pres_slot_%02d", k);
        model.roots.push_back(Node(model, name, mark, 0, 22 - 22.0f * float(k - 1)));
    }
    return Save(models, "Present.AGT", model);
}

bool WriteDeviceScreens(const std::string& root) {
    const std::string models = root + "/data/models", textures = root + "/data/texture_3d";
    if (!MkDataMakeDirs(models) || !MkDataMakeDirs(textures)) return false;
    return WriteDeviceIcons(textures) && WriteDeviceSelect(models) && WriteDeviceOrder(models) &&
           WritePresentation(models, textures);
}

// ------------------------------------------------------------------ button icons

// An icon's ink at a point of the square of side 2 centred on a picture
// (u to the right, v downwards, both from -1 to 1).
using Icon = bool (*)(float u, float v);

// The distance from (u, v) to the segment (x0, y0)-(x1, y1).
float Segment(float u, float v, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float t = std::clamp(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(u - x0 - t * dx, v - y0 - t * dy);
}
bool Bar(float u, float v, float x0, float x1, float y0 = -0.6f, float y1 = 0.6f) {
    return u >= x0 && u <= x1 && v >= y0 && v <= y1;
}
// Triangles 1.2 high (or wide) with their apex at x1 (right), x0 (left),
// y0 (up) or y1 (down).
bool Right(float u, float v, float x0, float x1) {
    return u >= x0 && u <= x1 && std::fabs(v) <= 0.6f * (x1 - u) / (x1 - x0);
}
bool Left(float u, float v, float x0, float x1) {
    return u >= x0 && u <= x1 && std::fabs(v) <= 0.6f * (u - x0) / (x1 - x0);
}
bool Up(float u, float v, float y0, float y1) {
    return v >= y0 && v <= y1 && std::fabs(u) <= 0.6f * (v - y0) / (y1 - y0);
}
bool Down(float u, float v, float y0, float y1) {
    return v >= y0 && v <= y1 && std::fabs(u) <= 0.6f * (y1 - v) / (y1 - y0);
}

// Yes / OK: a tick; No / back: a cross; default: an arrow turning round.
bool Tick(float u, float v) {
    return Segment(u, v, -0.6f, 0.0f, -0.15f, 0.5f) < 0.17f || Segment(u, v, -0.15f, 0.5f, 0.65f, -0.55f) < 0.17f;
}
bool Cross(float u, float v) {
    return Segment(u, v, -0.55f, -0.55f, 0.55f, 0.55f) < 0.17f || Segment(u, v, -0.55f, 0.55f, 0.55f, -0.55f) < 0.17f;
}
bool Turn(float u, float v) {
    const float r = std::hypot(u, v);
    const bool ring = r >= 0.42f && r <= 0.7f && !(u > 0 && v < 0);
    const bool head = u >= 0 && u <= 0.45f && std::fabs(v + 0.56f) <= 0.36f * (0.45f - u) / 0.45f;
    return ring || head;
}

// The tape buttons of the replay panel, in button order: camera up and
// down, rewind, pause, play, fast forward, slow back and forward, back to
// the start, record and eject.
const Icon kTapeIcons[11] = {
    [](float u, float v) { return Up(u, v, -0.55f, 0.45f); },
    [](float u, float v) { return Down(u, v, -0.45f, 0.55f); },
    [](float u, float v) { return Left(u, v, -0.8f, 0.0f) || Left(u, v, 0.0f, 0.8f); },
    [](float u, float v) { return Bar(u, v, -0.5f, -0.15f) || Bar(u, v, 0.15f, 0.5f); },
    [](float u, float v) { return Right(u, v, -0.45f, 0.6f); },
    [](float u, float v) { return Right(u, v, -0.8f, 0.0f) || Right(u, v, 0.0f, 0.8f); },
    [](float u, float v) { return Left(u, v, -0.65f, 0.3f) || Bar(u, v, 0.4f, 0.65f); },
    [](float u, float v) { return Bar(u, v, -0.65f, -0.4f) || Right(u, v, -0.3f, 0.65f); },
    [](float u, float v) { return Bar(u, v, -0.85f, -0.62f) || Left(u, v, -0.6f, 0.12f) || Left(u, v, 0.12f, 0.84f); },
    [](float u, float v) { return std::hypot(u, v) <= 0.55f; },
    [](float u, float v) { return Up(u, v, -0.7f, 0.15f) || Bar(u, v, -0.6f, 0.6f, 0.35f, 0.6f); },
};

constexpr uint32_t kButtonRim = 0xC8C8D0u, kButtonFace = 0x202838u;

// A button's two pictures, w x h: dark with a light rim, and lit in its
// colour while held. An icon stands in the middle: in the colour (or the
// given ink) on the dark picture, in white (or dark on a light colour) on
// the lit one.
bool WriteButtonPictures(const std::string& textures, const char* base, uint32_t colour, Icon icon = nullptr,
                         int w = 64, int h = 16, uint32_t ink = 0, uint32_t litInk = 0xFFFFFFu) {
    const float half = float(h) / 2;
    for (int n = 0; n < 2; ++n) {
        const MkRgb picture = MkImage(w, h, [&](int x, int y) {
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) return kButtonRim;
            const float u = (float(x) + 0.5f - float(w) / 2) / half, v = (float(y) + 0.5f - half) / half;
            if (icon && icon(u, v)) return n ? litInk : (ink ? ink : colour);
            return n ? colour : kButtonFace;
        });
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.ppm", base, n + 1);
        if (!Picture(textures, name, w, h, picture)) return false;
        // An opaque companion, so that the letters over it sort with it.
        name[0] = 'A';
        if (!Picture(textures, name, w, h, MkImage(w, h, [](int, int) { return 0xFFFFFFu; }))) return false;
    }
    return true;
}

// The answer buttons: back / no, OK / yes (shared by the confirmation and
// the camera-angle screen) and default, two to one.
constexpr int kAnswerW = 64, kAnswerH = 32;

bool WriteAnswerPictures(const std::string& textures) {
    return WriteButtonPictures(textures, "_obk", 0xC03030u, Cross, kAnswerW, kAnswerH, 0xF05050u) &&
           WriteButtonPictures(textures, "_ook", 0x30A040u, Tick, kAnswerW, kAnswerH, 0x50E060u) &&
           WriteButtonPictures(textures, "_odf", 0x30A0E0u, Turn, kAnswerW, kAnswerH, 0x50C0F0u);
}

// A speaker (the sound switches): its box and cone on the left, and either
// two waves coming out of it or a cross over them.
bool Speaker(float u, float v) {
    return Bar(u, v, -0.75f, -0.45f, -0.22f, 0.22f) ||
           (u >= -0.45f && u <= -0.05f && std::fabs(v) <= 0.22f + 0.4f * (u + 0.45f) / 0.4f);
}
bool Waves(float u, float v) {
    const float r = std::hypot(u + 0.1f, v);
    return u > 0.05f && std::fabs(v) < 0.9f * (u + 0.1f) && ((r >= 0.35f && r <= 0.47f) || (r >= 0.62f && r <= 0.74f));
}
bool Struck(float u, float v) {
    return Segment(u, v, 0.15f, -0.35f, 0.8f, 0.35f) < 0.12f || Segment(u, v, 0.15f, 0.35f, 0.8f, -0.35f) < 0.12f;
}

// "_osdon01" and "_osdon02", 32 x 32: a switch that is on (a green speaker
// sounding on a lit face) and off (a grey speaker struck through in red on
// the dark face).
bool WriteSwitchPictures(const std::string& textures) {
    constexpr int kSize = 32;
    for (int n = 0; n < 2; ++n) {
        const MkRgb picture = MkImage(kSize, kSize, [&](int x, int y) {
            if (y == 0 || y == kSize - 1 || x == 0 || x == kSize - 1) return n ? kButtonRim : 0x60E070u;
            const float u = (float(x) + 0.5f) / 16 - 1, v = (float(y) + 0.5f) / 16 - 1;
            if (n == 0) return Speaker(u, v) || Waves(u, v) ? 0x70F080u : 0x1C4828u;
            if (Struck(u, v)) return 0xF05050u;
            return Speaker(u, v) ? 0x8890A0u : kButtonFace;
        });
        char name[32];
        std::snprintf(name, sizeof name, "_osdon%02d.ppm", n + 1);
        if (!Picture(textures, name, kSize, kSize, picture)) return false;
        name[0] = 'A';
        if (!Picture(textures, name, kSize, kSize, MkImage(kSize, kSize, [](int, int) { return 0xFFFFFFu; })))
            return false;
    }
    // The volume and music arrows: down to the left, up to the right.
    const Icon less = [](float u, float v) { return Left(u, v, -0.55f, 0.45f); };
    const Icon more = [](float u, float v) { return Right(u, v, -0.45f, 0.55f); };
    return WriteButtonPictures(textures, "_osddn", 0x30A0E0u, less, kSize, kSize, 0x50C0F0u) &&
           WriteButtonPictures(textures, "_osdup", 0x30A0E0u, more, kSize, kSize, 0x50C0F0u);
}

// "_onum01" ... "_onum16": the save-replay slots' numbers, light digits on
// the slot's face, each digit in a cell of its own (slots 10-16 are twice
// as wide, not squeezed into one digit's width).
bool WriteSlotNumbers(const std::string& textures) {
    for (int k = 1; k <= 16; ++k) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%d", k);
        const int w = kSlotDigitW * SlotDigits(k);
        const MkRgb picture = MkImage(w, 20, [&](int x, int y) {
            const int i = x / kSlotDigitW;
            return Ink(uint8_t(digits[i]), x - i * kSlotDigitW, y, kSlotDigitW, 20) ? 0xF0C040u : kButtonFace;
        });
        char name[32];
        std::snprintf(name, sizeof name, "_onum%02d.ppm", k);
        if (!Picture(textures, name, w, 20, picture)) return false;
        name[0] = 'A';
        if (!Picture(textures, name, w, 20, MkImage(w, 20, [](int, int) { return 0xFFFFFFu; }))) return false;
    }
    return true;
}

// The camera-angle screen, on the left so that the match stays in view: the
// title centred over the column, seven camera rows and the OK, default and
// back buttons below them (button 1 is back, 2 OK, 3 default).
bool WriteCameraAngle(const std::string& models) {
    AgtWModel model;
    const int slot = Texture(model, "_oslot01.ppm");
    // The column's middle: the rows span 150 units from x -156.
    constexpr float kColumn = -81;
    AgtWMesh title;
    ScreenRect(title, -75, -8, 75, 8, 0, Colour{40, 60, 140});
    model.roots.push_back(Node(model, "Title_Camera", title, kColumn, 100));
    for (int k = 1; k <= 7; ++k) {
        AgtWMesh row;
        ScreenRect(row, -6, -7, 144, 7, 0, kWhite, slot);
        char name[32];
        std::snprintf(name, sizeof name, "Camera_%02d", k);
        model.roots.push_back(Node(model, name, row, -150, 78 - 18.0f * float(k - 1)));
    }
    const char* pictures[3] = {"_obk01.ppm", "_ook01.ppm", "_odf01.ppm"};
    for (int k = 0; k < 3; ++k) {
        AgtWMesh button;
        ScreenRect(button, -20, -10, 20, 10, 0, kWhite, Texture(model, pictures[k]));
        char name[32];
        std::snprintf(name, sizeof name, "Camera_Button_%02d", k + 1);
        constexpr float kPlace[3] = {50, -50, 0};
        model.roots.push_back(Node(model, name, button, kColumn + kPlace[k], -62));
    }
    return Save(models, "CamAngle.AGT", model);
}

// The replay panel: eleven tape buttons in a row near the bottom, the
// progress bar above them (its frame at the bar's left end, so that its x
// scale shortens it from the right), the caption's place, and the replay
// sign the viewers show.
bool WriteReplayMenu(const std::string& models, const std::string& textures) {
    const char* const names[11] = {"But_up",   "But_down", "But-frwd", "But_paus", "But_play", "But_ffwd",
                                   "But_srwd", "But_sfwd", "But_star", "But_rec",  "But_ejec"};
    const char* const pictures[11] = {"_cup",   "_cdown", "_cfrwd", "_cpaus", "_cplay", "_cffwd",
                                      "_csrwd", "_csfwd", "_cstar", "_crec",  "_cejec"};
    AgtWModel model;
    for (int k = 0; k < 11; ++k) {
        // Record's dot is red on both pictures.
        const uint32_t ink = k == 9 ? 0xE03030u : 0xF0F0F0u, litInk = k == 9 ? 0xC01818u : kButtonFace;
        if (!WriteButtonPictures(textures, pictures[k], 0xF0B030u, kTapeIcons[k], 32, 32, ink, litInk)) return false;
        AgtWMesh button;
        ScreenRect(button, -12, -12, 12, 12, 0, kWhite, Texture(model, (std::string(pictures[k]) + "01.ppm").c_str()));
        model.roots.push_back(Node(model, names[k], button, -130 + 26.0f * float(k), -100));
    }
    AgtWMesh back, bar;
    ScreenRect(back, -102, -4, 102, 4, 0, kDark);
    model.roots.push_back(Node(model, "E0back", back, 0, -80));
    ScreenRect(bar, 0, -3, 200, 3, 0, Colour{240, 200, 40});
    model.roots.push_back(Node(model, "E0lev", bar, -100, -80, -1));
    model.roots.push_back(Place(model, "Dial_s1", -100, -66));
    if (!Save(models, "replay_menu.AGT", model)) return false;
    // The replay sign the viewers show on their replay frames: the word on
    // a red bar, one texel a pixel at 640 x 480.
    if (!Picture(textures, "repsign.ppm", 64, 20, PlatePicture("REPLAY", 64, 20, 0xDC2828u, 0))) return false;
    AgtWModel sign;
    AgtWMesh quad;
    ScreenRect(quad, -150, 104, -118, 114, 0, kWhite, Texture(sign, "repsign.ppm"));
    sign.roots.push_back(Node(sign, "RepChar", quad));
    return Save(models, "Rep_Char.AGT", sign);
}

bool WriteMenu3d(const std::string& root) {
    const std::string models = root + "/data/models", textures = root + "/data/texture_3d";
    // The row bars: dark, and lit while held.
    if (!WriteButtonPictures(textures, "_oslot", 0xD08020u)) return false;
    return WriteGlyphTable(textures, "obeta", 0xFFE040u) && WriteGlyphTable(textures, "ogam", 0x40E0FFu) &&
           WriteLetter(models, "TChar01.AGT", "_oalfa01.ppm", 10) &&
           WriteLetter(models, "Char01.AGT", "_oalfa01.ppm", 8) &&
           WriteLetter(models, "Char02.AGT", "_obeta01.ppm", 6) &&
           WriteLetter(models, "Char03.AGT", "_oalfa01.ppm", 8) &&
           WriteLetter(models, "Char04.AGT", "_ogam01.ppm", 4) && WritePointer(models) && WriteVeil(models, textures) &&
           WritePauseMenu(models) && WriteMatchStats(models) && WriteAnswerPictures(textures) && WriteConfirm(models) &&
           WriteSwitchPictures(textures) && WriteSoundOptions(models) && WriteSlotNumbers(textures) &&
           WriteSaveReplay(models) && WriteCameraAngle(models) && WriteReplayMenu(models, textures);
}

bool Write(const std::string& root) {
    const std::string models = root + "/data/models", textures = root + "/data/texture_3d";
    if (!MkDataMakeDirs(models) || !MkDataMakeDirs(textures)) return false;
    return WriteAlphabet(textures) && WriteSigns(textures) && WriteRadar(models) && WriteTimeBanner(models) &&
           WriteLoading(models) && WritePowerBars(models) && WriteBannerPlates(root) && WriteBanners(root) &&
           WriteMenu3d(root);
}

MkDataWriter reg("match overlays", Write);
MkDataWriter regDevices("device screens and presentation", WriteDeviceScreens);

}  // namespace
