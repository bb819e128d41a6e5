// The venues' texture animations: at the bronx two groups of crowd banners
// (handles 0-9 and 10-19, the stand moods' groups 0 and 1) and the sign the
// ball can strike (handle 20, stopped until the ball starts it), with their
// frames.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/ppm.h"
#include "mkdata/mkdata.h"

namespace {

constexpr int32_t kHandleStopped = 4;
constexpr int32_t kHandleLoops = 1;

struct TexAnimFile {
    const char* name;
    const char* visual;
    int32_t users;
    int32_t state;
    uint32_t colours[2];
};

bool WriteTan(const std::string& dir, const TexAnimFile& t) {
    FILE* f = std::fopen((dir + t.name + ".tan").c_str(), "w");
    if (!f) return false;
    // Frames, unused, sound animation, users, frame time; milestones, handle
    // flag and the handle's visible, recorded and state words; the frames;
    // per user its start and visual.
    std::fprintf(f, "2 0 0 %d 250.0\n0 1 1 1 %d\n1 2\n", t.users, t.state);
    for (int32_t u = 0; u < t.users; ++u) std::fprintf(f, "%d %s\n", u * 50, t.visual);
    std::fclose(f);
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                const uint32_t c = ((x / 2 + y / 2 + frame) % 2) ? t.colours[0] : t.colours[1];
                rgb.push_back(uint8_t(c >> 16));
                rgb.push_back(uint8_t(c >> 8));
                rgb.push_back(uint8_t(c));
            }
        char file[64];
        std::snprintf(file, sizeof file, "%s%02d.ppm", t.name, frame + 1);
        if (!PpmWrite((dir + file).c_str(), 16, 8, rgb.data(), false)) return false;
    }
    return true;
}

bool Write(const std::string& root) {
    const std::string textures = root + "/data/texture_3d/";
    const std::string bronx = root + "/data/models/bronx/";
    if (!MkDataMakeDirs(textures) || !MkDataMakeDirs(bronx)) return false;
    const TexAnimFile files[] = {
        {"bxcrowda", "bxfana", 10, kHandleLoops, {0xC03030, 0xF0F0F0}},
        {"bxcrowdb", "bxfanb", 10, kHandleLoops, {0x3050C0, 0xF0F0F0}},
        {"vetran", "vetranm", 1, kHandleStopped, {0xE0C040, 0x202020}},
    };
    FILE* list = std::fopen((bronx + "bronx.taf").c_str(), "w");
    if (!list) return false;
    for (const TexAnimFile& t : files) std::fprintf(list, "%s.tan\n", t.name);
    std::fclose(list);
    for (const TexAnimFile& t : files)
        if (!WriteTan(textures, t)) return false;
    return true;
}

MkDataWriter reg("venues", Write);

}  // namespace
