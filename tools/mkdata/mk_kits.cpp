// The footballers' dress: two skins (arms, legs, hands, neck and the faces),
// the keepers' gloves and shorts, every team's kits (flag, two outfield kits
// and the keeper's, colours plainly different per kit) and the four player
// markers.
#include <cstdint>
#include <string>

#include "engine/numsettings.h"
#include "engine/ppm.h"
#include "frontend/team_select_util.h"
#include "mkdata/figure.h"
#include "mkdata/mkdata.h"

namespace {

// An 8 x 8 texture of one colour with a little checked shading.
bool Plain(const std::string& path, uint32_t colour) {
    const MkRgb rgb = MkImage(8, 8, [colour](int x, int y) {
        const uint32_t shade = (x + y) % 2 ? 0 : 12;
        uint32_t out = 0;
        for (int s = 16; s >= 0; s -= 8) {
            const uint32_t c = (colour >> s) & 255;
            out |= (c > shade ? c - shade : 0) << s;
        }
        return out;
    });
    return PpmWrite(path.c_str(), 8, 8, rgb.data(), false);
}

using Kit = MkKit;
struct Team {
    const char* folder;
    Kit kits[2];  // player1, player2
    Kit keeper;
    uint32_t flag[3];  // three vertical bands
};

// The home kit follows the team's kit code (team index mod 12 in team.txt), so
// two teams whose codes clash really look alike and the second one's change
// kit matters. Codes 5 and 11 are the default match's Italy and England.
constexpr uint32_t kShirt[12] = {0x80C0F0, 0xF0E020, 0xD02020, 0x202020, 0xF08020, 0x2050D0,
                                 0x20A040, 0x803080, 0xC0C0C0, 0x60A0E0, 0x802020, 0xF0F0F0};
constexpr uint32_t kShorts[12] = {0x202020, 0x2060C0, 0xF0F0F0, 0xF0F0F0, 0x202020, 0xF0F0F0,
                                  0xF0F0F0, 0x202020, 0x802020, 0xF0F0F0, 0x2050D0, 0x182050};

// Every team of the databases: Italy and England as the default match has
// always dressed them, the others made up from the kit code and the index.
Team MakeTeam(int32_t t) {
    if (t == 17)
        return {"Italy",
                {{0x2050D0, 0x2050D0, 0xF0F0F0, 0x2050D0}, {0xF0F0F0, 0xF0F0F0, 0x2050D0, 0xF0F0F0}},
                {0xE0D020, 0xE0D020, 0x202020, 0xE0D020},
                {0x20A040, 0xF0F0F0, 0xD02020}};
    if (t == 11)
        return {"England",
                {{0xF0F0F0, 0xF0F0F0, 0x182050, 0xF0F0F0}, {0xD02020, 0xD02020, 0xF0F0F0, 0xD02020}},
                {0x9030C0, 0x9030C0, 0x202020, 0x9030C0},
                {0xF0F0F0, 0xD02020, 0xF0F0F0}};
    const int32_t code = t % 12, away = (code + 6) % 12;
    const uint32_t shirt = kShirt[code], shorts = kShorts[code];
    // The change kit: another code's shirt with this team's shirt colour as shorts.
    const uint32_t shirt2 = kShirt[away] == shirt ? kShirt[(away + 1) % 12] : kShirt[away];
    static constexpr uint32_t kKeeper[4] = {0x30C030, 0xE0D020, 0x9030C0, 0xF08020};
    const uint32_t keeper = kKeeper[t % 4] == shirt ? kKeeper[(t + 1) % 4] : kKeeper[t % 4];
    return {TeamKitFolder[t],
            {{shirt, shirt, shorts, shirt}, {shirt2, shirt2, shirt, shirt2}},
            {keeper, keeper, 0x202020, keeper},
            {kShirt[t % 12], kShorts[(t / 3) % 12], kShirt[(t * 5 + 3) % 12]}};
}

bool WriteKit(const std::string& dir, const Kit& k) {
    return MkDataMakeDirs(dir) && Plain(dir + "/_cshirt.ppm", k.shirt) && Plain(dir + "/_cshould.ppm", k.shoulder) &&
           Plain(dir + "/_csleeve.ppm", k.shirt) && Plain(dir + "/_cboxer.ppm", k.shorts) &&
           Plain(dir + "/_csock.ppm", k.socks);
}

bool WriteFlag(const std::string& path, const uint32_t* bands) {
    const MkRgb rgb = MkImage(24, 16, [bands](int x, int) { return bands[x / 8]; });
    return PpmWrite(path.c_str(), 24, 16, rgb.data(), false);
}

// A face: skin, hair, eyes and mouth; hair and skin vary with the number.
bool WriteFace(const std::string& path, uint32_t skin, uint32_t face) {
    static constexpr uint32_t kHair[3] = {0x302010, 0xC09040, 0x101010};
    const MkRgb rgb = MkImage(8, 8, [&](int x, int y) {
        if (y < 2) return kHair[face % 3];
        if ((y == 3 && (x == 2 || x == 5)) || (y == 6 && x >= 3 && x <= 4)) return 0x301810u;
        return skin;
    });
    return PpmWrite(path.c_str(), 8, 8, rgb.data(), false);
}

bool Write(const std::string& root) {
    const std::string dir = root + "/data/texture_3d";
    static constexpr uint32_t kSkins[2] = {0xF0C8A8, 0x906040};
    for (int s = 0; s < 2; ++s) {
        const std::string skin = dir + "/skin" + std::to_string(s);
        if (!MkDataMakeDirs(skin)) return false;
        const uint32_t c = kSkins[s];
        if (!Plain(skin + "/_carm.ppm", c) || !Plain(skin + "/_cleg.ppm", c) || !Plain(skin + "/_thand_i.ppm", c) ||
            !Plain(skin + "/_thand_s.ppm", c) || !Plain(skin + "/_cneck.ppm", c))
            return false;
        for (uint32_t face = 0; face < 12; ++face)
            if (!WriteFace(skin + "/" + FaceTextureName(face), c, face)) return false;
    }
    const std::string keeper = dir + "/goalkeep";
    if (!MkDataMakeDirs(keeper) || !Plain(keeper + "/_thand_i.ppm", 0x30C030) ||
        !Plain(keeper + "/_thand_s.ppm", 0x30C030) || !Plain(keeper + "/_cboxer.ppm", 0x202020))
        return false;
    for (int32_t i = 0; i < NUM_TEAMS; ++i) {
        const Team t = MakeTeam(i);
        const std::string team = dir + "/teams/" + t.folder;
        if (!WriteKit(team + "/player1", t.kits[0]) || !WriteKit(team + "/player2", t.kits[1]) ||
            !WriteKit(team + "/goalkeep", t.keeper) || !WriteFlag(team + "/_Cflag.ppm", t.flag))
            return false;
    }
    // The markers: one colour per player of a side.
    static constexpr uint32_t kMarkers[4] = {0xF0E020, 0x20E0F0, 0xF040F0, 0xF08020};
    for (int i = 0; i < 4; ++i)
        if (!Plain(dir + "/_csign_" + std::to_string(i + 1) + ".ppm", kMarkers[i])) return false;
    return true;
}

MkDataWriter reg("kits", Write);

}  // namespace

MkKit MkTeamKit(int t, int kit) { return MakeTeam(t).kits[kit == 2 ? 1 : 0]; }
