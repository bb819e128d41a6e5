/*
 * Holds the per-footballer tables and gives the profiles their start values, at start-up and again
 * on each reset.
 */
#include "frontend/profile.h"

#include <cstring>

FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];
FootballerSceneRef FootballerScene[NUM_FOOTBALLERS];
int32_t FootballerDrawPriority[NUM_FOOTBALLERS];

void FootballerProfilesReset() {
    std::memset(FootballerProfiles, 0, sizeof FootballerProfiles);
    // memset writes bytes, so this gives skill 75 only while Skill's elements are bytes.
    for (FootballerProfile& p : FootballerProfiles) std::memset(p.Skill, 75, sizeof p.Skill);
}

namespace {
struct DefaultProfiles {
    DefaultProfiles() { FootballerProfilesReset(); }
} gDefaults;
}  // namespace
