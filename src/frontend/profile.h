// The footballers of the two line-ups of the match: 0-5 the first team's
// squad places, 6-11 the second team's. The profiles are copied from the
// player table before a match and stored byte for byte in replay files.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int32_t NUM_FOOTBALLERS = 12;
constexpr int32_t NUM_SKILLS = 9;
constexpr int32_t NUM_SPECIAL_MOVES = 6;
constexpr int32_t FOOTBALLER_NAME_BYTES = 22;

struct FootballerProfile {
    int8_t ModelVariant;  // body model index: the skin folder "skin%d"
    int8_t FaceNumber;    // the face texture "_Cfac%02u.ppm"
    char Name[FOOTBALLER_NAME_BYTES];
    uint8_t Skill[NUM_SKILLS];
    uint8_t Pad[3];
    int32_t SpecialMove[NUM_SPECIAL_MOVES];
    int32_t Celebration;
    // Non-zero: the footballer's own special moves and celebration; 1 and 2
    // pick which of the moves are his own.
    int32_t SpecialPlayer;
};
static_assert(sizeof(FootballerProfile) == 68);
static_assert(offsetof(FootballerProfile, Name) == 2);
static_assert(offsetof(FootballerProfile, Skill) == 24);
static_assert(offsetof(FootballerProfile, SpecialMove) == 36);
static_assert(offsetof(FootballerProfile, Celebration) == 60);
static_assert(offsetof(FootballerProfile, SpecialPlayer) == 64);

extern FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];

// Where each footballer stands in the loaded scene: the index of his body in
// the scene-object table and its frame matrix, set by the player models.
struct FootballerSceneRef {
    int32_t Object;
    float* Matrix;
};
extern FootballerSceneRef FootballerScene[NUM_FOOTBALLERS];

// Base of each footballer's drawing priority; 0 for everyone.
extern int32_t FootballerDrawPriority[NUM_FOOTBALLERS];

// Back to the default line-up: every skill 75, nothing special (tests).
void FootballerProfilesReset();
