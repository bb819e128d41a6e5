// The moods of the two crowd stand groups: the texture-animation state each
// group was last given (0 before any). The crowd reads it to know which side
// is cheering; the stand setters write it and pass it on to the stands'
// texture animations when the venue has them.
#pragma once
#include <cstdint>

constexpr int32_t CROWD_STAND_GROUPS = 2;

// Records the group's state and applies it to its texture animations, when
// the venue loaded that group.
void CrowdStandSet(int32_t group, int32_t state);
// The crowd stands' moods: one side cheers, the other sulks.
void CrowdStandModesA();
void CrowdStandModesB();
// Back to no mood (tests, match start).
void CrowdStandReset();
