// The default pointer and push-button pictures of the 2D pages: two arrows
// on black (black is see-through; the tip at (5, 8), where the pages test
// the pointer), and for each of the 17 button designs four discs that are
// plainly different: normal, pressed, hover and disabled; the answer
// buttons' discs carry a tick (OK, yes) and a cross (no), the arrows' a
// triangle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

using Rgb = std::vector<uint8_t>;

void Put(Rgb& rgb, uint32_t c) { rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}); }

// An arrow whose tip is at (5, 8), with a dark outline.
Rgb Arrow(uint32_t fill) {
    Rgb rgb;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 5, dy = y - 8;
            const bool inside = dy >= 0 && dx >= 0 && dx <= dy / 2 + 1 && dy < 16;
            const bool edge = inside && (dx == 0 || dx == dy / 2 + 1 || dy == 15);
            Put(rgb, !inside ? 0x000000u : edge ? 0x101010u : fill);
        }
    return rgb;
}

// The distance from (u, v) to the segment (x0, y0)-(x1, y1).
float Segment(float u, float v, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float t = std::clamp(((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(u - x0 - t * dx, v - y0 - t * dy);
}

// The sign on a set's face, at (u, v) from the disc's centre in radii (v
// down): set 7 (OK, yes) a tick, set 8 (no) a cross, sets 12 and 13 (the
// arrows: next or more, previous or less) a triangle pointing right or
// left; false for the sets without one.
bool Sign(int set, float u, float v) {
    switch (set) {
    case 7:
        return Segment(u, v, -0.42f, 0.0f, -0.12f, 0.33f) < 0.11f ||
               Segment(u, v, -0.12f, 0.33f, 0.45f, -0.38f) < 0.11f;
    case 8:
        return Segment(u, v, -0.36f, -0.36f, 0.36f, 0.36f) < 0.11f ||
               Segment(u, v, -0.36f, 0.36f, 0.36f, -0.36f) < 0.11f;
    case 12: return u >= -0.3f && u <= 0.4f && std::fabs(v) <= 0.4f * (0.4f - u) / 0.7f;
    case 13: return u >= -0.4f && u <= 0.3f && std::fabs(v) <= 0.4f * (u + 0.4f) / 0.7f;
    default: return false;
    }
}
constexpr bool HasSign(int set) { return set == 7 || set == 8 || set == 12 || set == 13; }

// A disc with a ring and its set's sign.
Rgb Disc(int size, uint32_t face, uint32_t ring, int set) {
    Rgb rgb;
    const float r = float(size) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            uint32_t c = d > 0.95f ? 0x202020u : d > 0.8f ? ring : face;
            if (HasSign(set)) {
                if (Sign(set, dx / r, dy / r)) c = 0xF8F8F8u;
            } else if (d < 0.25f) {
                // A mark in the middle whose shade tells the sets apart.
                c = 0x101010u * uint32_t(1 + set % 15);
            }
            Put(rgb, c);
        }
    return rgb;
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/bitmap_2d";
    if (!MkDataMakeDirs(dir)) return false;
    if (!PpmWrite((dir + "/mouseup.ppm").c_str(), 32, 32, Arrow(0xF8F8F8u).data(), false) ||
        !PpmWrite((dir + "/mousedwn.ppm").c_str(), 32, 32, Arrow(0xF8C830u).data(), false))
        return false;
    for (int set = 1; set <= 17; ++set) {
        // Pages build sets 1-5 and 9 over the 64-pixel maps, the others over
        // the 32-pixel ones.
        const int size = (set <= 5 || set == 9) ? 64 : 32;
        const struct {
            const char* prefix;
            uint32_t face, ring;
        } images[] = {
            {"but_E_", 0x3070D0u, 0xD0D8E0u},  // normal: blue
            {"but_P_", 0xD04020u, 0xF8E0A0u},  // pressed: red
            {"but_S_", 0x40C060u, 0xF8F8F8u},  // hover: green
            {"but_D_", 0x707070u, 0x909090u},  // disabled: grey
        };
        for (const auto& i : images) {
            const std::string path = dir + "/" + i.prefix + std::to_string(set) + ".ppm";
            if (!PpmWrite(path.c_str(), size, size, Disc(size, i.face, i.ring, set).data(), false)) return false;
        }
    }
    return true;
}

MkDataWriter reg("2D pointer and buttons", Write);

}  // namespace
