// Provisional: the team line-up replaces this. Every footballer has the
// skill 75 and nothing special until a caller fills the profiles.
#include "frontend/profile.h"

#include <cstring>

namespace {

struct DefaultProfiles {
    DefaultProfiles() { FootballerProfilesReset(); }
};

}  // namespace

FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];

void FootballerProfilesReset() {
    std::memset(FootballerProfiles, 0, sizeof FootballerProfiles);
    for (FootballerProfile& p : FootballerProfiles) std::memset(p.Skill, 75, sizeof p.Skill);
}

static DefaultProfiles defaults;
