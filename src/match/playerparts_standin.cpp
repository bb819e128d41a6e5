// Provisional: the keepers, gestures, reception, kicks, contact moves, action
// requests and tackles replace this. Nothing acts: no decision is taken, no
// state is played beyond what the frame update does itself.
#include "match/playerparts.h"

#include "match/match.h"
#include "rules/touch.h"

int32_t ReceptionTarget = -1;
int32_t BallOutOfPitch = 0;
int32_t MoveSearchHit[8];
float MoveSearchReaction[8];
KeeperDiveCommand KeeperDive[8];
ActionRequest PassRequests[8];
ActionRequest ShotRequests[8];
int32_t AiRequestPending[8];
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

void ReceptionInit() {
    ReceptionTarget = -1;
    BallOutOfPitch = 0;
}
void BallLookAheadUpdate() {}
void ReceptionChoose(int32_t) {}
void ReceptionPlay(int32_t) {}
int32_t MoveSearch(int32_t) { return 0; }
void MoveStatePlay(int32_t) {}
void AiCommandIssue(int32_t) {}
int32_t KickAiDecide(int32_t) { return 0; }
void CommandFilter(int32_t) {}
