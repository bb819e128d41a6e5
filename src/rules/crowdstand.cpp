/*
 * Keeps the last mood given to each stand and forwards it to the texture animations; both mode
 * setters go through CrowdStandSet, while the reset clears the stored moods without touching the
 * animations.
 */
#include "rules/crowdstand.h"

#include "engine/hanim.h"
#include "rules/rules_internal.h"

int32_t CrowdStandState[CROWD_STAND_GROUPS] = {0, 0};

void CrowdStandSet(int32_t group, int32_t state) {
    if (group < 0 || group >= CROWD_STAND_GROUPS) return;
    CrowdStandState[group] = state;
    // A venue without stand animations keeps the mood without showing it.
    if (group < NTexAnimGroups) TexAnimGroupSetState(group, state);
}

void CrowdStandReset() {
    for (int32_t& s : CrowdStandState) s = 0;
}

void CrowdStandModesA() {
    CrowdStandSet(0, 1);
    CrowdStandSet(1, 4);
}

void CrowdStandModesB() {
    CrowdStandSet(0, 4);
    CrowdStandSet(1, 1);
}
