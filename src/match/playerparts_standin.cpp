// Provisional: the keepers, gestures, reception, kicks, contact moves, action
// requests and tackles replace this. Nothing acts: no decision is taken, no
// state is played beyond what the frame update does itself.
#include "match/playerparts.h"

#include "match/match.h"
#include "rules/touch.h"

int32_t MoveSearchHit[8];
DiveRequest DiveRequests[8];
PlayerTouchFacts TouchFacts[8];
int32_t BControlKickPhase = 0;
int32_t BControlShotMode = 0;

void TouchFactsReset() {
    for (PlayerTouchFacts& f : TouchFacts) {
        f = PlayerTouchFacts{};
        f.moveId = -1;
        f.tackleTarget = -1;
    }
    BControlKickPhase = BControlShotMode = 0;
}
