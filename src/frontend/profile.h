// The footballers of the two line-ups on the pitch, as the engine reads them.
#pragma once
#include <cstdint>

constexpr int32_t NUM_FOOTBALLERS = 12;

struct FootballerProfile {
    uint8_t FaceNumber;
    int8_t ModelVariant;  // scene frame index of the footballer's body
    int32_t DrawPriority;  // base of the player's drawing priority
    int32_t CharacterKind;
};

extern FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];
