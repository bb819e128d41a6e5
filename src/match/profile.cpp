#include "match/profile.h"

#include <cstring>

void FootballerProfilesReset() {
    std::memset(FootballerProfiles, 0, sizeof FootballerProfiles);
    for (FootballerProfile& p : FootballerProfiles) std::memset(p.Skill, 75, sizeof p.Skill);
}

namespace {
struct DefaultProfiles {
    DefaultProfiles() { FootballerProfilesReset(); }
} gDefaults;
}  // namespace
