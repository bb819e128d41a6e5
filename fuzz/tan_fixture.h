// The small texture-animation set of the tan target: frame images, two
// ".tan" files and a list naming them. The target replaces "f.tan" or the
// list with its input; the seed writer starts from the same files.
#pragma once
#include <cstdint>
#include <string>

#include "engine/animfile.h"
#include "engine/ppm.h"

inline const char kTanList[] = "tan.lst";
// The visuals the files' users name.
inline const char* const kTanVisuals[] = {"screen", "b"};

inline TanContent TanFixtureF() {
    TanContent c;
    c.HandleFlag = 1;
    c.HandleA = 1;
    c.HandleC = 1;
    c.MileStones = {{0, 0}, {2, 1}};
    c.Frames = {1, 2, 3, 4};
    c.Users = {{0, "screen"}, {40, "b"}};
    return c;
}

// Frames f01..f04 and g01..g02 and the two files go to tex; the list to models.
inline void TanFixtureWrite(const std::string& tex, const std::string& models) {
    const uint8_t rgb[12] = {200, 10, 10, 10, 200, 10, 10, 10, 200, 90, 90, 90};
    for (int i = 1; i <= 4; ++i) {
        for (const char* base : {"f", "g"}) {
            if (*base == 'g' && i > 2) continue;
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d.ppm", base, i);
            PpmWrite((tex + name).c_str(), 2, 2, rgb, false);
        }
    }
    AnimFileWrite(tex + "f.tan", TanFileMake(TanFixtureF()));
    TanContent g;
    g.DeltaT = 50.0f;
    g.Frames = {1, 2};
    g.Users = {{0, "screen"}};
    AnimFileWrite(tex + "g.tan", TanFileMake(g));
    AnimFileWrite(models + kTanList, "f.tan\ng\n");
}
