/*
 * Sets the default profiles, once during static initialization and again on each call.
 */
#include "match/profile.h"

#include <cstring>

void FootballerProfilesReset() {
    std::memset(Footballers.Profiles, 0, sizeof Footballers.Profiles);
    // Must follow the clearing, which zeroes Skill too.
    for (FootballerProfile& p : Footballers.Profiles) std::memset(p.Skill, 75, sizeof p.Skill);
}

namespace {
struct DefaultProfiles {
    DefaultProfiles() { FootballerProfilesReset(); }
} gDefaults;
}  // namespace
