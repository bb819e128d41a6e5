// The pitch records of the venues: what the sound front end reads of them.
#pragma once
#include <cstdint>

struct PitchRecord {
    float rollDecel;
    float bounce;
    float unused;
    float minSpeed;
    float bounceLimit;
    uint32_t hitSound;
    uint32_t hitVolume[3];
    float hitSpeed[3];
    int32_t ambientScene;  // 1-based sound scene of the venue's random ambience, 0 none
    void (*setUp)();
};

// The record of the current pitch; null before a match set it up.
extern PitchRecord* CurrentPitch;
