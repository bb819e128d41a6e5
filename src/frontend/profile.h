// The footballers of the two line-ups on the pitch, as the engine and the
// match read them.
#pragma once
#include <cstdint>

constexpr int32_t NUM_FOOTBALLERS = 12;
constexpr int32_t NUM_SKILLS = 9;
constexpr int32_t NUM_SPECIAL_MOVES = 6;

struct FootballerProfile {
    uint8_t FaceNumber;
    int8_t ModelVariant;  // scene frame index of the footballer's body
    int32_t DrawPriority;  // base of the player's drawing priority
    int32_t CharacterKind;
    uint8_t Skill[NUM_SKILLS];  // 0-100
    int32_t SpecialMove[NUM_SPECIAL_MOVES];
    int32_t Celebration;
    int32_t SpecialPlayer;
};

extern FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];

// Back to the default line-up: every skill 75, nothing special (tests).
void FootballerProfilesReset();
