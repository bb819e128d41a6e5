// The small animation set of the anim target: two keyframe files and a
// spline path under a models folder. The target replaces one file of the
// set with its input; the seed writer starts from the same files.
#pragma once
#include <string>
#include <vector>

#include "engine/animfile.h"

// The files an anim input can stand for, in the order of its first byte:
// a keyframe file, a spline path, the player animation list and a key list.
inline const char* const kAnimFiles[] = {"f.spa", "f.spl", "anim.dat", "keys.lst"};

inline SpaContent AnimFixtureSpa(int32_t keys, int32_t matrices) {
    SpaContent c;
    c.NKeys = keys;
    c.NMatrices = matrices;
    c.Header.KeyTime = 10.0f;
    c.MileStones = {{0, 0}, {keys - 1, 1}};
    for (int32_t k = 0; k < keys; ++k) {
        for (int32_t m = 0; m < matrices; ++m) {
            const float t[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, float(k), float(m), 0};
            c.Transforms.insert(c.Transforms.end(), t, t + 12);
        }
        const float b[6] = {-1, 0, -1, 1, 2, 1};
        c.Boxes.insert(c.Boxes.end(), b, b + 6);
    }
    return c;
}

inline SplineFileContent AnimFixtureSpline() {
    SplineFileContent s;
    for (int i = 0; i < 3; ++i) {
        SplineFileKey k;
        k.P0[0] = float(i);
        k.P1[0] = float(i) + 0.5f;
        k.P2[2] = 1.0f;
        k.Duration = 100.0f;
        k.Pause = i == 1;
        k.TurnCount = i == 1 ? 2 : 0;
        s.Keys.push_back(k);
    }
    s.End[0] = 3.0f;
    return s;
}

// Writes the set into dir (ending in '/').
inline void AnimFixtureWrite(const std::string& dir) {
    const std::vector<uint8_t> a = SpaMake(AnimFixtureSpa(4, 2));
    AnimFileWrite(dir + "a.spa", std::string(a.begin(), a.end()));
    AnimFileWrite(dir + "f.spa", std::string(a.begin(), a.end()));
    const std::vector<uint8_t> b = SpaMake(AnimFixtureSpa(2, 14));
    AnimFileWrite(dir + "b.spa", std::string(b.begin(), b.end()));
    AnimFileWrite(dir + "f.spl", SplineFileMake(AnimFixtureSpline()));
    AnimFileWrite(dir + "anim.dat", "a.spa\nb.spa\n");
    AnimFileWrite(dir + "keys.lst", "a.spa\n_b.spa 1.5 3\nf.spl\n");
}
