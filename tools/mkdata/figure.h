// The player figure of the default data: a jointed body of box limbs. The
// reference model and every player animation are made from this one table,
// so the animations always match the model's joints.
#pragma once
#include <cstdint>

struct FigureJoint {
    const char* name;
    int parent;             // index of the parent joint, -1 for the pelvis
    float offset[3];        // pivot relative to the parent's pivot, at rest
    float low[3], high[3];  // the limb's box around its pivot
    // Textures of the box faces: -x, +x, -y, +y, -z, +z (player texture slots).
    int faces[6];
};

// The player texture slots, in the order the player models dress them.
inline const char* const kPlayerTextures[13] = {
    "_cfac.ppm",    "_carm.ppm",    "_cleg.ppm",   "_thand_i.ppm", "_thand_s.ppm", "_cneck.ppm",   "_cshirt.ppm",
    "_cshould.ppm", "_csleeve.ppm", "_cboxer.ppm", "_csock.ppm",   "_cshoesi.ppm", "_cshoebo.ppm",
};
enum { T_FAC, T_ARM, T_LEG, T_HANDI, T_HANDS, T_NECK, T_SHIRT, T_SHOULD, T_SLEEVE, T_BOXER, T_SOCK, T_SHOEI, T_SHOEBO };

// Facing +z, feet on y = 0, about 90 units tall (one unit is 2 cm).
// clang-format off
inline const FigureJoint kFigure[] = {
    {"Bacino", -1, {0, 45, 0}, {-9, -6, -5}, {9, 6, 5}, {T_BOXER, T_BOXER, T_BOXER, T_BOXER, T_BOXER, T_BOXER}},
    {"Busto", 0, {0, 6, 0}, {-11, 0, -6}, {11, 26, 6}, {T_SHIRT, T_SHIRT, T_SHIRT, T_SHOULD, T_SHIRT, T_SHIRT}},
    {"Testa", 1, {0, 27, 0}, {-5, 0, -5.5f}, {5, 12, 5.5f}, {T_FAC, T_FAC, T_NECK, T_FAC, T_FAC, T_FAC}},
    {"BraccioSx", 1, {13.5f, 24, 0}, {-3, -16, -3}, {3, 0, 3}, {T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE}},
    {"AvambraccioSx", 3, {0, -16, 0}, {-2.5f, -15, -2.5f}, {2.5f, 0, 2.5f}, {T_ARM, T_ARM, T_HANDI, T_ARM, T_HANDS, T_ARM}},
    {"BraccioDx", 1, {-13.5f, 24, 0}, {-3, -16, -3}, {3, 0, 3}, {T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE, T_SLEEVE}},
    {"AvambraccioDx", 5, {0, -16, 0}, {-2.5f, -15, -2.5f}, {2.5f, 0, 2.5f}, {T_ARM, T_ARM, T_HANDI, T_ARM, T_HANDS, T_ARM}},
    {"CosciaSx", 0, {5.5f, -6, 0}, {-4, -20, -4}, {4, 0, 4}, {T_LEG, T_LEG, T_LEG, T_BOXER, T_LEG, T_LEG}},
    {"GambaSx", 7, {0, -20, 0}, {-3.2f, -17, -3.2f}, {3.2f, 0, 3.2f}, {T_SOCK, T_SOCK, T_SOCK, T_SOCK, T_SOCK, T_SOCK}},
    {"PiedeSx", 8, {0, -17, 0}, {-3, -2, -3}, {3, 0, 8}, {T_SHOEI, T_SHOEI, T_SHOEBO, T_SHOEI, T_SHOEI, T_SHOEI}},
    {"CosciaDx", 0, {-5.5f, -6, 0}, {-4, -20, -4}, {4, 0, 4}, {T_LEG, T_LEG, T_LEG, T_BOXER, T_LEG, T_LEG}},
    {"GambaDx", 10, {0, -20, 0}, {-3.2f, -17, -3.2f}, {3.2f, 0, 3.2f}, {T_SOCK, T_SOCK, T_SOCK, T_SOCK, T_SOCK, T_SOCK}},
    {"PiedeDx", 11, {0, -17, 0}, {-3, -2, -3}, {3, 0, 8}, {T_SHOEI, T_SHOEI, T_SHOEBO, T_SHOEI, T_SHOEI, T_SHOEI}},
};
// clang-format on
constexpr int kFigureJoints = int(sizeof kFigure / sizeof kFigure[0]);

// The pivot of a joint at rest, in model space.
inline void FigureRestPivot(int j, float out[3]) {
    out[0] = out[1] = out[2] = 0;
    for (int k = j; k >= 0; k = kFigure[k].parent)
        for (int a = 0; a < 3; ++a) out[a] += kFigure[k].offset[a];
}
